/*
 * Fills the history lists of a contact or project from its notes, calls, e-mails, to-dos and
 * appointments, and runs the controls that pick a view, add a note and open an entry. The
 * contrecord functions turn queries into rows through a PagedReport; ContHistory calls them with
 * its contact id. In the history pane a row key is a two-letter kind followed by the RefNum, and
 * the click handler takes it apart again to choose the opener. LoadHistoryView sets the all-items
 * flag before it runs the loaders, because they read it to decide whether to empty the list or add
 * to it.
 */
#include "contacts/record/ContHistory.h"

#include "contacts/record/pagedreport.h"

#include <QPainter>
#include <QPixmap>
#include <QSignalBlocker>

#include "foundation/characters.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "foundation/vbformat.h"
#include "widgets/listclick.h"
#include "widgets/pagedlist.h"
#include "widgets/winutil.h"

using namespace modGeneral;

namespace contrecord {

namespace {
// Small list pictures: a coloured tile with a letter.
QIcon makeIcon(int image) {
    struct Look {
        QColor colour;
        QChar letter;
    };
    // An image number without a case below keeps this grey tile with a question mark.
    Look look{QColor(0x70, 0x70, 0x70), QChar('?')};
    switch (image) {
    case 1: look = {QColor(0x2E, 0x7D, 0x32), QChar('N')}; break;
    case 2: look = {QColor(0x15, 0x65, 0xC0), QChar('C')}; break;
    case 4: look = {QColor(0xC6, 0x28, 0x28), QChar('T')}; break;
    case 6: look = {QColor(0x6A, 0x1B, 0x9A), QChar('A')}; break;
    default: break;
    }
    QPixmap pm(16, 16);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(look.colour);
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(1, 1, 14, 14), 3, 3);
    QFont f = p.font();
    // A size in pixels keeps the letter in proportion to the 16-pixel tile whatever the screen's
    // resolution.
    f.setPixelSize(11);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::white);
    p.drawText(QRect(0, 0, 16, 16), Qt::AlignCenter, QString(look.letter));
    return QIcon(pm);
}
}  // namespace

// The reference points into the cache, and a QHash may move its entries when one is added: copy
// the icon before asking for another kind.
const QIcon& rowIcon(int image) {
    // Drawn once per kind: a long history would otherwise draw one per row.
    static QHash<int, QIcon> drawn;
    auto it = drawn.constFind(image);
    if (it == drawn.constEnd()) it = drawn.insert(image, makeIcon(image));
    return *it;
}

// The number is stored beside the picture because a QIcon cannot be turned back into its kind;
// rowImage reads it from the same role. A missing list or row changes nothing.
void setRowImage(ReportList* list, int row, int image) {
    QTreeWidgetItem* it = list ? list->row(row) : nullptr;
    if (!it) return;
    it->setData(0, ImageRole, image);
    it->setIcon(0, rowIcon(image));
}

// Gives 0 for a missing list or row, and also for a row that had no number stored, since an
// invalid QVariant converts to 0.
int rowImage(const ReportList* list, int row) {
    const QTreeWidgetItem* it = list ? list->row(row) : nullptr;
    return it ? it->data(0, ImageRole).toInt() : 0;
}

// Breaks are taken out without a space in their place: "one", CR LF, "two" becomes "onetwo".
QString TextCell(const QString& text) {
    QString t = text;
    t.remove(QStringLiteral("\r\n"));
    // Texts typed in this program's boxes may carry bare line feeds.
    t.remove(QLatin1Char('\n'));
    t.remove(QLatin1Char('\r'));
    return t;
}

namespace {
// The name goes into the SQL text itself, where a ? cannot stand for a column, so it is picked
// from fixed literals; the owner's key is bound as a value.
const char* ownerColumn(HistoryOwner owner) { return owner == HistoryOwner::Contact ? "fkContID" : "fkProjID"; }
// The query of a history kind for the owner: the owner's key column is one of two names.
dao::Recordset openHistory(const char* columns, const char* table, const char* order, HistoryOwner owner, qlonglong key) {
    const QString column = ownerColumn(owner);
    // The column list has a %1 of its own, filled first: "RefNum, Subject, %1, DueDate" gets
    // fkContID for a contact. The outer arg then replaces its four places in one pass, so the
    // inserted text is not searched for markers again.
    return g_dbLocal.openRecordset(QString("SELECT %1 FROM %2 WHERE %3 = ? ORDER BY %4 DESC")
                                       .arg(QString(columns).arg(column), table, column, order),
                                   {key});
}
QString dateCell(const dao::Recordset& rs, const char* column) { return vb::Format(rs.field(column), "dd mmm yyyy"); }
}  // namespace

