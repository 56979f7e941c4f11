/*
 * Lists the people of the active external patient database in a list with check boxes and imports
 * or bans the ticked ones. Form_Load reads the kind and path of the source from ExternalDatabase
 * and hands over to loadList, which gets a reader from openSource, filters the candidates and
 * fills the list. Toolbar clicks pass through Toolbar1_ButtonClick to importRun or
 * ModifySelection, one command at a time. Both walk the rows while events keep running, so the
 * screen can close in mid-walk; m_closing, g_open and the QPointer guards tell the code so. The
 * key of a row carries the person's number, by which that person is read or banned later.
 */
#include "imports/frmNameAdd.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPointer>
#include <QSet>
#include <optional>

#include "widgets/fillguard.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "widgets/winutil.h"
#include "imports/externalperson.h"
#include "imports/patientsources.h"
#include "imports/secretstore.h"
#include "screens/screens.h"

using namespace modGeneral;

namespace {

// Goes null by itself when the screen is deleted; closeEvent clears it earlier, which is how
// Form_Load notices a close during loading.
QPointer<frmNameAdd> g_open;


const QString kTitle = QStringLiteral("Import External Database Contacts");
// The hex form in the remark is in blue, green, red order, so its bytes are turned round here: red
// ED, green F3, blue F3.
const QColor kStripe(0xED, 0xF3, 0xF3);  // &HF3F3ED

// One pixel is taken as 15 twips and the fraction is dropped: 705 twips give 47 pixels.
int px(double twips) { return int(twips / 15.0); }

// Candidates read between two yields in loadList: with 600 candidates, events run after the 256th
// and the 512th.
constexpr int kYieldRows = 256;

void setSearchVisible(bool on) {
    if (auto* m = modGeneral::MainWindow()) m->setNameSearchVisible(on);
}

}  // namespace

// Builds the widgets only. The positions of the banner and the list come from resizeEvent, and the
// data from Form_Load, which showScreen calls once the screen is shown.
frmNameAdd::frmNameAdd(QWidget* parent) : QWidget(parent) {
    setObjectName("frmNameAdd");
    setWindowTitle("Add Names");
    RegisterForm(this);

    picBanner = new QWidget(this);
    picBanner->setObjectName("picBanner");
    // A plain child widget paints the window colour of its palette only with this on; without it
    // the green would not show.
    picBanner->setAutoFillBackground(true);
    QPalette pal = picBanner->palette();
    pal.setColor(QPalette::Window, QColor(0, 128, 0));
    picBanner->setPalette(pal);
    lblBanner = new QLabel("Import  Names", picBanner);
    lblBanner->setObjectName("lblBanner");
    QFont bold("Tahoma", 9);
    bold.setBold(true);
    lblBanner->setFont(bold);
    lblBanner->setStyleSheet("color: white; background: transparent");
    lblBanner->move(px(450), px(105));
    lblBanner->adjustSize();

    Toolbar1 = new QToolBar(picBanner);
    Toolbar1->setObjectName("Toolbar1");
    Toolbar1->setToolButtonStyle(Qt::ToolButtonTextOnly);
    Toolbar1->setStyleSheet("QToolBar { background: transparent; border: none; } QToolButton { color: white; }");
    const struct {
        const char *caption, *key, *tip;
    } buttons[] = {
        {"Import Selected", "btn_Import", "Import selected contacts (persons) from list ."},
        {"Select All in List", "btn_SelectAll", "Select (tick) all contacts from list below."},
        {"Deselect All List", "btn_SelectNone", "Deselect (untick) all contacts from the list."},
        {"Reverse Selection", "btn_ReverseSelect", "Reverse the selection of contacts."},
        {"Ban All Selected", "btn_Ban", "Ban contacts selected to never re-display again."},
    };
    // Each action captures its own copy of the key, because the buttons array is gone once the
    // constructor returns.
    for (const auto& b : buttons) {
        QAction* a = Toolbar1->addAction(b.caption);
        a->setObjectName(b.key);
        a->setToolTip(b.tip);
        const QString key = b.key;
        connect(a, &QAction::triggered, this, [this, key] { Toolbar1_ButtonClick(key); });
    }
    Toolbar1->setGeometry(px(2000), px(45), px(10695), px(600));

    shpResult = new QFrame(this);
    shpResult->setObjectName("shpResult");
    shpResult->setStyleSheet("QFrame { border: 1px solid rgb(180, 204, 204); }");
    lvResult2 = new ReportList(this);
    lvResult2->setObjectName("lvResult2");
    lvResult2->setStripeColor(kStripe);
    for (const char* c : {"Name", "Job Title", "Phone", "E-Mail", "Address", "City", "St.", "ZIP"})
        lvResult2->addColumn(c, 1000);
    // Form_Load sets this again after loading, so a change of the global setting in between is
    // followed.
    lvResult2->setGridLines(g_blnGridLines);
}

