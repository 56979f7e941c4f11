#include "tasks/frmToDoList.h"
#include "widgets/modListLayout.h"

#include <QComboBox>
#include <QLabel>
#include <QStyle>
#include <QTreeWidgetItem>
#include <memory>

#include "widgets/twips.h"

#include "contacts/lists/modContactLists.h"
#include "contacts/lists/modListExport.h"
#include "foundation/keptcounts.h"
#include "foundation/modGeneral.h"
#include "widgets/pagedlist.h"
#include "widgets/reportlist.h"
#include "widgets/statuscount.h"
#include "foundation/seams.h"
#include "foundation/vbformat.h"
#include "widgets/winutil.h"
#include "screens/screens.h"

using namespace modGeneral;

namespace {
QPointer<frmToDoList> g_open;
}  // namespace

const QStringList& frmToDoList::views() {
    static const QStringList v = {"All To Do's", "Completed To Do's", "Private To Do's", "Urgent To Do's"};
    return v;
}

const QStringList& frmToDoList::exportHeaders() {
    static const QStringList h = {"Subject", "Name", "Project", "Due Date"};
    return h;
}

namespace {
// The to-dos of a view: a condition on ToDo AS t; empty for all of them.
QString viewCondition(const QString& view) {
    if (view == "Completed To Do's") return "t.Completed = True";
    if (view == "Private To Do's") return "t.Private = True";
    if (view == "Urgent To Do's") return "t.Urgent = True";
    return QString();
}
QString viewWhere(const QString& view) {
    const QString c = viewCondition(view);
    return c.isEmpty() ? QString() : "WHERE " + c + " ";
}
}  // namespace

QString frmToDoList::exportSql(const QString& view, bool dated, const QVariantList& after, int rows,
                               QVariantList* params) {
    params->clear();
    // The view's column is tested on each row, not looked up in its own index: read by that
    // index, the rows of a view would be sorted by date at every slice.
    const QString c = viewCondition(view);
    QString where = (c.isEmpty() ? QString() : "+" + c + " AND ") + keptcounts::condition(keptcounts::kToDoWithSubject, "t");
    where += " AND " + paged::partAfterCondition("t.DueDate", "t.RefNum", dated, after, false, params);
    // The names come in the same query, not one look-up per row. DueKey is the due date as
    // the file holds it (no declared type, so it is read unconverted): the next slice goes on
    // after that very value, whatever form another program stored it in.
    return "SELECT TOP " + QString::number(qMax(1, rows)) +
           " t.RefNum, t.Subject, t.DueDate, +t.DueDate AS DueKey, c.ShownName, p.PName FROM ToDo AS t "
           "LEFT JOIN Contacts AS c ON c.ContID = t.fkContID "
           "LEFT JOIN Projects AS p ON p.ProjID = t.fkProjID WHERE " +
           where + " ORDER BY t.DueDate, t.RefNum";
}

// ---- the rows ----------------------------------------------------------------------

ToDoRowsModel::ToDoRowsModel(QObject* parent)
    : ContactRowsModel({"Subject", "Name", "Project", "Date Due"}, parent) {}

QHash<qlonglong, QStringList> ToDoRowsModel::cellsOf(const QVector<qlonglong>& keys) const {
    QHash<qlonglong, QStringList> byKey;
    if (keys.isEmpty()) return byKey;
    byKey.reserve(keys.size());
    dao::Recordset rs = g_dbLocal.openRecordset(
        "SELECT t.RefNum, t.Subject, t.DueDate, c.ShownName, p.PName FROM ToDo AS t "
        "LEFT JOIN Contacts AS c ON c.ContID = t.fkContID LEFT JOIN Projects AS p ON p.ProjID = t.fkProjID "
        "WHERE t.RefNum IN (" + dao::keyList(keys.constData(), keys.size()) + ")");
    for (; !rs.eof(); rs.moveNext())
        byKey.insert(rs.toLong("RefNum"), {rs.text("Subject"), rs.text("ShownName"), rs.text("PName"),
                                           vb::Format(rs.field("DueDate"), "ddd dd mmm yyyy")});
    rs.close();
    return byKey;
}

