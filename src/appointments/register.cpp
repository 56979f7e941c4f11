#include "appointments/register.h"

#include "appointments/frmAppt.h"
#include "appointments/frmEditServices.h"
#include "appointments/frmEditStatus.h"
#include "appointments/frmReminder2.h"
#include "screens/screens.h"

namespace appointments {

void registerWindows() {
    // A key opener for the registry and the records' "Save it as an Appt".
    screens::registerKeyedOpener(screens::kAppt, [](long key) { frmAppt::Open(key); });
    screens::setApptTextOpener([](const QString& text) { frmAppt::OpenWithText(text); });
    // A new appointment linked to the record it is asked for from.
    screens::registerNewItemOpener(screens::kAppt, [](const screens::ItemPreset& p, const QString& text) {
        text.isEmpty() ? frmAppt::Open(0, p) : frmAppt::OpenWithText(text, p);
    });
    screens::registerOpener(screens::kEditStatus, [] { frmEditStatus::ShowModeless(); });
    screens::registerOpener(screens::kEditServices, [] { frmEditServices::ShowModeless(); });
    screens::setReminderOpener([](const screens::ReminderRequest& r) { frmReminder2::ShowReminder(r); });
}

}  // namespace appointments