frmNameAdd::~frmNameAdd() { UnregisterForm(this); }

frmNameAdd* frmNameAdd::instance() { return g_open.data(); }

// Shows the screen first and loads it afterwards, so the user sees the status and the list while
// the source is read.
frmNameAdd* frmNameAdd::showScreen() {
    auto* w = new frmNameAdd;
    // Has to be set before Form_Load runs, which takes any other value than this screen as a sign
    // that it was closed.
    g_open = w;
    if (auto* m = modGeneral::MainWindow()) m->showMainScreen(w);
    else {
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
    }
    w->Form_Load();
    // Not w: a refused source closes the screen inside Form_Load, and w may then point to a
    // deleted widget, whereas g_open is null.
    return g_open.data();
}

// Lays out in twips and converts at the end. The column fractions add up to 1.00 and the last
// column gives up 265 twips, so that much stays free at the right. At 815 pixels w is 12225 and W
// 12195: the name column gets 2073 twips and the ZIP column 1219.5 - 265, cut to 954.
void frmNameAdd::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (isMinimized()) return;
    const double w = width() * 15.0, h = height() * 15.0;
    picBanner->setGeometry(0, 0, width(), px(705));
    // A window too small for the list keeps the last geometry instead of getting a negative size.
    if (w - 30 >= 0 && h - 660 >= 0) {
        lvResult2->setGeometry(px(15), px(700), px(w - 30), px(h - 660));
        const double W = w - 30;
        const double fractions[] = {0.17, 0.10, 0.12, 0.15, 0.17, 0.15, 0.04, 0.10};
        for (int i = 0; i < 8; ++i) {
            const double cw = fractions[i] * W - (i == 7 ? 265 : 0);
            if (cw >= 0) lvResult2->setColumnWidthTwips(i, int(cw));
        }
        // The frame lies one pixel outside the list on each side; at the same size the list would
        // hide its border.
        shpResult->setGeometry(lvResult2->x() - 1, lvResult2->y() - 1, lvResult2->width() + 2, lvResult2->height() + 2);
    }
}

void frmNameAdd::closeEvent(QCloseEvent* e) {
    m_closing = true;  // a loop that is running stops at its next row
    // A newer screen may already have taken the place in g_open, and its entry must survive the
    // closing of this one.
    if (g_open == this) g_open = nullptr;
    setSearchVisible(true);
    QWidget::closeEvent(e);
}

// In the main window the screen sits inside a QMdiSubWindow, and closing only the widget would
// leave the frame to deal with. Closing the frame closes the widget inside too, so closeEvent runs
// on both paths.
void frmNameAdd::closeScreen() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) sub->close();
    else close();
}

void frmNameAdd::setCount(const QString& text) {
    if (auto* m = modGeneral::MainWindow()) m->setStatusCounter(text);
}

// Counts the rows that are left in the list, ticked or not.
void frmNameAdd::showFound() { ShowStatus(QString("Found: %1 Records").arg(lvResult2->rowCount()), false); }

// False also when the list has no item for the row.
bool frmNameAdd::ticked(int row) const {
    QTreeWidgetItem* it = lvResult2->row(row);
    return it && it->checkState(0) == Qt::Checked;
}

void frmNameAdd::setCommandsEnabled(bool on) {
    for (QAction* a : Toolbar1->actions()) a->setEnabled(on);
}

