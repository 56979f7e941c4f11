#include "calendar/register.h"

#include "calendar/calframe.h"
#include "calendar/frmCalDay.h"
#include "calendar/frmCalList.h"
#include "calendar/frmCalMnth.h"
#include "calendar/frmCalWeek.h"
#include "screens/screens.h"

namespace calendar {

void registerWindows() {
    // View > Calendar, the toolbar's "Schedule" and the home page's calendar reach the views by name.
    screens::registerOpener(calframe::kMonthWindow, [] { frmCalMnth::open(); });
    screens::registerOpener(calframe::kWeekWindow, [] { frmCalWeek::open(); });
    screens::registerOpener(calframe::kListWindow, [] { frmCalList::open(); });
    screens::setDayViewOpener([](bool isSystem, const QDate& date) { frmCalDay::open(isSystem, date); });
}

}  // namespace calendar
