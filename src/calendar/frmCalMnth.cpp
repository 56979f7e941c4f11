/*
 * Shows a month as a grid of seven weekday columns and six rows, with each day's appointments in
 * its cell. The month name and year held by the form drive everything: the two lists in the banner
 * change them, and rebuild() empties the grid, writes the day numbers, colours them and then adds
 * the appointments. That order matters, because the later steps find a cell by the day number
 * written in its label. Loading the form just prepares the lists and the current date; activation
 * fills the grid. Clicking a cell with text opens a panel with that text, which a timer hides
 * again.
 */
#include "calendar/frmCalMnth.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHash>
#include <QLabel>
#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTimer>

#include "calendar/calappts.h"
#include "calendar/calwidgets.h"
#include "screens/screens.h"
#include "widgets/twips.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "foundation/vbformat.h"
#include "widgets/winutil.h"

using namespace modGeneral;
using calgeom::Rect;

namespace {
// Becomes null by itself when the window object is deleted.
QPointer<frmCalMnth> g_open;

// Position 0 is Sunday, and the same number is the column index of the cell arrays. The names also
// become part of the widgets' object names, so changing one changes more than the caption.
const char* const kDayNames[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
// Indexed by column, so that an error in the shared click handler is logged under the name of its
// weekday.
const char* const kCellClickSource[7] = {"frmCalMnth.txtSun_Click", "frmCalMnth.txtMon_Click",
                                         "frmCalMnth.txtTue_Click", "frmCalMnth.txtWed_Click",
                                         "frmCalMnth.txtThu_Click", "frmCalMnth.txtFri_Click",
                                         "frmCalMnth.txtSat_Click"};
const QColor kCellBack(VbColor(0xE3E9EB));
const QColor kDark(VbColor(0x4A4A4A));
const QColor kRed(VbColor(0xFF));

void placeTw(QWidget* w, const Rect& r) { twips::place(w, r.left, r.top, r.width, r.height); }


// With points left at 0 the base font keeps its size.
QFont boldFont(const QFont& base, double points = 0) {
    QFont f(base);
    if (points > 0) f.setPointSizeF(points);
    f.setBold(true);
    return f;
}

}  // namespace

using calwidgets::setColours;
using calwidgets::sorry;

frmCalMnth::frmCalMnth(QWidget* parent)
    : CalView(calframe::Kind::Month, calframe::kMonthWindow, "By Month", true, parent) {
    buildControls();
    g_open = this;
    calframe::RegisterRefresh(screens::kCodeCalMonth, this, [this] { Refresh(); });
}

frmCalMnth::~frmCalMnth() {
    // Cleared only while it still points here, so an older window going away does not hide a newer
    // one from instance().
    if (g_open == this) g_open = nullptr;
}

frmCalMnth* frmCalMnth::instance() { return g_open && screens::IsOpen(g_open) ? g_open.data() : nullptr; }

frmCalMnth* frmCalMnth::open() {
    auto* form = new frmCalMnth;
    form->Form_Load();
    return form;
}

// Creates the widgets once. The grid's final positions come from Form_Resize, while the banner,
// the day number inside each cell and the panel's size are set here.
void frmCalMnth::buildControls() {
    setColours(this, QColor(VbColor(0xCBD3D6)), Qt::black);

    const QFont bannerFont = boldFont(font(), 9);
    auto bannerLabel = [&](const QString& text, const char* name, int left, int width) {
        auto* l = new QLabel(text, picBanner);
        l->setObjectName(name);
        l->setFont(bannerFont);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(p);
        twips::place(l, left, 105, width, 255);
        return l;
    };
    auto bannerList = [&](const char* name, int left, int width) {
        auto* c = new QComboBox(picBanner);
        c->setObjectName(name);
        c->setFont(bannerFont);
        // The open list too: its items are drawn with the box's white text.
        c->setStyleSheet("QComboBox, QComboBox QAbstractItemView { background-color: #808000; color: white; "
                         "selection-background-color: #404000; selection-color: white; }");
        twips::place(c, left, 75, width, 315);
        return c;
    };
    Label2_0 = bannerLabel(" View month:", "Label2(0)", 2100, 1200);
    cboMonth = bannerList("cboMonth", 3300, 1560);
    Label2_1 = bannerLabel("Year:", "Label2(1)", 5010, 480);
    cboYear = bannerList("cboYear", 5490, 960);
    // Connected before the lists have items, so code that fills or presets them has to block their
    // signals or it would start a rebuild each time.
    connect(cboMonth, &QComboBox::currentIndexChanged, this, [this] { cboMonth_Click(); });
    connect(cboYear, &QComboBox::currentIndexChanged, this, [this] { cboYear_Click(); });

    shpBorder = new QFrame(this);
    shpBorder->setObjectName("shpBorder");
    shpBorder->setFrameShape(QFrame::Box);
    shpBorder->setLineWidth(1);

    lblCalHdr = new QLabel(this);
    lblCalHdr->setObjectName("lblCalHdr");
    lblCalHdr->setAlignment(Qt::AlignCenter);
    lblCalHdr->setFont(boldFont(font()));
    setColours(lblCalHdr, QColor(VbColor(0xB1CBD4)), Qt::black);

    for (int k = 0; k < 7; ++k) {
        lblWkDay[k] = new QLabel(kDayNames[k], this);
        lblWkDay[k]->setObjectName(QString("lblWkDay(%1)").arg(k));
        lblWkDay[k]->setAlignment(Qt::AlignCenter);
        lblWkDay[k]->setFont(boldFont(font()));
        setColours(lblWkDay[k], Qt::white, Qt::black);
    }
    // The cell arrays are indexed column first, then row, whereas the calgeom functions used below
    // take the row first. Swapping them goes past the six rows as soon as the column is 6.
    for (int c = 0; c < 7; ++c) {
        for (int r = 0; r < 6; ++r) {
            auto* pic = new QWidget(this);
            pic->setObjectName(QString("pic%1(%2)").arg(kDayNames[c]).arg(r));
            pic->setFocusPolicy(Qt::ClickFocus);
            setColours(pic, kCellBack, Qt::black);
            auto* day = new QLabel(pic);
            day->setObjectName(QString("lbl%1(%2)").arg(kDayNames[c]).arg(r));
            day->setAlignment(Qt::AlignCenter);
            twips::place(day, 15, 15, 315, 240);
            auto* text = new QLabel(pic);
            text->setObjectName(QString("txt%1(%2)").arg(kDayNames[c]).arg(r));
            text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            text->setWordWrap(true);
            // Appointment text that looks like markup is shown as typed; a label would otherwise
            // guess the format from its content.
            text->setTextFormat(Qt::PlainText);
            // A QLabel has no click signal, so eventFilter() watches for the mouse release
            // instead.
            text->installEventFilter(this);
            setColours(text, kCellBack, Qt::black);
            picCell[c][r] = pic;
            lblCell[c][r] = day;
            txtCell[c][r] = text;
        }
    }

    Label1 = new QLabel("Current Date:", this);
    Label1->setObjectName("Label1");
    Label1->setFont(boldFont(font()));
    setColours(Label1, kDark, Qt::white);
    lblDate = new QLabel(this);
    lblDate->setObjectName("lblDate");
    lblDate->setFont(boldFont(font()));
    setColours(lblDate, kDark, Qt::white);
    twips::place(Label1, 75, 0, 1170, 240);
    twips::place(lblDate, 1245, 0, 3600, 240);

    picTooltip = new QFrame(this);
    picTooltip->setObjectName("picTooltip");
    picTooltip->setFrameShape(QFrame::Box);
    picTooltip->setLineWidth(1);
    const QColor tip = palette().color(QPalette::ToolTipBase);
    setColours(picTooltip, tip, palette().color(QPalette::ToolTipText));
    txtTooltip = new QPlainTextEdit(picTooltip);
    txtTooltip->setObjectName("txtTooltip");
    txtTooltip->setReadOnly(true);
    txtTooltip->setFrameShape(QFrame::NoFrame);
    txtTooltip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setColours(txtTooltip, tip, palette().color(QPalette::ToolTipText));
    twips::place(picTooltip, 0, 0, calgeom::kPanelWidth, calgeom::kPanelHeight);
    twips::place(txtTooltip, 0, 0, 3240, 1800);
    picTooltip->hide();

    // Ticks once a second while the panel is open; Timer1_Timer counts the ticks and stops it.
    Timer1 = new QTimer(this);
    Timer1->setObjectName("Timer1");
    Timer1->setInterval(1000);
    connect(Timer1, &QTimer::timeout, this, &frmCalMnth::Timer1_Timer);
}

// ---- loading and activation ------------------------------------------------------

void frmCalMnth::Form_Load() {
    try {
        beginLoad(" Loading Calendar Month View");
        {
            // Filling the lists chooses nothing: the first activation chooses.
            const QSignalBlocker bm(cboMonth), by(cboYear);
            for (const QString& m : calgeom::monthNames()) cboMonth->addItem(m);
            const int thisYear = Date().year();
            // The list starts with the current year, so earlier years cannot be chosen. In 2025 it
            // holds 976 entries, 2025 to 3000.
            for (int y = thisYear; y <= 3000; ++y) cboYear->addItem(QString::number(y));
            cboMonth->setCurrentIndex(-1);
            cboYear->setCurrentIndex(-1);
        }
        m_vCurDate = Date();
        // Months count from 1 and the name list from 0: March, month 3, is entry 2.
        m_strMonth = calgeom::monthNames()[m_vCurDate.month() - 1];
        m_intYear = m_vCurDate.year();
        g_strActiveForm = "CMnth";
        showView(this);
        SetBusyCursor(false);
        ShowStatus("", false);
    } catch (const std::exception& e) {
        ReportError("frmCalMnth.Form_Load", e, LogOnly());
        SetBusyCursor(false);
        ShowStatus("", false);
        ShowError(ErrNumber(e), ErrDescription(e));
    }
}

// Each step has its own try block, so a failure in one is logged and the next still runs. The grid
// is built again on each activation, which also picks up appointments changed meanwhile.
void frmCalMnth::Form_Activate() {
    try {
        lblDate->setText(vb::Format(m_vCurDate, "dddd - dd mmmm, yyyy"));
    } catch (...) {
        ReportCurrentError("frmCalMnth.Form_Activate", LogOnly());
    }
    try {
        // Choosing the shown month and then its year: the grid is built once, for both.
        const QSignalBlocker bm(cboMonth), by(cboYear);
        cboMonth->setCurrentIndex(cboMonth->findText(m_strMonth));
        cboYear->setCurrentIndex(cboYear->findText(QString::number(m_intYear)));
    } catch (...) {
        ReportCurrentError("frmCalMnth.Form_Activate", LogOnly());
    }
    try {
        rebuild();
    } catch (...) {
        ReportCurrentError("frmCalMnth.Form_Activate", LogOnly());
    }
    try {
        selectOwnTab();
    } catch (...) {
        ReportCurrentError("frmCalMnth.Form_Activate", LogOnly());
    }
}

// Leaves *year untouched when nothing is selected, so a caller can pass its own field and keep the
// old value.
bool frmCalMnth::chosenYear(int* year) const {
    if (cboYear->currentIndex() < 0) return false;
    *year = cboYear->currentText().toInt();
    return true;
}

// The cells are emptied first because CreateCalendar() skips those without a day and
// SetTextInCell() adds to text already there: without it, old numbers and appointments would
// remain. Highlighting and loading follow the numbering, since both search for the day numbers.
void frmCalMnth::rebuild() {
    EmptyDateValues();
    CreateCalendar();
    HighlightCalendarDates();
    LoadAppointments();
    lblCalHdr->setText(m_strMonth + ", " + QString::number(m_intYear));
}

// The same steps as rebuild() without the heading, as month and year do not change here.
void frmCalMnth::Refresh() {
    EmptyDateValues();
    CreateCalendar();
    HighlightCalendarDates();
    LoadAppointments();
}

// A change of month with no year selected falls back to the current year, so the grid can be built
// from the month alone.
void frmCalMnth::cboMonth_Click() {
    try {
        m_strMonth = cboMonth->currentText();
        if (!chosenYear(&m_intYear)) m_intYear = Date().year();
        rebuild();
    } catch (const std::exception& e) {
        ReportError("frmCalMnth.cboMonth_Click", e, Apology("An un-known error occurred while changing Calendar Dates!"));
    }
}

// Without a selected year nothing is rebuilt. If no month is selected, the month shown so far is
// kept.
void frmCalMnth::cboYear_Click() {
    try {
        if (!chosenYear(&m_intYear)) return;
        if (cboMonth->currentIndex() >= 0) m_strMonth = cboMonth->currentText();
        rebuild();
    } catch (const std::exception& e) {
        ReportError("frmCalMnth.cboYear_Click", e, Apology("An un-known error occurred while changing Calendar Dates!"));
    }
}

// ---- the grid --------------------------------------------------------------------

void frmCalMnth::EmptyDateValues() {
    for (int c = 0; c < 7; ++c)
        for (int r = 0; r < 6; ++r) {
            lblCell[c][r]->clear();
            txtCell[c][r]->clear();
        }
}

// Writes the day numbers that the other steps search for. An unknown month or a day count of 0
// leaves the grid blank.
void frmCalMnth::CreateCalendar() {
    try {
        const int month = calgeom::monthNumber(m_strMonth);
        const int n = calgeom::GetDaysPerMonth(m_strMonth, m_intYear);
        if (month == 0 || n == 0) return;
        // The column of the 1st; together with the day count it decides which day, if any, falls
        // in a cell. dayInCell() gives 0 for cells outside the month, and these keep their empty
        // label.
        const int w = calgeom::firstWeekdayColumn(m_intYear, month);
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 7; ++c)
                if (const int d = calgeom::dayInCell(r, c, w, n)) lblCell[c][r]->setText(QString::number(d));
    } catch (const std::exception& e) {
        ReportError("frmCalMnth.CreateCalendar", e, Details());
    }
}

