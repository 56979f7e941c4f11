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
#include "contacts/twips.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "foundation/winutil.h"
#include "shell/screens.h"

using namespace modGeneral;

namespace {
QPointer<frmCalWeek> g_open;

constexpr int kOuterHeight = 6645;
constexpr int kDayLefts[7] = {825, 2325, 3825, 5325, 6830, 8350, 9890};
constexpr int kColumnLefts[7] = {750, 2250, 3750, 5250, 6750, 8270, 9770};

QVector<HourGrid::Column> weekColumns() {
    QVector<HourGrid::Column> cols{{0, 765, true}};
    for (int left : kColumnLefts) cols.push_back({left, 1515, false});
    return cols;
}

}  // namespace

using calwidgets::setColours;
using calwidgets::sorry;

frmCalWeek::frmCalWeek(QWidget* parent) : CalView(calframe::Kind::Week, calframe::kWeekWindow, "By Week", false, parent) {
    buildControls();
    g_open = this;
    calframe::RegisterRefresh(screens::kCodeCalWeek, this, [this] { Refresh(); });
}

frmCalWeek::~frmCalWeek() {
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

    imgDown = calwidgets::arrow(this, "imgDown", Qt::LeftArrow, "Go back one week", 150, 600);
    imgUp = calwidgets::arrow(this, "imgUp", Qt::RightArrow, "Go forward one week", 11160, 600);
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

    picOuter = new QWidget(this);
    picOuter->setObjectName("picOuter");
    twips::place(picOuter, 75, 1050, 11330, kOuterHeight);
    picInner = new HourGrid(weekColumns(), picOuter);
    twips::place(picInner, 0, 0, 11320, 6645);
    connect(picInner, &HourGrid::boxClicked, this, &frmCalWeek::txtAppt_Click);

    vBarScroll = new QScrollBar(Qt::Vertical, this);
    vBarScroll->setObjectName("vBarScroll");
    twips::place(vBarScroll, 11380, 840, 285, 6765);
    // The bar's top end shows the grid's first row; its value is how far the grid has slid up.
    auto follow = [this](int v) { twips::place(picInner, 0, -v); };
    connect(vBarScroll, &QScrollBar::valueChanged, this, follow);
    connect(vBarScroll, &QScrollBar::sliderMoved, this, follow);

    picCalSelect = new QWidget(this);
    picCalSelect->setObjectName("picCalSelect");
    twips::place(picCalSelect, 11695, 495, 3000, 4440);
    picCalSelect->installEventFilter(this);
    mvwCal = new QCalendarWidget(picCalSelect);
    mvwCal->setObjectName("mvwCal");
    mvwCal->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    mvwCal->setFixedSize(mvwCal->sizeHint());
    connect(mvwCal, &QCalendarWidget::clicked, this, &frmCalWeek::mvwCal_DateClick);

    QuickAddPanel::Host host;
    host.window = "frmCalWeek";
    host.resetDate = [this] { return m_vRefDate; };
    host.redraw = [this] {
        DestroyTextBoxArray();
        LoadAppointments();
    };
    host.rsAppts = &m_rsAppts;
    picQckAdd = new QuickAddPanel(host, this);
    twips::place(picQckAdd, 75, 1050 + kOuterHeight + 50, 11330, 2715);
    calwidgets::bindDefaultButton(this, picQckAdd->cmdAdd);
}

// ---- loading and activation ------------------------------------------------------

void frmCalWeek::Form_Load() {
    try {
        m_rsAppts = g_dbLocal.openTable("Appts");
        beginLoad(" Loading Calendar Weekly View");
        m_vRefDate = Date();
        picQckAdd->prepare(m_vRefDate);
        mvwCal->setSelectedDate(m_vRefDate);
        twips::place(picInner, 0, 0, 11320, calgeom::kGridHeight);
        SetScrollBars();
        CalculateDates();
        LoadAppointments();
        picQckAdd->fillNames();
        SetGridColors();
        picQckAdd->fillTimes();
        g_strActiveForm = "CWk";
        SetBusyCursor(false);
    } catch (const std::exception& e) {
        LogCaught("frmCalWeek.Form_Load", e);
        SetBusyCursor(false);
        ShowStatus("", false);
        ShowError(ErrNumber(e), ErrDescription(e));
    }
    showView(this);
}

void frmCalWeek::SetScrollBars() {
    const calgeom::ScrollSteps s = calgeom::scrollSteps(kOuterHeight, calgeom::kGridHeight);
    vBarScroll->setRange(0, -s.rangeEnd);
    vBarScroll->setPageStep(s.large);
    vBarScroll->setSingleStep(s.small);
}

int frmCalWeek::gridTopTwips() const { return -vBarScroll->value(); }

