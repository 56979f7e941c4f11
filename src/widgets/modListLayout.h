#pragma once
// Layout helpers shared by the list windows and the small dialogs: list
// banners, column sizing, dialog frames, and the main window's status strip.
#include <QColor>
#include <QFont>
#include <QPointer>
#include <QString>
#include <functional>

class QComboBox;
class QDialog;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QAbstractItemView;
class QWidget;

namespace modListLayout {

// Column widths by shares of the list width; the last one less 265 twips.
void SizeColumns(QAbstractItemView* list, const double* shares, int count);

// The dark band over the contact list windows (&H666633, white text), and
// its bold Tahoma font.
QWidget* NewListBanner(QWidget* parent);
QFont ListBannerFont();
// The "Save File As ..." link on the band.
QLabel* NewSaveAsLink(QWidget* banner);
// The band's row of controls, starting with its title in the bold font.
QHBoxLayout* NewBannerRow(QWidget* banner, const QString& title);
// A bold caption and its bold list, after a gap on the band's row: the list's name and
// tool tip; minChars, when above 0, the characters it is at least wide enough for.
QComboBox* AddBannerPicker(QHBoxLayout* row, const QString& caption, const char* objectName, const QString& tip,
                           int minChars);
// Ends the band's row: the "Save File As ..." link at its right end.
QLabel* EndBannerRow(QHBoxLayout* row);
// The band above the result list, which takes the rest of the window. A list on the
// band that has the focus is framed (focusframe).
void StackBannerAndList(QWidget* form, QWidget* banner, QWidget* list);
// The list has the keyboard when its screen opens: Up and Down move in it, not through
// the choices of the band's lists.
void ListTakesFocus(QWidget* list);
// Shows a list window as the main screen; without a main window, maximised on its own.
void ShowListScreen(QWidget* form);
// The main window's status strip colour and its counter label, when it has them.
void SetStatusStripColor(const QColor& color);
void SetStatusCounter(const QString& text);
QString StatusCounter();

// The main window, owner of the dialogs (nullptr when there is none).
QWidget* MainWidget();
// Centres a dialog on its owner.
void CentreOnOwner(QWidget* dialog);
// Shows a dialog centred on its owner and in front, with the focus.
void ShowCentred(QWidget* dialog);

// The open copy of a dialog that has one at most: none once it has unloaded.
template <class Dialog>
Dialog* LiveDialog(const QPointer<Dialog>& instance) {
    return instance && !instance->m_blnUnloaded ? instance.data() : nullptr;
}
// That copy, made by make() when there is none.
template <class Dialog, class Make>
Dialog* LiveDialogOrNew(QPointer<Dialog>& instance, Make make) {
    if (!LiveDialog(instance)) instance = make();
    return instance.data();
}
// A fixed dialog frame without minimise and maximise buttons, deleted when
// closed, known to the window registry.
void SetupDialog(QWidget* dialog, const QString& caption);
// The "&OK" (default) and "&Cancel" buttons, to the right of a row; a click
// calls onClick with the button's index, 0 or 1.
QHBoxLayout* NewOkCancelRow(QWidget* dialog, QPushButton* (&buttons)[2], const std::function<void(int)>& onClick);
// The dialogs' face, Tahoma 8.25, set on the dialog; returns its bold cut.
QFont UseDialogFont(QWidget* dialog);
// The frame of a small fixed dialog: object name, caption, deleted when closed.
// Returns the bold cut of its face (UseDialogFont).
QFont SetupFixedDialog(QDialog* dialog, const char* objectName, const QString& caption);
// The etched rule above a dialog's buttons: a grey line at top and a white one
// two pixels high under it, from left to right (twips).
void EtchedRule(QWidget* parent, double left, double top, double right);
// A bold banner line on a light grey band.
QWidget* NewDialogBanner(QWidget* parent, const QString& text);
// The same etched separator for a laid-out dialog: a grey line with a white one
// below it, across the layout's width.
QWidget* NewEtchedLine(QWidget* parent);
// The small dark-red example line under a box.
QWidget* NewExampleLabel(QWidget* parent, const QString& text);
// Disables a box and paints it in the button-face colour, or the reverse.
void LockBox(QWidget* box, bool locked);

}  // namespace modListLayout