// Resets all 42 labels before marking today, since the last highlight may be on a cell that now
// carries another day. Sundays, column 0, are bold and red.
void frmCalMnth::HighlightCalendarDates() {
    try {
        const QFont normal = font();
        const QFont bold = boldFont(font());
        for (int c = 0; c < 7; ++c)
            for (int r = 0; r < 6; ++r) {
                QLabel* l = lblCell[c][r];
                l->setFont(c == 0 ? bold : normal);
                setColours(l, kCellBack, c == 0 ? kRed : QColor(Qt::black));
            }
        const QDate today = Date();
        // The search below compares the day number alone, so it may run only for the current
        // month. With today 12 April, a shown March also has a cell "12" that must stay plain.
        if (calgeom::monthNumber(m_strMonth) != today.month() || m_intYear != today.year()) return;
        const QString day = QString::number(today.day());
        for (int c = 0; c < 7; ++c)
            for (int r = 0; r < 6; ++r)
                if (lblCell[c][r]->text() == day) {
                    lblCell[c][r]->setFont(bold);
                    // On the dark background today's number turns white, but a Sunday keeps its
                    // red.
                    setColours(lblCell[c][r], kDark, c == 0 ? kRed : QColor(Qt::white));
                }
    } catch (const std::exception& e) {
        ReportError("frmCalMnth.HighlightCalendarDates", e, LogOnly());
    }
}

