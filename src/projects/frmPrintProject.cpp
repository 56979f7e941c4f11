#include "projects/frmPrintProject.h"

#include <QApplication>
#include <algorithm>
#include <QPointer>

#include "foundation/cmprinter.h"
#include "foundation/lookups.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "foundation/vbformat.h"
#include "foundation/winutil.h"
#include "projects/frmProjEntry.h"
#include "shell/screens.h"

using namespace modGeneral;

namespace {
QPointer<frmPrintProject> g_instance;

constexpr double kLeft = 1.3, kRight = 20.3;
constexpr double kFooterY = 26.3;
const QString kFont = QStringLiteral("Tahoma");

int px(int twips) { return twips / 15; }
void place(QWidget* w, int l, int t, int wd, int h) { w->setGeometry(px(l), px(t), px(wd), px(h)); }

// The main window's Print command while a project record is shown.
const screens::Registration kOpener(screens::kPrintProject, [] { frmPrintProject::ShowDialog(); });
}  // namespace

const frmPrintProject::ProfileRow frmPrintProject::kProfileRows[7] = {
    {"Name", frmProjEntry::Name},         {"Status", frmProjEntry::Status},
    {"Setting", frmProjEntry::Setting},   {"Project Type", frmProjEntry::PrjType},
    {"Start Date", frmProjEntry::StartDate}, {"End Date", frmProjEntry::EndDate},
    {"Budget", frmProjEntry::Budget}};

frmPrintProject::frmPrintProject(QWidget* parent, BoxTextFn boxText)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_boxText(std::move(boxText)) {
    RegisterForm(this);
    g_instance = this;
    setObjectName("frmPrintProject");
    setWindowTitle("Print Project Report");
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFixedSize(px(4665), px(2670));
    QFont f("Tahoma");
    f.setPointSizeF(8.25);
    setFont(f);

    auto banner = [this](const QString& text) {
        auto* l = new QLabel(text, this);
        l->setAutoFillBackground(true);
        QPalette pal = l->palette();
        pal.setColor(QPalette::Window, QColor(VbColor(0x00DEE3E6)));
        l->setPalette(pal);
        QFont bf = l->font();
        bf.setBold(true);
        l->setFont(bf);
        return l;
    };
    lblBanner[0] = banner(" Create and Print Project Report For -");
    place(lblBanner[0], 75, 75, 4515, 240);
    Label1 = new QLabel("Report Title:", this);
    // The label as wide as its text needs with this platform's fonts; the box keeps its right edge.
    const int labelWidth = std::max(915, 15 * (Label1->fontMetrics().horizontalAdvance(Label1->text()) + 4));
    place(Label1, 75, 450, labelWidth, 240);
    txtTitle = new QLineEdit(this);
    txtTitle->setObjectName("txtTitle");
    const int titleLeft = std::max(1050, 75 + labelWidth + 60);
    place(txtTitle, titleLeft, 450, 1050 + 3540 - titleLeft, 285);
    HighLightOnFocus(txtTitle);
    lblBanner[1] = banner(" Include");
    place(lblBanner[1], 75, 1050, 4515, 240);
    Frame1 = new QGroupBox("Sections", this);
    place(Frame1, 75, 1350, 4515, 690);
    const char* checks[2] = {"Profile", "Related Contacts"};
    const int checkLeft[2] = {150, 2175};
    for (int i = 0; i < 2; ++i) {
        Check1[i] = new QCheckBox(checks[i], Frame1);
        Check1[i]->setObjectName(QString("Check1_%1").arg(i));
        place(Check1[i], checkLeft[i], 300, 1890, 270);
    }
    Check1[0]->setChecked(true);
    Check1[0]->setEnabled(false);  // the profile is always printed
    cmdOpts[0] = new QPushButton("&OK", this);
    place(cmdOpts[0], 2025, 2175, 1215, 390);
    cmdOpts[0]->setDefault(true);
    cmdOpts[1] = new QPushButton("&Cancel", this);
    place(cmdOpts[1], 3375, 2175, 1215, 390);
    for (int i = 0; i < 2; ++i) connect(cmdOpts[i], &QPushButton::clicked, this, [this, i] { cmdOpts_Click(i); });

    picMsg = new QFrame(this);
    picMsg->setAutoFillBackground(true);
    QPalette pal = picMsg->palette();
    pal.setColor(QPalette::Window, QApplication::palette().color(QPalette::ToolTipBase));
    pal.setColor(QPalette::WindowText, QApplication::palette().color(QPalette::ToolTipText));
    picMsg->setPalette(pal);
    place(picMsg, 30, 803, 4605, 1065);
    Label2 = new QLabel("Gathering Data for Profile Printing ... Please Wait ...", picMsg);
    QFont bf = Label2->font();
    bf.setBold(true);
    Label2->setFont(bf);
    place(Label2, 75, 75, 4440, 240);
    prbPrint = new QProgressBar(picMsg);
    prbPrint->setRange(0, 100);
    prbPrint->setValue(0);
    place(prbPrint, 75, 525, 4440, 240);
    picMsg->setVisible(false);

    Form_Load();
}