ToDoListView::ToDoListView(QWidget* parent)
    : ContactListView(new ToDoRowsModel(nullptr), parent), m_header(std::make_unique<QTreeWidgetItem>()) {
    for (int c = 0; c < model()->columnCount(); ++c)
        m_header->setText(c, model()->headerData(c, Qt::Horizontal).toString());
}

ToDoListView::~ToDoListView() = default;

ToDoRowsModel* ToDoListView::toDos() const { return static_cast<ToDoRowsModel*>(rows()); }

bool ToDoListView::selectKey(const QString& key) {
    const int row = findKey(key);
    if (row < 0) return false;
    selectRow(row);
    return true;
}

QTreeWidgetItem* ToDoListView::headerItem() const { return m_header.get(); }

// ---- the window ----------------------------------------------------------------------

frmToDoList::frmToDoList(QWidget* parent) : QWidget(parent) {
    setObjectName("frmToDoList");
    setWindowTitle("To Do List");
    RegisterForm(this);

    picBanner = modListLayout::NewListBanner(this);
    QPalette bp = picBanner->palette();
    bp.setColor(QPalette::Window, QColor(VbColor(0x00808080)));
    picBanner->setPalette(bp);
    const QFont bold = modListLayout::ListBannerFont();
    // The banner's controls stand where the window's layout table puts them; a caption
    // wider in this platform's fonts than its designed box pushes the next control on.
    int flow = 0;
    auto at = [&flow](QWidget* w, double left, double top, double width, double height, bool grow) {
        const int wide = grow ? qMax(twips::px(width), w->sizeHint().width()) : twips::px(width);
        const int x = qMax(twips::px(left), flow);
        w->setGeometry(x, twips::px(top), wide, twips::px(height));
        flow = x + wide + 2;
    };
    auto picture = [this](QStyle::StandardPixmap which, int size) {
        auto* l = new QLabel(picBanner);
        l->setPixmap(style()->standardIcon(which).pixmap(size, size));
        l->setAlignment(Qt::AlignCenter);
        return l;
    };
    Image1 = picture(QStyle::SP_FileDialogDetailedView, 24);
    Image1->setObjectName("Image1");
    at(Image1, 25, 0, 480, 480, false);
    flow = 0;  // the title starts over the icon's right margin, as designed
    auto* title = new QLabel("To Do -", picBanner);
    title->setFont(bold);
    at(title, 450, 105, 690, 240, true);
    auto* lblView = new QLabel("View:", picBanner);
    at(lblView, 1200, 105, 540, 240, true);
    cboView = new QComboBox(picBanner);
    cboView->setObjectName("cboView");
    cboView->setFont(bold);
    cboView->setStyleSheet(QString("QComboBox { background-color: %1; color: white; }"
                                   "QComboBox QAbstractItemView { background-color: %1; color: white; }")
                               .arg(QColor(VbColor(0x00896A4B)).name()));
    at(cboView, 1800, 55, 2415, 330, true);
    Image2 = picture(QStyle::SP_DialogSaveButton, 16);
    Image2->setObjectName("Image2");
    Image2->setScaledContents(true);
    at(Image2, 9000, 100, 240, 240, false);
    lblSaveAs = modListLayout::NewSaveAsLink(picBanner);
    at(lblSaveAs, 9300, 105, 1140, 240, true);

    lvResult = new ToDoListView(this);
    lvResult->setObjectName("lvResult");
    for (int c = 0; c < 4; ++c) lvResult->setColumnWidthTwips(c, 2000);
    lvResult->setStripeColor(kStripeToDo);
    lvResult->setStyleSheet("QTableView#lvResult { border: 1px solid " + QColor(VbColor(0x00CCCCB4)).name() + "; }");
    modListLayout::StackBannerAndList(this, picBanner, lvResult);

    connect(cboView, qOverload<int>(&QComboBox::activated), this, [this](int) { cboView_Click(); });
    connect(lvResult, &ContactListView::rowClicked, this, [this](const QString&) { lvResult_Click(); });
    connect(lblSaveAs, &QLabel::linkActivated, this, [this](const QString&) { lblSaveAs_Click(); });
    m_count = new StatusCount(lvResult->rows(), [this] { return FoundText(); }, this);
    modListLayout::ListTakesFocus(lvResult);
    g_open = this;
    screens::registerRefresh(screens::kCodeToDoList, this, [this](screens::Refresh what, long) {
        if (what == screens::Refresh::ToDoClosed) LoadToDoInfo();
    });
}