// Reads the whole month at once, gathers the text per date, and then writes each cell a single
// time. It relies on CreateCalendar() having numbered the cells.
void frmCalMnth::LoadAppointments() {
    try {
        const int month = calgeom::monthNumber(m_strMonth);
        const int n = calgeom::GetDaysPerMonth(m_strMonth, m_intYear);
        // Raised inside this try block, so a bad month or year ends in the handler below with its
        // message and the caller carries on.
        if (month == 0 || n == 0) RaiseError(5, "Invalid procedure call or argument");
        const QDate first(m_intYear, month, 1);
        // The range includes both ends: for a 30-day month, 29 days are added to the 1st to reach
        // the 30th.
        const QVector<calappts::MonthEntry> entries = calappts::LoadMonthEntries(first, first.addDays(n - 1));
        // Each entry goes in front of its cell's text; the cells are written once at the end.
        QHash<QDate, QString> front;
        for (const calappts::MonthEntry& e : entries) {
            QString& t = front[e.date];
            // Later entries end up on top: A, B and C on one date give the text C, B, A. Changing
            // the order of the loaded entries therefore turns the cell's order around.
            t.prepend(e.text);
        }
        // The hash gives the dates in no fixed order, which does no harm because each date goes to
        // a different cell.
        for (auto it = front.cbegin(); it != front.cend(); ++it) SetTextInCell(it.key(), it.value());
    } catch (const std::exception& e) {
        ReportError("frmCalMnth.LoadAppointments", e, Apology("An un-known error occurred while loading the Appointments!"));
    }
}

