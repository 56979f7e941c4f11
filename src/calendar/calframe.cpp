#include "calendar/calframe.h"

#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPainter>
#include <QPointer>
#include <QStyle>
#include <QTabBar>
#include <QTimer>
#include <algorithm>

#include "calendar/frmCalDay.h"
#include "calendar/frmCalList.h"
#include "calendar/frmCalMnth.h"
#include "calendar/frmCalWeek.h"
#include "widgets/twips.h"
#include "foundation/modGeneral.h"
#include "foundation/unsavedtyping.h"
#include "widgets/winutil.h"
#include "screens/screens.h"

using namespace modGeneral;

namespace calframe {


QColor bannerColor() { return QColor(VbColor(0x4A4A4A)); }

namespace {
// A window kept with its changes keeps the view: its tab strip shows it again.
void stayOnShownView() {
    for (QWidget* w : OpenForms())
        if (auto* view = qobject_cast<CalView*>(w)) view->selectOwnTab();
}
}  // namespace

void OpenNow(Kind kind) {
    if (!unsavedtyping::closeAll()) {
        stayOnShownView();
        return;
    }
    switch (kind) {
    case Kind::Day: frmCalDay::open(true, QDate()); break;
    case Kind::Week: frmCalWeek::open(); break;
    case Kind::Month: frmCalMnth::open(); break;
    case Kind::List: frmCalList::open(); break;
    }
}

void SwitchTo(Kind kind) {
    QTimer::singleShot(0, qApp, [kind] { OpenNow(kind); });
}

void SwitchToDay(const QDate& date) {
    QTimer::singleShot(0, qApp, [date] {
        if (!unsavedtyping::closeAll()) return;
        frmCalDay::open(false, date);
    });
}

bool OpenAppointment(qlonglong refNum) {
    return screens::openAppt(long(refNum));
}

void RegisterRefresh(const QString& screenCode, QWidget* view, std::function<void()> reload) {
    // The calendars show what the appointment dialog changed once it has closed;
    // a to-do or note dialog changes nothing they show.
    screens::registerRefresh(screenCode, view, [reload = std::move(reload)](screens::Refresh what, long) {
        if (what == screens::Refresh::ApptClosed) reload();
    });
}

}  // namespace calframe

// ---- banner -------------------------------------------------------------------------

CalBanner::CalBanner(bool withCaption, QWidget* parent) : QWidget(parent) {
    setObjectName("picBanner");
    setAutoFillBackground(false);
    Image1 = new QLabel(this);
    Image1->setObjectName("Image1");
    Image1->setPixmap(QApplication::style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(twips::px(315)));
    twips::place(Image1, 75, 75, 315, 315);
    if (withCaption) {
        lblBanner = new QLabel("Calendar", this);
        lblBanner->setObjectName("lblBanner");
        QFont f("Tahoma");
        f.setPointSizeF(9);
        f.setBold(true);
        lblBanner->setFont(f);
        QPalette p = lblBanner->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        lblBanner->setPalette(p);
        twips::place(lblBanner, 480, 105, 1500, 255);
    }
    tbsMain = new QTabBar(this);
    tbsMain->setObjectName("tbsMain");
    tbsMain->setDrawBase(false);
    tbsMain->setExpanding(true);
    tbsMain->setUsesScrollButtons(false);
    for (const char* t : {"Day", "Week", "Month", "List"}) tbsMain->addTab(t);
    // The strip's own palette: the banner's dark colour would leave the tab texts unreadable.
    tbsMain->setAutoFillBackground(true);
    tbsMain->setPalette(QApplication::palette());
    // As designed, or wider where this platform's font needs more for the four captions.
    twips::place(tbsMain, 0, 150, std::max(2565.0, tbsMain->sizeHint().width() * 15.0), 315);
    setMinimumHeight(twips::px(465));
    setMaximumHeight(twips::px(465));
}

void CalBanner::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The tab strip keeps to the banner's right edge.
    twips::place(tbsMain, twips::W(this) - twips::W(tbsMain), twips::keep);
}

void CalBanner::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), calframe::bannerColor());
    // The stretched picture at the left end, spanning the banner.
    QLinearGradient g(0, 0, width(), 0);
    g.setColorAt(0, calframe::bannerColor().lighter(150));
    g.setColorAt(0.5, calframe::bannerColor());
    p.fillRect(rect(), g);
}

// ---- view ---------------------------------------------------------------------------

CalView::CalView(calframe::Kind kind, const QString& objectName, const QString& caption, bool bannerCaption,
                 QWidget* parent)
    : QWidget(parent), m_kind(kind) {
    setObjectName(objectName);
    setWindowTitle(caption);
    QFont f("Tahoma");
    f.setPointSizeF(8.25);
    setFont(f);
    picBanner = new CalBanner(bannerCaption, this);
    tbsMain = picBanner->tbsMain;
    connect(tbsMain, &QTabBar::currentChanged, this, [this](int i) { tbsMain_Click(i + 1); });
    RegisterForm(this);
}

CalView::~CalView() = default;

void CalView::tbsMain_Click(int index) {
    if (index == int(m_kind) || index < 1 || index > 4) return;
    calframe::SwitchTo(calframe::Kind(index));
}

void CalView::selectOwnTab() {
    if (tbsMain->currentIndex() != int(m_kind) - 1) tbsMain->setCurrentIndex(int(m_kind) - 1);
}

void CalView::beginLoad(const QString& statusText) {
    SetBusyCursor(true);
    ShowStatus(statusText, true);
    if (auto* m = modGeneral::MainWindow()) m->setStatusColor(calframe::bannerColor());
}

void CalView::showView(CalView* view) {
    QPointer<CalView> guard(view);
    auto* m = modGeneral::MainWindow();
    if (m && m->mainScreenArea()) {
        QObject::connect(m->mainScreenArea(), &QMdiArea::subWindowActivated, view, [guard](QMdiSubWindow* sub) {
            if (guard && sub && sub->widget() == guard) guard->activate();
        });
        m->showMainScreen(view);
        // Without a window system that activates it (or when it was active before the
        // connection saw it), the first activation is run here.
        if (guard && guard->m_activations == 0) guard->activate();
    } else {
        view->setAttribute(Qt::WA_DeleteOnClose);
        view->showMaximized();
        view->activate();
    }
}

void CalView::activate() {
    ++m_activations;
    Form_Activate();
}

void CalView::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    twips::place(picBanner, 0, 0, innerWidthTwips(), 465);
    if (!isMinimized()) Form_Resize();
}
