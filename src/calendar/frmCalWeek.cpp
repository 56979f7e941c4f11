/*
 * Shows one Monday-to-Sunday week as day headings over an hour grid and moves it a week at a time.
 * One reference date drives it: SetupHeaders derives the week's start, end and seven dates from
 * it, and LoadAppointments reads the rows between those ends and adds a box for each. The dates
 * must be worked out before the rows are loaded, and old boxes removed before new ones are added,
 * which is the order the inherited Refresh keeps.
 */
#include "calendar/frmCalWeek.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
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

namespace {
QPointer<frmCalWeek> g_open;

constexpr int kOuterHeight = 6645;
// Headings are placed on the form, while kColumnLefts counts from the grid's own edge, 75 twips
// in: Monday's 750 becomes 825 here. If the grid moves, these have to move with it.
constexpr int kDayLefts[7] = {825, 2325, 3825, 5325, 6830, 8350, 9890};
constexpr int kColumnLefts[7] = {750, 2250, 3750, 5250, 6750, 8270, 9770};

// The hour column is column 0, so the days fall on columns 1 to 7 and a Qt weekday number serves
// directly as a column. Monday ends at 750 + 1515 = 2265 and Tuesday starts at 2250: the 15 twips
// in common are one pixel, the shared border line.
QVector<HourGrid::Column> weekColumns() {
    QVector<HourGrid::Column> cols{{0, 765, true}};
    for (int left : kColumnLefts) cols.push_back({left, 1515, false});
    return cols;
}

}  // namespace

using calwidgets::setColours;
using calwidgets::sorry;

frmCalWeek::frmCalWeek(QWidget* parent)
    : HourView(calframe::Kind::Week, calframe::kWeekWindow, "By Week", false, kOuterHeight, parent) {
    buildControls();
    g_open = this;
    calframe::RegisterRefresh(screens::kCodeCalWeek, this, [this] { Refresh(); });
}

frmCalWeek::~frmCalWeek() {
    // A newer view may already have taken the pointer, so it is cleared only while it still names
    // this one.
    if (g_open == this) g_open = nullptr;
}

frmCalWeek* frmCalWeek::instance() { return g_open && screens::IsOpen(g_open) ? g_open.data() : nullptr; }

frmCalWeek* frmCalWeek::open() {
    auto* form = new frmCalWeek;
    form->Form_Load();
    return form;
}

void frmCalWeek::buildControls() {
    setColours(this, QColor(VbColor(0xCAD9DB)), Qt::black);
    QFont bold = font();
    bold.setBold(true);

    lblHdr = new QLabel(this);
    lblHdr->setObjectName("lblHdr");
    lblHdr->setFont(bold);
    lblHdr->setAlignment(Qt::AlignCenter);
    setColours(lblHdr, QColor(VbColor(0xC8D0D4)), Qt::black);
    twips::place(lblHdr, 120, 600, 11295, 240);

    imgDown = calwidgets::arrow(this, "imgDown", Qt::LeftArrow, "Go back one week", 150, 675);
    imgUp = calwidgets::arrow(this, "imgUp", Qt::RightArrow, "Go forward one week", 11160, 675);
    connect(imgDown, &QToolButton::clicked, this, &frmCalWeek::imgDown_Click);
    connect(imgUp, &QToolButton::clicked, this, &frmCalWeek::imgUp_Click);

    lblFill = new QLabel(this);
    lblFill->setObjectName("lblFill");
    setColours(lblFill, QColor(VbColor(0xB1CBD4)), Qt::black);
    twips::place(lblFill, 75, 825, 765, 240);
    for (int i = 0; i < 7; ++i) {
        lblDay[i] = new QLabel(this);
        lblDay[i]->setObjectName(QString("lblDay(%1)").arg(i));
        lblDay[i]->setFont(bold);
        lblDay[i]->setAlignment(Qt::AlignCenter);
        setColours(lblDay[i], QColor(VbColor(0xB1CBD4)), Qt::black);
        twips::place(lblDay[i], kDayLefts[i], i < 5 ? 825 : 840, 1515, 240);
    }

    buildGrid(weekColumns(), 75, 1050, 11330, 11320, 11380, 840, 6765);
    buildPicker(11695, 495);
    // The date goes in as a function, so the panel gets the reference date of the moment it asks,
    // not the one at build time.
    buildQuickAdd("frmCalWeek", [this] { return m_vRefDate; }, 75, 1050 + kOuterHeight + 50, 11330, 2715);
}

// ---- loading and activation ------------------------------------------------------

void frmCalWeek::Form_Load() {
    try {
        m_rsAppts = g_dbLocal.openTable("Appts");
        beginLoad(" Loading Calendar Weekly View");
        // Set before loadGrid, which works out the week from it; SetupHeaders raises a type
        // mismatch on an invalid date.
        m_vRefDate = Date();
        picQckAdd->prepare(m_vRefDate);
        mvwCal->setSelectedDate(m_vRefDate);
        loadGrid(11320);
        picQckAdd->fillTimes();
        g_strActiveForm = "CWk";
        SetBusyCursor(false);
    } catch (const std::exception& e) {
        loadFailed("frmCalWeek.Form_Load", e);
    }
    // Reached after a failed load too, so the view is shown either way.
    showView(this);
}

