/*
 * Builds the report dialog for one project and draws its sheet from top to bottom. The profile
 * rows take their texts from the caller's function or, without one, from StoredBoxText, while user
 * fields and related contacts are read from the database at printing. Each lower section starts
 * from where the printer stopped, and m_sngLineY carries that position into the contact rows.
 */
#include "projects/frmPrintProject.h"
#include "projects/modProjects.h"

#include <QApplication>
#include <algorithm>
#include <QPointer>

#include "widgets/cmprinter.h"
#include "widgets/lookups.h"
#include "foundation/modGeneral.h"
#include "widgets/printsheet.h"
#include "foundation/seams.h"
#include "foundation/vbformat.h"
#include "widgets/winutil.h"
#include "projects/frmProjEntry.h"
#include "screens/screens.h"

using namespace modGeneral;

namespace {
QPointer<frmPrintProject> g_instance;

}  // namespace

// Each caption is paired with the record window's box index, so one index serves both the window's
// own texts and StoredBoxText. The order here is the printed order.
const frmPrintProject::ProfileRow frmPrintProject::kProfileRows[7] = {
    {"Name", frmProjEntry::Name},         {"Status", frmProjEntry::Status},
    {"Setting", frmProjEntry::Setting},   {"Project Type", frmProjEntry::PrjType},
    {"Start Date", frmProjEntry::StartDate}, {"End Date", frmProjEntry::EndDate},
    {"Budget", frmProjEntry::Budget}};

frmPrintProject::frmPrintProject(long key, QWidget* parent, BoxTextFn boxText)
    : ReportDialog(parent, "frmPrintProject", "Print Project Report", 4665, 2670, std::move(boxText),
                   [key](int index) { return StoredBoxText(key, index); }),
      m_lngProjectID(key) {
    // Set in the constructor, so instance() also finds a dialog that was made without ShowDialog.
    g_instance = this;

    lblBanner[0] = banner(" Create and Print Project Report For -");
    place(lblBanner[0], 75, 75, 4515, 240);
    Label1 = new QLabel("Report Title:", this);
    // The label as wide as its text needs with this platform's fonts; the box keeps its right edge.
    const int labelWidth = std::max(915, 15 * (Label1->fontMetrics().horizontalAdvance(Label1->text()) + 4));
    place(Label1, 75, 450, labelWidth, 240);
    txtTitle = new QLineEdit(this);
    txtTitle->setObjectName("txtTitle");
    // With the smallest label, 75 + 915 + 60 = 1050, and the box is 3540 wide. A label of 1200
    // moves the left edge to 1335 and narrows the box to 3255; the right edge stays at 4590.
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
    addButtons(2175);
    addProgressPanel(803, true);

    loadTitle(frmProjEntry::Name);
}

frmPrintProject::~frmPrintProject() {
    // Only its own registration is cleared: a newer dialog that has taken the pointer keeps it.
    if (g_instance == this) g_instance = nullptr;
}

frmPrintProject* frmPrintProject::instance() { return g_instance.data(); }

frmPrintProject* frmPrintProject::ShowDialog(long key, BoxTextFn boxText) {
    return showFor<frmPrintProject, frmProjEntry>(g_instance, key, std::move(boxText));
}

QString frmPrintProject::StoredBoxText(long key, int index) {
    try {
        const std::optional<modProjects::Project> p = modProjects::Load(g_dbLocal, key);
        QString v;
        // A project that is not found and an index without a case both give an empty text, as does
        // a failed read, which is logged without a message box.
        if (p) {
            switch (index) {
            case frmProjEntry::Name: v = p->name; break;
            case frmProjEntry::Status: v = p->status; break;
            case frmProjEntry::PrjType: v = p->type; break;
            case frmProjEntry::StartDate: v = vb::Format(p->start, "dd mmm yyyy"); break;
            case frmProjEntry::EndDate: v = vb::Format(p->end, "dd mmm yyyy"); break;
            case frmProjEntry::Budget: v = p->budget; break;
            case frmProjEntry::Setting: v = p->setting; break;
            default: break;
            }
        }
        return v;
    } catch (const std::exception& e) {
        ReportError("frmPrintProject.StoredBoxText", e, LogOnly());
        return QString();
    }
}

void frmPrintProject::PrintProjectReport() {
    printSheet("Project Profile Report", "dd mmm yyyy", [this](CmPrinter& p) {
        printProfile(p, " Project Name Profile", printsheet::kRight, kProfileRows, 7);

        // User fields.
        p.setFont(printsheet::kFont, 8, true);
        printsheet::sectionHeading(p, 1.4, 6.79, " User Defined Project Fields");
        prbPrint->setValue(60);
        printsheet::columnHeadings(p, 7.24, {{1.3, "User Field Description"}, {10.3, "Field Value"}});
        prbPrint->setValue(70);
        p.setFontBold(false);
        PrintProjectUserFields(p);

        // Related contacts, below where the user fields ended.
        const double y0 = p.y();
        p.setFontBold(true);
        // The test is for the first contact row, not the heading: rows start at y0 + 1.45 and
        // PopulateRelContacts adds 0.1. With y0 at 10 the heading stands at 10.6, the column
        // captions at 11.05 and the first row at 11.55. When that row does not fit, the whole
        // section is left out, so no heading stands without a row's space below it.
        if (Check1[1]->isChecked() && printsheet::fits(y0 + 1.55)) {
            printsheet::sectionHeading(p, 1.3, y0 + 0.6, " All Related Contacts");
            prbPrint->setValue(80);
            printsheet::columnHeadings(p, y0 + 1.05, {{1.3, "Contact"}, {4.4, "Phone"}, {7.4, "E-Mail"}});
            p.setFontBold(false);
            // PopulateRelContacts takes its starting line from this member, so it has to be set
            // before the call.
            m_sngLineY = y0 + 1.45;
            PopulateRelContacts(p);
        }
    });
}

void frmPrintProject::PrintProjectUserFields(CmPrinter& p) {
    QVector<printsheet::FieldRow> rows;
    for (const modProjects::FieldValue& v :
         modProjects::FieldValues(g_dbLocal, m_lngProjectID, modProjects::FieldOrder::AsStored))
        rows.append({v.named, v.field, v.value});
    // The rows begin half a unit below their column captions at 7.24.
    printsheet::userFieldRows(p, rows, 7.74);
}

void frmPrintProject::PopulateRelContacts(CmPrinter& p) {
    try {
        const QVector<modProjects::RelatedContact> related = modProjects::RelatedContacts(g_dbLocal, m_lngProjectID);
        m_sngLineY += 0.1;
        for (const modProjects::RelatedContact& r : related) {
            // A row with contact 0 prints nothing but still takes up its line. Once the position
            // is past the end of the sheet, the remaining contacts are passed over, as there is no
            // second page.
            if (r.contact != 0 && printsheet::fits(m_sngLineY))
                printsheet::cells(p, m_sngLineY,
                                  {{1.4, r.shownName}, {4.4, GetPhoneNum(r.contact)}, {7.4, GetEMail(r.contact)}});
            m_sngLineY += printsheet::kRowStep;
        }
    } catch (const std::exception& e) {
        // The error goes no further than this, so the drawing step ends normally with the rows
        // drawn so far.
        ReportError("frmPrintProject.PopulateRelContacts", e, LogOnly());
    }
}
