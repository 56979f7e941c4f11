/*
 * Builds the dialog that offers the projects by name and relates the picked one to a contact. Open
 * stores the opener's two callbacks, lets Form_Load fill the list, and shows the dialog only if
 * that succeeded. The base class drives the picking and posting with the statements and messages
 * in kSide, and gets the keys and the contact's name from relation().
 */
#include "projects/frmSetRelProject.h"

#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include "widgets/modListLayout.h"
#include "widgets/twips.h"
#include "widgets/lookups.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "widgets/winutil.h"
#include "screens/screens.h"

using namespace modGeneral;

namespace {
QPointer<frmSetRelProject> g_instance;


// Every project, whatever its visibility; one without a name is not offered.
const clsRelatePick::Side kSide = {
    "frmSetRelProject",
    "SELECT ProjID, PName FROM Projects ORDER BY PName",
    "ProjID",
    "PName",
    "There are no Projects entered to select.",
    "You must select a Project from the list.",
    "An un-known error occurred while selecting a Project Name!",
    "An un-known error occurred while Posting this record!",
    "\n"};
}  // namespace

frmSetRelProject::frmSetRelProject(QWidget* parent) : clsRelatePick(kSide, m_lngChosenProjID, parent, {}) {
    setObjectName("frmSetRelProject");
    modListLayout::SetupDialog(this, "Add Related Project");
    const QFont bold = modListLayout::UseDialogFont(this);
    setFixedSize(twips::px(3945), twips::px(4695));
    auto* head = ShadedBanner(this, "All default Projects listed", kBannerBand);
    head->setObjectName("Label1");
    twips::place(head, 75, 75, 3765, 240);
    lstProject = new QListWidget(this);
    lstProject->setObjectName("lstProject");
    lstProject->setFont(bold);
    twips::place(lstProject, 75, 375, 3765, 3375);
    modListLayout::EtchedRule(this, 75, 3885, 3825);
    const char* captions[2] = {"&OK", "&Cancel"};
    // Index 0 is OK and index 1 is Cancel, the number reject() passes on. OK ends at 1200 + 1215 =
    // 2415 twips, 210 before Cancel starts.
    for (int i = 0; i < 2; ++i) {
        cmdOpts[i] = new QPushButton(captions[i], this);
        cmdOpts[i]->setObjectName(QString("cmdOpts%1").arg(i));
        twips::place(cmdOpts[i], i == 0 ? 1200 : 2625, 4125, 1215, 390);
    }
    attach(lstProject);
}

frmSetRelProject* frmSetRelProject::instance() {
    // An unloaded dialog can exist a little longer; the flag makes it count as closed, so Open
    // builds a new one.
    return g_instance && !g_instance->m_blnUnloaded ? g_instance.data() : nullptr;
}

frmSetRelProject* frmSetRelProject::Open(long contactKey, std::function<QString()> shownName,
                                         std::function<void()> reloadOpener) {
    if (frmSetRelProject* open = instance()) {
        modListLayout::ShowCentred(open);
        return open;
    }
    auto* dlg = new frmSetRelProject(modListLayout::MainWidget());
    dlg->m_shownName = std::move(shownName);
    dlg->m_reloadOpener = std::move(reloadOpener);
    dlg->Form_Load([dlg, contactKey] { dlg->m_lngContactID = contactKey; });
    if (!dlg->m_blnLoaded) {
        dlg->m_blnCancelled = true;  // nothing was offered: nothing to reload
        dlg->close();
        return nullptr;
    }
    // Registered only after a successful load, so instance() does not return a dialog that had
    // nothing to offer.
    g_instance = dlg;
    modListLayout::ShowCentred(dlg);
    return dlg;
}

clsRelatePick::Relation frmSetRelProject::relation(const QString&) const {
    // The name is fetched when the relation is built, so it is the one the opener gives then;
    // without a callback it is empty.
    return {m_lngChosenProjID, m_lngContactID, m_shownName ? m_shownName() : QString()};
}
