/*
 * Lists the contacts that match a typed name and opens the one the user picks. ShowResults is the
 * way in: it stores the term, lets Form_Load fill the list and only then shows the window, so the
 * term must be set before the fill. A left click and the Enter key both lead to lvResult_Click,
 * which opens the record and drops the row if the contact turns out to be gone. Form_Resize lays
 * out the banner, list and frame again whenever the size changes.
 */
#include "contacts/lists/frmNameSrchResult.h"

#include <QFrame>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QRegularExpression>
#include <QTreeWidget>

#include "contacts/lists/contactlistview.h"
#include "contacts/lists/modContactLists.h"
#include "contacts/record/frmContEntry.h"
#include "widgets/listclick.h"
#include "widgets/statuscount.h"
#include "widgets/twips.h"
#include "foundation/characters.h"
#include "foundation/modGeneral.h"
#include "widgets/pagedlist.h"
#include "widgets/reportlist.h"
#include "foundation/seams.h"
#include "foundation/unsavedtyping.h"

using namespace modGeneral;

namespace {
// The newest window takes this pointer over in its constructor, and it turns null by itself when
// that window is destroyed.
QPointer<frmNameSrchResult> g_instance;
const QColor kBanner(0xC0, 0x00, 0xC0);   // &HC000C0
const QColor kStripe(0xE5, 0xDF, 0xED);   // &HEDDFE5

void colourStatusStrip(const QColor& c) {
    if (MainWindowLink* m = MainWindow()) m->setStatusColor(c);
}
}  // namespace

frmNameSrchResult::frmNameSrchResult(QWidget* parent) : QWidget(parent) {
    setObjectName("frmNameSrchResult");
    setWindowTitle("Name Search Results");
    QFont f("Tahoma");
    f.setPointSizeF(8.25);
    setFont(f);
    resize(twips::px(12000), twips::px(9000));
    picBanner = new QWidget(this);
    picBanner->setAutoFillBackground(true);
    QPalette bp = picBanner->palette();
    bp.setColor(QPalette::Window, kBanner);
    picBanner->setPalette(bp);
    twips::place(picBanner, 0, 0, 12000, 465);
    Image2 = new QLabel(picBanner);
    Image2->setScaledContents(true);
    twips::place(Image2, 0, 0, 12000, 465);
    Image1 = new QLabel(picBanner);
    twips::place(Image1, 75, 0, 480, 465);
    lblBanner = new QLabel(" Results for Entered Name Search", picBanner);
    QFont bf = lblBanner->font();
    bf.setBold(true);
    lblBanner->setFont(bf);
    lblBanner->setStyleSheet("color: white; background: transparent;");
    twips::place(lblBanner, 600, 120, 5000, 240);
    shpResult = new QFrame(this);
    shpResult->setStyleSheet("QFrame { border: 1px solid rgb(229,223,237); }");
    lvResult = new ContactListView(this);  // "Name", "Job Title", "Phone", "E-Mail", "Address", "City", "St.", "ZIP"
    // Starting widths only: Form_Resize replaces them with shares of the list's width.
    for (int c = 0; c < 8; ++c) lvResult->setColumnWidthTwips(c, 1200);
    lvResult->setStripeColor(kStripe);
    lvResult->setObjectName("lvResult");
    // Qt delivers an item view's mouse events to its viewport, so the filter has to sit there and
    // not on the list.
    lvResult->viewport()->installEventFilter(this);
    listclick::OnEnter(lvResult, this, [this] { lvResult_Click(); });
    m_count = new StatusCount(
        lvResult->rows(), [this] { return "Found: " + QString::number(lvResult->rowCount()) + " Records"; }, this);
    // Initialise: the backdrop spans the window.
    twips::place(Image2, 0, 0, twips::W(this), 465);
    g_instance = this;
    RegisterForm(this);
}

frmNameSrchResult::~frmNameSrchResult() {
    // Only the window still held here clears the pointer; if a second one has taken over, the end
    // of the first must not forget it.
    if (g_instance == this) g_instance = nullptr;
}

frmNameSrchResult* frmNameSrchResult::instance() { return g_instance.data(); }
QColor frmNameSrchResult::picGrdClr() const { return kStripe; }

frmNameSrchResult* frmNameSrchResult::ShowResults(const QString& term) {
    // When closeAll returns false no window is made, and the caller must be ready for null.
    if (!unsavedtyping::closeAll()) return nullptr;
    auto* f = new frmNameSrchResult();
    f->m_strTerm = term;
    f->Form_Load();
    ShowMainScreen(f);
    return f;
}