namespace {
// A long history repeats its days: each stamp is formatted once per page.
class DayCells {
public:
    explicit DayCells(const char* format) : m_format(format) {}
    // The day alone is the cache key, so the format must not show a time: stamps of 09:00 and
    // 17:30 on one day share the text made for whichever came first.
    QString operator()(const QVariant& stamp) {
        const QDate day = stamp.toDateTime().date();
        // A stamp that gives no valid day is formatted by itself; cached, such stamps would all
        // share one entry.
        if (!day.isValid()) return vb::Format(stamp, m_format);
        auto it = m_done.constFind(day);
        if (it == m_done.constEnd()) it = m_done.insert(day, vb::Format(stamp, m_format));
        return *it;
    }

private:
    const char* m_format;
    QHash<QDate, QString> m_done;
};

// An owner's notes and calls (and e-mails) with a date, newest first, read as they are
// shown. Cells: NType, the day in `dayFormat`, the text as one cell.
std::shared_ptr<paged::PagedList> notesList(HistoryOwner owner, qlonglong key, bool withEmails, const char* dayFormat,
                                            const QString& errorSource) {
    paged::Source s;
    s.from = QStringLiteral("Attach");
    // The binary collation makes the match case-sensitive, in step with the exact comparison with
    // "C" that later picks the picture.
    s.where = QString(ownerColumn(owner)) + " = ? AND DateStamp IS NOT NULL AND NType COLLATE BINARY IN (" +
              (withEmails ? "'C', 'N', 'E')" : "'C', 'N')");
    s.params = {key};
    s.sort = QStringLiteral("DateStamp");
    s.key = QStringLiteral("RefNum");
    s.table = QStringLiteral("Attach");
    s.descending = true;
    s.countAfterShown = true;
    s.countedAsRead = true;
    // The list keeps this function after notesList has returned, and dayFormat is captured as a
    // bare pointer: pass a string literal or other text that lives as long.
    auto cells = [dayFormat](const QVector<qlonglong>& keys) {
        // An IN query promises no order, so the cells are handed back by RefNum and not by
        // position. A record deleted since its key was read has no entry here.
        QHash<qlonglong, QStringList> out;
        if (keys.isEmpty()) return out;
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT RefNum, NType, TextBody, DateStamp FROM Attach WHERE RefNum IN (" +
                                                    dao::keyList(keys.constData(), keys.size()) + ")");
        DayCells day(dayFormat);
        for (; !rs.eof(); rs.moveNext())
            out.insert(rs.toLong("RefNum"), {rs.text("NType"), day(rs.field("DateStamp")), TextCell(rs.text("TextBody"))});
        rs.close();
        return out;
    };
    return std::make_shared<paged::PagedList>(g_dbLocal, s, cells, errorSource);
}

// Emptied when `replace`; otherwise the rows go on after those there.
PagedReport* historyRows(ReportList* list, bool replace) {
    PagedReport* r = PagedReport::of(list);
    if (replace) r->clear();
    return r;
}
}  // namespace

// Adds the notes and calls without e-mails. Record 57 gets the key "NT57" and picture 1 as a note,
// or "CA57" and picture 2 as a call, and lvHistPane_Click relies on these prefixes.
void AddNotesCallsRows(ReportList* list, HistoryOwner owner, qlonglong key, bool replace) {
    PagedReport* r = historyRows(list, replace);
    r->add(notesList(owner, key, false, "dd mmm yyyy", "contrecord.AddNotesCallsRows"),
           [](qlonglong ref, const QStringList& c) {
               const bool call = c.value(0) == "C";
               const int image = call ? 2 : 1;
               return ReportList::Row{(call ? "CA" : "NT") + QString::number(ref),
                                      {c.value(1), call ? "Call" : "Note", c.value(2)},
                                      rowIcon(image),
                                      ImageRole,
                                      image};
           });
    r->fillFirstPage();
}