frmPrintProject::~frmPrintProject() {
    if (g_instance == this) g_instance = nullptr;
}

frmPrintProject* frmPrintProject::instance() { return g_instance.data(); }

frmPrintProject* frmPrintProject::ShowDialog(BoxTextFn boxText) {
    frmPrintProject* dlg = g_instance.data();
    if (!dlg) {
        if (!boxText && frmProjEntry::instance()) {
            QPointer<frmProjEntry> rec = frmProjEntry::instance();
            boxText = [rec](int i) { return rec ? rec->boxText(i) : StoredBoxText(i); };
        }
        QWidget* owner = MainWindow() ? MainWindow()->mainWidget() : nullptr;
        dlg = new frmPrintProject(owner, std::move(boxText));
        if (owner) dlg->move(owner->geometry().center() - dlg->rect().center());
    }
    dlg->show();
    dlg->raise();
    dlg->activateWindow();
    return dlg;
}

QString frmPrintProject::StoredBoxText(int index) {
    try {
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT * FROM Projects WHERE ProjID = ?", {qlonglong(g_lngProjectID)});
        QString v;
        if (!rs.eof()) {
            switch (index) {
            case frmProjEntry::Name: v = rs.text("PName"); break;
            case frmProjEntry::Status: v = rs.text("Status"); break;
            case frmProjEntry::PrjType: v = rs.text("PrjType"); break;
            case frmProjEntry::StartDate: v = vb::Format(rs.field("StartDate"), "dd mmm yyyy"); break;
            case frmProjEntry::EndDate: v = vb::Format(rs.field("EndDate"), "dd mmm yyyy"); break;
            case frmProjEntry::Budget: v = rs.text("Budget"); break;
            case frmProjEntry::Setting: v = rs.text("Setting"); break;
            default: break;
            }
        }
        rs.close();
        return v;
    } catch (const std::exception& e) {
        LogCaught("frmPrintProject.StoredBoxText", e);
        return QString();
    }
}

void frmPrintProject::Form_Load() {
    try {
        txtTitle->setText(m_boxText ? m_boxText(frmProjEntry::Name) : StoredBoxText(frmProjEntry::Name));
    } catch (const std::exception& e) {
        LogCaught("frmPrintProject.Form_Load", e);
        ShowError(ErrNumber(e), ErrDescription(e));
    }
}

// Ready for another run: buttons back, progress panel gone.
void frmPrintProject::idle() {
    for (QPushButton* b : cmdOpts) b->setEnabled(true);
    prbPrint->setValue(0);
    picMsg->setVisible(false);
}

void frmPrintProject::cmdOpts_Click(int index) {
    try {
        if (index == 0) PrintProjectReport();
        else if (index == 1) close();
    } catch (const std::exception& e) {
        // A failed print leaves the dialog usable: its buttons come back.
        idle();
        LogCaught("frmPrintProject.cmdOpts_Click", e);
        ShowError(ErrNumber(e), ErrDescription(e));
    }
}

bool frmPrintProject::fits(double y) { return y < kFooterY - 0.4; }

