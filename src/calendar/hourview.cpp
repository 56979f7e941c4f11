/*
 * Builds and runs what hour-based calendar views share: a tall grid sliding inside a shorter
 * frame, its scroll bar, a month picker and the Quick Add panel. Derived views supply the dates
 * and boxes through CalculateDates and LoadAppointments. The grid calls back for missing box texts
 * while painting, so a refused read must not be retried at every repaint. Two counters handle
 * that: a refusal is stamped with the current chance, and reads resume only after scrolling,
 * activation or new rows start another.
 */
#include "calendar/hourview.h"

#include <QCalendarWidget>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>

#include "calendar/calgeometry.h"
#include "calendar/calwidgets.h"
#include "calendar/quickadd.h"
#include "foundation/locks.h"
#include "widgets/namesbox.h"
#include "widgets/twips.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "widgets/winutil.h"

using namespace modGeneral;

HourView::HourView(calframe::Kind kind, const QString& objectName, const QString& caption, bool bannerCaption,
                   int outerHeight, QWidget* parent)
    : CalView(kind, objectName, caption, bannerCaption, parent), m_outerHeight(outerHeight) {}

void HourView::buildGrid(const QVector<HourGrid::Column>& columns, int left, int top, int width, int gridWidth,
                         int barLeft, int barTop, int barHeight) {
    picOuter = new QWidget(this);
    picOuter->setObjectName("picOuter");
    twips::place(picOuter, left, top, width, m_outerHeight);
    // The wheel over the grid moves the hours as the scroll bar does.
    picOuter->installEventFilter(this);
    picInner = new HourGrid(columns, picOuter);
    // Only as high as the frame for now; loadGrid gives it its full height.
    twips::place(picInner, 0, 0, gridWidth, m_outerHeight);
    connect(picInner, &HourGrid::boxClicked, this, &HourView::txtAppt_Click);
    picInner->setTextReader([this](const QStringList& tags) { return readBoxTexts(tags); });

    vBarScroll = new QScrollBar(Qt::Vertical, this);
    vBarScroll->setObjectName("vBarScroll");
    twips::place(vBarScroll, barLeft, barTop, 285, barHeight);
    // The bar's top end shows the grid's first row; its value is how far the grid has slid up.
    auto follow = [this](int v) {
        newChance();
        // A bar value of 3000 puts the grid's top at -3000, and the frame hides what lies above
        // it.
        twips::place(picInner, 0, -v);
    };
    connect(vBarScroll, &QScrollBar::valueChanged, this, follow);
    connect(vBarScroll, &QScrollBar::sliderMoved, this, follow);
}

void HourView::buildPicker(int left, int top) {
    picCalSelect = new QWidget(this);
    picCalSelect->setObjectName("picCalSelect");
    twips::place(picCalSelect, left, top, 3000, 4440);
    picCalSelect->installEventFilter(this);
    mvwCal = new QCalendarWidget(picCalSelect);
    mvwCal->setObjectName("mvwCal");
    mvwCal->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    mvwCal->setFixedSize(mvwCal->sizeHint());
    // The signal comes from a user's click, so selecting a date in code does not open anything.
    // The slot is virtual and reaches the derived view's version.
    connect(mvwCal, &QCalendarWidget::clicked, this, &HourView::mvwCal_DateClick);
}

void HourView::buildQuickAdd(const QString& window, std::function<QDate()> resetDate, int left, int top, int width,
                             int height) {
    QuickAddPanel::Host host;
    host.window = window;
    host.resetDate = std::move(resetDate);
    host.redraw = [this] {
        // Old boxes go first, because LoadAppointments adds to what is there; the dates shown do
        // not change.
        DestroyTextBoxArray();
        LoadAppointments();
    };
    host.rsAppts = &m_rsAppts;
    picQckAdd = new QuickAddPanel(host, this);
    twips::place(picQckAdd, left, top, width, height);
    calwidgets::bindDefaultButton(this, picQckAdd->cmdAdd);
}

void HourView::loadGrid(int gridWidth) {
    twips::place(picInner, 0, 0, gridWidth, calgeom::kGridHeight);
    SetScrollBars();
    // The dates come before the appointments, which are read for the range they set.
    CalculateDates();
    LoadAppointments();
    picQckAdd->fillNames();
    SetGridColors();
}

void HourView::loadFailed(const QString& source, const std::exception& e) {
    ReportError(source, e, LogOnly());
    SetBusyCursor(false);
    ShowStatus("", false);
    ShowError(ErrNumber(e), ErrDescription(e));
}

void HourView::SetScrollBars() {
    const calgeom::ScrollSteps s = calgeom::scrollSteps(m_outerHeight, calgeom::kGridHeight);
    // The steps give the grid's lowest top as an offset from zero, while the bar counts upwards,
    // hence the sign change here and in gridTopTwips.
    vBarScroll->setRange(0, -s.rangeEnd);
    vBarScroll->setPageStep(s.large);
    vBarScroll->setSingleStep(s.small);
}

