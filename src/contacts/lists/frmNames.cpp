#include "contacts/lists/frmNames.h"
#include "widgets/modListLayout.h"

#include <QPointer>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "contacts/lists/contactlistview.h"
#include "contacts/lists/modContactLists.h"
#include "contacts/lists/modListExport.h"
#include "contacts/lists/modRecordWindow.h"
#include "widgets/pagedlist.h"
#include "foundation/characters.h"
#include "foundation/keptcounts.h"
#include "foundation/modGeneral.h"
#include "widgets/reportlist.h"
#include "widgets/statuscount.h"
#include "widgets/winutil.h"
#include "foundation/seams.h"
#include "screens/screens.h"

using namespace modGeneral;
using namespace modContactLists;
using namespace modListLayout;

frmNames::frmNames(QWidget* parent) : QWidget(parent) {
    setObjectName("frmNames");
    setWindowTitle("Names");
    RegisterForm(this);

    auto* banner = NewListBanner(this);
    QHBoxLayout* bl = NewBannerRow(banner, " Names -");
    cboView = AddBannerPicker(bl, "View:", "cboView", "Select by type of contact person", 0);
    cboGroup = AddBannerPicker(bl, "Group:", "cboGroup", "Select by contact group", 16);
    lblSaveAs = EndBannerRow(bl);

    lvResult = new ContactListView(this);
    lvResult->setObjectName("lvResult");
    lvResult->setStripeColor(kStripeContacts);
    lvResult->setStyleSheet("QTableView#lvResult { border: 1px solid #B4CCCC; }");

    StackBannerAndList(this, banner, lvResult);

    connect(cboView, qOverload<int>(&QComboBox::activated), this, [this](int) { cboView_Click(); });
    connect(cboGroup, qOverload<int>(&QComboBox::activated), this, [this](int) { cboGroup_Click(); });
    connect(lvResult, &ContactListView::rowClicked, this, [this](const QString&) { lvResult_Click(); });
    connect(lblSaveAs, &QLabel::linkActivated, this, [this](const QString&) { lblSaveAs_Click(); });
    m_count = new StatusCount(lvResult->rows(), [this] { return FoundText(); }, this);
    ListTakesFocus(lvResult);
}

frmNames::~frmNames() = default;

frmNames* frmNames::ShowScreen() {
    auto* w = new frmNames();
    ShowListScreen(w);
    w->Form_Load();
    return w;
}

namespace {
}

void frmNames::ReportReadError(const QString& source, const std::exception& e) {
    SetBusyCursor(false);
    if (m_blnLoadReported) {
        LogErrors(source, ErrNumber(e), ErrDescription(e));
        return;
    }
    m_blnLoadReported = m_blnLoading;
    ReportError(source, e, Apology("An un-known error occurred while loading the Contact List!"));
}

void frmNames::Form_Load() {
    m_blnLoading = true;
    m_blnLoadReported = false;
    try {
        SetBusyCursor(true);
        ShowStatus(" Loading Names List", true);
        SetStatusStripColor(QColor(VbColor(0x666633)));
        cboView->clear();
        cboView->addItems({"All Contacts", "Default", "Hidden", "Private"});
        cboGroup->clear();
        cboGroup->addItem("All");
        m_strView = "Default";
        m_strGroup = "All";
        LoadAllGroups();
        cboGroup->setCurrentIndex(-1);
        cboView->setCurrentIndex(cboView->findText("Default"));
        cboView_Click();
        g_strActiveForm = QString();
        lvResult->setGridLines(g_blnGridLines);
        SetBusyCursor(false);
    } catch (const std::exception& e) {
        ReportReadError("frmNames.Form_Load", e);
        ShowStatus(QString(), false);
    }
    m_blnLoading = false;
}

void frmNames::cboView_Click() {
    if (m_blnFilling) return;
    setUpdatesEnabled(false);
    m_strView = cboView->currentText();
    LoadContactInfo();
    setUpdatesEnabled(true);
}

