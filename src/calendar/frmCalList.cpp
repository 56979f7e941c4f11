/*
 * Shows appointments in a tree view whose model fetches row keys in pages and reads the visible
 * columns when a cell is asked for. Choosing a filter stores it and reloads the model; scrolling
 * then pulls further keys through canFetchMore and fetchMore, while data() finds a row's page of
 * columns in a small cache or queries it. Keys, paging position and cached pages belong together,
 * so clear() resets them as one. The window puts its own labels above the tree in place of the
 * tree's header, and a left click in the tree opens the selected appointment.
 */
#include "calendar/frmCalList.h"

#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QStyledItemDelegate>
#include <QTreeView>

#include "calendar/calappts.h"
#include "calendar/calgeometry.h"
#include "calendar/calwidgets.h"
#include "widgets/twips.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "foundation/vbformat.h"
#include "widgets/winutil.h"
#include "screens/screens.h"

using namespace modGeneral;
using calwidgets::setColours;

namespace {
// A weak pointer: it turns null by itself when the window object is deleted, so instance() cannot
// return a dangling one.
QPointer<frmCalList> g_open;
// These three arrays share one order, which is also the column order in data() and in the widths
// set by Form_Resize. Moving a column means changing all of them together.
const char* const kColumns[5] = {"Event", "From", "To", "Name", "Project"};
const char* const kHeaderCaptions[5] = {" Event", " From", " To", " Name", " Project"};
const char* const kHeaderNames[5] = {"lblHdrEvent", "lblHdrFrom", "lblHdrTo", "lblHdrName", "lblHdrPrj"};

// Thin lines between the cells while grid lines are switched on.
class GridLines : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Draws the cell first so the lines lie on top of it. Each cell draws just its bottom and
    // right edge, so neighbours do not double a line. The painter is shared with the cells that
    // follow, hence the save and restore around the pen change.
    void paint(QPainter* p, const QStyleOptionViewItem& opt, const QModelIndex& index) const override {
        QStyledItemDelegate::paint(p, opt, index);
        if (!g_blnGridLines) return;
        p->save();
        p->setPen(QColor(0xC0, 0xC0, 0xC0));
        p->drawLine(opt.rect.bottomLeft(), opt.rect.bottomRight());
        p->drawLine(opt.rect.topRight(), opt.rect.bottomRight());
        p->restore();
    }
};
}  // namespace

// ---- model ------------------------------------------------------------------------------

CalListModel::CalListModel(QObject* parent) : QAbstractTableModel(parent) {}

// Puts the paging position back at the start of the dated rows and leaves m_more false, so an
// emptied model offers the view nothing to fetch. The filter and date stay; load() overwrites
// them.
void CalListModel::clear() {
    beginResetModel();
    m_keys = {};
    m_listed.clear();
    m_pages.clear();
    m_pageOrder.clear();
    m_readFailed = false;
    m_dated = true;
    m_after.clear();
    m_more = false;
    endResetModel();
}

// The reset in clear() has to be finished before readPage() announces inserted rows, and m_more
// must be true first or readPage() returns at once. If the read raises, m_more stays true with no
// rows, so a later fetchMore() can try the same page again.
void CalListModel::load(const QString& filter, const QDate& today) {
    clear();
    m_filter = filter;
    m_today = today;
    m_more = true;
    readPage();  // a failure is the caller's to tell
}

bool CalListModel::canFetchMore(const QModelIndex& parent) const { return !parent.isValid() && m_more; }

void CalListModel::fetchMore(const QModelIndex& parent) {
    if (parent.isValid() || !m_more) return;
    // Asked by the view as it scrolls: a page that cannot be read now (another program's
    // lock) is logged once and read at the next scroll; the rows read stay.
    try {
        readPage();
    } catch (const std::exception& e) {
        if (!m_readFailed) ReportError("frmCalList.lvResult", e, LogOnly());
        // The flag is shared with page(): after one logged failure of either kind, later ones stay
        // silent until clear() resets it.
        m_readFailed = true;
    }
}

