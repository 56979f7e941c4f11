/*
 * Shows the company details and writes them back to the first row of table Company. The
 * constructor builds the boxes and then loads that row into them; OK checks the two required
 * names, saves and closes the dialog. Loading and saving share one query, so both work on the same
 * columns. A failed save leaves the dialog open, while closing the window by its title bar saves
 * nothing.
 */
#include "shell/frmCompany.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "widgets/columnfit.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"

using namespace modGeneral;

namespace {
// Form_Load and SaveCompany use these column names as literals, so a column renamed or dropped
// here must change in both.
const char* kCompanyQuery = "Select CompName, TradingName, Address, Country, Phone, Fax, Email, Website From Company";

// Twips to pixels.
int tw(int twips) { return twips / 15; }

// The result is HTML, so the label that shows it needs the rich text format.
QString requiredCaption(const QString& caption) {
    return caption + " <span style=\"color:#c00000; font-family:Verdana; font-size:9.75pt; font-weight:bold\">*</span>";
}
}  // namespace

frmCompany::frmCompany(QWidget* parent) : QDialog(parent) {
    setObjectName("frmCompany");
    setWindowTitle("Velkor Contact Manager - Company Name");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint);
    setFixedSize(tw(6975), tw(5385));

    auto* intro = new QLabel("Please enter your company details before proceeding.", this);
    intro->setGeometry(tw(240), tw(180), tw(6500), tw(300));

    const int labelX = tw(240), boxX = tw(2000), boxW = tw(4700), rowH = tw(315);
    int y = tw(600);
    // Places one caption and box at y, then moves y down for the next call, so the order of calls
    // is the order on screen. In pixels: y starts at 40, a row is 21 high with a gap of 6, so the
    // second row is at 67.
    auto addRow = [&](const QString& caption, bool required, QWidget* box, int height, int width) {
        auto* l = new QLabel(required ? requiredCaption(caption) : caption, this);
        l->setTextFormat(Qt::RichText);
        l->setGeometry(labelX, y, boxX - labelX - tw(60), rowH);
        l->setBuddy(box);
        box->setGeometry(boxX, y, width, height);
        y += height + tw(90);
    };
    auto line = [this](const char* name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        columnfit::limit(e, 255);
        return e;
    };
    // Qt's tab order follows creation order, so the boxes are created from top to bottom.
    Text1 = line("Text1");
    Text2 = line("Text2");
    Text3 = new QPlainTextEdit(this);
    Text3->setObjectName("Text3");
    // Otherwise Tab would type a tab character into the address instead of moving on.
    Text3->setTabChangesFocus(true);
    columnfit::limit(Text3, 255);
    Text4 = line("Text4");
    Text5 = line("Text5");
    Text6 = line("Text6");
    Text7 = line("Text7");
    Text8 = line("Text8");

    addRow("Company Name", true, Text1, rowH, boxW);
    addRow("Trading Name", true, Text2, rowH, boxW);
    addRow("Address", false, Text3, tw(900), boxW);
    addRow("Country", false, Text4, rowH, boxW);
    addRow("Phone", false, Text5, rowH, boxW);
    // Kept for the legend, which shares the Fax row: that box is 200 pixels wide and ends at 333,
    // and the legend starts at 346.
    const int faxY = y;
    addRow("Fax", false, Text6, rowH, tw(3000));
    addRow("E-mail", false, Text7, rowH, boxW);
    addRow("Website", false, Text8, rowH, boxW);

    auto* legend = new QLabel(requiredCaption("Required"), this);
    legend->setTextFormat(Qt::RichText);
    legend->setGeometry(boxX + tw(3200), faxY, tw(1500), rowH);

    Command1 = new QPushButton("OK", this);
    Command1->setObjectName("Command1");
    Command1->setGeometry(tw(5400), tw(4800), tw(1335), tw(375));
    connect(Command1, &QPushButton::clicked, this, &frmCompany::Command1_Click);

    RegisterForm(this);
    // Last, since it writes into the boxes created above.
    Form_Load();
}

frmCompany::~frmCompany() = default;

// Returns nothing, so a caller cannot tell from it whether the details were saved or the dialog
// was just closed.
void frmCompany::showModal() {
    RefuseModalWaitInsideWork("the company details");
    frmCompany dlg;
    ExecModal(dlg);
}

void frmCompany::Form_Load() {
    try {
        dao::Recordset rs = g_dbLocal.openRecordset(kCompanyQuery);
        if (!rs.eof()) {
            // A null column leaves its box empty. The box type is tested at compile time because
            // QPlainTextEdit has setPlainText and no setText.
            const auto fill = [&rs](const char* column, auto* box) {
                if (!rs.isNull(column)) {
                    if constexpr (std::is_same_v<std::remove_pointer_t<decltype(box)>, QPlainTextEdit>)
                        box->setPlainText(rs.text(column));
                    else
                        box->setText(rs.text(column));
                }
            };
            fill("CompName", Text1);
            fill("TradingName", Text2);
            fill("Address", Text3);
            fill("Country", Text4);
            fill("Phone", Text5);
            fill("Fax", Text6);
            fill("Email", Text7);
            fill("Website", Text8);
        }
        rs.close();
    } catch (const std::exception& e) {
        LogErrors("frmCompany.Form_Load", ErrNumber(e), ErrDescription(e));
        // The error is shown but not passed on, so the dialog still opens, with whatever was
        // filled in before the failure.
        ShowError(ErrNumber(e), ErrDescription(e));
    }
}

void frmCompany::Command1_Click() {
    if (Text1->text().isEmpty() || Text2->text().isEmpty()) {
        MsgBox("Please enter your company name and trading name.", vbOKOnly, "Company Details");
        return;
    }
    try {
        SaveCompany();
    } catch (const std::exception& e) {
        // Keep the dialog open with what was typed: nothing is lost.
        LogErrors("frmCompany.SaveCompany", ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
        return;
    }
    accept();
}

// Does not check the required names itself; Command1_Click does that first. Errors go to the
// caller, which keeps the dialog open.
void frmCompany::SaveCompany() {
    dao::Recordset rs = g_dbLocal.openRecordset(kCompanyQuery);
    // An empty table gets its first row; otherwise the first row is changed, so saving again adds
    // no second company.
    if (rs.eof()) {
        rs.addNew();
    } else {
        rs.moveFirst();
        rs.edit();
    }
    rs.set("CompName", Text1->text());
    rs.set("TradingName", Text2->text());
    // An empty optional box writes nothing to its column.
    const auto setIfText = [&rs](const char* column, const QString& text) {
        if (!text.isEmpty()) rs.set(column, text);
    };
    setIfText("Address", Text3->toPlainText());
    setIfText("Country", Text4->text());
    setIfText("Phone", Text5->text());
    setIfText("Fax", Text6->text());
    setIfText("Email", Text7->text());
    setIfText("Website", Text8->text());
    rs.update();
    rs.close();
}
