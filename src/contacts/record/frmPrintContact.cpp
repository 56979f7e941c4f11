#include "contacts/record/frmPrintContact.h"

#include <QApplication>
#include <QGroupBox>
#include <QPointer>

#include "contacts/record/frmContEntry.h"
#include "foundation/cmprinter.h"
#include "foundation/lookups.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "foundation/vbformat.h"
#include "foundation/winutil.h"
#include "shell/screens.h"

using namespace modGeneral;

namespace {
QPointer<frmPrintContact> g_instance;

constexpr double kLeft = 1.3, kRight = 20.3;
constexpr double kFooterY = 26.3;
const QString kFont = QStringLiteral("Tahoma");

int px(int twips) { return twips / 15; }

// The main window's Print command while a contact record is shown.
const screens::Registration kOpener(screens::kPrintContact, [] { frmPrintContact::ShowDialog(); });
void place(QWidget* w, int l, int t, int wd, int h) { w->setGeometry(px(l), px(t), px(wd), px(h)); }
}  // namespace

const frmPrintContact::ProfileRow frmPrintContact::kProfileRows[13] = {
    {"Name", 0},          {"Shown As", 1},      {"Setting", 17},        {"Company", 3},     {"Job Title", 4},
    {"Home Phone", 9},    {"Work Phone", 10},   {"Mobile Phone", 11},   {"Other Phone", 12}, {"Fax Phone", 13},
    {"Personal E-Mail", 14}, {"Work E-Mail", 15}, {"Other E-Mail", 16}};

