/*
 * Shows two consecutive days side by side on an hour grid, with a date picker and a quick-add
 * panel to their right. The state behind it is m_vShownDay, the first of the two days: the arrows
 * and the picker change it and then call Refresh. CalculateDates derives m_dates and the headings
 * from it, and LoadAppointments and SetAppointmentText read m_dates, so the dates must be
 * calculated before boxes are loaded. A view is created through open, which sets the start options
 * before Form_Load reads them.
 */
#include "calendar/frmCalDay.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include "calendar/calappts.h"
#include "calendar/calwidgets.h"
#include "calendar/hourgrid.h"
#include "calendar/quickadd.h"
#include "widgets/twips.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "widgets/winutil.h"
#include "screens/screens.h"

using namespace modGeneral;
using calwidgets::setColours;
using calwidgets::sorry;

namespace {
// The most recently constructed day view. As a QPointer it becomes null by itself when that view
// is destroyed.
QPointer<frmCalDay> g_open;

// The width is the right edge of the last column in dayColumns, 4875 + 3390 = 8265; change them
// together.
constexpr int kOuterWidth = 8265, kOuterHeight = 6765;
constexpr int kCalPanelHeight = 4440;

// Hour column, first day, hour column, second day.
QVector<HourGrid::Column> dayColumns() { return {{0, 765, true}, {750, 3390, false}, {4125, 765, true}, {4875, 3390, false}}; }
}  // namespace

frmCalDay::frmCalDay(QWidget* parent)
    : HourView(calframe::Kind::Day, calframe::kDayWindow, "By Day", true, kOuterHeight, parent) {
    buildControls();
    g_open = this;
    calframe::RegisterRefresh(screens::kCodeCalDay, this, [this] { Refresh(); });
}

frmCalDay::~frmCalDay() {
    // A newer view may already have taken g_open while this one was still closing; its pointer
    // must stay.
    if (g_open == this) g_open = nullptr;
}

// Null as well when the view object still exists but screens no longer counts it as open.
frmCalDay* frmCalDay::instance() { return g_open && screens::IsOpen(g_open) ? g_open.data() : nullptr; }

// The options must be stored before Form_Load, which picks the first shown day from them and ends
// by showing the view.
frmCalDay* frmCalDay::open(bool isSystem, const QDate& srchDate) {
    auto* form = new frmCalDay;
    form->m_blnIsSystem = isSystem;
    form->m_vSrchDate = srchDate;
    form->Form_Load();
    return form;
}

void frmCalDay::buildControls() {
    setColours(this, QColor(VbColor(0xCAD9DB)), Qt::black);
    QFont bold = font();
    bold.setBold(true);
    const QColor header(VbColor(0xB1CBD4));

    // Each heading sits 75 to the right of its column's left in dayColumns (750 becomes 825, 4125
    // becomes 4200), matching the 75 passed to buildGrid below.
    const int fillLefts[2] = {75, 4200}, dayLefts[2] = {825, 4950};
    for (int i = 0; i < 2; ++i) {
        lblFill[i] = new QLabel(this);
        lblFill[i]->setObjectName(QString("lblFill(%1)").arg(i));
        setColours(lblFill[i], header, Qt::black);
        twips::place(lblFill[i], fillLefts[i], 600, 765, 240);
        lblDay[i] = new QLabel(this);
        lblDay[i]->setObjectName(QString("lblDay(%1)").arg(i));
        lblDay[i]->setFont(bold);
        lblDay[i]->setAlignment(Qt::AlignCenter);
        setColours(lblDay[i], header, Qt::black);
        twips::place(lblDay[i], dayLefts[i], 600, 3390, 240);
    }
    imgDown = calwidgets::arrow(this, "imgDown", Qt::LeftArrow, "Go back one day", 150, 675);
    imgUp = calwidgets::arrow(this, "imgUp", Qt::RightArrow, "Go forward one day", 8175, 675);
    connect(imgDown, &QToolButton::clicked, this, &frmCalDay::imgDown_Click);
    connect(imgUp, &QToolButton::clicked, this, &frmCalDay::imgUp_Click);

    buildGrid(dayColumns(), 75, 825, kOuterWidth, 8250, 8325, 600, kOuterHeight + 225);
    buildPicker(8685, 540);
    // The panel gets a function rather than a date, so that each call yields the day shown at that
    // moment, also after the arrows have moved it. Its top is the picker's top plus the picker's
    // height, 4980.
    buildQuickAdd("frmCalDay", [this] { return m_vShownDay; }, 8685, 540 + kCalPanelHeight, 3000, 2715);
}

// ---- loading and activation ------------------------------------------------------