void frmNameSrchResult::Form_Load() {
    try {
        SetBusyCursor(true);
        ShowStatus(" Loading Name Search Results", true);
        colourStatusStrip(kBanner);
        // LoadContactInfo reports its own read errors and returns, so after a failed read the grid
        // lines and the cursor are still set below.
        LoadContactInfo();
        g_strActiveForm = "";
        lvResult->setGridLines(g_blnGridLines);
        SetBusyCursor(false);
    } catch (const std::exception& e) {
        LogErrors("frmNameSrchResult.Form_Load", ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
        SetBusyCursor(false);
        ShowStatus(QString(), false);
    }
}

void frmNameSrchResult::LoadContactInfo() {
    try {
        // The typed text is the start of a shown name; it is bound, never spliced into a query.
        const QVariantList term = {m_strTerm + "*"};
        // The matches in name order, counted; their keys, and each row's name, job title,
        // Home phone, Personal e-mail and Home address, are read a page at a time as the
        // rows are shown. The file unreadable (held by another program): said here.
        m_count->stop();
        // The old rows go before the query is built, so a search that fails or finds nothing
        // leaves an empty list.
        lvResult->rows()->clear();
        paged::Source s;
        s.from = QStringLiteral("Contacts AS c");
        s.where = QStringLiteral("c.ShownName LIKE ?");
        s.params = term;
        // A plain name start: the range of the names' order that holds it.
        if (!m_strTerm.contains(QRegularExpression("[*?#\\[]"))) {
            // The value bound for LIKE does not belong to the new condition, so the list is
            // emptied and handed over for that condition's own values. The term "Smi" takes this
            // path; "Sm?th" holds a wildcard and keeps the LIKE with "Sm?th*".
            s.params.clear();
            s.where = paged::namePrefixCondition(QStringLiteral("c.ShownName"), m_strTerm, &s.params);
        }
        s.sort = dao::nameOrderSql(QStringLiteral("c.ShownName"));
        s.key = QStringLiteral("c.ContID");
        s.table = QStringLiteral("Contacts");
        s.alsoTables = modContactLists::ContactColumnsTables();
        // With no match the list simply stays cleared; the count and finishFill run in both cases.
        if (ContactRowsModel::anyRow(s)) lvResult->rows()->setList(s, "frmNameSrchResult.lvResult");
        m_count->show();
        lvResult->finishFill();
    } catch (const std::exception& e) {
        LogErrors("frmNameSrchResult.LoadContactInfo", ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
    }
}

bool frmNameSrchResult::eventFilter(QObject* o, QEvent* e) {
    if (o == lvResult->viewport() && e->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        lvResult_Click();
        // False lets the list handle the release as well; true would swallow it.
        return false;
    }
    return QWidget::eventFilter(o, e);
}

void frmNameSrchResult::lvResult_Click() {
    try {
        if (lvResult->currentRow() < 0) {
            MsgBox("There is nothing from the list to select", vbOKOnly, kAppTitle);
            return;
        }
        const QString key = lvResult->currentKey();
        // The window may be destroyed while the record is being opened. The guarded pointer is
        // then null, and the row is dropped only if the list still exists.
        QPointer<frmNameSrchResult> self(this);
        bool gone = false;
        frmContEntry::ShowRecord(long(ReportList::idOf(key)), &gone);
        // A contact another program deleted leaves the results.
        if (gone && self) lvResult->rows()->dropKey(ReportList::idOf(key));
    } catch (const std::exception& e) {
        ReportError("frmNameSrchResult.lvResult_Click", e,
                    Apology("An un-known error occurred while opening the Contacts screen!"));
    }
}

void frmNameSrchResult::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Form_Resize();
}

void frmNameSrchResult::Form_Resize() {
    // While this window or the one around it is minimized the last layout is kept, since the size
    // it has then is no measure for the columns.
    if (isMinimized() || (parentWidget() && parentWidget()->isMinimized())) return;
    setUpdatesEnabled(false);
    using namespace twips;
    place(picBanner, 0, 0, W(this), 465);
    if (place(lvResult, 15, 480, W(this) - 30, H(this) - 495)) {
        const double lw = W(lvResult);
        // The shares add up to 1, and the last column gives up a further 265 twips. In a list
        // 10000 twips wide the first column gets 1700 and the last 1000 - 265 = 735. Below 2650
        // twips the last width would be negative, so that column keeps the one it has.
        const double shares[8] = {0.17, 0.10, 0.12, 0.15, 0.17, 0.15, 0.04, 0.10};
        for (int c = 0; c < 8; ++c) {
            const double w = lw * shares[c] - (c == 7 ? 265 : 0);
            if (w >= 0) lvResult->setColumnWidth(c, px(w));
        }
    }
    // The frame is measured from the list, 15 twips outside it on each side, so it must be placed
    // after the list.
    place(shpResult, L(lvResult) - 15, T(lvResult) - 15, W(lvResult) + 30, H(lvResult) + 30);
    place(Image2, keep, keep, W(this), keep);
    setUpdatesEnabled(true);
}
