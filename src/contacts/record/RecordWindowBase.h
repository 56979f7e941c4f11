#pragma once
// What the contact, project and consultant record windows share: the key of the
// record shown (given when the window opens, never changed), the profile boxes
// saved one at a time as the user leaves them, and closing. Each record keeps
// its own texts, panes and what leaving a box writes.
#include <QHash>
#include <QList>
#include <QSet>
#include <QWidget>
#include <functional>
#include <initializer_list>
#include <memory>

#include "contacts/lists/RecordWindow.h"
#include "contacts/lists/modRecordWindow.h"
#include "foundation/linkedrows.h"
#include "foundation/modGeneral.h"
#include "foundation/recordset.h"
#include "foundation/unsavedtyping.h"

class QKeyEvent;
class QLabel;
class QMouseEvent;
class QTabBar;
class QTreeWidget;
class ReportList;

class RecordWindowBase : public QWidget, public RecordWindow, public unsavedtyping::Holder {
    Q_OBJECT
public:
    // The record shown: everything the window and its dialogs write goes to it.
    long recordKey() const override { return m_lngShownID; }
    QWidget* recordWidget() override { return this; }

    void ReportSaveError(const QString& source, const std::exception& e, const QString& failText) override;
    bool RecordGone() const override { return m_blnGone; }

    // Closing, by the window's own close or a command closing every window: what the window
    // holds that the file does not is stored first. A save refused (another program holding
    // the file, a full disk) has said why; then "Save the contact you typed?" (project,
    // consultant alike): Yes tries again (refused again, the window stays), No closes it
    // without storing, Cancel keeps it, with what it holds, and stops the command.
    unsavedtyping::Answer offerToSave() override;
    void dropTyping() override { m_blnDropped = true; }

    // Text of a profile box; multi-line boxes give their lines joined by CR LF.
    QString boxText(int index) const;
    bool boxLocked(int index) const;

    // The banner across the top: its strip, background picture, icon and caption.
    QWidget* picBanner = nullptr;
    QLabel* Image4 = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* lblBanner = nullptr;

    // Lays the window out for its size; every resize runs it, but while minimised.
    virtual void Form_Resize() = 0;

protected:
    RecordWindowBase(const QString& name, const QString& title, long key, QWidget* parent);
    ~RecordWindowBase() override;

    // The open window of a record type (one at a time), or nullptr once it has unloaded.
    template <class Record>
    static Record* openInstance() {
        return static_cast<Record*>(openWindow(Record::staticMetaObject.className()));
    }

    // Contact, project or consultant: the words a write that found the record gone uses.
    virtual linkedrows::Kind recordKind() const = 0;

    // A load under the busy pointer and the status text `status`, with the main window's
    // status strip in the record's colour: the window's opening (modGeneral::Opening), held
    // until the window is shown, so every part of it is read as one read of the file. What
    // `load` raises (the record or any part of it could not be read: another program
    // holding the file, or the record deleted) puts the pointer and "Ready..." back, is
    // shown as "An un-known error occurred loading the information!" with its cause, and
    // the opener closes the window instead of showing it. A loader reads the record's row
    // first, raising what that read meets (linkedrows::raiseGone for no row), and calls
    // recordRead once it has it.
    void loadShowingStatus(const QString& status, const QColor& stripColour, const std::function<void()>& load);
    // The record is the main screen of code `screenCode`: its lists take the grid-line
    // setting, and the main window's Print and Delete Item act on it.
    void showAsRecordScreen(const QString& screenCode, std::initializer_list<ReportList*> lists);

    // Loading the record `key` (once, by the opener), and each activation as the main screen.
    virtual void Form_Load(long key) = 0;
    virtual void Form_Activate() = 0;
    // Closes every other window (each saves what it holds under its own key), loads a
    // new window of the record type on `key` and shows it as the main screen.
    // A record that could not be read is not shown (nullptr): its window would offer
    // edits of a record it does not hold. A window kept with its typing keeps the
    // shown screen (nullptr).
    template <class Record>
    static Record* openRecord(long key) {
        if (!unsavedtyping::closeAll()) return nullptr;
        auto* f = new Record();
        RecordWindowBase* base = f;
        base->Form_Load(key);
        // Not shown when its load failed, nor when it was closed while it loaded: it would
        // take typing that nothing stores.
        if (base->m_blnLoadFailed || base->m_blnUnloaded) {
            base->m_opening.reset();
            base->m_blnUnloaded = true;  // nothing of it to save
            delete f;
            return nullptr;
        }
        modRecordWindow::ShowAsMainScreen(f, [base] { base->Form_Activate(); });
        base->m_opening.reset();  // shown and activated: the opening's read ends
        return f;
    }

