/*
 * Builds one fixed-size frameless window and uses it in two ways: as a modal About box with a
 * Close button, or as a start-up splash with a progress line in that button's place. The
 * constructor lays out both and leaves the progress line hidden; the splash swaps them once it is
 * shown. The version text and the screen position are set at each show, and clicks on the logo or
 * the address arrive through an event filter. The splash's waits go through one replaceable
 * function that the whole process shares.
 */
#include "shell/frmAbout.h"

#include <QApplication>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <algorithm>

#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "widgets/winutil.h"

namespace {
int tw(int twips) { return twips / 15; }

// Colours are given as the window system writes them: &H00BBGGRR.
QColor vbColor(unsigned v) { return QColor(v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF); }

// Returned by reference so that the setter can replace it. Being local, it is built at the first
// call, whatever the order in which other statics start.
std::function<void(double)>& pauseHook() {
    static std::function<void(double)> fn;
    return fn;
}

// Waits while pending window events keep running.
void splashPause(double seconds) {
    if (pauseHook()) {
        pauseHook()(seconds);
        return;
    }
    modGeneral::Pause(seconds);
}

// Both texts are centred in bands that are fractions of the height. At 89 pixels high the name's
// band covers rows 4 to 62 and the lower one rows 53 to 87; the bands overlap, but their centres
// lie about 37 rows apart.
QPixmap logoPixmap(const QSize& size) {
    QPixmap pm(size);
    pm.fill(Qt::white);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, size.height());
    g.setColorAt(0, vbColor(0x00808000));
    g.setColorAt(1, vbColor(0x00404000));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawRoundedRect(QRectF(QPointF(2, 2), QSizeF(size) - QSizeF(4, 4)), 12, 12);
    p.setPen(Qt::white);
    QFont big("Arial", 26, QFont::Bold, true);
    p.setFont(big);
    p.drawText(QRect(0, 4, size.width(), size.height() * 2 / 3), Qt::AlignCenter, "Velkor");
    QFont small("Arial", 9);
    p.setFont(small);
    p.drawText(QRect(0, size.height() * 3 / 5, size.width(), size.height() * 2 / 5), Qt::AlignCenter,
               "Contact Manager");
    return pm;
}
}  // namespace

const QString frmAbout::kWebAddress = QStringLiteral("https://www.velkor.example");

frmAbout::frmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName("frmAbout");
    // Both uses keep the window on the stack, so closing must only hide it; deletion by Qt would
    // destroy it twice.
    setAttribute(Qt::WA_DeleteOnClose, false);
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setWindowTitle(kAppTitle);
    setFixedSize(tw(6540), tw(3960));
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    Label1 = new QLabel(kAppTitle, this);
    Label1->setGeometry(tw(120), tw(240), tw(6165), tw(540));
    Label1->setAlignment(Qt::AlignCenter);
    QFont titleFont("Arial");
    titleFont.setPointSizeF(15.75);
    titleFont.setBold(true);
    titleFont.setItalic(true);
    Label1->setFont(titleFont);
    Label1->setStyleSheet(QString("color: %1").arg(vbColor(0x00808000).name()));

    Picture1 = new QLabel(this);
    Picture1->setGeometry(tw(1200), tw(1080), tw(3495), tw(1335));
    Picture1->setPixmap(logoPixmap(Picture1->size()));
    Picture1->setCursor(Qt::PointingHandCursor);
    // A QLabel has no clicked signal, so its mouse events are watched in eventFilter.
    Picture1->installEventFilter(this);

    Label3 = new QLabel(kWebAddress, this);
    Label3->setGeometry(tw(1080), tw(2640), tw(3735), tw(255));
    Label3->setAlignment(Qt::AlignCenter);
    Label3->setCursor(Qt::PointingHandCursor);
    Label3->installEventFilter(this);

    lblVersion = new QLabel("Version", this);
    lblVersion->setObjectName("lblVersion");
    lblVersion->setGeometry(tw(120), tw(3480), tw(2355), tw(240));

    Label4 = new QLabel(this);
    Label4->setObjectName("Label4");
    Label4->setGeometry(tw(3240), tw(3480), tw(3015), tw(255));
    QFont progressFont("Arial Rounded MT Bold");
    progressFont.setPointSizeF(9.75);
    progressFont.setItalic(true);
    Label4->setFont(progressFont);
    Label4->setStyleSheet(QString("color: %1").arg(vbColor(0x00404000).name()));
    Label4->hide();

    cmdClose = new QPushButton("&Close", this);
    cmdClose->setObjectName("cmdClose");
    cmdClose->setGeometry(tw(4800), tw(3360), tw(1440), tw(390));
    QFont closeFont("Tahoma");
    closeFont.setPointSizeF(8.25);
    cmdClose->setFont(closeFont);
    connect(cmdClose, &QPushButton::clicked, this, &QDialog::close);

    modGeneral::RegisterForm(this);
}