// Collects up to kPage new keys, taking the rows with a start first and those without one after
// them. A page may span both parts: with 150 dated rows left, the first query asks for 200 and
// gets 150, then a second asks for the remaining 50 among the undated rows.
void CalListModel::readPage() {
    if (!m_more) return;
    QVector<qlonglong> keys;
    keys.reserve(kPage);
    // Each query ends before the page returns: between pages another program can write.
    // The place moves on only once the whole page is read (a failed one is read again).
    bool dated = m_dated, more = m_more;
    QVariantList after = m_after;
    while (keys.size() < kPage && more) {
        const int asked = kPage - int(keys.size());
        QVariantList params;
        dao::Recordset rs =
            g_dbLocal.openRecordset(calappts::listKeysSql(m_filter, m_today, dated, after, asked, &params), params);
        int got = 0;
        // Counts rows returned, not keys kept. If 3 of 200 rows are already listed, got is 200 and
        // keys holds 197, so the part is not taken as finished and the next query asks for 3 more.
        for (; !rs.eof(); rs.moveNext(), ++got) {
            const qlonglong key = rs.toLong("RefNum");
            // A row another program moved on past the place read is listed once, where it was.
            if (!m_listed.contains(key) && !keys.contains(key)) keys.push_back(key);
            // The place moves on for a skipped duplicate too; otherwise the next query would
            // return that row again.
            after = {rs.field("FromKey"), rs.field("RefNum")};
        }
        rs.close();
        // Fewer rows than asked for means this part is used up. A part that ends exactly on the
        // number asked costs one more query, which returns nothing.
        if (got < asked) {
            if (!dated) more = false;  // no row left
            dated = false;
            // The place belongs to one part; emptied, it lets the undated rows start from their
            // beginning.
            after.clear();
        }
    }
    // Stored before the early return below, so that a read finding no new keys still records that
    // the end was reached, and before the insert signals, so a view reacting to them sees the new
    // state.
    m_dated = dated;
    m_more = more;
    m_after = after;
    if (keys.isEmpty()) return;
    // The last page may have been read while it was short.
    const int lastPage = int(m_keys.size()) / kPage;
    // Integer division gives the page holding the first new row: with 400 keys held it is page 2,
    // rows 400 to 599. It must leave the cache and the order list together, since eviction relies
    // on both naming the same pages.
    m_pages.remove(lastPage);
    m_pageOrder.removeAll(lastPage);
    // Both row numbers are inclusive: 200 keys held and 200 new ones announce rows 200 to 399.
    beginInsertRows({}, int(m_keys.size()), int(m_keys.size() + keys.size() - 1));
    m_keys += keys;
    for (const qlonglong k : std::as_const(keys)) m_listed.insert(k);
    endInsertRows();
}

// The loop ends because a read either adds keys or clears m_more; a failed read leaves it by
// exception.
void CalListModel::fetchAll() {
    while (m_more) readPage();
}

// Returns the columns of one page from the cache, or reads them with a single query. The reference
// holds only until the cache next changes, so callers use it at once and do not keep it.
const QVector<CalListModel::Row>& CalListModel::page(int number) const {
    auto it = m_pages.constFind(number);
    if (it != m_pages.constEnd()) return *it;
    const int from = number * kPage;
    // The last page may be short: with 450 keys, page 2 starts at row 400 and has 50 rows.
    const int count = qMin(kPage, int(m_keys.size()) - from);
    QVector<Row> rows(qMax(0, count));
    try {
        const QVector<qlonglong> keys = m_keys.mid(from, count);
        // Maps each key to its place in the page, so the order in which the query returns rows
        // does not matter. An appointment that no longer comes back leaves its own row blank
        // instead of shifting the others.
        QHash<qlonglong, int> at;
        at.reserve(count);
        for (int i = 0; i < count; ++i) at.insert(keys[i], i);
        dao::Recordset rs = g_dbLocal.openRecordset(calappts::listRowsSql(keys));
        for (; !rs.eof(); rs.moveNext()) {
            const auto i = at.constFind(rs.toLong("RefNum"));
            if (i == at.constEnd()) continue;
            Row& r = rows[*i];
            r.subject = rs.text("Subject");
            if (!rs.isNull("DateFrom")) r.from = rs.dateTime("DateFrom").date();
            if (!rs.isNull("DateTo")) r.to = rs.dateTime("DateTo").date();
            // A zero link leaves the name, and likewise the project below, as an empty string.
            if (rs.toLong("fkContID") != 0) r.name = rs.text("ShownName");
            if (rs.toLong("fkProjID") != 0) r.project = rs.text("PName");
        }
        rs.close();
    } catch (const std::exception& e) {
        // The rows stay empty; painting goes on.
        if (!m_readFailed) ReportError("frmCalList.lvResult", e, LogOnly());
        m_readFailed = true;
    }
    // Drops the page read longest ago, even if it was shown recently, so at most 20 pages or 4000
    // rows are held. The new page is stored even when its read failed; otherwise each painted cell
    // would repeat the failing query.
    if (m_pageOrder.size() >= kKeptPages) m_pages.remove(m_pageOrder.takeFirst());
    m_pageOrder.push_back(number);
    return *m_pages.insert(number, std::move(rows));
}

int CalListModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : int(m_keys.size()); }
int CalListModel::columnCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : 5; }

