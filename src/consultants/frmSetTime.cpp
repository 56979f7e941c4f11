/*
 * Edits one weekday's start and end time and writes them back as text. The opener sets the day,
 * the two times and the record link, then calls Form_Load before the dialog is shown. On OK the
 * values go first to the database and then into the schedule row, so the list does not show a time
 * that was not stored. A day off is held as two empty texts.
 */
#include "consultants/frmSetTime.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QTimeEdit>
#include <QVBoxLayout>

#include "consultants/modConsultants.h"
#include "widgets/modListLayout.h"
#include "widgets/pickers.h"
#include "foundation/modGeneral.h"
#include "widgets/reportlist.h"
#include "foundation/seams.h"
#include "foundation/vberror.h"

using namespace modGeneral;

namespace {
const QString kTimeFormat = "hh:mm AP";
}  // namespace

QPair<QString, QString> frmSetTime::Columns(const QString& day) { return modConsultants::ScheduleColumns(day); }

// The C locale keeps the AM/PM text the same under any regional settings, so Form_Load can parse
// what was stored: 17:00 becomes "05:00 PM".
QString frmSetTime::TimeText(const QTime& t) { return QLocale::c().toString(t, kTimeFormat); }

frmSetTime::frmSetTime(long consultantKey, ReportList* schedule, int row, QWidget* parent)
    : QDialog(parent), m_lngConsultantID(consultantKey), m_schedule(schedule), m_row(row) {
    setObjectName("frmSetTime");
    modListLayout::SetupDialog(this, "Set Time");
    auto* vl = new QVBoxLayout(this);
    lblBanner = new QLabel("Set the required time", this);
    lblBanner->setObjectName("lblBanner");
    QFont bold = lblBanner->font();
    bold.setBold(true);
    lblBanner->setFont(bold);
    lblBanner->setAutoFillBackground(true);
    QPalette p = lblBanner->palette();
    p.setColor(QPalette::Window, QColor(230, 227, 222));
    lblBanner->setPalette(p);
    lblBanner->setContentsMargins(4, 3, 4, 3);
    vl->addWidget(lblBanner);
    auto* grid = new QGridLayout;
    const char* captions[2] = {"Start Time", "End Time"};
    // These times stay in the pickers when Form_Load finds no usable text for them.
    const QTime initial[2] = {QTime(9, 0), QTime(17, 0)};
    for (int i = 0; i < 2; ++i) {
        DTPicker1[i] = new TimePicker(this);
        DTPicker1[i]->setObjectName(QString("DTPicker1_%1").arg(i));
        DTPicker1[i]->setLocale(QLocale::c());
        DTPicker1[i]->setDisplayFormat(kTimeFormat);
        DTPicker1[i]->setTime(initial[i]);
        grid->addWidget(new QLabel(captions[i], this), i, 0);
        grid->addWidget(DTPicker1[i], i, 1);
    }
    Check1 = new QCheckBox("Day Off", this);
    Check1->setObjectName("Check1");
    connect(Check1, &QCheckBox::clicked, this, &frmSetTime::Check1_Click);
    grid->addWidget(Check1, 2, 1);
    vl->addLayout(grid);
    auto* hl = new QHBoxLayout;
    hl->addStretch(1);
    const char* buttons[2] = {"&OK", "&Cancel"};
    for (int i = 0; i < 2; ++i) {
        cmdOpts[i] = new QPushButton(buttons[i], this);
        cmdOpts[i]->setObjectName(QString("cmdOpts_%1").arg(i));
        connect(cmdOpts[i], &QPushButton::clicked, this, [this, i] { cmdOpts_Click(i); });
        hl->addWidget(cmdOpts[i]);
    }
    cmdOpts[0]->setDefault(true);
    vl->addLayout(hl);
}

void frmSetTime::Form_Load() {
    const QLocale c = QLocale::c();
    if (!time_Start.isEmpty()) {
        const QTime t = c.toTime(time_Start, kTimeFormat);
        // Text that does not match the format gives an invalid time and is passed over, leaving
        // the picker at its initial value.
        if (t.isValid()) DTPicker1[0]->setTime(t);
    }
    if (!time_End.isEmpty()) {
        const QTime t = c.toTime(time_End, kTimeFormat);
        if (t.isValid()) DTPicker1[1]->setTime(t);
    }
    // The day is appended to the banner's present text, so Form_Load is to run once per dialog; a
    // second call would add the day twice.
    lblBanner->setText(lblBanner->text() + " for " + rosterDay);
    // A day with empty times thus opens unticked, showing 9:00 and 17:00. Setting the box from
    // code does not emit clicked, so Check1_Click does not run here.
    Check1->setChecked(false);
}

void frmSetTime::Check1_Click() {
    const bool off = Check1->isChecked();
    // Disabling keeps the chosen times, so clearing the box brings them back unchanged.
    for (QTimeEdit* t : DTPicker1) t->setEnabled(!off);
}

bool frmSetTime::SaveDay(const QString& start, const QString& end) {
    try {
        modConsultants::SaveWorkingTime(g_dbLocal, m_lngConsultantID, rosterDay, start, end);
        return true;
    } catch (const std::exception& e) {
        const QString failText = "An un-known error occurred while saving the working time!";
        // Used when no record is linked to report the failure through.
        if (record) record->ReportSaveError("frmSetTime.cmdOpts_Click", e, failText);
        else ReportError("frmSetTime.cmdOpts_Click", e, Apology(failText));
        return false;
    }
}

void frmSetTime::cmdOpts_Click(int index) {
    if (index != 0) {
        reject();
        return;
    }
    const bool off = Check1->isChecked();
    // The pickers still hold times on a day off, so the tick decides: both texts are then empty
    // whatever the pickers show.
    const QString start = off ? QString("") : TimeText(DTPicker1[0]->time());
    const QString end = off ? QString("") : TimeText(DTPicker1[1]->time());
    // The row shows the times only once they are stored; a failed write keeps the dialog open.
    if (!SaveDay(start, end)) return;
    // The list is held by a guarded pointer and may be gone by now; the day is stored all the same
    // and the dialog accepts. Only cells 1 and 2 of the row change.
    if (m_schedule) {
        m_schedule->setCell(m_row, 1, start);
        m_schedule->setCell(m_row, 2, end);
    }
    accept();
}
