#include "contacts/lists/frmNameSrchResult.h"

#include <QFrame>
#include <QHash>
#include <QHeaderView>
#include <QLabel>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QTreeWidget>

#include "contacts/record/frmContEntry.h"
#include "contacts/twips.h"
#include "foundation/modGeneral.h"
#include "foundation/reportlist.h"
#include "foundation/seams.h"

using namespace modGeneral;

namespace {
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
    lvResult = new ReportList(this);
    for (const char* c : {"Name", "Job Title", "Phone", "E-Mail", "Address", "City", "St.", "ZIP"})
        lvResult->addColumn(c, 1200);
    lvResult->setStripeColor(kStripe);
    lvResult->setObjectName("lvResult");
    lvResult->viewport()->installEventFilter(this);
    // Initialise: the backdrop spans the window.
    twips::place(Image2, 0, 0, twips::W(this), 465);
    g_instance = this;
    RegisterForm(this);
}

frmNameSrchResult::~frmNameSrchResult() {
    if (g_instance == this) g_instance = nullptr;
}

frmNameSrchResult* frmNameSrchResult::instance() { return g_instance.data(); }
QColor frmNameSrchResult::picGrdClr() const { return kStripe; }

frmNameSrchResult* frmNameSrchResult::ShowResults() {
    UnloadAllForms();
    auto* f = new frmNameSrchResult();
    f->Form_Load();
    ShowMainScreen(f);
    g_strNameSearchSQL.clear();
    return f;
}

void frmNameSrchResult::Form_Load() {
    try {
        SetBusyCursor(true);
        ShowStatus(" Loading Name Search Results", true);
        colourStatusStrip(kBanner);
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
        const QVariantList term = {g_strNameSearchSQL + "*"};
        const QString matches = "SELECT ContID FROM Contacts WHERE ShownName LIKE ?";
        // The found contacts' Home phone, Personal e-mail and Home address, each read in one query.
        QHash<long, QString> phones, mails;
        QHash<long, QStringList> homes;
        {
            dao::Recordset ph = g_dbLocal.openRecordset(
                "SELECT fkContID, PhoneNum FROM CPhone WHERE fkLookup = 'Home' AND fkContID IN (" + matches +
                    ") ORDER BY RefNum", term);
            for (; !ph.eof(); ph.moveNext()) {
                const long id = long(ph.toLong("fkContID"));
                if (!phones.contains(id)) phones.insert(id, ph.text("PhoneNum"));
            }
            dao::Recordset em = g_dbLocal.openRecordset(
                "SELECT fkContID, Email FROM CEMail WHERE fkLookup = 'Personal' AND fkContID IN (" + matches +
                    ") ORDER BY RefNum", term);
            for (; !em.eof(); em.moveNext()) {
                const long id = long(em.toLong("fkContID"));
                if (!mails.contains(id)) mails.insert(id, em.text("Email"));
            }
            dao::Recordset ad = g_dbLocal.openRecordset(
                "SELECT fkContID, Street, City, State, Zip FROM CAddress WHERE fkLookup = 'Home' AND fkContID IN (" +
                    matches + ") ORDER BY RefNum", term);
            const char* cols[4] = {"Street", "City", "State", "Zip"};
            for (; !ad.eof(); ad.moveNext()) {
                QStringList& cells = homes[long(ad.toLong("fkContID"))];
                cells.resize(4);
                // A later row overwrites what an earlier one gave, value by value.
                for (int c = 0; c < 4; ++c)
                    if (!ad.isNull(cols[c])) cells[c] = ad.text(cols[c]);
            }
        }
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT ContID, ShownName, JobTitle FROM Contacts WHERE ShownName LIKE ?",
                                                    term);
        lvResult->clearRows();
        const int n = rs.recordCount();
        QVector<ReportList::Row> rows;
        rows.reserve(n);
        while (!rs.eof()) {
            const long id = long(rs.toLong("ContID"));
            QStringList cells(8);
            cells[0] = rs.text("ShownName");
            if (!rs.isNull("JobTitle")) cells[1] = rs.text("JobTitle");
            cells[2] = phones.value(id);
            cells[3] = mails.value(id);
            const QStringList home = homes.value(id);
            for (int c = 0; c < home.size(); ++c) cells[4 + c] = home[c];
            rows.push_back({ReportList::idKey(id), cells});
            rs.moveNext();
        }
        lvResult->addRows(rows);
        ShowStatus("Found: " + QString::number(n) + " Records", false);
        rs.close();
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
        return false;
    }
    return QWidget::eventFilter(o, e);
}

void frmNameSrchResult::lvResult_Click() {
    try {
        if (lvResult->currentRow() < 0 || lvResult->selectedItems().isEmpty()) {
            MsgBox("There is nothing from the list to select", vbOKOnly, kAppTitle);
            return;
        }
        g_lngContactID = long(ReportList::idOf(lvResult->currentKey()));
        UnloadAllForms();
        frmContEntry::ShowRecord();
    } catch (const std::exception& e) {
        LogErrors("frmNameSrchResult.lvResult_Click", ErrNumber(e), ErrDescription(e));
        MsgBox("An un-known error occurred while opening the Contacts screen!\nSorry for the inconvenience", vbOKOnly,
               kAppTitle);
    }
}

void frmNameSrchResult::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Form_Resize();
}

void frmNameSrchResult::Form_Resize() {
    if (isMinimized() || (parentWidget() && parentWidget()->isMinimized())) return;
    setUpdatesEnabled(false);
    using namespace twips;
    place(picBanner, 0, 0, W(this), 465);
    if (place(lvResult, 15, 480, W(this) - 30, H(this) - 495)) {
        const double lw = W(lvResult);
        const double shares[8] = {0.17, 0.10, 0.12, 0.15, 0.17, 0.15, 0.04, 0.10};
        for (int c = 0; c < 8; ++c) {
            const double w = lw * shares[c] - (c == 7 ? 265 : 0);
            if (w >= 0) lvResult->setColumnWidth(c, px(w));
        }
    }
    place(shpResult, L(lvResult) - 15, T(lvResult) - 15, W(lvResult) + 30, H(lvResult) + 30);
    place(Image2, keep, keep, W(this), keep);
    setUpdatesEnabled(true);
}