frmToDoList::~frmToDoList() = default;

frmToDoList* frmToDoList::instance() { return g_open && screens::IsOpen(g_open) ? g_open.data() : nullptr; }

frmToDoList* frmToDoList::ShowScreen() {
    auto* w = new frmToDoList();
    modListLayout::ShowListScreen(w);
    w->Form_Load();
    return w;
}

void frmToDoList::Form_Load() {
    try {
        SetBusyCursor(true);
        ShowStatus(" Loading To Do List", true);
        modListLayout::SetStatusStripColor(QColor(VbColor(0x00808080)));
        cboView->clear();
        cboView->addItems(views());
        cboView->setCurrentIndex(0);
        cboView_Click();
        m_strView = views().first();
        g_strActiveForm = screens::kCodeToDoList;
        lvResult->setGridLines(g_blnGridLines);
        SetBusyCursor(false);
        ShowStatus(QString(), false);
    } catch (const std::exception& e) {
        LogErrors("frmToDoList.Form_Load", ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
        SetBusyCursor(false);
        ShowStatus(QString(), false);
    }
}

void frmToDoList::cboView_Click() {
    m_strView = cboView->currentText();
    LoadToDoInfo();
}

// The view's to-dos with a subject, in due order (those without a date first). The list is
// counted, and its rows' keys and columns are read a page at a time as they are shown
// (see widgets/pagedlist.h); it follows the table when it changes. The status line counts
// every to-do of the view, those without a subject too.
void frmToDoList::LoadToDoInfo() {
    ContactRowsModel* rows = lvResult->rows();
    m_count->stop();
    try {
        rows->clear();
        const QString view = viewCondition(m_strView);
        const QString and_ = view.isEmpty() ? QString() : view + " AND ";
        // The view's to-dos without a subject, which the list leaves out and the status line
        // counts with its rows (the list's own count holds the view's whole count once). The
        // file unreadable (held by another program): said here, the list left empty.
        dao::Recordset c = g_dbLocal.openRecordset("SELECT COUNT(*) AS N FROM ToDo AS t WHERE " + and_ + "t.Subject IS NULL");
        m_unlisted = c.eof() ? 0 : long(c.toLong("N"));
        m_countedView = m_strView;
        c.close();
        paged::Source s;
        s.from = QStringLiteral("ToDo AS t");
        s.where = and_ + keptcounts::condition(keptcounts::kToDoWithSubject, "t");
        s.sort = QStringLiteral("t.DueDate");
        s.key = QStringLiteral("t.RefNum");
        s.table = QStringLiteral("ToDo");
        s.alsoTables = {QStringLiteral("Contacts"), QStringLiteral("Projects")};  // the names shown
        s.sortMayBeNull = true;
        s.countSql = "SELECT (SELECT COUNT(*) FROM ToDo AS t " + viewWhere(m_strView) +
                     ") - (SELECT COUNT(*) FROM ToDo AS t WHERE " + and_ + "t.Subject IS NULL) AS N";
        // Every to-do: the count the file keeps of those with a subject.
        if (view.isEmpty()) s.keptCount = keptcounts::kToDoWithSubject;
        rows->setList(s, "frmToDoList.lvResult");
        // Laid out here, once, before the first paint: a million to-dos took 0.15 s so,
        // against over a second when the view was left to lay them out as it painted.
        lvResult->doItemsLayout();
        lvResult->finishFill();
        m_count->show();
    } catch (const std::exception& e) {
        LogErrors("frmToDoList.LoadToDoInfo", ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
    }
}

QString frmToDoList::FoundText() {
    long unlisted = 0;
    if (m_unlisted) {
        unlisted = *m_unlisted;
        m_unlisted.reset();
    } else {
        try {
            const QString view = viewCondition(m_countedView);
            dao::Recordset c = g_dbLocal.openRecordset("SELECT COUNT(*) AS N FROM ToDo AS t WHERE " +
                                                       (view.isEmpty() ? QString() : view + " AND ") + "t.Subject IS NULL");
            unlisted = c.eof() ? 0 : long(c.toLong("N"));
        } catch (const std::exception& e) {
            LogErrors("frmToDoList.FoundText", ErrNumber(e), ErrDescription(e));
            return StatusText();  // not known now: the line stays as it is
        }
    }
    return "Found: " + QString::number(lvResult->rowCount() + unlisted) + " Records";
}

void frmToDoList::lvResult_Click() {
    try {
        const QString key = lvResult->currentKey();
        if (key.isEmpty()) {
            MsgBox("There is nothing from the list to select", vbOKOnly, kAppTitle);
            return;
        }
        (void)screens::openWithKey(screens::kToDo, long(key.mid(2).toLongLong()));
    } catch (const std::exception& e) {
        LogErrors("frmToDoList.lvResult_Click", ErrNumber(e), ErrDescription(e));
        MsgBox("An un-known error occurred while loading the requested To Do information!\nSorry for the inconvenience",
               vbOKOnly, kAppTitle);
    }
}

// The rows are read again from the file in list order, a slice at a time, each slice a read
// of its own that goes on after the last row written: between slices the export holds
// nothing of the file, so another program can write there, and no row comes twice. The rows
// end where the table's do, not at the list's count.
void frmToDoList::lblSaveAs_Click() {
    // The export writes the to-dos as they are when it begins (a changed table is counted
    // anew first); the list's rows keep their places until it ends.
    lvResult->rows()->newChance();
    const paged::PagedList::Hold hold(lvResult->rows()->list());
    struct Pass {
        bool dated = false;   // the undated to-dos are all written
        QVariantList after;   // the last row written of its part: its due date and key
    };
    auto pass = std::make_shared<Pass>();
    const QString view = m_strView;
    modListExport::ExportLines(
        lvResult, exportHeaders(), lvResult->rowCount(),
        [pass, view](int, int count, const modListExport::SliceEnd& until, QByteArray& lines) {
            const int least = modListExport::ExportLinesFirstSlice();
            int taken = 0;
            while (taken < count) {
                const int asked = count - taken;
                QVariantList params;
                dao::Recordset rs = g_dbLocal.openRecordset(exportSql(view, pass->dated, pass->after, asked, &params), params);
                int got = 0;
                bool timeUp = false;
                for (; !rs.eof(); rs.moveNext()) {
                    lines += modListExport::CsvLine({rs.text("Subject"), rs.text("ShownName"), rs.text("PName"),
                                                     vb::Format(rs.field("DueDate"), "ddd dd mmm yyyy")})
                                 .toUtf8();
                    pass->after = {rs.field("DueKey"), rs.field("RefNum")};
                    ++got;
                    ++taken;
                    if (taken >= least && taken < count && until.hasExpired()) {
                        timeUp = true;
                        break;
                    }
                }
                rs.close();  // the slice ends its read before the window gets its turn
                if (timeUp) break;
                if (got < asked) {
                    if (pass->dated) break;  // no row left
                    pass->dated = true;
                    pass->after.clear();
                }
            }
            return taken;
        },
        "frmToDoList.lblSaveAs_Click");
}

void frmToDoList::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (isMinimized()) return;
    // A quarter of the list each, the last less 265 twips.
    static const double kShares[4] = {0.25, 0.25, 0.25, 0.25};
    modListLayout::SizeColumns(lvResult, kShares, 4);
}
