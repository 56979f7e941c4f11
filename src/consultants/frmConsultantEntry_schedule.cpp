// The consultant's weekly working schedule: a start and an end time, or a day
// off, for each weekday, set through the working-time dialog.
#include "consultants/frmConsultantEntry.h"
#include "consultants/frmSetTime.h"
#include "consultants/modConsultants.h"

#include <QPointer>
#include "foundation/modGeneral.h"
#include "foundation/seams.h"

using namespace modGeneral;

namespace {
const char* kDays[7] = {"Monday", "Tuesday", "Wednesday", "Thursday", "Friday", "Saturday", "Sunday"};
}

// Failures are not handled here: they end the window's load, which reports them.
void frmConsultantEntry::LoadConsultantSchedule() {
    for (const char* day : kDays) lvConsSchedule->addRow(day, {day, QString(), QString()});
    const QVector<modConsultants::WorkDay> days = modConsultants::Schedule(g_dbLocal, m_lngShownID);
    for (int r = 0; r < 7; ++r) {
        if (days[r].start) lvConsSchedule->setCell(r, 1, *days[r].start);
        if (days[r].end) lvConsSchedule->setCell(r, 2, *days[r].end);
    }
}

void frmConsultantEntry::lvConsSchedule_MouseUp() {
    const int row = lvConsSchedule->currentRow();
    if (row < 0) {
        MsgBox("There is nothing from the list to select", vbOKOnly, kAppTitle);
        return;
    }
    QWidget* owner = MainWindow() ? MainWindow()->mainWidget() : this;
    RefuseModalWaitInsideWork("the consultant's hours");
    // The dialog releases itself when it closes (also when every window is closed meanwhile).
    QPointer<frmSetTime> dlg = new frmSetTime(m_lngShownID, lvConsSchedule, row, owner);
    dlg->record = this;
    dlg->rosterDay = lvConsSchedule->key(row);
    dlg->time_Start = lvConsSchedule->cell(row, 1);
    dlg->time_End = lvConsSchedule->cell(row, 2);
    dlg->Form_Load();
    if (dlg) ExecModal(*dlg);
}
