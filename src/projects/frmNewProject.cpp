#include "projects/frmNewProject.h"
#include "widgets/modListLayout.h"

#include <QCloseEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <optional>

#include "contacts/lists/modContactLists.h"
#include "widgets/twips.h"
#include "widgets/columnfit.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "foundation/unsavedtyping.h"
#include "widgets/winutil.h"
#include "projects/modProjects.h"
#include "screens/screens.h"

using namespace modGeneral;
using namespace modContactLists;
using namespace modListLayout;

namespace {
QPointer<frmNewProject> g_instance;
}  // namespace

frmNewProject* frmNewProject::instance() { return LiveDialog(g_instance); }

frmNewProject* frmNewProject::Open() {
    frmNewProject* d = LiveDialogOrNew(g_instance, [] { return new frmNewProject(MainWidget()); });
    ShowCentred(d);
    d->Text1->setFocus();
    return d;
}

frmNewProject::frmNewProject(QWidget* parent) : QDialog(parent) {
    setObjectName("frmNewProject");
    SetupDialog(this, "Set Up New Project");
    QFont f("Tahoma");
    f.setPointSizeF(8.25);
    setFont(f);
    setFixedSize(twips::px(5595), twips::px(1215));

    auto* label = new QLabel("Project:", this);
    label->setObjectName("Label1");
    twips::place(label, 75, 225, 675, 285);
    Text1 = new QLineEdit(this);
    Text1->setObjectName("Text1");
    columnfit::limit(Text1, 255);
    HighLightOnFocus(Text1);
    twips::place(Text1, 750, 225, 3390, 285);
    auto* example = new QLabel("Example : Customer Audit", this);
    example->setObjectName("Label2_2");
    QFont small("Small Fonts");
    small.setPointSizeF(6.75);
    example->setFont(small);
    QPalette ep = example->palette();
    ep.setColor(QPalette::WindowText, QColor(VbColor(0x00000080)));
    example->setPalette(ep);
    twips::place(example, 1575, 570, 2565, 240);

    const char* captions[2] = {"&OK", "&Cancel"};
    for (int i = 0; i < 2; ++i) {
        cmdOpts[i] = new QPushButton(captions[i], this);
        cmdOpts[i]->setObjectName(QString("cmdOpts%1").arg(i));
        twips::place(cmdOpts[i], 4275, i == 0 ? 150 : 675, 1215, 390);
        connect(cmdOpts[i], &QPushButton::clicked, this, [this, i] { cmdOpts_Click(i); });
    }
    cmdOpts[0]->setDefault(true);
    Form_Load();
    // Another command closing the windows: the typed name is stored as a project, without
    // opening it (the command goes on to its own screen).
    unsavedtyping::watch(this, "project", [this] {
        if (!ValidateEntry() || !PostEntry()) return false;
        close();
        return true;
    });
}

void frmNewProject::Form_Load() {
    try {
        modAPI::FlatBorder(Text1);
        GetNewProjID();
    } catch (const std::exception& e) {
        ReportError("frmNewProject.Form_Load", e, Details());
    }
}

void frmNewProject::GetNewProjID() {
    try {
        m_lngNewProjID = modProjects::NextProjectID();
    } catch (const std::exception& e) {
        ReportError("frmNewProject.GetNewProjID", e, LogOnly());
    }
}

void frmNewProject::cmdOpts_Click(int index) {
    try {
        if (index == 1) {
            close();
            return;
        }
        if (!ValidateEntry()) return;
        // Until the project record is part of the program the screen stays as it is.
        const bool opens = screens::hasKeyedOpener(screens::kProjectRecord);
        // The new project's record closes every window: typing in another is offered for
        // saving before the project is stored, and Cancel keeps this dialog too.
        std::optional<unsavedtyping::Asked> asked;
        if (opens && !asked.emplace(this)) return;
        if (!PostEntry()) return;
        const long key = m_lngNewProjID;
        hide();
        if (opens) {
            unsavedtyping::closeAsked();
            (void)screens::openWithKey(screens::kProjectRecord, key);
        }
        if (!m_blnUnloaded) close();
    } catch (const std::exception& e) {
        ReportError("frmNewProject.cmdOpt_Click", e, Apology("An un-known error occurred!"));
    }
}

bool frmNewProject::ValidateEntry() {
    if (!Text1->text().isEmpty()) return true;  // blanks are a name too
    MsgBox("You must enter a new project name.", vbInformation | vbOKOnly, "Validate : Project Name");
    Text1->setFocus();
    return false;
}

// The key taken at load is used unless it cannot be: when reading it failed, or
// another project has been given it meanwhile, the next key is taken now.
bool frmNewProject::PostEntry() {
    try {
        m_lngNewProjID = modProjects::AddProject(g_dbLocal, m_lngNewProjID, Text1->text());
        return true;
    } catch (const std::exception& e) {
        ReportError("frmNewProject.PostEntry", e, Apology("An un-known error occurred while Posting the information!"));
        return false;
    }
}

void frmNewProject::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);  // not QDialog's, which would run reject()
    m_blnUnloaded = true;
}