void frmNames::cboGroup_Click() {
    if (m_blnFilling) return;
    setUpdatesEnabled(false);
    m_strGroup = cboGroup->currentText();
    LoadFilteredNamesList();
    setUpdatesEnabled(true);
}

namespace {
QString joinedWhere(const QString& a, const QString& b) { return a.isEmpty() ? b : "(" + a + ") AND " + b; }
QString countOf(const QString& where) {
    return "(SELECT COUNT(*) FROM Contacts AS c" + (where.isEmpty() ? QString() : " WHERE " + where) + ")";
}
}  // namespace

// Fill by view: the contacts of the view with a name, in name order. The list is
// counted, and its rows' keys and columns are read a page at a time as they are shown
// (see widgets/pagedlist.h); the status line counts the view's contacts, those without
// a name too.
void frmNames::LoadContactInfo() {
    QString where;
    QVariantList params;
    if (m_strView != "All Contacts") {
        where = QStringLiteral("c.Setting = ?");
        params << m_strView;
    }
    Fill fill;
    fill.where = joinedWhere(where, "c.ShownName IS NOT NULL AND c.ShownName <> ''");
    fill.params = params;
    // The view the list opens on: the rows of the count the file keeps, and that count.
    if (m_strView == "Default") {
        fill.where = keptcounts::condition(keptcounts::kDefaultContacts, "c");
        fill.params.clear();
        fill.keptCount = keptcounts::kDefaultContacts;
    }
    // Every contact of the view less those without a name: counts by index, no walk over
    // every name.
    fill.countSql = "SELECT " + countOf(where) + " - " + countOf(joinedWhere(where, "c.ShownName IS NULL")) + " - " +
                    countOf(joinedWhere(where, "c.ShownName = ''")) + " AS N";
    fill.countParams = params + params + params;
    // The contacts of the view the list leaves out, those without a name: the status line
    // counts them with the rows (the list's own count holds the view's whole count once).
    fill.foundSql = "SELECT " + countOf(joinedWhere(where, "c.ShownName IS NULL")) + " + " +
                    countOf(joinedWhere(where, "c.ShownName = ''")) + " AS N";
    fill.foundParams = params + params;
    fill.foundListed = false;
    ShowContacts(fill, "frmNames.LoadContactInfo");
}

// Fill by group: the "Default" contacts whose group text holds the chosen group's name
// (case counts). The item "All" lists them all. A contact whose name is empty (not
// missing) is a row.
void frmNames::LoadFilteredNamesList() {
    const QString every = QStringLiteral("c.Setting = 'Default'");
    QString where = every;
    QVariantList params;
    if (m_strGroup != "All") {
        // The group's name anywhere in the text, case counting: GLOB, with its wildcards
        // in the name taken as themselves.
        QString pattern;
        for (QChar ch : m_strGroup) pattern += (ch == u'*' || ch == u'?' || ch == u'[') ? "[" + QString(ch) + "]" : QString(ch);
        where += QStringLiteral(" AND c.[Group] GLOB ?");
        params << "*" + pattern + "*";
    }
    Fill fill;
    fill.where = joinedWhere(where, "c.ShownName IS NOT NULL");
    fill.params = params;
    fill.countSql = "SELECT " + countOf(where) + " - " + countOf(joinedWhere(where, "c.ShownName IS NULL")) + " AS N";
    fill.countParams = params + params;
    fill.foundSql = "SELECT EXISTS (SELECT 1 FROM Contacts AS c WHERE " + every + ") AS N";
    fill.foundListed = true;
    ShowContacts(fill, "frmNames.LoadFilteredNamesList");
}