frmPrintContact::frmPrintContact(QWidget* parent, BoxTextFn boxText)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      m_boxText(std::move(boxText)) {
    RegisterForm(this);
    g_instance = this;
    setObjectName("frmPrintContact");
    setWindowTitle("Print Contact Report");
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFixedSize(px(4665), px(3045));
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
    lblBanner[0] = banner(" Create and Print Contact Report For -");
    place(lblBanner[0], 75, 75, 4515, 240);
    Label1 = new QLabel("Report Title:", this);
    place(Label1, 75, 450, 915, 240);
    txtTitle = new QLineEdit(this);
    txtTitle->setObjectName("txtTitle");
    place(txtTitle, 1050, 450, 3540, 285);
    modAPI::FlatBorder(txtTitle);
    HighLightOnFocus(txtTitle);
    lblBanner[1] = banner(" Include");
    place(lblBanner[1], 75, 1050, 4515, 240);
    Frame1 = new QGroupBox("Sections", this);
    place(Frame1, 75, 1350, 4515, 1065);
    const char* checks[3] = {"Profile", "Related Contacts", "Related Projects"};
    const int checkPos[3][2] = {{150, 300}, {150, 675}, {2250, 300}};
    for (int i = 0; i < 3; ++i) {
        Check1[i] = new QCheckBox(checks[i], Frame1);
        place(Check1[i], checkPos[i][0], checkPos[i][1], 1890, 240);
    }
    Check1[0]->setChecked(true);
    Check1[0]->setEnabled(false);
    cmdOpts[0] = new QPushButton("&OK", this);
    place(cmdOpts[0], 2025, 2550, 1215, 390);
    cmdOpts[0]->setDefault(true);
    cmdOpts[1] = new QPushButton("&Cancel", this);
    place(cmdOpts[1], 3375, 2550, 1215, 390);
    for (int i = 0; i < 2; ++i) connect(cmdOpts[i], &QPushButton::clicked, this, [this, i] { cmdOpts_Click(i); });

    picMsg = new QFrame(this);
    picMsg->setAutoFillBackground(true);
    QPalette pal = picMsg->palette();
    pal.setColor(QPalette::Window, QApplication::palette().color(QPalette::ToolTipBase));
    picMsg->setPalette(pal);
    place(picMsg, 30, 990, 4605, 1065);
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

frmPrintContact::~frmPrintContact() {
    if (g_instance == this) g_instance = nullptr;
}

frmPrintContact* frmPrintContact::instance() { return g_instance.data(); }

frmPrintContact* frmPrintContact::ShowDialog(BoxTextFn boxText) {
    frmPrintContact* dlg = g_instance.data();
    if (!dlg) {
        // The profile as the open record shows it, unsaved edits included.
        if (!boxText && frmContEntry::instance()) {
            QPointer<frmContEntry> rec = frmContEntry::instance();
            boxText = [rec](int i) { return rec ? rec->boxText(i) : StoredBoxText(i); };
        }
        QWidget* owner = MainWindow() ? MainWindow()->mainWidget() : nullptr;
        dlg = new frmPrintContact(owner, std::move(boxText));
        if (owner) dlg->move(owner->geometry().center() - dlg->rect().center());
    }
    dlg->show();
    dlg->raise();
    dlg->activateWindow();
    return dlg;
}

QString frmPrintContact::StoredBoxText(int index) {
    try {
        const qlonglong id = g_lngContactID;
        auto first = [id](const QString& sql, const QString& kind, const QString& column) {
            dao::Recordset rs = g_dbLocal.openRecordset(sql, {id, kind});
            const QString v = rs.eof() ? QString() : rs.text(column);
            rs.close();
            return v;
        };
        const QString phone = "SELECT PhoneNum FROM CPhone WHERE fkContID = ? AND fkLookup = ?";
        const QString mail = "SELECT Email FROM CEMail WHERE fkContID = ? AND fkLookup = ?";
        switch (index) {
        case 0: case 1: case 3: case 4: case 17: {
            const char* col = index == 0 ? "FullName" : index == 1 ? "ShownName" : index == 3 ? "CompName"
                            : index == 4 ? "JobTitle" : "Setting";
            dao::Recordset rs = g_dbLocal.openRecordset("SELECT * FROM Contacts WHERE ContID = ?", {id});
            const QString v = rs.eof() ? QString() : rs.text(col);
            rs.close();
            return v;
        }
        case 9: return first(phone, "Home", "PhoneNum");
        case 10: return first(phone, "Work", "PhoneNum");
        case 11: return first(phone, "Mobile", "PhoneNum");
        case 12: return first(phone, "Other", "PhoneNum");
        case 13: return first(phone, "Fax", "PhoneNum");
        case 14: return first(mail, "Personal", "Email");
        case 15: return first(mail, "Work", "Email");
        case 16: return first(mail, "Other", "Email");
        default: return QString();
        }
    } catch (const std::exception& e) {
        LogCaught("frmPrintContact.StoredBoxText", e);
        return QString();
    }
}

void frmPrintContact::Form_Load() {
    try {
        txtTitle->setText(m_boxText ? m_boxText(0) : StoredBoxText(0));
    } catch (const std::exception& e) {
        LogCaught("frmPrintContact.Form_Load", e);
        ShowError(ErrNumber(e), ErrDescription(e));
    }
}

void frmPrintContact::cmdOpts_Click(int index) {
    try {
        if (index == 0) PrintContactReport();
        else if (index == 1) close();
    } catch (const std::exception& e) {
        // The run stopped part-way: the dialog is ready for another try.
        for (QPushButton* b : cmdOpts) b->setEnabled(true);
        prbPrint->setValue(0);
        picMsg->setVisible(false);
        LogCaught("frmPrintContact.cmdOpts_Click", e);
        ShowError(ErrNumber(e), ErrDescription(e));
    }
}

bool frmPrintContact::fits(double y) const { return y < kFooterY - 0.4; }

void frmPrintContact::PrintContactReport() {
    QString title = txtTitle->text();
    if (title.isEmpty()) title = "Contact Profile Report";
    const QString timeText = vb::Format(Time(), "h:nn AMPM");
    const QString dateText = vb::Format(Date(), "dd mmm yy");

    for (QPushButton* b : cmdOpts) b->setEnabled(false);
    picMsg->setVisible(true);
    prbPrint->setValue(10);
    QApplication::processEvents();

    CmPrinter p;
    if (!p.start(this, title)) {
        for (QPushButton* b : cmdOpts) b->setEnabled(true);
        prbPrint->setValue(0);
        picMsg->setVisible(false);
        return;
    }
    try {
        p.setFont(kFont, 10, false);
        // Header: time, centred title, date.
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
        p.printLine(" Name Profile");
        p.line(kLeft, 3.1, kRight, 3.1);
        p.box(1.3, 3.15, 10.6, 9.39);
        p.line(3.65, 3.15, 3.65, 9.39);
        p.setFontBold(false);
        prbPrint->setValue(30);
        for (int k = 0; k < 12; ++k) {
            const double y = 3.15 + 0.48 * (k + 1);
            p.line(1.3, y, 10.6, y);
            p.moveTo(1.4, 3.20 + 0.48 * k);
            p.printLine(kProfileRows[k].caption);
        }
        p.moveTo(1.4, 8.96);
        p.printLine(kProfileRows[12].caption);
        for (int i = 0; i < 13; ++i) {
            p.moveTo(3.75, 3.20 + 0.48 * i);
            p.printLine(m_boxText ? m_boxText(kProfileRows[i].box) : StoredBoxText(kProfileRows[i].box));
        }
        prbPrint->setValue(50);

        // Address boxes.
        const char* kinds[4] = {"Home", "Work", "Bill To", "Ship To"};
        for (int i = 0; i < 4; ++i) {
            const double t = 3.15 + 1.44 * i;
            p.box(11.1, t, 20.3, t + 1.44);
            p.moveTo(11.2, t + 0.05);
            p.printLine(QString("Address: ") + kinds[i]);
        }
        p.line(13.45, 3.15, 13.45, 8.91);
        prbPrint->setValue(60);
        PrintContactAddresses(p);

        // User fields.
        p.setFont(kFont, 8, true);
        p.moveTo(1.4, 9.79);
        p.printLine(" User Defined Contact Fields");
        p.line(kLeft, 10.19, kRight, 10.19);
        p.line(kLeft, 10.25, kRight, 10.25);
        p.moveTo(1.4, 10.24);
        p.print("User Field Description");
        p.setX(10.3);
        p.printLine("Field Value");
        const double afterHeadings = p.y();
        p.line(kLeft, 10.64, kRight, 10.64);
        p.setY(afterHeadings);
        prbPrint->setValue(70);
        p.setFontBold(false);
        PrintContactUserFields(p);

        m_sngLineY = p.y();
        p.setFontBold(true);
        if (Check1[1]->isChecked()) {
            printRelatedSection(p, " All Related Contacts", {{"Name", 1.4}, {"Memo", 6.47}, {"Phone", 11.54}, {"E-Mail", 16.61}});
            PopulateRelContacts(p);
        }
        prbPrint->setValue(80);
        if (Check1[2]->isChecked()) {
            printRelatedSection(p, " All Related Projects", {{"Project Name", 1.4}, {"Project Status", 10.3}});
            PopulateRelProjects(p);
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
    for (QPushButton* b : cmdOpts) b->setEnabled(true);
    prbPrint->setValue(0);
    picMsg->setVisible(false);
}

void frmPrintContact::PrintContactAddresses(CmPrinter& p) {
    dao::Recordset rs = g_dbLocal.openRecordset(
        "SELECT fkContID, fkLookup, Street, City, State, Zip, Country FROM CAddress WHERE fkContID = ?",
        {qlonglong(g_lngContactID)});
    for (; !rs.eof(); rs.moveNext()) {
        const QString kind = rs.text("fkLookup");
        double t;
        if (kind == "Home") t = 3.15;
        else if (kind == "Work") t = 4.59;
        else if (kind == "Bill To") t = 6.03;
        else if (kind == "Ship To") t = 7.47;
        else continue;
        p.moveTo(13.47, t + 0.05);
        p.printLine(rs.text("Street"));
        p.moveTo(13.47, t + 0.53);
        p.printLine(rs.text("City") + ", " + rs.text("State") + " " + rs.text("Zip"));
        p.moveTo(13.47, t + 1.01);
        p.printLine(rs.text("Country"));
    }
    rs.close();
}

void frmPrintContact::PrintContactUserFields(CmPrinter& p) {
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT fkContID, fkUserFld, Value FROM CUFldValues WHERE fkContID = ?",
                                                {qlonglong(g_lngContactID)});
    double y = 10.74;
    for (; !rs.eof(); rs.moveNext()) {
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

void frmPrintContact::printRelatedSection(CmPrinter& p, const QString& heading,
                                          const QList<QPair<QString, double>>& columns) {
    p.setFontBold(true);
    m_sngLineY += 0.6;
    if (!fits(m_sngLineY)) return;
    p.moveTo(1.4, m_sngLineY);
    p.printLine(heading);
    m_sngLineY += 0.4;
    p.line(kLeft, m_sngLineY, kRight, m_sngLineY);
    m_sngLineY += 0.06;
    p.line(kLeft, m_sngLineY, kRight, m_sngLineY);
    m_sngLineY -= 0.01;
    for (int i = 0; i < columns.size(); ++i) {
        p.moveTo(columns[i].second, m_sngLineY);
        if (i + 1 < columns.size()) p.print(columns[i].first);
        else p.printLine(columns[i].first);
    }
    m_sngLineY += 0.4;
    p.line(kLeft, m_sngLineY, kRight, m_sngLineY);
    p.setFontBold(false);
}

void frmPrintContact::PopulateRelContacts(CmPrinter& p) {
    try {
        dao::Recordset rs = g_dbLocal.openRecordset(
            "SELECT MasterContID, LinkMemo, SubContID, SubContShowName FROM RelateCont WHERE MasterContID = ? "
            "ORDER BY SubContShowName",
            {qlonglong(g_lngContactID)});
        m_sngLineY += 0.1;
        for (; !rs.eof(); rs.moveNext()) {
            if (!rs.isNull("SubContID") && !rs.isNull("SubContShowName") && fits(m_sngLineY)) {
                const long sub = long(rs.toLong("SubContID"));
                p.moveTo(1.4, m_sngLineY);
                p.print(rs.text("SubContShowName"));
                if (!rs.isNull("LinkMemo")) {
                    p.setX(6.47);
                    p.print(rs.text("LinkMemo"));
                }
                p.setX(11.54);
                p.print(GetPhoneNum(sub));
                p.setX(16.61);
                p.printLine(GetEMail(sub));
            }
            m_sngLineY += 0.35;
        }
        rs.close();
    } catch (const std::exception& e) {
        LogCaught("frmPrintContact.PopulateRelContacts", e);
    }
}

void frmPrintContact::PopulateRelProjects(CmPrinter& p) {
    try {
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT fkProjID, fkContID FROM RelateProject WHERE fkContID = ?",
                                                    {qlonglong(g_lngContactID)});
        m_sngLineY += 0.1;
        for (; !rs.eof(); rs.moveNext()) {
            if (!rs.isNull("fkProjID") && fits(m_sngLineY)) GetProjectInfo(p, long(rs.toLong("fkProjID")));
            m_sngLineY += 0.35;
        }
        rs.close();
    } catch (const std::exception& e) {
        LogCaught("frmPrintContact.PopulateRelProjects", e);
    }
}

void frmPrintContact::GetProjectInfo(CmPrinter& p, long projID) {
    try {
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT ProjID, PName, Status FROM Projects WHERE ProjID = ?",
                                                    {qlonglong(projID)});
        if (!rs.eof()) {
            if (!rs.isNull("PName")) {
                p.moveTo(1.4, m_sngLineY);
                p.print(rs.text("PName"));
            }
            p.moveTo(10.3, m_sngLineY);
            p.printLine("* " + rs.text("Status"));
        }
        rs.close();
    } catch (const std::exception& e) {
        LogCaught("frmPrintContact.GetProjectInfo", e);
    }
}
