/*
 * Draws a contact's sheet at fixed positions and runs the small dialog that starts it.
 * PrintContactReport hands the base dialog one drawing routine, which puts the profile rows, four
 * address boxes and the user fields at set heights and lets the optional related sections flow
 * below them. That flow is carried by m_sngLineY: it is taken from the printer after the user
 * fields and moved on by each related section, so the order of the calls decides what lands where.
 * Profile text comes through a box reader, with StoredBoxText as the database fallback, while the
 * other sections query g_dbLocal by m_lngContactID.
 */
#include "contacts/record/frmPrintContact.h"

#include <QApplication>
#include <QGroupBox>
#include <QPointer>

#include "contacts/record/frmContEntry.h"
#include "widgets/cmprinter.h"
#include "widgets/lookups.h"
#include "foundation/modGeneral.h"
#include "widgets/printsheet.h"
#include "foundation/seams.h"
#include "foundation/vbformat.h"
#include "widgets/winutil.h"
#include "screens/screens.h"

using namespace modGeneral;

namespace {
// Empties itself when the dialog is deleted, so instance() then returns null and not a dangling
// pointer.
QPointer<frmPrintContact> g_instance;

}  // namespace

// The number is a box index, not a print position: Setting prints third but is box 17. Boxes 5 to
// 8, the addresses, are absent because PrintContactAddresses draws them from their own table.
const frmPrintContact::ProfileRow frmPrintContact::kProfileRows[13] = {
    {"Name", 0},          {"Shown As", 1},      {"Setting", 17},        {"Company", 3},     {"Job Title", 4},
    {"Home Phone", 9},    {"Work Phone", 10},   {"Mobile Phone", 11},   {"Other Phone", 12}, {"Fax Phone", 13},
    {"Personal E-Mail", 14}, {"Work E-Mail", 15}, {"Other E-Mail", 16}};

// The fallback reader captures key by value because the base class is constructed before
// m_lngContactID is set.
frmPrintContact::frmPrintContact(long key, QWidget* parent, BoxTextFn boxText)
    : ReportDialog(parent, "frmPrintContact", "Print Contact Report", 4665, 3045, std::move(boxText),
                   [key](int index) { return StoredBoxText(key, index); }),
      m_lngContactID(key) {
    g_instance = this;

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
    // Ticked and locked: PrintContactReport does not read this box and draws the profile on every
    // run.
    Check1[0]->setChecked(true);
    Check1[0]->setEnabled(false);
    addButtons(2550);
    addProgressPanel(990, false);

    loadTitle(0);
}

frmPrintContact::~frmPrintContact() {
    // Clears the pointer only while it still names this dialog, so one created later keeps its
    // registration.
    if (g_instance == this) g_instance = nullptr;
}

frmPrintContact* frmPrintContact::instance() { return g_instance.data(); }

frmPrintContact* frmPrintContact::ShowDialog(long key, BoxTextFn boxText) {
    return showFor<frmPrintContact, frmContEntry>(g_instance, key, std::move(boxText));
}