    // The banner strip across the window (twips): its background picture, its icon and its
    // caption in white at (450, 75).
    struct BannerLook {
        QColor back;
        double height = 470;
        double pictureWidth = 375;
        double iconLeft = 75, iconTop = 0, iconSize = 480;
        QString caption;
        double captionWidth = 1080, captionHeight = 240;
    };
    void buildBannerStrip(const BannerLook& look);
    // The record's tabs at the banner's right end, `width` twips wide; a click shows tab 1, 2, ... through `show`.
    // The banner keeps them at its right edge as it is resized.
    QTabBar* buildRecordTabs(const QStringList& tabs, const QString& padding, double width,
                             std::function<void(int)> show);
    // After building: buttons wide enough for their captions, the banner's picture
    // across the window, and the window among the program's open windows.
    void finishBuilding(int buttonMargin, double bannerHeight);
    // A window destroyed without being closed still saves what it holds.
    void unloadIfLoaded() {
        if (!m_blnUnloaded && m_blnLoaded) Form_Unload();
    }

    // The profile boxes, once built: their focus, typing and hover come to the hooks below.
    template <class Boxes>
    void watchBoxes(const Boxes& boxes) { watchBoxList(QList<QWidget*>(boxes.begin(), boxes.end())); }
    QWidget* box(int index) const { return m_boxes.value(index); }
    QList<QWidget*> boxes(const QList<int>& indexes) const {
        QList<QWidget*> out;
        for (int i : indexes) out << box(i);
        return out;
    }
    // Fills a box with what the file holds for it; the change is not the user's. A box
    // showing typing the file does not hold (its save refused, or the box not left yet)
    // keeps the typing on screen, unsaved against what the file holds now, so leaving
    // the box or closing the window still saves it.
    void setBoxText(int index, const QString& text);
    // Empties a box of a group about to be read again. When the user deleted the box's own
    // row (`deleted`) its typing goes with it; otherwise it keeps what the file does not
    // hold yet, as setBoxText does.
    void emptyBox(int index, bool deleted);
    void setBoxLocked(int index, bool locked);
    int boxIndexOf(QObject* o) const;

    // A part of the record (its phones, its pick lists, ...) read by `read`, which fills
    // `shows` (profile boxes or other text boxes). While the window opens, a failure ends
    // the opening. Read again later, a failure is said (modGeneral::PartUnread) and marks
    // the part unread: its boxes say so, take no typing and save nothing (a box left
    // empty is no "no row yet") until a read of the part succeeds. True when read.
    bool readPart(const QString& source, const QList<QWidget*>& shows, const std::function<void()>& read);
    bool partUnread(const QString& source) const { return m_unreadParts.contains(source); }
    bool boxUnread(int index) const;

    // The user entering and leaving a box (another program, a menu or a pop-up taking
    // the focus is neither), and a key typed into it (true: the key is taken). A box is
    // left once for each entry; entering another box leaves the one entered before.
    virtual void boxEntered(int index);
    virtual void boxLeft(int index) = 0;
    virtual bool boxKeyPressed(int index, QKeyEvent* key) { return false; }
    // What the file holds for each box, as its text: set by the loads (setBoxText) and by
    // a save that succeeded (boxStored), never by typing or a pick. Leaving a box saves
    // its text when it differs from this; an empty stored text means no row yet, so the
    // value is added, not updated into a row that is not there. A refused save (another
    // program holding the file, say) leaves it as it was: leaving the box again, or
    // closing the window, saves the shown text anew.
    QString storedText(int index) const { return m_storedTexts.value(index); }
    void boxStored(int index) { m_storedTexts.insert(index, boxText(index)); }
    // A value picked from the record's own list: the box shows it and is left, as if typed.
    void pickIntoBox(int index, const QString& text);
    // Closing: every box whose text is not stored is left once more, so its save runs anew.
    void saveUnstoredBoxes();
    // Typing into one of `locked` while it is locked points to its green button.
    bool refuseTypingIntoLocked(int index, QKeyEvent* key, std::initializer_list<int> locked);
    // The box's full text as its tool tip while the mouse is over it.
    bool m_blnBoxTips = true;