// Finds the cell by day number alone, so the date must lie in the shown month; the same day of
// another month would land in this grid. The new text goes in front of what the cell already
// holds.
void frmCalMnth::SetTextInCell(const QDate& date, const QString& text) {
    try {
        const QString day = QString::number(date.day());
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 7; ++c)
                if (lblCell[c][r]->text() == day) txtCell[c][r]->setText(text + txtCell[c][r]->text());
    } catch (const std::exception& e) {
        ReportError("frmCalMnth.SetTextInCell", e, Apology("An un-known error occurred while setting the Appointment Text!"));
    }
}

// ---- the day panel ----------------------------------------------------------------

bool frmCalMnth::eventFilter(QObject* o, QEvent* e) {
    // Any mouse button counts. Returning true ends the event here, so the label does not handle
    // the release itself.
    if (e->type() == QEvent::MouseButtonRelease) {
        for (int c = 0; c < 7; ++c)
            for (int r = 0; r < 6; ++r)
                if (o == txtCell[c][r]) {
                    txtCell_Click(c, r);
                    return true;
                }
    }
    return CalView::eventFilter(o, e);
}

void frmCalMnth::txtCell_Click(int c, int r) {
    try {
        // A day without appointments takes the focus and opens nothing.
        if (txtCell[c][r]->text().isEmpty()) {
            picCell[c][r]->setFocus();
            return;
        }
        // Uses the cell rectangle kept by the last Form_Resize, so the layout must have been
        // calculated before the click.
        m_panel = calgeom::dayPanelRect(m_layout.cell[c][r], r, c);
        // Only the position is given here; the size stays as set in buildControls().
        twips::place(picTooltip, m_panel.left, m_panel.top);
        picTooltip->show();
        picTooltip->raise();
        txtTooltip->setPlainText(txtCell[c][r]->text());
        // Counting starts again at 1 and start() restarts a running timer, so clicking another
        // cell gives the panel its full time again.
        m_tickCount = 1;
        Timer1->start();
        // With the focus in the panel, its text can be scrolled from the keyboard.
        txtTooltip->setFocus();
    } catch (const std::exception& e) {
        ReportError(kCellClickSource[c], e, Apology("An un-known error occurred!"));
    }
}

