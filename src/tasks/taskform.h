#pragma once
// What the to-do and note dialogs share: twip placement, the shaded banners,
// the etched rule above the buttons, the back colour of their lists, the
// single-copy rule, and their common frame (TaskDialog): the buttons, the
// links they keep, saving, deleting and the reload of the shown screen when
// they close.
#include <QColor>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QString>
#include <functional>

#include "foundation/modGeneral.h"
#include "foundation/unsavedtyping.h"
#include "widgets/winutil.h"
#include "screens/screens.h"

class CmPrinter;
class QPushButton;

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
// `m_blnUnloaded`, set once it has closed (it may still be on screen then), and
// `m_blnReadFailed`, set when its stored item could not be read.
template <class D>
class SingleCopy {
public:
    // The open dialog, or nullptr.
    D* instance() const { return m_dialog && !m_dialog->m_blnUnloaded ? m_dialog.data() : nullptr; }
    // A key means the stored item, none a new one. `make(key, owner)` builds the
    // dialog when none is open; it is then shown centred on the main window, in front.
    // One whose stored item could not be read (its load said why) is not shown: nullptr.
    template <class Make>
    D* open(long key, Make make) {
        if (!instance()) {
            D* made = make(key, owner());
            if (made->m_blnReadFailed) {
                delete made;
                return nullptr;
            }
            m_dialog = made;
        }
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

// Asks before a stored item is deleted: "Are you sure you want to DELETE this
// <item> item?". A new item (edit mode 0) has nothing to delete, which is said.
bool confirmDelete(long editMode, const QString& item);

// The yellowish multi-line text box of a to-do or note, its scroll bar always shown.
QPlainTextEdit* textBox(QWidget* parent, const char* objectName);

// The entry in a list whose text is `text`, or -1 (exact, case counts).
int findExact(const QComboBox* combo, const QString& text);
// The entry whose item data is `key`, or -1.
int findKey(const QComboBox* combo, long key);


// The frame of a to-do or note dialog, shared by its contact-and-project and its
// consultant side. The mode is given when the dialog is made (0 new, 2 edit); the
// dialog then builds and loads itself.
class TaskDialog : public QDialog, public unsavedtyping::Holder {
    Q_OBJECT
public:
    // What a side gives the frame.
    struct Frame {
        const char* objectName;  // also the first part of the log source texts
        const char* caption;
        int width, height;       // client area in twips
        // The consultants' side: the consultant list (no project); closing reloads the
        // consultant record whatever the screen.
        bool consultants;
    };

    ~TaskDialog() override;

    // New, Delete, Print, OK and Cancel. An error is logged under "cmdOpts_Click"
    // and shown as "An un-known error occurred!"; the dialog stays as it is.
    void cmdOpts_Click(int index);
    // Prints what the dialog shows on a started printer (one page, not ended).
    virtual void PrintRecord(CmPrinter& p) = 0;
    // Before the windows close for a command: text typed since it was loaded (or
    // cleared by New) asks "Save the to-do you typed?" ("note"); Yes runs OK.
    unsavedtyping::Answer offerToSave() override;

    // Controls, named as the program knows them.
    QLabel* lblBanner[2] = {};
    QPushButton* cmdOpts[5] = {};  // New, Delete, Print, OK, Cancel

    // State.
    long m_lngEditMode = 0;
    long m_lngContID = 0;  // the contact's (the consultant's) key
    long m_lngProjID = 0;
    // A new item's first links: the record it was asked for from.
    screens::ItemPreset m_preset;
    bool m_blnCancelled = false;
    bool m_blnUnloaded = false;
    // The stored item could not be read: the dialog is not shown, nothing is written.
    bool m_blnReadFailed = false;

protected:
    // `closed` is the reload asked of the shown screen when the dialog closes other
    // than by Cancel; Print asks "<printPrompt> on printer <default printer>".
    TaskDialog(const Frame& frame, long editMode, screens::Refresh closed, const QString& printPrompt, QWidget* parent);

    void closeEvent(QCloseEvent* e) override;
    void reject() override { cmdOpts_Click(4); }

    // "<objectName>.<procedure>", for the error log.
    QString source(const char* procedure) const;
    bool consultants() const { return m_frame.consultants; }

    // The five buttons, 1215 by 390 twips, at those left and top twips.
    void addButtons(const int (&pos)[5][2]);
    // Fills the name list with every consultant, or with every contact and the
    // project list with every project.
    void fillLinkLists(QComboBox* names, QComboBox* projects);
    // Shows the key in the list and takes it as the link. A key the list does not
    // hold is still taken when `evenUnlisted`, else the link stays as it is.
    static void presetLink(QComboBox* list, long key, long& link, bool evenUnlisted);
    // Shows the stored links (a key above 0) in the name and project lists (none for consultants).
    void showStoredLinks(QComboBox* names, QComboBox* projects, const QVariant& contID, const QVariant& projID);

    enum class Posted { Closed, Refused, Failed };
    // The OK button's save: the busy pointer and `busyText` while `write` runs; the
    // dialog then closes. `write` returns false when it refuses the entries (nothing
    // written): Refused, the dialog stays, for the caller to say why. A linked row gone
    // says so (linkedrows); any other error (the item itself deleted by another program
    // meanwhile among them) is logged under "PostEntry" and shows `failText` with its
    // cause: Failed, the dialog stays.
    Posted postAndClose(const QString& busyText, const QString& failText, const std::function<bool()>& write);
    // The Delete button: asks (an <item> item), deletes and closes. An error is logged
    // under "DeleteCurrentRecord" and shows `failText`; the dialog stays.
    void deleteAndClose(const QString& item, const QString& failText, const std::function<void()>& remove);

    // The texts typed in the dialog's boxes, as they would be stored; what they and the
    // choices (ticks, options, picks, dates) were when the dialog was loaded or cleared is
    // kept by keepTypedBaseline().
    virtual QStringList typedTexts() const = 0;
    void keepTypedBaseline() {
        m_typedBaseline = typedTexts();
        m_choicesBaseline = unsavedtyping::Choices(this);
    }

    // The steps of the buttons.
    virtual void ClearScreen() = 0;
    virtual void DeleteCurrentRecord() = 0;
    virtual QString printDocumentName() const = 0;
    virtual bool ValidateEntry() = 0;
    virtual void PostEntry() = 0;

private:
    void Form_Unload();

    Frame m_frame;
    screens::Refresh m_closed;
    QStringList m_typedBaseline;
    unsavedtyping::Choices m_choicesBaseline;
    QString m_printPrompt;
};

}  // namespace taskform