// The key role is answered from m_keys without touching the database. Displayed text goes through
// page(): row 450 is position 50 of page 2.
QVariant CalListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= m_keys.size()) return {};
    if (role == KeyRole) return "ID" + QString::number(m_keys[index.row()]);
    if (role != Qt::DisplayRole) return {};
    const QVector<Row>& p = page(index.row() / kPage);
    const int at = index.row() % kPage;
    if (at >= p.size()) return QString();
    const Row& r = p[at];
    switch (index.column()) {
    case 0: return r.subject;
    case 1: return vb::Format(r.from, "ddd dd mmm yyyy");
    case 2: return vb::Format(r.to, "ddd dd mmm yyyy");
    case 3: return r.name;
    case 4: return r.project;
    default: return {};
    }
}

QVariant CalListModel::headerData(int section, Qt::Orientation o, int role) const {
    if (o == Qt::Horizontal && role == Qt::DisplayRole && section >= 0 && section < 5) return kColumns[section];
    return {};
}

// ---- window -------------------------------------------------------------------------------

frmCalList::frmCalList(QWidget* parent)
    : CalView(calframe::Kind::List, calframe::kListWindow, "Appointment List", true, parent) {
    buildControls();
    g_open = this;
    calframe::RegisterRefresh(screens::kCodeCalList, this, [this] {
        // The load reports nothing itself: a failure here is logged and shown, and the dialog still closes.
        try {
            LoadAppointments();
        } catch (const std::exception& e) {
            ReportError("frmCalList.LoadAppointments", e, Details());
        }
    });
}

frmCalList::~frmCalList() {
    // A newer window may have taken over the pointer by now; it must not be cleared by an older
    // one going away.
    if (g_open == this) g_open = nullptr;
}

// The object can outlive its time on screen, so existing is not enough: the window must also count
// as open.
frmCalList* frmCalList::instance() { return g_open && screens::IsOpen(g_open) ? g_open.data() : nullptr; }

frmCalList* frmCalList::open() {
    auto* form = new frmCalList;
    form->Form_Load();
    return form;
}

// The positions given here are starting values; Form_Resize places the same widgets again from the
// window's size.
void frmCalList::buildControls() {
    QFont bold = font();
    bold.setBold(true);
    const QColor tan(VbColor(0xB1CBD4)), light(VbColor(0xE3E9EB));

    shpResult = new QFrame(this);
    shpResult->setObjectName("shpResult");
    shpResult->setFrameShape(QFrame::Box);
    QPalette fp = shpResult->palette();
    fp.setColor(QPalette::WindowText, light);
    shpResult->setPalette(fp);

    lblSubHeader[0] = new QLabel(" Appointments -", this);
    lblSubHeader[0]->setObjectName("lblSubHeader(0)");
    lblSubHeader[0]->setFont(bold);
    setColours(lblSubHeader[0], tan, Qt::black);
    lblSubHeader[1] = new QLabel("View:", this);
    lblSubHeader[1]->setObjectName("lblSubHeader(1)");
    setColours(lblSubHeader[1], tan, Qt::black);
    cboFiltOpt = new QComboBox(this);
    cboFiltOpt->setObjectName("cboFiltOpt");
    twips::place(lblSubHeader[0], 150, 615, 9000, 315);
    twips::place(lblSubHeader[1], 1575, 645, 510, 255);
    twips::place(cboFiltOpt, 2100, 615, 2700, 315);

    for (int i = 0; i < 5; ++i) {
        lblHdr[i] = new QLabel(kHeaderCaptions[i], this);
        lblHdr[i]->setObjectName(kHeaderNames[i]);
        lblHdr[i]->setFont(bold);
        setColours(lblHdr[i], light, Qt::black);
    }

    m_model = new CalListModel(this);
    lvResult = new QTreeView(this);
    lvResult->setObjectName("lvResult");
    lvResult->setModel(m_model);
    lvResult->setRootIsDecorated(false);
    // Lets the tree use one row's height for all. Measuring rows singly would ask data() for their
    // text and so read their pages.
    lvResult->setUniformRowHeights(true);
    lvResult->setHeaderHidden(true);
    // Keeps the last column at the width Form_Resize sets.
    lvResult->header()->setStretchLastSection(false);
    lvResult->setSelectionBehavior(QAbstractItemView::SelectRows);
    lvResult->setSelectionMode(QAbstractItemView::SingleSelection);
    lvResult->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lvResult->setItemDelegate(new GridLines(lvResult));
    // Mouse events of a scrolling view arrive at its viewport, so a filter on the tree itself
    // would miss the clicks.
    lvResult->viewport()->installEventFilter(this);

    connect(cboFiltOpt, &QComboBox::currentIndexChanged, this, [this] { cboFiltOpt_Click(); });
}