frmAbout::~frmAbout() = default;

QString frmAbout::versionText() {
    return QString("Version / Build %1.%2.%3").arg(VK_VERSION_MAJOR).arg(VK_VERSION_MINOR).arg(VK_VERSION_PATCH);
}

void frmAbout::setPauseHook(std::function<void(double)> fn) { pauseHook() = std::move(fn); }

void frmAbout::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    lblVersion->setText(versionText());
    // Centres on the area left free by taskbars. For this 436 by 264 window the offset is (217,
    // 131), so a free area centred on (959, 519) puts the corner at (742, 388).
    if (QScreen* s = screen()) move(s->availableGeometry().center() - rect().center());
}

void frmAbout::paintEvent(QPaintEvent* e) {
    QDialog::paintEvent(e);
    QPainter p(this);
    // Frame, then the two rules under the title.
    p.setPen(palette().color(QPalette::Button));
    // An outline drawn with a one-pixel pen reaches one pixel beyond the rectangle's width and
    // height, hence the -1 on both.
    p.drawRect(QRect(tw(75), tw(75), tw(6390), tw(3780)).adjusted(0, 0, -1, -1));
    // The pale line is two pixels thick and must come first: the dark one then covers its upper
    // row, at y = 48, and leaves the lower row as a highlight.
    p.setPen(QPen(vbColor(0x00FFC0C0), 2));
    p.drawLine(tw(120), tw(720) + 1, tw(6345), tw(720) + 1);
    p.setPen(QPen(vbColor(0x00800000), 1));
    p.drawLine(tw(120), tw(720), tw(6345), tw(720));
}

bool frmAbout::eventFilter(QObject* o, QEvent* e) {
    if ((o == Label3 || o == Picture1) && e->type() == QEvent::MouseButtonRelease) {
        ShellOpen(kWebAddress);
        return true;
    }
    return QDialog::eventFilter(o, e);
}

void frmAbout::runSplash(const std::function<void()>& meanwhile) {
    frmAbout splash;
    splash.setModal(false);
    splash.show();
    splash.cmdClose->hide();
    splash.Label4->show();
    modGeneral::SetBusyCursor(true);
    const QString base = "Starting now, please wait";
    splash.Label4->setText(base);
    double spent = 0;  // seconds the work meanwhile took
    for (int i = 1; i <= 4; ++i) {
        // Work time shortens just the one wait after it. If the work took 0.3 s the next wait is
        // 0.2 s; if it took 0.8 s the wait is 0, never negative, and the excess is not carried on
        // to later waits.
        splashPause(std::max(0.0, 0.5 - spent));
        spent = 0;
        splash.Label4->setText(base + QString(i, '.'));
        // Runs after the first wait, which gives the splash time to appear before the work holds
        // up this thread.
        if (i == 1 && meanwhile) {
            Stopwatch took;
            took.start();
            meanwhile();
            spent = took.elapsed() / 1e3;
        }
    }
    modGeneral::SetBusyCursor(false);
    splash.close();
}

void frmAbout::showAbout() {
    frmAbout dlg;
    ExecModal(dlg);
}