    // A mouse button let go over the rows of `list`.
    void onMouseRelease(QTreeWidget* list, std::function<void(QMouseEvent*)> released);
    // Column widths in twips; a negative width leaves its column alone.
    static void setColumnWidths(QTreeWidget* list, std::initializer_list<double> widths);
    // The to-do, note and appointment dialogs reload the list they changed when they
    // close (not after Cancel) while the record, of screen code `screenCode`, is open.
    void reloadAfterDialogs(const QString& screenCode, std::function<void()> toDos, std::function<void()> notes,
                            std::function<void()> appts);

    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    // Stores what the window holds that the file does not (the record's own: a note or call
    // typed, the boxes, the comments), saying why a save failed; false when one did.
    // Nothing for a record deleted (here, or found gone): true.
    bool saveHeld();
    // Saves what the window holds (saveHeld), unless the user dropped it, then lets its tables go.
    void Form_Unload();
    // What closing stores differs by record: the quick entry's note or call (whether one is
    // typed; adding it, false when refused, which has said why and keeps it with its kind;
    // once added, emptying it with the kind back to a note), the comments (marked typed in
    // m_blnCommentsDirty, stored by postComments, not while their part "<name>.LoadComments"
    // is unread), and the tables the window keeps open.
    virtual bool noteTyped() const = 0;
    virtual bool postTypedNote() = 0;
    virtual void noteAdded() = 0;
    virtual bool postComments() { return true; }
    virtual void closeRecordTables() {}
    bool m_blnCommentsDirty = false;
    // A table that will not close is logged and left to the database's own close.
    void closeTables(std::initializer_list<dao::Recordset*> tables);

    long m_lngShownID = 0;
    bool m_blnFilling = false;   // loaders are filling boxes: not the user's change
    bool m_blnUnloaded = false;
    bool m_blnLoaded = false;
    // The load has read the record shown (and opened what edits need).
    void recordRead() { m_blnRecordRead = true; }
    bool m_blnLoadFailed = false;  // the load raised
    bool m_blnRecordRead = false;
    bool m_blnGone = false;  // a write found the record deleted: see ReportSaveError
    bool m_blnDropped = false;  // the user let go what the file refused: closing stores nothing

private:
    static RecordWindowBase* openWindow(const char* className);
    void watchBoxList(const QList<QWidget*>& boxes);
    void enterBox(int index);
    void leaveBox(int index);
    // Leaving a box saves it (boxLeft); a save refused as too long is kept in m_tooLongTexts.
    void saveBox(int index);
    void markUnread(QWidget* w, bool unread);
    // saveHeld, true only when nothing was refused meanwhile (a text too long for its
    // column, said once, is not offered again).
    bool storeHeld();
    std::unique_ptr<modGeneral::Opening> m_opening;  // while the window opens
    QSet<QString> m_unreadParts;                     // parts whose last read failed
    QHash<QWidget*, int> m_unreadShows;              // their boxes -> how many unread parts fill each
    QHash<QWidget*, bool> m_lockedBefore;            // an unread box's read-only state before
    QList<QWidget*> m_boxes;
    int m_intEnteredBox = -1;  // the box the user is in; -1 none
    int m_intSavingBox = -1;   // the box whose save is running; -1 none
    int m_intRefusals = 0;     // saves refused (said by ReportSaveError) since the window opened
    QHash<int, QString> m_tooLongTexts;  // per box, the text last refused as longer than its column
    QHash<int, QString> m_storedTexts;  // box -> the text the file holds for it
    QTabBar* m_tabs = nullptr;
    QList<QPair<QWidget*, std::function<void(QMouseEvent*)>>> m_releaseWatches;
};
