/*
 * Asks whether to switch to another record and, after OK, opens it as the prompt closes. Open
 * shows the prompt, or hands an open one the latest key. Buttons and reject meet in cmdOpts_Click,
 * which only notes the answer and closes the window; closeEvent then checks the record, closes the
 * other windows and loads, each step depending on the one before. A Side supplies the texts and
 * functions that differ between contacts and consultants.
 */
#include "contacts/lists/frmSwtContactLoad.h"
#include "widgets/modListLayout.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "contacts/lists/modContactLists.h"
#include "contacts/lists/modRecordWindow.h"
#include "contacts/record/frmContEntry.h"
#include "foundation/modGeneral.h"
#include "foundation/unsavedtyping.h"
#include "widgets/twips.h"
#include "widgets/winutil.h"
#include "screens/screens.h"

using namespace modGeneral;
using namespace modContactLists;
using namespace modListLayout;

namespace {
QPointer<frmSwtContactLoad> g_instance;
}

// The lambdas capture nothing, because Side holds plain function pointers.
const frmSwtContactLoad::Side frmSwtContactLoad::kContactSide{
    "frmSwtContactLoad", "Load New Contact", "Would you like to load this contact information?", [](long key) {
        modRecordWindow::OpenContactRecord(key);
    }, [](long key) { return frmContEntry::ReadBeforeOpening(key); }};
const frmSwtContactLoad::Side frmSwtContactLoad::kConsultantSide{
    "frmSwtConsultantLoad", "Load New Consultant", "Would you like to load this consultant information?",
    [](long key) {
        (void)screens::openWithKey(screens::kConsultantRecord, key);
    }, [](long key) { return screens::recordReadable(screens::kConsultantRecord, key); }};

frmSwtContactLoad* frmSwtContactLoad::instance() { return LiveDialog(g_instance); }

frmSwtContactLoad* frmSwtContactLoad::Open(long contactId) { return Open(kContactSide, contactId); }

frmSwtContactLoad* frmSwtContactLoad::Open(const Side& side, long key) {
    frmSwtContactLoad* d = LiveDialogOrNew(g_instance, [&] { return new frmSwtContactLoad(side, MainWidget()); });
    d->m_lngContactID = key;
    d->show();
    d->raise();
    d->activateWindow();
    return d;
}

// The side is kept by reference and must outlive the dialog, as the two static sides do.
frmSwtContactLoad::frmSwtContactLoad(const Side& side, QWidget* parent) : QDialog(parent), m_side(side) {
    setObjectName(side.name);
    SetupDialog(this, side.caption);
    setWindowFlag(Qt::Tool);
    // Gives 271 by 53 pixels.
    resize(4065 / 15, 795 / 15);
    auto* vl = new QVBoxLayout(this);
    vl->setContentsMargins(0, 0, 4, 4);
    QLabel* lbl = ShadedBanner(this, side.question, kBannerBand);
    lbl->setObjectName("Label1");
    QFont f("Tahoma", 8);
    f.setBold(true);
    lbl->setFont(f);
    // The question starts a little in from the window's edge, not on it.
    lbl->setIndent(twips::px(90));
    vl->addWidget(lbl);
    vl->addLayout(NewOkCancelRow(this, cmdOpts, [this](int i) { cmdOpts_Click(i); }));
    m_blnLoadContact = false;
}

void frmSwtContactLoad::cmdOpts_Click(int index) {
    // Set before close(), which runs closeEvent at once. Any index but 0 declines, including the 1
    // that reject passes.
    m_blnLoadContact = index == 0;
    close();
}

// Form_Unload: OK closes every window and opens the picked contact.
void frmSwtContactLoad::closeEvent(QCloseEvent* e) {
    QWidget::closeEvent(e);  // not QDialog's, which would run reject()
    m_blnUnloaded = true;
    if (!m_blnLoadContact) return;
    // Cleared before the work starts, so a further close event returns at the test above instead
    // of loading twice.
    m_blnLoadContact = false;
    try {
        // Copied while the window surely exists: the load and its log entry, which follow
        // closeAll, use these and not the members.
        const long id = m_lngContactID;
        const auto load = m_side.load;
        const QString source = QString(m_side.name) + ".Form_Unload";
        if (m_side.readable && !m_side.readable(id)) return;
        if (!unsavedtyping::closeAll()) return;
        try {
            load(id);
        } catch (const std::exception& ex) {
            LogErrors(source, ErrNumber(ex), ErrDescription(ex));
        }
    } catch (const std::exception& ex) {
        LogErrors(QString(m_side.name) + ".Form_Unload", ErrNumber(ex), ErrDescription(ex));
    }
}