// ---- the shown week ----------------------------------------------------------------

void frmCalWeek::CalculateDates() {
    try {
        lblHdr->clear();
        for (QLabel* l : lblDay) l->clear();
        SetupHeaders(m_vRefDate.dayOfWeek());
    } catch (const std::exception& e) {
        ReportError("frmCalWeek.CalculateDates", e, Apology("An un-known error occurred while changing dates!"));
    }
}

void frmCalWeek::SetupHeaders(int weekday) {
    try {
        Q_UNUSED(weekday);
        // Checked before any member changes: on an invalid date the week's ends and day dates keep
        // their earlier values.
        if (!m_vRefDate.isValid()) RaiseError(13, "Type mismatch");
        m_vWeekStart = calgeom::weekStart(m_vRefDate);
        m_vWeekEnd = m_vWeekStart.addDays(6);
        const QLocale locale = SystemLocale();
        for (int i = 0; i < 7; ++i) {
            m_dayDates[i] = m_vWeekStart.addDays(i);
            lblDay[i]->setText(locale.toString(m_dayDates[i], "ddd dd MMM"));
        }
        lblHdr->setText(calgeom::weekRangeHeader(m_vWeekStart, m_vWeekEnd, locale));
        const QDate today = Date();
        for (int i = 0; i < 7; ++i) {
            // Both colours are set each time, because the labels are reused and today's red must
            // go when another week is shown.
            calwidgets::setTextColour(lblDay[i], m_dayDates[i] == today ? QColor(Qt::red) : QColor(Qt::black));
        }
    } catch (const std::exception& e) {
        ReportError("frmCalWeek.SetupHeaders", e, Apology("An un-known error occurred while setting up the Calendar!"));
    }
}

void frmCalWeek::imgDown_Click() {
    m_vRefDate = m_vRefDate.addDays(-7);
    Refresh();
}

void frmCalWeek::imgUp_Click() {
    m_vRefDate = m_vRefDate.addDays(7);
    Refresh();
}

void frmCalWeek::mvwCal_DateClick(const QDate& date) { calframe::SwitchToDay(date); }

// ---- boxes ---------------------------------------------------------------------------

void frmCalWeek::LoadAppointments() {
    try {
        // The rows are stored before any box is added, because the grid later asks for missing
        // texts by RefNum and the view finds them in these rows. Boxes already on the grid stay,
        // so a reload has to clear them first or they show twice.
        setBoxRows(calappts::LoadBoxes(m_vWeekStart, m_vWeekEnd), false);
        const QVector<calappts::BoxRow>& rows = boxRows();
        for (const calappts::BoxRow& r : rows)
            SetAppointmentText(r, QString::number(r.refNum));
        // The count of the rows read; "Ready..." for an empty week.
        ShowStatus(rows.isEmpty() ? QString() : calappts::countStatus(int(rows.size())), false);
    } catch (const std::exception& e) {
        ReportError("frmCalWeek.LoadAppointments", e, Apology("An un-known error occurred while loading the Appoinments!"));
    }
}

void frmCalWeek::SetAppointmentText(const calappts::BoxRow& row, const QString& key) {
    const QDate& date = row.dateFrom;
    const QTime& from = row.timeFrom;
    try {
        if (!date.isValid()) RaiseError(13, "Type mismatch");
        const int column = date.dayOfWeek();  // Monday 1 .. Sunday 7, the grid's day columns
        // The cell supplies left and width (a Wednesday is column 3, left 3750); top and height
        // come from boxSpan.
        const calgeom::Rect cell = picInner->cellRect(column, from.isValid() ? from.hour() : 0);
        const calgeom::BoxSpan span = calgeom::boxSpan(from, row.timeTo, row.dateTo > row.dateFrom);
        picInner->addBox({cell.left, span.top, cell.width, span.height}, row.text, key, row.named);
    } catch (const std::exception& e) {
        // Logged only, so a row that fails loses its own box and the loop goes on to the next.
        ReportError("frmCalWeek.SetAppointmentText", e, LogOnly());
    }
}

// ---- layout ----------------------------------------------------------------------------

void frmCalWeek::Form_Resize() {
    // What remains beside the grid (11330) and its scroll bar (285), less 225 more: an inner width
    // of 15000 leaves 3160.
    const int width = innerWidthTwips() - 11330 - 285 - 225;
    twips::place(picCalSelect, twips::R(vBarScroll) + 30, 465 + 30, width);
    twips::place(picQckAdd, twips::L(picOuter), twips::B(picOuter) + 50, twips::W(picOuter));
}