// The short form of the notes list: it always replaces the rows, shows the day without its year
// and has no cell for the kind, so the picture alone tells a call from a note.
void FillNotesInfo(ReportList* list, HistoryOwner owner, qlonglong key, bool withEmails) {
    PagedReport* r = historyRows(list, true);
    // A record without text shows an empty cell; e-mails sent show as notes.
    r->add(notesList(owner, key, withEmails, "dd mmm", "contrecord.FillNotesInfo"), [](qlonglong ref, const QStringList& c) {
        const int image = c.value(0) == "C" ? 2 : 1;
        return ReportList::Row{ReportList::idKey(ref), {c.value(1), c.value(2)}, rowIcon(image), ImageRole, image};
    });
    r->fillFirstPage();
}

// To-dos are read by one query for the whole set, not page by page as the notes are. Owner and key
// are captured by copy, so the reader does not depend on this call's variables.
void AddToDoRows(ReportList* list, HistoryOwner owner, qlonglong key, bool replace) {
    PagedReport* r = historyRows(list, replace);
    r->addWhole([owner, key] {
        dao::Recordset rs = openHistory("RefNum, Subject, %1, DueDate, TextBody", "ToDo", "DueDate", owner, key);
        QVector<ReportList::Row> rows;
        for (; !rs.eof(); rs.moveNext()) {
            // A to-do without a due date is left out of the history.
            if (rs.isNull("RefNum") || rs.isNull("DueDate")) continue;
            // RefNum 12 becomes "TD12"; the prefix also keeps it apart from a note or an
            // appointment with the same number in the same list.
            rows.push_back({"TD" + QString::number(rs.toLong("RefNum")),
                            {dateCell(rs, "DueDate"), "To Do", rs.text("Subject") + " - " + TextCell(rs.text("TextBody"))},
                            rowIcon(4),
                            ImageRole,
                            4});
        }
        rs.close();
        return rows;
    });
    r->fillFirstPage();
}

void AddApptRows(ReportList* list, HistoryOwner owner, qlonglong key, bool replace) {
    PagedReport* r = historyRows(list, replace);
    r->addWhole([owner, key] {
        dao::Recordset rs = openHistory("RefNum, %1, Subject, DateFrom, TextBody", "Appts", "DateFrom", owner, key);
        QVector<ReportList::Row> rows;
        for (; !rs.eof(); rs.moveNext()) {
            // Only a missing RefNum drops the row, as no key could be made from it; unlike a
            // to-do, an appointment without a date stays.
            if (rs.isNull("RefNum")) continue;
            rows.push_back({"AP" + QString::number(rs.toLong("RefNum")),
                            {dateCell(rs, "DateFrom"), "Appointment", rs.text("Subject") + " - " + TextCell(rs.text("TextBody"))},
                            rowIcon(6),
                            ImageRole,
                            6});
        }
        rs.close();
        return rows;
    });
    r->fillFirstPage();
}

// Reads the first comments record of the owner. The result tells a missing record (found is false)
// from a stored Null and from an empty text. Table and column names are put into the SQL as they
// are, so they must be the program's own constants.
StoredComments ReadComments(dao::Database& db, const char* table, const char* ownerColumn, qlonglong owner) {
    dao::Recordset rs = db.openRecordset(
        QString("SELECT RefNum, %2, Comments FROM %1 WHERE %2 = ?").arg(table, ownerColumn), {owner});
    StoredComments c;
    if (!rs.eof()) {
        c.found = true;
        c.ref = long(rs.toLong("RefNum"));
        c.null = rs.isNull("Comments");
        // Bare line feeds are what Qt's text boxes work with; WriteComments turns them back into
        // CR LF.
        c.text = rs.text("Comments").replace("\r\n", "\n");
    }
    rs.close();
    return c;
}

// The caller must already have begun adding or editing the record; this sets the fields and
// completes the update. Line ends in the text must be bare line feeds, as ReadComments gives them:
// a CR LF passed in would be stored as CR CR LF.
long WriteComments(dao::Recordset& table, const char* ownerColumn, qlonglong owner, const QString& text, bool added,
                   long ref) {
    table.set(ownerColumn, owner);
    if (!text.isEmpty()) table.set("Comments", QString(text).replace("\n", "\r\n"));
    table.update();
    // An added record has no key the caller could know, so it is asked for after the update; an
    // edited one keeps the ref passed in.
    return added ? long(table.lastModified()) : ref;
}

