#include "projects/frmSwtProject.h"
#include "widgets/modListLayout.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

#include "contacts/lists/modContactLists.h"
#include "widgets/twips.h"
#include "foundation/modGeneral.h"
#include "foundation/unsavedtyping.h"
#include "widgets/winutil.h"
#include "projects/frmProjEntry.h"
#include "projects/projectscreens.h"
#include "screens/screens.h"

using namespace modGeneral;
using namespace modContactLists;
using namespace modListLayout;

namespace {
QPointer<frmSwtProject> g_instance;
}  // namespace

frmSwtProject* frmSwtProject::instance() { return LiveDialog(g_instance); }

frmSwtProject* frmSwtProject::Open(long projectId) {
    frmSwtProject* d = LiveDialogOrNew(g_instance, [] { return new frmSwtProject(MainWidget()); });
    d->m_lngProjectID = projectId;
    ShowCentred(d);
    return d;
}

frmSwtProject::frmSwtProject(QWidget* parent) : QDialog(parent) {
    setObjectName("frmSwtProject");
    SetupDialog(this, "Load New Project");
    setWindowFlag(Qt::Tool);
    QFont f("Tahoma");
    f.setPointSizeF(8.25);
    setFont(f);
    setFixedSize(twips::px(4230), twips::px(990));
    Label1 = ShadedBanner(this, "Would you like to load this project information?", kBannerBand);
    Label1->setObjectName("Label1");
    // As wide as the dialog allows: the platform's bold font is wider than the original's.
    twips::place(Label1, 75, 75, 4080, 240);
    const char* captions[2] = {"&OK", "&Cancel"};
    for (int i = 0; i < 2; ++i) {
        cmdOpts[i] = new QPushButton(captions[i], this);
        cmdOpts[i]->setObjectName(QString("cmdOpts%1").arg(i));
        twips::place(cmdOpts[i], i == 0 ? 750 : 2175, 450, 1215, 390);
        connect(cmdOpts[i], &QPushButton::clicked, this, [this, i] { cmdOpts_Click(i); });
    }
    cmdOpts[0]->setDefault(true);
    m_blnLoadProject = false;
}

void frmSwtProject::cmdOpts_Click(int index) {
    m_blnLoadProject = index == 0;
    close();
}

// Form_Unload: OK closes every window (the record shown too) and opens the picked project.
void frmSwtProject::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);  // not QDialog's, which would run reject()
    m_blnUnloaded = true;
    if (!m_blnLoadProject) return;
    m_blnLoadProject = false;
    try {
        const long id = m_lngProjectID;
        // The record shown stays when the picked project cannot be read, and its switcher
        // names it again; one another program deleted leaves the switcher's list.
        bool gone = false;
        if (!modProjects::ProjectReadable(id, "frmSwtProject.Form_Unload", &gone)) {
            if (frmProjEntry* record = frmProjEntry::instance()) {
                if (gone) record->LoadProjectCombo();
                record->ShowOwnNameInSwitcher();
            }
            return;
        }
        if (!unsavedtyping::closeAll()) return;
        (void)screens::openWithKey(screens::kProjectRecord, id);
    } catch (const std::exception& ex) {
        ReportError("frmSwtProject.Form_Unload", ex, LogOnly());
    }
}
