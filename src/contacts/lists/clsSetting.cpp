/*
 * Lets the user pick one of three visibility values and hands the write to the subclass's
 * PostEntry. A click on an option puts its value in m_strSetting; OK calls PostEntry and closes
 * the dialog only when that succeeds. closeEvent then reloads the opener if ReloadsOpener says so
 * and Cancel was not used, and sets m_blnUnloaded last.
 */
#include "contacts/lists/clsSetting.h"
#include "widgets/modListLayout.h"

#include <QCloseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "contacts/lists/modContactLists.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "foundation/unsavedtyping.h"

using namespace modGeneral;
using namespace modContactLists;
using namespace modListLayout;

namespace {
// Indexed like optSet and its captions, so the three must keep one order: 0 is Hidden, 1 Default,
// 2 Private.
const char* kValues[3] = {"Hidden", "Default", "Private"};
}

clsSetting::clsSetting(const Texts& texts, RecordWindow* opener, QWidget* parent)
    : QDialog(parent), m_opener(opener), m_texts(texts) {
    setObjectName(texts.objectName);
    SetupDialog(this, texts.caption);
    auto* vl = new QVBoxLayout(this);
    vl->addWidget(NewDialogBanner(this, " Select the desired show/hide setting"));
    const char* captions[3] = {"Hide in the drop-down Name Lists", "Show as Favorite (Default)", "Mark as Private"};
    for (int i = 0; i < 3; ++i) {
        optSet[i] = new QRadioButton(captions[i], this);
        optSet[i]->setObjectName(QString("optSet_%1").arg(i));
        vl->addWidget(optSet[i]);
        connect(optSet[i], &QRadioButton::clicked, this, [this, i]() { optSet_Click(i); });
    }
    // setChecked() does not emit clicked, so optSet_Click does not run; Form_Load sets
    // m_strSetting to the matching "Default".
    optSet[1]->setChecked(true);
    // The ticked option has the focus, so the arrow keys move the choice from there.
    optSet[1]->setFocus();
    vl->addWidget(NewEtchedLine(this));
    vl->addLayout(NewOkCancelRow(this, cmdOpts, [this](int i) { cmdOpts_Click(i); }));
    Form_Load();
    // The callback tells OK's outcome by m_blnUnloaded: a failed PostEntry leaves the dialog open
    // and the flag false.
    unsavedtyping::watch(this, "setting", [this] {
        cmdOpts_Click(0);
        return m_blnUnloaded;
    });
}

QString clsSetting::source(const char* procedure) const { return QString(m_texts.objectName) + "." + procedure; }

// The dialog never reads the record's present setting: it opens on "Default".
void clsSetting::Form_Load() {
    try {
        m_strSetting = "Default";
        m_blnCancelled = false;
    } catch (const std::exception& e) {
        LogErrors(source("Form_Load"), ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
    }
}

void clsSetting::optSet_Click(int index) {
    if (index >= 0 && index < 3) m_strSetting = kValues[index];
}

void clsSetting::cmdOpts_Click(int index) {
    try {
        if (index == 0) {
            if (!PostEntry()) return;
            hide();
            close();
        } else if (index == 1) {
            // Set before close(), which runs closeEvent at once. Esc comes here too, through
            // reject(), while the close box does not and so may reload the opener.
            m_blnCancelled = true;
            close();
        }
    } catch (const std::exception& e) {
        ReportError(source("cmdOpts_Click"), e, Apology("An un-known error occurred!"));
    }
}

// Form_Unload: unless cancelled, the record window that opened the dialog
// shows the record again (only while it is still open).
void clsSetting::closeEvent(QCloseEvent* e) {
    if (!m_blnCancelled) {
        try {
            if (ReloadsOpener())
                if (RecordWindow* r = m_opener.get()) r->LoadMainInfo();
        } catch (const std::exception& ex) {
            LogErrors(source("Form_Unload"), ErrNumber(ex), ErrDescription(ex));
        }
    }
    QWidget::closeEvent(e);  // not QDialog's, which would run reject()
    m_blnUnloaded = true;
}