// The flag is cleared only when post reports success. After a failure, or when post throws, the
// text still counts as unsaved and the next call tries again.
void SaveTypedComments(bool& dirty, const std::function<bool()>& post) {
    if (!dirty) return;
    dirty = !post();
}

void CommentsPostFailed(dao::Recordset& table, const char* source, const std::exception& e, const QString& failText,
                        RecordWindow* record) {
    // The half-done edit, the busy cursor and the status text are cleared first, so that none of
    // them is still in force while the error is reported.
    table.abandonEdit();
    SetBusyCursor(false);
    ShowStatus(QString(), false);
    ReportRecordSaveError(record, source, e, failText);
}

// An empty list returns false silently, while a list with rows but none chosen tells the user. In
// both cases key and name are left untouched.
bool PickUserField(const ReportList* list, long& key, QString& name) {
    if (list->rowCount() == 0) return false;
    const int row = list->currentRow();
    if (row < 0) {
        MsgBox("There is nothing from the list to select", vbOKOnly, kAppTitle);
        return false;
    }
    key = long(ReportList::idOf(list->key(row)));
    name = list->cell(row, 0);
    return true;
}

// 255 characters pass and 256 are refused. The count is not memo.size(), which counts UTF-16 units
// and would take an emoji for two.
bool LinkMemoFits(const QString& memo) {
    if (dao::characterCount(memo) <= 255) return true;
    MsgBox("The memo entered is too long. (255 characters max)", vbOKOnly, kAppTitle);
    return false;
}

// Returns false when the user declines, with nothing deleted. A failing delete is not caught here,
// so the caller has to handle the exception. The owner text serves the question only; the record
// is found by key.
bool DeleteUserFieldValue(const char* table, long key, const QString& name, const QString& owner) {
    const QString prompt =
        "Are you sure you want to DELETE [ " + name + " ]\n" + "as a User Defined Field from " + owner + " ?";
    if (MsgBox(prompt, vbYesNo | vbQuestion, kAppTitle) != vbYes) return false;
    g_dbLocal.execute(QString("DELETE * FROM %1 WHERE RefNum = ?").arg(table), {qlonglong(key)});
    return true;
}

void LoadHistoryView(ReportList* list, const QString& view, bool& allItems, const std::function<void()>& notesCalls,
                     const std::function<void()>& toDos, const std::function<void()>& appts) {
    PagedReport::of(list)->clear();
    // Must be set before the loaders run: ContHistory passes its own flag here, and its loaders
    // replace the rows when it is false. With a stale false under "All Items", the to-dos would
    // wipe out the notes and the appointments the to-dos. The kinds follow one another as blocks,
    // not merged by date.
    allItems = view == "All Items";
    if (allItems) {
        notesCalls();
        toDos();
        appts();
    } else if (view == "Notes & Calls") {
        notesCalls();
    } else if (view == "To Do's") {
        toDos();
    } else if (view == "Appointments") {
        appts();
    }
}

}  // namespace contrecord

using contrecord::setRowImage;
using contrecord::TextCell;

// LoadHistoryView compares the chosen text with these names and showView looks them up, so a
// renamed entry must be changed there and at the callers as well.
const QStringList ContHistory::kViews = {"All Items", "Notes & Calls", "Documents",    "To Do's",
                                         "E-mails",   "Appointments",  "Invoices", "Bills"};

ContHistory::ContHistory(QWidget* host) : ContHistory(host, Controls()) {}

