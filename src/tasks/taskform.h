#pragma once
// What the to-do and note dialogs share: twip placement, the shaded banners,
// the etched rule above the buttons, the back colour of their lists, the
// single-copy rule and the reload of the shown screen when they close.
#include <QColor>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <functional>

#include "foundation/modGeneral.h"
#include "foundation/winutil.h"
#include "shell/screens.h"

class CmPrinter;

namespace taskform {

// Places a control by left, top, width and height in twips (15 to a pixel).
void place(QWidget* w, int left, int top, int width, int height);
// The dialog frame: fixed border, close box only, client area in twips, Tahoma 8,
// deleted when closed and known to the window registry.
void setupDialog(QDialog* d, const char* objectName, const QString& caption, int width, int height);
// A bold label on the light band (&H00DEE3E6&).
QLabel* banner(QWidget* parent, const QString& text);
// The etched rule: a grey line at y and a white line two pixels wide just below it.
void etchedRule(QWidget* parent, int left, int right, int yGrey, int yWhite);

inline const QColor kButtonFace = QColor(0xF0, 0xF0, 0xF0);
inline const QColor kDescriptionBack = QColor(modGeneral::VbColor(0x00EAFFFF));
inline const QColor kGreyText = QColor(modGeneral::VbColor(0x00696969));
// The back colour of a drop-down list (white or the button face), kept with its flat border.
void setBackColour(QComboBox* combo, const QColor& colour);
QColor backColour(const QComboBox* combo);

// The main window, owner of the dialogs (nullptr without one).
QWidget* owner();
// Shows a dialog centred on its owner, in front.
void showCentred(QDialog* d);

// The one copy of a dialog. An opener that finds it open only brings it to the
// front: it keeps its mode, its item and its fields. D has a public
// `m_blnUnloaded`, set once it has closed (it may still be on screen then).
template <class D>
class SingleCopy {
public:
    // The open dialog, or nullptr.
    D* instance() const { return m_dialog && !m_dialog->m_blnUnloaded ? m_dialog.data() : nullptr; }
    // As every opener does: a key means the stored item (g_lngEditMode 2), none a
    // new one (0). `make(key, owner)` builds the dialog when none is open; it is
    // then shown centred on the main window, in front.
    template <class Make>
    D* open(long key, Make make) {
        modGeneral::g_lngEditMode = key != 0 ? 2 : 0;
        if (!instance()) m_dialog = make(key, owner());
        showCentred(m_dialog);
        return m_dialog;
    }

private:
    QPointer<D> m_dialog;
};

// Registers a dialog's keyed opener (a key, or 0 for a new item) and its text
// opener (a new item whose text box then holds the text) under its window name.
// Returns true, so that a file can register from a constant's initialiser.
bool registerOpeners(screens::Window window, screens::KeyedOpener keyed, screens::TextOpener text);

// A multi-line box shows stored text (lines ended CR LF) with plain line breaks,
// and gives it back in the stored form.
void setStoredText(QPlainTextEdit* box, const QString& stored);
QString storedText(const QPlainTextEdit* box);

// The layouts were drawn for a narrower face than this platform has: a caption
// (label, check box, option button) that its box cuts off takes the largest size,
// down to 6.5 points, at which it is whole; so does a list whose widest entry
// does not fit its box. Places and sizes stay as drawn.
void fitCaptions(QWidget* dialog);
void fitEntries(QComboBox* combo);

// An error box: the text, then "Sorry for the inconvenience" on a line of its own.
void failBox(const QString& text);

// What the buttons New, Delete, Print, OK and Cancel (cmdOpts 0 to 4) of a to-do or
// note dialog do.
struct Buttons {
    std::function<void()> clear;   // New
    std::function<void()> remove;  // Delete
    // Print asks "<printPrompt> on printer <default printer>" (Yes / No); Yes prints
    // a document of that name on the default printer.
    QString printPrompt;
    std::function<QString()> documentName;
    std::function<void(CmPrinter&)> print;
    std::function<bool()> validate;  // OK: saves when the entries pass
    std::function<void()> post;
    std::function<void()> cancel;    // Cancel
};
// Runs the button of that index. An error is logged under source and shown as
// "An un-known error occurred!"; the dialog stays as it is.
void runButton(int index, const QString& source, const Buttons& buttons);

// The same for a dialog with those steps: ClearScreen, DeleteCurrentRecord,
// printDocumentName, PrintRecord, ValidateEntry, PostEntry, and Cancel, which
// marks it cancelled (m_blnCancelled) and closes it; errors logged under its
// "cmdOpts_Click".
template <class Dialog>
void runButton(Dialog& d, int index, const QString& printPrompt) {
    runButton(index, d.source("cmdOpts_Click"),
              {.clear = [&d] { d.ClearScreen(); },
               .remove = [&d] { d.DeleteCurrentRecord(); },
               .printPrompt = printPrompt,
               .documentName = [&d] { return d.printDocumentName(); },
               .print = [&d](CmPrinter& p) { d.PrintRecord(p); },
               .validate = [&d] { return d.ValidateEntry(); },
               .post = [&d] { d.PostEntry(); },
               .cancel =
                   [&d] {
                       d.m_blnCancelled = true;
                       d.close();
                   }});
}
// Asks before a stored item is deleted: "Are you sure you want to DELETE this
// <item> item?". A new item (edit mode 0) has nothing to delete, which is said.
bool confirmDelete(long editMode, const QString& item);

// The entry in a list whose text is `text`, or -1 (exact, case counts).
int findExact(const QComboBox* combo, const QString& text);
// The entry whose item data is `key`, or -1.
int findKey(const QComboBox* combo, long key);

}  // namespace taskform