void frmCalWeek::Form_Activate() {
    try {
        selectOwnTab();
    } catch (...) {
    }
    try {
        vBarScroll->setValue(calgeom::kScrollTo8am);
        twips::place(picInner, 0, -vBarScroll->value());
    } catch (...) {
    }
}

// ---- the shown week ----------------------------------------------------------------

void frmCalWeek::CalculateDates() {
    try {
        lblHdr->clear();
        for (QLabel* l : lblDay) l->clear();
        SetupHeaders(m_vRefDate.dayOfWeek());
    } catch (const std::exception& e) {
        LogCaught("frmCalWeek.CalculateDates", e);
        sorry("An un-known error occurred while changing dates!");
    }
}

void frmCalWeek::SetupHeaders(int weekday) {
    try {
        Q_UNUSED(weekday);
        if (!m_vRefDate.isValid()) RaiseError(13, "Type mismatch");
        m_vWeekStart = calgeom::weekStart(m_vRefDate);
        m_vWeekEnd = m_vWeekStart.addDays(6);
        const QLocale locale;
        for (int i = 0; i < 7; ++i) {
            m_dayDates[i] = m_vWeekStart.addDays(i);
            lblDay[i]->setText(locale.toString(m_dayDates[i], "ddd dd MMM"));
        }
        lblHdr->setText(calgeom::weekRangeHeader(m_vWeekStart, m_vWeekEnd, locale));
        const QDate today = Date();
        for (int i = 0; i < 7; ++i) {
            calwidgets::setTextColour(lblDay[i], m_dayDates[i] == today ? QColor(Qt::red) : QColor(Qt::black));
        }
    } catch (const std::exception& e) {
        LogCaught("frmCalWeek.SetupHeaders", e);
        sorry("An un-known error occurred while setting up the Calendar!");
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

void frmCalWeek::Refresh() {
    CalculateDates();
    DestroyTextBoxArray();
    LoadAppointments();
}

void frmCalWeek::mvwCal_DateClick(const QDate& date) { calframe::SwitchToDay(date); }

void frmCalWeek::SetGridColors() { picInner->setBorderColor(QColor(VbColor(0xCBD3D6))); }

// ---- boxes ---------------------------------------------------------------------------

void frmCalWeek::DestroyTextBoxArray() { picInner->clearBoxes(); }

void frmCalWeek::LoadAppointments() {
    try {
        const QVector<calappts::BoxRow> rows = calappts::LoadBoxes(m_vWeekStart, m_vWeekEnd, false);
        for (const calappts::BoxRow& r : rows)
            SetAppointmentText(r, QString::number(r.refNum));
        // The count of the rows read; "Ready..." for an empty week.
        ShowStatus(rows.isEmpty() ? QString() : calappts::countStatus(int(rows.size())), false);
    } catch (const std::exception& e) {
        LogCaught("frmCalWeek.LoadAppointments", e);
        sorry("An un-known error occurred while loading the Appoinments!");
    }
}

void frmCalWeek::SetAppointmentText(const calappts::BoxRow& row, const QString& key) {
    const QDate& date = row.dateFrom;
    const QTime& from = row.timeFrom;
    try {
        if (!date.isValid()) RaiseError(13, "Type mismatch");
        const int column = date.dayOfWeek();  // Monday 1 .. Sunday 7, the grid's day columns
        const calgeom::Rect cell = picInner->cellRect(column, from.isValid() ? from.hour() : 0);
        const calgeom::BoxSpan span = calgeom::boxSpan(from, row.timeTo, row.dateTo > row.dateFrom);
        picInner->addBox({cell.left, span.top, cell.width, span.height}, row.text, key);
    } catch (const std::exception& e) {
        LogCaught("frmCalWeek.SetAppointmentText", e);
    }
}

void frmCalWeek::txtAppt_Click(int index) {
    if (index < 1 || index > picInner->boxCount()) return;
    calframe::OpenAppointment(picInner->box(index).tag.toLongLong());
}

// ---- layout ----------------------------------------------------------------------------

void frmCalWeek::Form_Resize() {
    const int width = innerWidthTwips() - 11330 - 285 - 225;
    twips::place(picCalSelect, twips::R(vBarScroll) + 30, 465 + 30, width);
    twips::place(picQckAdd, twips::L(picOuter), twips::B(picOuter) + 50, twips::W(picOuter));
}

bool frmCalWeek::eventFilter(QObject* o, QEvent* e) {
    if (o == picCalSelect && e->type() == QEvent::Resize) {
        mvwCal->move((picCalSelect->width() - mvwCal->width()) / 2, (picCalSelect->height() - mvwCal->height()) / 2);
    }
    return CalView::eventFilter(o, e);
}

void frmCalWeek::closeEvent(QCloseEvent* e) {
    m_rsAppts.close();
    CalView::closeEvent(e);
}
