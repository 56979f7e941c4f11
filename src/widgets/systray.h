#pragma once
// The notification-area icon the main window shows while it hides because
// reminders are active today. Nothing here depends on a notification area
// being there: without one the calls change nothing visible.
#include <QString>

class QSystemTrayIcon;

namespace modSysTray {

// The icon's tip: "Velkor Contact Manager" and "Appointment / To Do Reminder" on two lines.
extern const QString kTrayTip;

// The program's one notification icon (made on first use). The main window gives it
// its picture (setIcon; else the application's icon is used), its menu and its
// activated() handling.
QSystemTrayIcon* TrayIcon();

// Puts the icon up with its tip and picture; again while shown changes nothing.
void AddTrayIcon();
// Takes the icon down; when it is not shown nothing happens.
void RemoveTrayIcon();
// Whether AddTrayIcon put it up and RemoveTrayIcon has not taken it down since.
bool TrayIconShown();

// Whether the desktop has a notification area at all.
bool TrayAvailable();

}  // namespace modSysTray