void frmCalList::Form_Load() {
    try {
        beginLoad(" Loading Calendar List View");
        cboFiltOpt->addItems({calappts::kUpcoming, calappts::kPast, calappts::kAll});
        // Adding the first item chose it without a word: choosing it again is the user's choice.
        {
            // With the signal blocked, the step to -1 does not load a list for an empty filter.
            // The step back to 0 is then a real change and runs cboFiltOpt_Click; setting 0 while
            // already at 0 would emit nothing.
            const QSignalBlocker b(cboFiltOpt);
            cboFiltOpt->setCurrentIndex(-1);
        }
        cboFiltOpt->setCurrentIndex(0);
        g_strActiveForm = "CList";
        lvResult->viewport()->update();
        SetBusyCursor(false);
        ShowStatus("", false);
    } catch (const std::exception& e) {
        // Logged without a message here, because ShowError tells the user once the busy cursor and
        // status text are gone. The view is shown afterwards in either case.
        ReportError("frmCalList.Form_Load", e, LogOnly());
        SetBusyCursor(false);
        ShowStatus("", false);
        ShowError(ErrNumber(e), ErrDescription(e));
    }
    showView(this);
}

void frmCalList::Form_Activate() {
    try {
        selectOwnTab();
    } catch (...) {
        ReportCurrentError("frmCalList.Form_Activate", LogOnly());
    }
}

void frmCalList::cboFiltOpt_Click() {
    try {
        // Kept so that later reloads, such as the registered refresh, use the same filter without
        // asking the box.
        m_strFilter = cboFiltOpt->currentText();
        LoadAppointments();
        if (g_blnAltColors) AltLVBackground(lvResult, kStripeCalList);
    } catch (const std::exception& e) {
        // The load reports nothing itself: a failed filter choice is logged and shown here.
        ReportError("frmCalList.cboFiltOpt_Click", e, Details());
    }
}

// Takes the current date anew on each load, so a reload after midnight is made as of the new day.
// Exceptions pass through to the caller.
void frmCalList::LoadAppointments() { m_model->load(m_strFilter, Date()); }

void frmCalList::lvResult_Click() {
    // Only an empty list has nothing to select: a click below the rows opens the selected
    // row, or the first when none has been selected yet, as the list selects it on a fill.
    if (lvResult->model()->rowCount() == 0) {
        MsgBox("There is nothing from the list to select", vbOKOnly, kAppTitle);
        return;
    }
    // The current index can remain while its row is not selected, so both are checked before
    // falling back to the first row.
    QModelIndex current = lvResult->currentIndex();
    if (!current.isValid() || !lvResult->selectionModel()->isRowSelected(current.row(), {}))
        current = lvResult->model()->index(0, 0);
    try {
        // The key is kept on the row as "ID" plus the number; mid(2) cuts the prefix, so "ID1234"
        // opens 1234.
        const QString key = current.siblingAtColumn(0).data(CalListModel::KeyRole).toString();
        calframe::OpenAppointment(key.mid(2).toLongLong());
    } catch (const std::exception& e) {
        ReportError("frmCalList.lvResult_Click", e, Apology("An un-known error occurred while populating the grid!"));
    }
}

// The click is handled before the tree sees the release, and the event is still passed on so the
// tree can finish its own mouse handling.
bool frmCalList::eventFilter(QObject* o, QEvent* e) {
    if (o == lvResult->viewport() && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
        lvResult_Click();  // the press has selected the row under the pointer
    return CalView::eventFilter(o, e);
}

// Painting is held back until all parts have moved. The layout is in twips, but the tree's columns
// take pixels, so their widths are converted.
void frmCalList::Form_Resize() {
    setUpdatesEnabled(false);
    const calgeom::ListLayout l = calgeom::listLayout(innerWidthTwips(), innerHeightTwips());
    twips::place(lblSubHeader[0], l.bar.left, l.bar.top, l.bar.width);
    twips::place(lblSubHeader[1], l.viewLabelLeft, l.bar.top + 30);
    twips::place(cboFiltOpt, l.filterLeft, l.bar.top);
    for (int i = 0; i < 5; ++i) twips::place(lblHdr[i], l.headers[i].left, l.headers[i].top, l.headers[i].width, 240);
    twips::place(lvResult, l.list.left, l.list.top, l.list.width, l.list.height);
    twips::place(shpResult, l.frame.left, l.frame.top, l.frame.width, l.frame.height);
    for (int i = 0; i < 5; ++i) lvResult->setColumnWidth(i, twips::px(l.columns[i]));
    setUpdatesEnabled(true);
}
