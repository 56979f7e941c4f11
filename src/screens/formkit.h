#pragma once
// Small helpers the security and settings dialogs share: twip placement,
// the shaded headers and the dialog frames.
#include <QDialog>
#include <QLabel>
#include <QPointer>
#include <QWidget>

#include "foundation/recordset.h"

namespace formkit {
// Twips to pixels (15 twips a pixel).
constexpr int tw(int twips) { return twips / 15; }
// Places a control by its left, top, width and height in twips.
void place(QWidget* w, int left, int top, int width, int height);
// A bold label on the shaded header colour.
QLabel* shadedHeader(QWidget* parent, const QString& text);
// A fixed-size dialog frame with a close button only, in Tahoma 8; its size in twips.
void fixedDialog(QDialog* dialog, const char* objectName, const QString& caption, int width, int height);
// The main window, owner of the tool dialogs (nullptr when there is none).
QWidget* mainOwner();

// A failed save of a dialog's record: drops the pending edit, logs under source,
// restores the pointer and status line, and says that posting failed.
void ReportPostFailure(dao::Recordset& rs, const char* source, const std::exception& e);

// Shows the one copy of a tool dialog, made when there is none, in front.
template <class Dialog>
Dialog* showSingle(QPointer<Dialog>& instance) {
    if (!instance) instance = new Dialog(mainOwner());
    instance->show();
    instance->raise();
    instance->activateWindow();
    return instance;
}
}  // namespace formkit