void frmCalDay::Form_Load() {
    try {
        beginLoad(" Loading Calendar Daily View");
        m_rsAppts = g_dbLocal.openTable("Appts");
        // A system opening starts on today whatever date came with it; otherwise the requested
        // date is used, with today standing in for an invalid one.
        m_vShownDay = m_blnIsSystem || !m_vSrchDate.isValid() ? Date() : m_vSrchDate;
        picQckAdd->prepare(m_vShownDay);
        mvwCal->setSelectedDate(Date());
        loadGrid(8250);
        g_strActiveForm = "CDay";
        picQckAdd->fillTimes();
        SetBusyCursor(false);
        ShowStatus("", false);
    } catch (const std::exception& e) {
        loadFailed("frmCalDay.Form_Load", e);
    }
    // Placed after the catch, so a load whose error was handled there still goes on to show the
    // window.
    showView(this);
}

// ---- the shown days ------------------------------------------------------------------

void frmCalDay::CalculateDates() {
    try {
        // Cleared first, so that a failure below leaves blank headings rather than the dates of
        // the previous days.
        for (QLabel* l : lblDay) l->clear();
        // Raised before m_dates is assigned, so an invalid day is reported by the catch below and
        // the old pair of dates stays in place.
        if (!m_vShownDay.isValid()) RaiseError(13, "Type mismatch");
        m_dates = {m_vShownDay, m_vShownDay.addDays(1)};
        const QLocale locale = SystemLocale();
        const QDate today = Date();
        for (int i = 0; i < 2; ++i) {
            lblDay[i]->setText(locale.toString(m_dates[i], "dddd dd MMM"));
            calwidgets::setTextColour(lblDay[i], m_dates[i] == today ? QColor(Qt::red) : QColor(Qt::black));
        }
    } catch (const std::exception& e) {
        ReportError("frmCalDay.CalculateDates", e, Apology("An un-known error occurred while setting up the dates!"));
    }
}

// One day at a time, so the two shown days overlap the previous pair: from 3 and 4 December, back
// gives 2 and 3.
void frmCalDay::imgDown_Click() {
    m_vShownDay = m_vShownDay.addDays(-1);
    Refresh();
}

void frmCalDay::imgUp_Click() {
    m_vShownDay = m_vShownDay.addDays(1);
    Refresh();
}

void frmCalDay::mvwCal_DateClick(const QDate& date) {
    m_vShownDay = date;
    Refresh();
}

// ---- boxes ---------------------------------------------------------------------------

void frmCalDay::LoadAppointments() {
    try {
        setBoxRows(calappts::LoadBoxes(m_dates[0], m_dates[1]), true);
        const QVector<calappts::BoxRow>& rows = boxRows();
        for (const calappts::BoxRow& r : rows)
            SetAppointmentText(r, QString::number(r.refNum));
        ShowStatus(rows.isEmpty() ? QString() : calappts::countStatus(int(rows.size())), false);
    } catch (const std::exception& e) {
        ReportError("frmCalDay.LoadAppointments", e, Apology("An un-known error occurred while loading the Appointments!"));
    }
}

// Errors are caught for each box, so one bad row is logged and the loop in LoadAppointments
// continues with the next.
void frmCalDay::SetAppointmentText(const calappts::BoxRow& row, const QString& key) {
    const QDate& date = row.dateFrom;
    const QTime& from = row.timeFrom;
    try {
        // The numbers index dayColumns, where 0 and 2 are the hour columns. Any start date other
        // than the first day lands in the second day's column.
        const int column = date == m_dates[0] ? 1 : 3;  // the first or the second day column
        // Only the left edge and width are taken from the cell; top and height come from boxSpan,
        // which handles half hours and ends past midnight.
        const calgeom::Rect cell = picInner->cellRect(column, from.isValid() ? from.hour() : 0);
        const calgeom::BoxSpan span = calgeom::boxSpan(from, row.timeTo, row.dateTo > row.dateFrom);
        picInner->addBox({cell.left, span.top, cell.width, span.height}, row.text, key, row.named);
    } catch (const std::exception& e) {
        ReportError("frmCalDay.SetAppointmentText", e, LogOnly());
    }
}

// ---- layout ----------------------------------------------------------------------------

void frmCalDay::Form_Resize() {
    // What remains beside the grid: an inner width of 12000 leaves 12000 - 8775 = 3225 for the
    // picker and the quick-add panel.
    const int width = innerWidthTwips() - kOuterWidth - 285 - 225;
    twips::place(picCalSelect, twips::R(vBarScroll) + 75, 465 + 75, width);
    // Must follow the picker's placement, since it reads the picker's edges and size. The 150
    // covers the 75 gap under the banner and another 75 left free at the window's bottom.
    twips::place(picQckAdd, twips::L(picCalSelect), twips::B(picCalSelect), twips::W(picCalSelect),
                 innerHeightTwips() - 465 - twips::H(picCalSelect) - 150);
}
