#include "contacts/lists/clsLookupEntry.h"
#include "widgets/modListLayout.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "contacts/lists/modContactLists.h"
#include "foundation/modGeneral.h"
#include "widgets/winutil.h"
#include "foundation/seams.h"

using namespace modGeneral;
using namespace modContactLists;
using namespace modListLayout;

clsLookupEntry::clsLookupEntry(const Texts& texts, QObject* opener, QWidget* parent)
    : QDialog(parent), m_opener(opener), m_texts(texts) {
    setObjectName(texts.objectName);
    SetupDialog(this, texts.caption);
    auto* vl = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    row->addWidget(new QLabel(texts.label, this));
    Text1 = new QLineEdit(this);
    Text1->setObjectName("Text1");
    Text1->setMaxLength(texts.maxLength);
    Text1->setMinimumWidth(220);
    modAPI::FlatBorder(Text1);
    HighLightOnFocus(Text1);
    row->addWidget(Text1, 1);
    vl->addLayout(row);
    vl->addWidget(NewExampleLabel(this, texts.example));
    vl->addLayout(NewOkCancelRow(this, cmdOpts, [this](int i) { cmdOpts_Click(i); }));
}

void clsLookupEntry::cmdOpts_Click(int index) {
    try {
        if (index == 0) {
            if (ValidateEntry()) PostEntry();
        } else if (index == 1) {
            RestoreOpener();
            close();
        }
    } catch (const std::exception& e) {
        LogErrors(QString(m_texts.objectName) + ".cmdOpts_Click", ErrNumber(e), ErrDescription(e));
        MsgBox("An un-known error occurred!\nSorry for the inconvenience", vbOKOnly, kAppTitle);
    }
}

bool clsLookupEntry::ValidateEntry() {
    if (!Text1->text().isEmpty()) return true;
    MsgBox(m_texts.emptyMessage, vbInformation | vbOKOnly, m_texts.emptyTitle);
    Text1->setFocus();
    return false;
}

QString clsLookupEntry::EntryText() const { return m_texts.trimmed ? Text1->text().trimmed() : Text1->text(); }

// A second equal item is allowed.
void clsLookupEntry::PostEntry() {
    try {
        dao::Recordset rs = g_dbLocal.openTable("Lookup");
        rs.addNew();
        rs.set("ItemID", QString(m_texts.kind));
        rs.set("Description", EntryText());
        rs.update();
        rs.close();
    } catch (const std::exception& e) {
        LogErrors(m_texts.errorSource, ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
        return;
    }
    hide();
    ReloadOpener();
    close();
}

void clsLookupEntry::closeEvent(QCloseEvent* e) { QWidget::closeEvent(e);  // not QDialog's, which would run reject()
    m_blnUnloaded = true; }