// The count starts at 1 and the panel goes at 7, which takes six ticks of one second, about six
// seconds after the click.
void frmCalMnth::Timer1_Timer() {
    ++m_tickCount;
    if (m_tickCount == 7) {
        picTooltip->hide();
        Timer1->stop();
        m_tickCount = 1;
    }
}

// ---- layout ------------------------------------------------------------------------

void frmCalMnth::Form_Resize() {
    setUpdatesEnabled(false);
    // Kept in the form, not just used here, because txtCell_Click() places the panel from it.
    m_layout = calgeom::monthLayout(innerWidthTwips());
    placeTw(lblCalHdr, m_layout.header);
    for (int k = 0; k < 7; ++k) placeTw(lblWkDay[k], m_layout.weekday[k]);
    for (int c = 0; c < 7; ++c)
        for (int r = 0; r < 6; ++r) {
            placeTw(picCell[c][r], m_layout.cell[c][r]);
            // The text keeps its top (300) and height (690) and takes the cell's width.
            twips::place(txtCell[c][r], 0, 300, m_layout.cell[c][r].width, 690);
        }
    placeTw(shpBorder, m_layout.frame);
    // Puts the frame behind the cells so it does not cover them or take their clicks; raising the
    // panel further down keeps it above the grid.
    shpBorder->lower();
    twips::place(Label1, m_layout.label1Left, m_layout.label1Top);
    // Starts at the right edge of Label1, so Label1 has to be moved first.
    twips::place(lblDate, twips::R(Label1), m_layout.label1Top);
    picTooltip->raise();
    setUpdatesEnabled(true);
}