// Finds out which source is active and loads it. A missing, incomplete or unknown setting ends in
// refuse, which closes the screen again.
void frmNameAdd::Form_Load() {
    SetBusyCursor(true);
    ShowStatus(" Loading Import Names List", true);
    if (auto* m = modGeneral::MainWindow()) m->setStatusColor(VbColor(0x666633));
    setSearchVisible(false);
    g_strActiveForm = "";
    // The busy cursor goes off before the box waits for the user. The screen is closed afterwards,
    // so each caller returns straight away and touches no member.
    auto refuse = [this](const QString& first, const QString& second) {
        SetBusyCursor(false);
        MsgBox(first + "\r\n" + second, vbOKOnly | vbExclamation, kTitle);
        closeScreen();
    };
    try {
        {
            // Only the first active row is used. The enclosing braces end the recordset before the
            // long listing begins.
            dao::Recordset rs =
                g_dbLocal.openRecordset("SELECT * FROM ExternalDatabase WHERE ExternalDatabaseActive = True");
            if (rs.eof()) {
                rs.close();
                refuse("No external database for importing contacts/people has been selected. ",
                       "Choose: Edit (menu) -> Preferences (menu item) -> Import Databases (tab) and select the "
                       "import database.");
                return;
            }
            m_strSourceKind = rs.text("ExternalDatabase");
            m_strSourcePath = rs.text("ExternalDatabasePath");
        }
        if (m_strSourceKind.isEmpty() || m_strSourcePath.isEmpty()) {
            refuse("No valid external database path for importing contacts exists.",
                   "Choose Options menu and Import Database tab to select the import database.");
            return;
        }
        // The text handed over is just the name under which loadList logs an error; the reader
        // itself is chosen in openSource from m_strSourceKind.
        if (m_strSourceKind == "LOTS") loadList("frmNameAdd.LoadFilteredLOTSNamesList");
        else if (m_strSourceKind == "FRED") loadList("frmNameAdd.LoadFilteredFREDNamesList");
        else if (m_strSourceKind == "AWD") loadList("frmNameAdd.LoadFilteredAWDNamesList");
        else {
            refuse("No valid external database name for importing contacts exists.",
                   "Choose Options menu and Import Database tab to select the import database.");
            return;
        }
        // Compares a global with the pointer value only, so the test also works when the screen
        // has been deleted; a member may be used only after it.
        if (g_open != this) return;  // closed while it was loading
        lvResult2->setGridLines(g_blnGridLines);
        SetBusyCursor(false);
    } catch (const std::exception& e) {
        // loadList reports its own errors, so this handler serves the reading of the settings
        // above.
        LogErrors("frmNameAdd.Form_Load", ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
        SetBusyCursor(false);
        ShowStatus("", false);
    }
}

// The source of the active kind; nullptr (with the box already shown) when the FRED path is refused.
std::unique_ptr<patients::PatientSource> frmNameAdd::openSource(bool* refused) {
    *refused = false;
    ShowStatus("Opening Database", true);
    g_strDBPath = m_strSourcePath;
    std::unique_ptr<patients::PatientSource> source;
    if (m_strSourceKind == "LOTS") {
        source = patients::LotsSource(patients::OpenLots(m_strSourcePath));
    } else if (m_strSourceKind == "AWD") {
        // The password may come from the desktop's keyring, whose unlock prompt can take the
        // user a while: the screen keeps painting meanwhile (clicks and keys wait).
        modGeneral::ListFill fill(lvResult2, QEventLoop::ExcludeUserInputEvents);
        // The wait inside OpenAwd yields through this fill, and the condition lets it learn that
        // the screen is closing.
        fill.stopWhen([this] { return m_closing; });
        // Needs a name to stay in force until OpenAwd returns; a temporary would end with its own
        // statement. It is declared after fill because it refers to fill and must be destroyed
        // first.
        const secretstore::WaitingWith waiting([&fill] { return fill.yield(); });
        source = patients::AwdSource(patients::OpenAwd(m_strSourcePath));
    } else {
        if (!patients::IsFredPath(m_strSourcePath)) {
            SetBusyCursor(false);
            MsgBox("Patient data file not found for importing. Please set up in preferences", vbOKOnly, kAppTitle);
            g_strDBPath.clear();
            *refused = true;
            return nullptr;
        }
        source = patients::FredSource(patients::OpenFred(m_strSourcePath));
    }
    ShowStatus("", false);
    return source;
}

// Reads all candidates, leaves out the unlistable, the taken and the repeated ones, and adds the
// rest to the list in one go. Commands are off meanwhile and come back on each path where the
// screen stays open.
void frmNameAdd::loadList(const char* sourceName) {
    m_running = true;
    setCommandsEnabled(false);
    QPointer<frmNameAdd> self(this);
    try {
        SetBusyCursor(true);
        lvResult2->clearRows();
        bool refused = false;
        std::unique_ptr<patients::PatientSource> source = openSource(&refused);
        if (!source) {
            m_running = false;
            setCommandsEnabled(true);
            return;
        }
        ShowStatus("Loading external database records", true);
        // The window's events run while an Access file is read: the screen may close meanwhile.
        const QList<patients::Candidate> people = source->candidates();
        // The guard is tested first, since m_closing may be read only while the screen still
        // exists.
        if (!self || m_closing) {
            ShowStatus("", false);
            return;
        }
        // An empty LOTS or AWD source ends here without a closing box; an empty FRED source goes
        // on and reports 0 records.
        if (people.isEmpty() && m_strSourceKind != "FRED") {
            ShowStatus("", false);
            m_running = false;
            setCommandsEnabled(true);
            return;
        }
        QVector<ReportList::Row> rows;
        rows.reserve(people.size());
        QSet<long> listed;
        // Fetched once, so that each candidate costs a set lookup and not a query.
        const QSet<long> taken = modExternalImport::TakenExternalIDs();
        int read = 0;
        modGeneral::ListFill fill(lvResult2);
        fill.stopWhen([this] { return m_closing; });
        for (const patients::Candidate& c : people) {
            // Events run, and the count shows, every so many rows: once a row cost more than the row.
            if (++read % kYieldRows == 0) {
                if (!fill.yield()) return;
                setCount(QString::number(read));
            }
            if (!c.listable || taken.contains(c.number)) continue;
            if (listed.contains(c.number)) continue;  // a number the source holds twice is listed once
            listed.insert(c.number);
            // importRun and ModifySelection get the number back from this key by dropping its
            // first two characters. The cells follow the order of the columns set in the
            // constructor.
            rows.append({ReportList::idKey(c.number), {c.name, c.jobTitle, c.phone, c.email, c.address, c.city, c.state, c.zip}});
        }
        lvResult2->addRows(rows);
        // The check boxes are given to the rows while they are out of the list: an item in
        // the list tells the model of each change, which looks for the item's row first.
        QList<QTreeWidgetItem*> items = lvResult2->invisibleRootItem()->takeChildren();
        for (QTreeWidgetItem* it : items) {
            // The flag lets the user change the box; the state set next is what makes Qt draw one
            // at all.
            it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
            it->setCheckState(0, Qt::Unchecked);
        }
        lvResult2->addTopLevelItems(items);
        lvResult2->finishFill();
        showFound();
        setCount("");
        // Lets go of the reader before the closing box, which can stay open for as long as the
        // user likes.
        source.reset();
        SetBusyCursor(false);
        m_running = false;
        setCommandsEnabled(true);
        MsgBox("Listing complete", vbOKOnly, kAppTitle);
    } catch (const std::exception& e) {
        // The screen may have been deleted while events ran. Only members need this guard; the
        // calls below it are free functions.
        if (self) {
            m_running = false;
            setCommandsEnabled(true);
            setCount("");
        }
        ShowStatus("", false);  // no "Loading ..." left behind
        LogErrors(sourceName, ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
        SetBusyCursor(false);
    }
}

// Runs one toolbar command from start to end with the others switched off. An unknown key does
// nothing.
void frmNameAdd::Toolbar1_ButtonClick(const QString& key) {
    // The walks let events run, so a second call can arrive in the middle of one; it would work on
    // rows that the first is about to remove.
    if (m_running) return;  // one command at a time
    QPointer<frmNameAdd> self(this);
    m_running = true;
    setCommandsEnabled(false);
    try {
        if (key == "btn_Import") {
            if (MsgBox("You are about to import selected contacts from external database.\r\nDo you wish to continue?",
                       vbYesNo | vbQuestion, "Import Contacts") == vbYes &&
                (m_strSourceKind == "LOTS" || m_strSourceKind == "FRED" || m_strSourceKind == "AWD"))
                importRun();
        } else if (key == "btn_SelectAll" || key == "btn_SelectNone" || key == "btn_ReverseSelect" || key == "btn_Ban") {
            ModifySelection(key);
        }
    } catch (const std::exception& e) {
        LogErrors("frmNameAdd.Toolbar1_ButtonClick", ErrNumber(e), ErrDescription(e));
        SetBusyCursor(false);
        MsgBox("An un-known error occurred!\nSorry for the inconvenience", vbOKOnly, kAppTitle);
    }
    // A command may have closed and deleted the screen, as importRun does when the user wants no
    // more people.
    if (self) {
        m_running = false;
        setCommandsEnabled(true);
    }
}

// Opens the source anew and reads each ticked person in full by number, because the list holds
// only the columns shown.
void frmNameAdd::importRun() {
    QPointer<frmNameAdd> self(this);
    SetBusyCursor(true);
    bool refused = false;
    std::unique_ptr<patients::PatientSource> source = openSource(&refused);
    // The user has already seen the reason in a box; Toolbar1_ButtonClick switches the commands on
    // again.
    if (!source) return;
    SetBusyCursor(true);
    int imported = 0, tickedRows = 0;
    ShowStatus("Importing selected contacts from list...", true);
    // Imported rows leave the list: the row that moves up is looked at next.
    int pos = 0;
    modGeneral::ListFill fill(lvResult2);
    fill.stopWhen([this] { return m_closing; });
    // The row count is asked anew on each turn because rows disappear. With A and C ticked and B
    // not, A is written and removed, B is then row 0 and skipped, and C, now row 1, is written and
    // removed.
    while (pos < lvResult2->rowCount()) {
        if (!fill.yield()) return;  // closed: nothing of the list is touched any more
        if (!ticked(pos)) {
            ++pos;
            continue;
        }
        ++tickedRows;
        const long number = patients::StrictNumber(lvResult2->key(pos).mid(2));
        ExternalPerson p = source->person(number);
        if (!fill.current()) {  // closed while the source was read
            SetBusyCursor(false);
            return;
        }
        p.m_strCType = "I";
        bool diskFull = false;
        if (modExternalImport::WriteExternalPerson(p, &diskFull)) {
            setCount(QString::number(++imported));
            lvResult2->removeRow(pos);
        } else if (diskFull) {
            break;  // no later person fits either: they stay listed and ticked, unwritten
        } else {
            ++pos;  // a person that could not be written stays listed and ticked
        }
    }
    source.reset();
    SetBusyCursor(false);
    showFound();
    setCount("");
    // Counts the rows tried, not those written, so a run in which each write failed is not
    // mistaken for an empty selection.
    if (tickedRows == 0) {
        MsgBox("No people were selected to import.\r\nClick select boxes to the left of names.", vbOKOnly | vbExclamation,
               "Import Selected Persons");
        return;
    }
    if (MsgBox(QString::number(imported) + " contacts were imported.\r\nDo you want to import more people?",
               vbYesNo | vbQuestion, "Import Selected Contacts") == vbYes) {
        // Said only of people who were imported; those whose write failed stay listed.
        if (imported > 0)
            MsgBox("Imported people have been removed from list and will not be re-listed in future imports so "
                   "duplicates cannot occur.",
                   vbOKOnly, kAppTitle);
        return;
    }
    // The answer No leaves the screen. No member is used after this call, since the screen may be
    // gone.
    closeScreen();
    (void)screens::openHome();
}

// One walk serves all four commands. Ticks change row by row, while bans are gathered in a
// transaction that counts only if the walk reaches its end.
void frmNameAdd::ModifySelection(const QString& key) {
    QPointer<frmNameAdd> self(this);
    if (lvResult2->rowCount() > 0) ShowStatus("Modifying selection list for importing contacts", true);
    SetBusyCursor(true);
    std::optional<dao::Transaction> bans;
    if (key == "btn_Ban") {
        if (MsgBox("You are about to ban all selected contacts.\r\nThey will not be listed again and can never be "
                   "imported.\r\nDo you wish to continue.",
                   vbYesNo | vbQuestion, "Ban Selected contacts") == vbNo) {
            SetBusyCursor(false);
            showFound();
            return;
        }
        // Begun after the question is answered, so no transaction stays open while the box waits.
        bans.emplace(g_dbLocal);
    }
    QList<int> banned;
    modGeneral::ListFill fill(lvResult2);
    fill.stopWhen([this] { return m_closing; });
    for (int i = 0; i < lvResult2->rowCount(); ++i) {
        if (!fill.yield()) return;  // the bans of an unfinished walk are not written
        setCount(QString::number(i + 1));
        QTreeWidgetItem* it = lvResult2->row(i);
        if (key == "btn_SelectAll") it->setCheckState(0, Qt::Checked);
        else if (key == "btn_SelectNone") it->setCheckState(0, Qt::Unchecked);
        else if (key == "btn_ReverseSelect") it->setCheckState(0, ticked(i) ? Qt::Unchecked : Qt::Checked);
        else if (key == "btn_Ban" && ticked(i)) {
            modExternalImport::BanExternalID(patients::StrictNumber(lvResult2->key(i).mid(2)));
            // Only noted here: removing the row now would shift the following ones under the loop
            // index.
            banned << i;
        }
    }
    if (bans) {
        // Committed before the rows go, so a commit that throws leaves the list as it was. Removal
        // runs from the last row to the first: with rows 1 and 3 banned, taking out 1 first would
        // turn 3 into 2.
        bans->commit();
        // Banned persons can never be imported: they leave the list at once.
        for (qsizetype i = banned.size() - 1; i >= 0; --i) lvResult2->removeRow(banned[i]);
    }
    SetBusyCursor(false);
    MsgBox("Select process completed.", vbOKOnly, "Modify Selection Process");
    showFound();
    setCount("");
}