// The contacts of a fill as the list's rows. "Found: N Records" counts the rows listed
// and, unless foundListed, the contacts foundSql counts beside them; with nothing to count
// (foundListed: nothing for foundSql) the status is "Ready...".
void frmNames::ShowContacts(const Fill& fill, const QString& source) {
    m_blnFilling = true;
    m_count->stop();
    ContactRowsModel* rows = lvResult->rows();
    try {
        SetBusyCursor(true);
        rows->clear();
        m_fill = fill;
        // The file unreadable (held by another program): said here, the list left empty.
        dao::Recordset found = g_dbLocal.openRecordset(fill.foundSql, fill.foundParams);
        m_beside = found.eof() ? 0 : long(found.toLong("N"));
        found.close();
        paged::Source s;
        s.from = QStringLiteral("Contacts AS c");
        s.where = fill.where;
        s.params = fill.params;
        s.sort = dao::nameOrderSql(QStringLiteral("c.ShownName"));
        s.key = QStringLiteral("c.ContID");
        s.table = QStringLiteral("Contacts");
        s.alsoTables = modContactLists::ContactColumnsTables();
        s.countSql = fill.countSql;
        s.countParams = fill.countParams;
        s.keptCount = fill.keptCount;
        s.countAfterShown = true;
        rows->setSource({fill.where, fill.params});
        rows->setList(s, "frmNames.lvResult");
        if (rows->rowCount() > 0) lvResult->finishFill();
        m_count->show();
    } catch (const std::exception& e) {
        ReportReadError(source, e);
    }
    m_blnFilling = false;
    SetBusyCursor(false);
    if (m_blnCloseAfterFill) modRecordWindow::CloseScreen(this);
}

// The rows listed and, unless foundListed, the contacts foundSql counts beside them; with
// nothing to count (foundListed: nothing for foundSql) the line is "Ready...". Counted
// again when the list is: another program may have added or deleted contacts.
QString frmNames::FoundText() {
    // The list shown before it is counted: the count is written when it comes.
    if (!lvResult->rows()->countKnown()) return " Loading Names List";
    long beside = 0;
    if (m_beside) {
        beside = *m_beside;
        m_beside.reset();
    } else {
        try {
            dao::Recordset found = g_dbLocal.openRecordset(m_fill.foundSql, m_fill.foundParams);
            beside = found.eof() ? 0 : long(found.toLong("N"));
        } catch (const std::exception& e) {
            LogErrors("frmNames.FoundText", ErrNumber(e), ErrDescription(e));
            return StatusText();  // not known now: the line stays as it is
        }
    }
    const long total = lvResult->rowCount() + (m_fill.foundListed ? 0 : beside);
    if (m_fill.foundListed ? beside == 0 : total == 0) return QString();
    return "Found: " + QString::number(total) + " Records";
}

void frmNames::LoadAllGroups() {
    try {
        dao::Recordset rs = g_dbLocal.openRecordset(
            "SELECT ItemID, Description FROM Lookup WHERE ItemID = 'GRP' ORDER BY Description");
        for (; !rs.eof(); rs.moveNext())
            if (!rs.isNull("Description")) cboGroup->addItem(rs.text("Description"));
        rs.close();
    } catch (const std::exception& e) {
        ReportReadError("frmNames.LoadAllGroups", e);
    }
}

void frmNames::lvResult_Click() {
    const QString key = lvResult->currentKey();
    QPointer<frmNames> self(this);
    const bool gone = OpenChosenContact(key, "frmNames.lvResult_Click",
                                        "An un-known error occurred while opening the Contacts screen!\nSorry for the inconvenience");
    // A contact another program deleted leaves the list.
    if (gone && self) lvResult->rows()->dropKey(ReportList::idOf(key));
}

// The rows are read again from the database in the list's order, by one pass of the list's query.
void frmNames::lblSaveAs_Click() {
    ContactRowsModel* rows = lvResult->rows();
    // The export writes the rows as they are when it begins (a changed table is counted
    // anew first), and they keep their places until it ends.
    rows->newChance();
    const paged::PagedList::Hold hold(rows->list());
    modListExport::ExportLines(lvResult, ContactHeaders(), rows->rowCount(), rows->exportLines(),
                               "frmNames.lblSaveAs_Click");
}

void frmNames::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (isMinimized()) return;
    SizeColumns(lvResult, kContactColumnShares, 8);
}

// A fill lets window events run; a close that arrives meanwhile waits for its end.
void frmNames::closeEvent(QCloseEvent* e) {
    if (m_blnFilling) {
        m_blnCloseAfterFill = true;
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
}