int HourView::gridTopTwips() const { return -vBarScroll->value(); }

void HourView::Form_Activate() {
    try {
        selectOwnTab();
    } catch (...) {
        ReportCurrentError(objectName() + ".Form_Activate", LogOnly());
    }
    newChance();
    try {
        vBarScroll->setValue(calgeom::kScrollTo8am);
        // Placed directly as well, since the bar sends no signal when its value is unchanged.
        // Reading the value back takes account of any limit the range put on it.
        twips::place(picInner, 0, -vBarScroll->value());
    } catch (...) {
        ReportCurrentError(objectName() + ".Form_Activate", LogOnly());
    }
}

void HourView::Refresh() {
    CalculateDates();
    DestroyTextBoxArray();
    LoadAppointments();
}

void HourView::setBoxRows(QVector<calappts::BoxRow> rows, bool withDescription) {
    m_boxRows = std::move(rows);
    m_withDescription = withDescription;
    m_rowOfAppt.clear();
    m_rowOfAppt.reserve(m_boxRows.size());
    // Holds positions by RefNum for readBoxTexts; if a number occurs twice, the later row is the
    // one found.
    for (int i = 0; i < m_boxRows.size(); ++i) m_rowOfAppt.insert(m_boxRows[i].refNum, i);
    newChance();
}

void HourView::newChance() {
    // The repaint is only scheduled here, so by the time it runs the counter has moved on and
    // reading is allowed. A refusal at chance 5 blocks reads until this makes it 6.
    if (m_refusedAt == m_chance) picInner->update();
    ++m_chance;
}

QHash<QString, QString> HourView::readBoxTexts(const QStringList& tags) {
    QHash<QString, QString> out;
    if (m_refusedAt == m_chance) return out;
    QVector<calappts::BoxRow*> rows;
    for (const QString& tag : tags) {
        const auto it = m_rowOfAppt.constFind(tag.toLongLong());
        // Pointers into the stored rows, so the texts are filled in there and copied out below.
        if (it != m_rowOfAppt.constEnd()) rows << &m_boxRows[*it];
    }
    // The boxes keep their times and subjects; their names are read at the next chance.
    auto refused = [this] {
        m_refusedAt = m_chance;
        ShowStatus(namesbox::inUseText(), false);
    };
    if (dao::ActionScope::lockMet()) {
        refused();
        return out;
    }
    try {
        calappts::NameBoxes(rows, m_withDescription);
    } catch (const std::exception& e) {
        ReportError(objectName() + ".LoadAppointments", e, LogOnly());
        // A lock also tells the user in the status bar; other errors are only logged. Both block
        // further reads until the next chance.
        if (ErrNumber(e) == vberr::Locked || ErrNumber(e) == vberr::FileInUse) refused();
        else m_refusedAt = m_chance;
        return out;
    }
    // The first read to succeed after a refusal puts the appointment count back in place of the
    // in-use message.
    if (m_refusedAt >= 0) {
        m_refusedAt = -1;
        ShowStatus(m_boxRows.isEmpty() ? QString() : calappts::countStatus(int(m_boxRows.size())), false);
    }
    for (const calappts::BoxRow* r : rows) out.insert(QString::number(r->refNum), r->text);
    return out;
}

void HourView::SetGridColors() { picInner->setBorderColor(QColor(VbColor(0xCBD3D6))); }

void HourView::DestroyTextBoxArray() {
    // Boxes and rows are dropped together, so no box is left with a tag that has no row.
    picInner->clearBoxes();
    setBoxRows({}, m_withDescription);
}

void HourView::txtAppt_Click(int index) {
    // A click in the overlay arrives queued, and the boxes may have been rebuilt by then, so the
    // number is checked again.
    if (index < 1 || index > picInner->boxCount()) return;
    calframe::OpenAppointment(picInner->box(index).tag.toLongLong());
}

bool HourView::eventFilter(QObject* o, QEvent* e) {
    if (o == picOuter && e->type() == QEvent::Wheel) {
        // The event is passed to the bar and ends here; the grid then moves through the bar's own
        // signal.
        QCoreApplication::sendEvent(vBarScroll, e);
        return true;
    }
    // Half the spare room goes on each side: a holder 200 pixels wide around a calendar of 180
    // puts it at 10.
    if (o == picCalSelect && e->type() == QEvent::Resize)
        mvwCal->move((picCalSelect->width() - mvwCal->width()) / 2, (picCalSelect->height() - mvwCal->height()) / 2);
    return CalView::eventFilter(o, e);
}

unsavedtyping::Answer HourView::offerToSave() {
    if (!picQckAdd || !picQckAdd->holdsTyping()) return unsavedtyping::Answer::Nothing;
    // Yes adds it as "Add It" does; a subject refused or a failed write keeps the view.
    return unsavedtyping::askToSave(this, "appointment", [this] { return picQckAdd->add(); });
}

void HourView::closeEvent(QCloseEvent* e) {
    m_rsAppts.close();
    CalView::closeEvent(e);
}