// Uses the controls the host hands over and creates those left null. Created ones get the host as
// parent, which deletes them with it; the settings and connections below apply to both sorts.
ContHistory::ContHistory(QWidget* host, const Controls& c) : QObject(host), m_host(host) {
    lvHist = c.lvHist;
    if (!lvHist) {
        lvHist = new ReportList(host);
        lvHist->addColumn("Date", 900);
        lvHist->addColumn("Subject", 3000);
    }
    lvHist->setObjectName("lvHist");
    lvHist->setHeaderHidden(true);
    // The date column is narrow: a smaller picture leaves the date whole.
    lvHist->setIconSize(QSize(12, 12));
    lvHist->setIndentation(0);
    lvHist->setStripeColor(kStripeContacts);
    for (int i = 0; i < 2; ++i) {
        optNType[i] = c.optNType[i];
        if (!optNType[i]) optNType[i] = new QRadioButton(i == 0 ? "Note" : "Call", host);
        optNType[i]->setEnabled(true);
        // The signal is clicked, which setChecked does not emit: code that changes the choice
        // itself must also call optNType_Click.
        connect(optNType[i], &QRadioButton::clicked, this, [this, i] { optNType_Click(i); });
    }
    optNType[0]->setChecked(true);
    cmdHist = c.cmdHist ? c.cmdHist : new QPushButton("Add To History", host);
    cmdHist->setEnabled(true);
    connect(cmdHist, &QPushButton::clicked, this, &ContHistory::cmdHist_Click);
    txtNewNote = c.txtNewNote ? c.txtNewNote : new QPlainTextEdit(host);
    txtNewNote->setObjectName("txtNewNote");
    txtNewNote->setTabChangesFocus(true);
    txtNewNote->setReadOnly(false);
    txtNewNote->setEnabled(true);

    cboHistFilter = c.cboHistFilter ? c.cboHistFilter : new QComboBox(host);
    cboHistFilter->setObjectName("cboHistFilter");
    // A box that already has items keeps them and its current choice.
    if (cboHistFilter->count() == 0) {
        cboHistFilter->addItems(kViews);
        // Adding to an empty box selects the first item; undoing that keeps "All Items" from
        // looking chosen before anything is loaded.
        cboHistFilter->setCurrentIndex(-1);
    }
    // The user's choice, also of the item already shown; the program chooses through showView.
    connect(cboHistFilter, &QComboBox::activated, this, [this](int i) {
        if (i >= 0) cboHistFilter_Click();
    });
    lvHistPane = c.lvHistPane;
    if (!lvHistPane) {
        lvHistPane = new ReportList(host);
        lvHistPane->addColumn("Date", 1300);
        lvHistPane->addColumn("Type", 1300);
        lvHistPane->addColumn("Subject", 5000);
    }
    lvHistPane->setObjectName("lvHistPane");
    lvHistPane->setHeaderHidden(true);
    lvHistPane->setStripeColor(kStripeContacts);

    connect(lvHist, &ReportList::rowClicked, this, [this](const QString&) { lvHist_Click(); });
    connect(lvHistPane, &ReportList::rowClicked, this, [this](const QString&) { lvHistPane_Click(); });
    // A click beside the rows, or on an empty list, is a click too.
    listclick::OnBlankClick(lvHist, this, [this] { lvHist_Click(); });
    listclick::OnBlankClick(lvHistPane, this, [this] { lvHistPane_Click(); });
}

// The edit box returns bare line feeds, while the stored texts use CR LF.
QString ContHistory::newNoteText() const {
    QString t = txtNewNote->toPlainText();
    t.replace(QLatin1Char('\n'), QStringLiteral("\r\n"));
    return t;
}

// ---- Info tab ----

void ContHistory::LoadContactHistory() {
    try {
        // With true the e-mails are listed too; the history pane's notes leave them out.
        contrecord::FillNotesInfo(lvHist, contrecord::HistoryOwner::Contact, m_lngContactID, true);
    } catch (...) {
        PartUnread("frmContEntry.LoadContactHistory", LogOnly());
    }
}

// Sets the code the next note is stored with, one of those notesList selects. Another index leaves
// it unchanged.
void ContHistory::optNType_Click(int index) {
    if (index == 0) m_strNoteType = "N";
    else if (index == 1) m_strNoteType = "C";
}

bool ContHistory::PostNewHistoryItem() {
    try {
        const QString text = newNoteText();
        // Nothing typed counts as success, so cmdHist_Click goes on to reset the fields. Spaces
        // alone are not empty and are stored.
        if (text.isEmpty()) return true;
        dao::Recordset t = g_dbLocal.openTable("Attach");
        // DateStamp is not set here, and notesList skips records without one: the new note shows
        // up only if the table fills the date in itself.
        t.addNew();
        t.set("TextBody", text);
        t.set("fkContID", qlonglong(m_lngContactID));
        t.set("NType", m_strNoteType);
        t.update();
        t.close();
        return true;
    } catch (const std::exception& e) {
        ReportRecordSaveError(RecordWindowOf(parent()), "frmContEntry.PostNewHistoryItem", e,
                              "An un-known error occurred while posting the History item!");
        return false;
    }
}

