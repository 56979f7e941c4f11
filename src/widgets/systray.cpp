/*
 * Keeps a single tray icon for the program, made on first use, then shown and hidden rather than
 * rebuilt.
 */
#include "widgets/systray.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPixmap>
#include <QPointer>
#include <QSystemTrayIcon>

namespace modSysTray {

const QString kTrayTip = QStringLiteral("Velkor Contact Manager\nAppointment / To Do Reminder");

namespace {
// The application object owns the icon; this pointer turns null once it is deleted.
QPointer<QSystemTrayIcon> g_icon;
bool g_shown = false;

// A plain picture for when neither the main window nor the application gave one.
QIcon fallbackIcon() {
    QPixmap pm(32, 32);
    pm.fill(QColor(0x00, 0x80, 0x00));
    QPainter p(&pm);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setBold(true);
    f.setPixelSize(22);
    p.setFont(f);
    p.drawText(pm.rect(), Qt::AlignCenter, "V");
    return QIcon(pm);
}
}  // namespace

QSystemTrayIcon* TrayIcon() {
    if (!g_icon) {
        g_icon = new QSystemTrayIcon(QCoreApplication::instance());
        // A new icon starts hidden: a flag left true from a deleted one would make AddTrayIcon
        // return without showing it.
        g_shown = false;
    }
    return g_icon;
}

void AddTrayIcon() {
    QSystemTrayIcon* icon = TrayIcon();
    if (g_shown) return;
    icon->setToolTip(kTrayTip);
    // A picture set through TrayIcon() beforehand is kept.
    if (icon->icon().isNull()) {
        const QIcon app = QGuiApplication::windowIcon();
        icon->setIcon(app.isNull() ? fallbackIcon() : app);
    }
    icon->show();
    g_shown = true;
}

void RemoveTrayIcon() {
    if (!g_icon || !g_shown) return;
    // Hidden, not deleted, so its picture is still there for the next AddTrayIcon.
    g_icon->hide();
    g_shown = false;
}

bool TrayIconShown() { return g_icon && g_shown; }

bool TrayAvailable() { return QSystemTrayIcon::isSystemTrayAvailable(); }

}  // namespace modSysTray