void frmPrintProject::PrintProjectReport() {
    QString title = txtTitle->text();
    if (title.isEmpty()) title = "Project Profile Report";
    const QString timeText = vb::Format(Time(), "h:nn AMPM");
    const QString dateText = vb::Format(Date(), "dd mmm yyyy");

    for (QPushButton* b : cmdOpts) b->setEnabled(false);
    picMsg->setVisible(true);
    prbPrint->setValue(10);
    QApplication::processEvents();

    CmPrinter p;
    p.startDefault(title);
    try {
        p.setForeColor(Qt::black);
        // Header: time, centred title, date.
        p.setFont(kFont, 10, false);
        p.moveTo(1.3, 1.5);
        p.print(timeText);
        p.setFontSize(14);
        p.moveTo((p.pageWidth() - p.textWidth(title)) / 2, 1.7);
        p.printLine(title);
        p.setFontSize(10);
        p.moveTo(1.3, 1.9);
        p.printLine(dateText);
        p.printLine();
        prbPrint->setValue(20);

        // Profile grid.
        const double afterDate = p.y();
        p.setFont(kFont, 8, true);
        p.moveTo(1.4, afterDate);
        p.printLine(" Project Name Profile");
        p.line(kLeft, 3.1, kRight, 3.1);
        p.box(1.3, 3.15, 20.3, 6.51);
        p.line(3.65, 3.15, 3.65, 6.51);
        p.setFontBold(false);
        prbPrint->setValue(30);
        for (int k = 0; k < 7; ++k) {
            p.line(kLeft, 3.63 + 0.48 * k, kRight, 3.63 + 0.48 * k);
            p.moveTo(1.4, 3.20 + 0.48 * k);
            p.printLine(kProfileRows[k].caption);
        }
        for (int k = 0; k < 7; ++k) {
            p.moveTo(3.75, 3.20 + 0.48 * k);
            const int box = kProfileRows[k].box;
            p.printLine(m_boxText ? m_boxText(box) : StoredBoxText(box));
        }
        prbPrint->setValue(50);

        // User fields.
        p.setFont(kFont, 8, true);
        p.moveTo(1.4, 6.79);
        p.printLine(" User Defined Project Fields");
        p.line(kLeft, 7.19, kRight, 7.19);
        p.line(kLeft, 7.25, kRight, 7.25);
        prbPrint->setValue(60);
        p.moveTo(1.3, 7.24);
        p.print("User Field Description");
        p.setX(10.3);
        p.printLine("Field Value");
        const double afterHeadings = p.y();
        p.line(kLeft, 7.64, kRight, 7.64);
        p.setY(afterHeadings);
        prbPrint->setValue(70);
        p.setFontBold(false);
        PrintProjectUserFields(p);

        // Related contacts, below where the user fields ended.
        const double y0 = p.y();
        p.setFontBold(true);
        if (Check1[1]->isChecked() && fits(y0 + 1.55)) {
            p.moveTo(1.3, y0 + 0.6);
            p.printLine(" All Related Contacts");
            p.line(kLeft, y0 + 1.0, kRight, y0 + 1.0);
            p.line(kLeft, y0 + 1.06, kRight, y0 + 1.06);
            prbPrint->setValue(80);
            p.moveTo(1.3, y0 + 1.05);
            p.print("Contact");
            p.setX(4.4);
            p.print("Phone");
            p.setX(7.4);
            p.printLine("E-Mail");
            p.line(kLeft, y0 + 1.45, kRight, y0 + 1.45);
            p.setFontBold(false);
            m_sngLineY = y0 + 1.45;
            PopulateRelContacts(p);
        }
        prbPrint->setValue(90);

        p.setFont(kFont, 8, false);
        p.moveTo(18.5, kFooterY);
        p.printLine("Page " + QString::number(p.page()));
        p.endDoc();
    } catch (...) {
        // A partial sheet is not sent to the printer.
        p.abortDoc();
        throw;
    }
    idle();
}

void frmPrintProject::PrintProjectUserFields(CmPrinter& p) {
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT fkProjID, fkUserFld, Value FROM PUFldValues WHERE fkProjID = ?",
                                                {qlonglong(g_lngProjectID)});
    double y = 7.74;
    for (; !rs.eof(); rs.moveNext()) {
        // A row without a field name still takes its place.
        if (!rs.isNull("fkUserFld") && fits(y)) {
            p.moveTo(1.4, y);
            p.print(rs.text("fkUserFld"));
            p.setX(10.3);
            p.printLine(rs.text("Value"));
        }
        y += 0.35;
    }
    rs.close();
}

void frmPrintProject::PopulateRelContacts(CmPrinter& p) {
    try {
        dao::Recordset rs = g_dbLocal.openRecordset(
            "SELECT fkContID, ContShowName FROM RelateProject WHERE fkProjID = ? ORDER BY ContShowName",
            {qlonglong(g_lngProjectID)});
        m_sngLineY += 0.1;
        for (; !rs.eof(); rs.moveNext()) {
            if (!rs.isNull("fkContID") && !rs.isNull("ContShowName") && fits(m_sngLineY)) {
                const long cont = long(rs.toLong("fkContID"));
                p.moveTo(1.4, m_sngLineY);
                p.print(rs.text("ContShowName"));
                p.setX(4.4);
                p.print(GetPhoneNum(cont));
                p.setX(7.4);
                p.printLine(GetEMail(cont));
            }
            m_sngLineY += 0.35;
        }
        rs.close();
    } catch (const std::exception& e) {
        LogCaught("frmPrintProject.PopulateRelContacts", e);
    }
}