// An index without a case, a missing row and a database error all give the same empty string, so a
// caller cannot tell them apart. The index is a box index as in kProfileRows: 11, for example,
// looks in CPhone for this contact's Mobile row.
QString frmPrintContact::StoredBoxText(long key, int index) {
    try {
        const qlonglong id = key;
        auto first = [id](const QString& sql, const QString& kind, const QString& column) {
            // Only the first row of the kind is used; further ones are ignored.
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

void frmPrintContact::PrintContactReport() {
    printSheet("Contact Profile Report", "dd mmm yy", [this](CmPrinter& p) {
        printProfile(p, " Name Profile", 10.6, kProfileRows, 13);

        // Address boxes.
        const char* kinds[4] = {"Home", "Work", "Bill To", "Ship To"};
        // Each box is 1.44 high and starts where the one before it ends: Bill To, i = 2, runs from
        // 6.03 to 7.47, and the last ends at 8.91, the foot of the dividing line below.
        // PrintContactAddresses repeats these four tops, so both places must change together.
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
        p.setFont(printsheet::kFont, 8, true);
        printsheet::sectionHeading(p, 1.4, 9.79, " User Defined Contact Fields");
        printsheet::columnHeadings(p, 10.24, {{1.4, "User Field Description"}, {10.3, "Field Value"}});
        prbPrint->setValue(70);
        p.setFontBold(false);
        PrintContactUserFields(p);

        // Has to follow the user fields, since the printer's position after them is where the
        // optional sections start. An unticked section adds nothing, so the projects move up when
        // the contacts are left out.
        m_sngLineY = p.y();
        p.setFontBold(true);
        if (Check1[1]->isChecked()) {
            printRelatedSection(p, " All Related Contacts", {{1.4, "Name"}, {6.47, "Memo"}, {11.54, "Phone"}, {16.61, "E-Mail"}});
            PopulateRelContacts(p);
        }
        prbPrint->setValue(80);
        if (Check1[2]->isChecked()) {
            printRelatedSection(p, " All Related Projects", {{1.4, "Project Name"}, {10.3, "Project Status"}});
            PopulateRelProjects(p);
        }
    });
}

void frmPrintContact::PrintContactAddresses(CmPrinter& p) {
    dao::Recordset rs = g_dbLocal.openRecordset(
        "SELECT fkContID, fkLookup, Street, City, State, Zip, Country FROM CAddress WHERE fkContID = ?",
        {qlonglong(m_lngContactID)});
    // The box captions are already on the sheet, so a kind without a row leaves its box blank.
    // Kinds are compared exactly, and a row of another kind is passed over.
    for (; !rs.eof(); rs.moveNext()) {
        const QString kind = rs.text("fkLookup");
        double t;
        if (kind == "Home") t = 3.15;
        else if (kind == "Work") t = 4.59;
        else if (kind == "Bill To") t = 6.03;
        else if (kind == "Ship To") t = 7.47;
        else continue;
        // Street, city line and country start 0.48 apart, which spreads the three over a box 1.44
        // high.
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
                                                {qlonglong(m_lngContactID)});
    printsheet::userFieldRows(p, rs, 10.74);
    rs.close();
}

// Moves m_sngLineY from the end of the last block to just above the first row. From 20.0 the
// heading goes to 20.6, the column captions to 21.05 and m_sngLineY ends at 21.45; the Populate
// method then adds 0.1. If the heading does not fit, only the 0.6 is added, and the rows that
// follow make the same test for themselves.
void frmPrintContact::printRelatedSection(CmPrinter& p, const QString& heading, const QList<printsheet::Cell>& columns) {
    p.setFontBold(true);
    m_sngLineY += 0.6;
    if (!printsheet::fits(m_sngLineY)) return;
    printsheet::sectionHeading(p, 1.4, m_sngLineY, heading);
    printsheet::columnHeadings(p, m_sngLineY + 0.45, columns);
    m_sngLineY += 0.85;
    p.setFontBold(false);
}

// Errors stop here, so a failed query costs this section only and the projects can still be
// printed from wherever m_sngLineY had got to.
void frmPrintContact::PopulateRelContacts(CmPrinter& p) {
    try {
        dao::Recordset rs = g_dbLocal.openRecordset(
            "SELECT MasterContID, LinkMemo, SubContID, SubContShowName FROM RelateCont WHERE MasterContID = ? "
            "ORDER BY SubContShowName",
            {qlonglong(m_lngContactID)});
        m_sngLineY += 0.1;
        for (; !rs.eof(); rs.moveNext()) {
            // A row with a null id or name is not printed but still takes its step below, which
            // leaves a blank line.
            if (!rs.isNull("SubContID") && !rs.isNull("SubContShowName") && printsheet::fits(m_sngLineY)) {
                const long sub = long(rs.toLong("SubContID"));
                QList<printsheet::Cell> row{{1.4, rs.text("SubContShowName")}};
                // Each cell carries its own left position, so leaving out a null memo does not
                // shift the phone and e-mail columns.
                if (!rs.isNull("LinkMemo")) row.append({6.47, rs.text("LinkMemo")});
                row.append({11.54, GetPhoneNum(sub)});
                row.append({16.61, GetEMail(sub)});
                printsheet::cells(p, m_sngLineY, row);
            }
            m_sngLineY += printsheet::kRowStep;
        }
        rs.close();
    } catch (const std::exception& e) {
        LogCaught("frmPrintContact.PopulateRelContacts", e);
    }
}

void frmPrintContact::PopulateRelProjects(CmPrinter& p) {
    try {
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT fkProjID, fkContID FROM RelateProject WHERE fkContID = ?",
                                                    {qlonglong(m_lngContactID)});
        m_sngLineY += 0.1;
        for (; !rs.eof(); rs.moveNext()) {
            // GetProjectInfo draws at m_sngLineY without changing it; the step belongs to this
            // loop and is taken even when nothing was drawn.
            if (!rs.isNull("fkProjID") && printsheet::fits(m_sngLineY)) GetProjectInfo(p, long(rs.toLong("fkProjID")));
            m_sngLineY += printsheet::kRowStep;
        }
        rs.close();
    } catch (const std::exception& e) {
        LogCaught("frmPrintContact.PopulateRelProjects", e);
    }
}

// Catches its own errors, so one project that cannot be read leaves its line incomplete while the
// caller's loop goes on to the next.
void frmPrintContact::GetProjectInfo(CmPrinter& p, long projID) {
    try {
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT ProjID, PName, Status FROM Projects WHERE ProjID = ?",
                                                    {qlonglong(projID)});
        if (!rs.eof()) {
            // A null name leaves the left column blank, but the status is still printed.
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