void ContHistory::cmdHist_Click() {
    try {
        const bool posted = PostNewHistoryItem();
        // The list is read again after a failed post too, so it shows what is really stored.
        LoadContactHistory();
        // A note or call that could not be stored stays, with its kind, to be added again.
        if (!posted) return;
        noteAdded();
    } catch (const std::exception& e) {
        LogCaught("frmContEntry.cmdHist_Click", e);
    }
}

void ContHistory::noteAdded() {
    txtNewNote->clear();
    optNType[0]->setChecked(true);
    // Without this call a note typed after a call would still be stored as "C", although the Note
    // button is checked.
    optNType_Click(0);
}

void ContHistory::lvHist_Click() {
    try {
        const QString key = lvHist->currentKey();
        // Clicks beside the rows arrive here as well, so having no current row is an ordinary
        // case.
        if (key.isEmpty()) {
            MsgBox("There is nothing from the list to select", vbOKOnly, kAppTitle);
            return;
        }
        // The opener is a hook the owner of this object may leave unset; the click then does
        // nothing.
        if (!openNote) return;
        openNote(long(key.mid(2).toLongLong()));
    } catch (const std::exception& e) {
        ReportError("frmContEntry.lvHist_Click", e,
                    Apology("An un-known error occurred while opening the Calls/Notes dialog!"));
    }
}

// ---- History tab ----

void ContHistory::cboHistFilter_Click() {
    try {
        contrecord::LoadHistoryView(
            lvHistPane, cboHistFilter->currentText(), m_blnAllHistoryItems, [this] { LoadNotesCallsHistory(); },
            [this] { LoadToDoHistory(); }, [this] { LoadApptsHistory(); });
    } catch (const std::exception& e) {
        ReportError("frmContEntry.cboHistFilter_Click", e,
                    Apology("An un-known error occurred while gathering the Contact History!"));
    }
}

// Shows a view at the program's request and reloads it even if it was already chosen. Signals are
// blocked so that nothing connected to the box reacts to the change, and the load is then started
// once, directly. A name the box does not hold gives index -1; a pick-only box then has no text,
// and the list ends up empty.
void ContHistory::showView(const QString& view) {
    {
        const QSignalBlocker block(cboHistFilter);
        cboHistFilter->setCurrentIndex(cboHistFilter->findText(view));
    }
    cboHistFilter_Click();
}

void ContHistory::LoadNotesCallsHistory() {
    try {
        contrecord::AddNotesCallsRows(lvHistPane, contrecord::HistoryOwner::Contact, m_lngContactID, !m_blnAllHistoryItems);
        lvHistPane->finishFill();
    } catch (...) {
        PartUnread("frmContEntry.LoadNotesCallsHistory", LogOnly());
    }
}

void ContHistory::LoadToDoHistory() {
    try {
        contrecord::AddToDoRows(lvHistPane, contrecord::HistoryOwner::Contact, m_lngContactID, !m_blnAllHistoryItems);
        lvHistPane->finishFill();
    } catch (...) {
        PartUnread("frmContEntry.LoadToDoHistory", LogOnly());
    }
}

void ContHistory::LoadApptsHistory() {
    try {
        contrecord::AddApptRows(lvHistPane, contrecord::HistoryOwner::Contact, m_lngContactID, !m_blnAllHistoryItems);
        lvHistPane->finishFill();
    } catch (...) {
        PartUnread("frmContEntry.LoadApptsHistory", LogOnly());
    }
}

void ContHistory::lvHistPane_Click() {
    try {
        const QString key = lvHistPane->currentKey();
        if (key.isEmpty()) {
            MsgBox("There is nothing from the list to select", vbOKOnly, kAppTitle);
            return;
        }
        // "TD12" splits into "TD" and 12 and goes to openToDo; notes and calls share openNote.
        const QString prefix = key.left(2);
        const long id = long(key.mid(2).toLongLong());
        std::function<void(long)>* opener = nullptr;
        if (prefix == "NT" || prefix == "CA") opener = &openNote;
        else if (prefix == "TD") opener = &openToDo;
        else if (prefix == "AP") opener = &openAppt;
        // An unknown prefix and a hook that was not set both end here without a message.
        if (!opener || !*opener) return;
        (*opener)(id);
    } catch (const std::exception& e) {
        ReportError("frmContEntry.lvHistPane_Click", e, Apology("An un-known error occurred!"));
    }
}
