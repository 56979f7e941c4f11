#include "contacts/lists/frmUserFields.h"

#include <QAction>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>
#include <QVBoxLayout>

#include "contacts/lists/modContactLists.h"
#include "foundation/modGeneral.h"
#include "foundation/winutil.h"
#include "foundation/seams.h"

using namespace modGeneral;
using namespace modContactLists;

namespace {
QPointer<frmUserFields> g_instance;
}

frmUserFields* frmUserFields::instance() { return LiveDialog(g_instance); }

frmUserFields* frmUserFields::Open(RecordWindow* opener) {
    frmUserFields* d = LiveDialogOrNew(g_instance, [&] { return new frmUserFields(opener, MainWidget()); });
    d->m_opener = opener;
    ShowCentred(d);
    return d;
}

frmUserFields::frmUserFields(RecordWindow* opener, QWidget* parent) : QDialog(parent), m_opener(opener) {
    setObjectName("frmUserFields");
    SetupDialog(this, "New / Edit User Contact Fields");
    auto* vl = new QVBoxLayout(this);
    auto* banner = new QLabel("Add / Edit / Modify Contact User Defined Fields", this);
    banner->setObjectName("lblBanner");
    QFont bf = banner->font();
    bf.setBold(true);
    banner->setFont(bf);
    vl->addWidget(banner);

    auto* top = new QHBoxLayout;
    lstUserFld = new QListWidget(this);
    lstUserFld->setObjectName("lstUserFld");
    lstUserFld->setFont(bf);
    lstUserFld->setMinimumSize(200, 180);
    modAPI::FlatBorder(lstUserFld);
    top->addWidget(lstUserFld, 1);
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName("Text1");
    Text1->setReadOnly(true);
    Text1->setPlainText("How To Create a New User Defined Field:\n\n"
                        "1. Click New and enter a field description.\n"
                        "2. Click the new field name in the list.\n"
                        "3. Type the value into the Value box.\n"
                        "4. Click the blue disk icon on the right to save.");
    Text1->setMinimumWidth(220);
    top->addWidget(Text1, 1);
    vl->addLayout(top);

    auto* valueRow = new QHBoxLayout;
    valueRow->addWidget(new QLabel("Value:", this));
    txtValue = new QLineEdit(this);
    txtValue->setObjectName("txtValue");
    txtValue->setMaxLength(100);
    txtValue->installEventFilter(this);
    modAPI::FlatBorder(txtValue);
    HighLightOnFocus(txtValue);
    valueRow->addWidget(txtValue, 1);
    tbrSave = new QToolBar(this);
    tbrSave->setObjectName("tbrSave");
    tbrSave->setToolTip("Save the User Contact Field");
    btnSave = tbrSave->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), "Save");
    btnSave->setObjectName("Save");
    btnSave->setToolTip("Save The Entered Value");
    valueRow->addWidget(tbrSave);
    vl->addLayout(valueRow);

    auto* hl = new QHBoxLayout;
    const char* captions[3] = {"&New ...", "&Remove", "&Close"};
    for (int i = 0; i < 3; ++i) {
        cmdOpts[i] = new QPushButton(captions[i], this);
        cmdOpts[i]->setAutoDefault(false);
        hl->addWidget(cmdOpts[i]);
        connect(cmdOpts[i], &QPushButton::clicked, this, [this, i]() { cmdOpts_Click(i); });
    }
    hl->insertStretch(2, 1);
    vl->addLayout(hl);

    connect(lstUserFld, &QListWidget::itemClicked, this, [this](QListWidgetItem*) { lstUserFld_Click(); });
    connect(btnSave, &QAction::triggered, this, [this]() { tbrSave_ButtonClick("Save"); });
    connect(txtValue, &QLineEdit::textChanged, this, [this]() { btnSave->setEnabled(true); });
    Form_Load();
}

void frmUserFields::Form_Load() {
    try {
        m_lngContactID = g_lngContactID;
        InitializeScreen();
        m_rsUserFields = g_dbLocal.openTable("CUserFields");
        m_rsFieldValues = g_dbLocal.openTable("CUFldValues");
        ForgetChoice(true);
    } catch (const std::exception& e) {
        LogErrors("frmUserFields.Form_Load", ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
    }
}

void frmUserFields::InitializeScreen() {
    try {
        LoadUserFields();
    } catch (const std::exception& e) {
        LogErrors("frmUserFields.InitializeScreen", ErrNumber(e), ErrDescription(e));
    }
}

void frmUserFields::LoadUserFields() {
    try {
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT RefNum, Description FROM CUserFields ORDER BY Description");
        lstUserFld->clear();
        for (; !rs.eof(); rs.moveNext()) {
            if (rs.isNull("Description")) continue;
            auto* item = new QListWidgetItem(rs.text("Description"), lstUserFld);
            item->setData(Qt::UserRole, rs.toLong("RefNum"));
        }
        rs.close();
    } catch (const std::exception& e) {
        LogErrors("frmUserFields.LoadUserFields", ErrNumber(e), ErrDescription(e));
    }
}

// No field chosen: the value box and Save and Remove are locked.
void frmUserFields::ForgetChoice(bool clearValue) {
    m_lngFieldID = 0;
    m_strFieldName.clear();
    m_lngValueID = 0;
    if (clearValue) {
        const QSignalBlocker b(txtValue);
        txtValue->clear();
    }
    LockBox(txtValue, true);
    btnSave->setEnabled(false);
    cmdOpts[1]->setEnabled(false);
}

void frmUserFields::lstUserFld_Click() {
    QListWidgetItem* item = lstUserFld->currentItem();
    if (!item) return;
    m_lngFieldID = long(item->data(Qt::UserRole).toLongLong());
    m_strFieldName = item->text();
    if (m_lngFieldID <= 0) return;
    LockBox(txtValue, false);
    cmdOpts[1]->setEnabled(true);
    txtValue->setFocus();
    LoadSavedValue();
}

void frmUserFields::LoadSavedValue() {
    try {
        dao::Recordset rs = g_dbLocal.openRecordset(
            "SELECT RefNum, fkContID, fkUserFld, Value FROM CUFldValues WHERE fkContID = ? AND fkUserFld = ?",
            {qlonglong(m_lngContactID), m_strFieldName});
        txtValue->clear();
        if (rs.eof()) {
            m_lngEditMode = 0;
        } else {
            m_lngEditMode = 2;
            rs.moveFirst();
            if (!rs.isNull("RefNum")) m_lngValueID = long(rs.toLong("RefNum"));
            if (!rs.isNull("Value")) txtValue->setText(rs.text("Value"));
        }
        rs.close();
    } catch (const std::exception& e) {
        LogErrors("frmUserFields.LoadSavedValue", ErrNumber(e), ErrDescription(e));
    }
}

void frmUserFields::tbrSave_ButtonClick(const QString& key) {
    try {
        if (key != "Save" || !btnSave->isEnabled()) return;
        if (ValidateEntry()) PostEntry();
    } catch (const std::exception& e) {
        LogErrors("frmUserFields.tbrSave_ButtonClick", ErrNumber(e), ErrDescription(e));
        MsgBox("An un-known error occurred while Saving the record!\nSorry for the inconvenience", vbOKOnly, kAppTitle);
    }
}

void frmUserFields::txtValue_KeyPress(int keyAscii) {
    try {
        if (keyAscii != 13) return;
        if (m_lngFieldID <= 0) return;  // no field chosen: nothing to save
        if (ValidateEntry()) PostEntry();
    } catch (const std::exception& e) {
        LogErrors("frmUserFields.txtValue_KeyPress", ErrNumber(e), ErrDescription(e));
        MsgBox("An un-known error occurred while trying to Post this record!\nSorry for the inconvenience", vbOKOnly,
               kAppTitle);
    }
}

bool frmUserFields::eventFilter(QObject* obj, QEvent* ev) {
    if (obj == txtValue && ev->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(ev);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            txtValue_KeyPress(13);
            return true;
        }
    }
    return QDialog::eventFilter(obj, ev);
}

bool frmUserFields::ValidateEntry() {
    if (!txtValue->text().isEmpty()) return true;
    MsgBox("You Must Enter A User Field Value", vbInformation | vbOKOnly, "Validate : User Field Value");
    txtValue->setFocus();
    return false;
}

void frmUserFields::PostEntry() {
    try {
        SetBusyCursor(true);
        ShowStatus("Posting User Field Value Entry", true);
        if (m_lngEditMode == 2) {
            m_rsFieldValues.setIndex("PrimaryKey");
            m_rsFieldValues.seek("=", qlonglong(m_lngValueID));
            if (m_rsFieldValues.noMatch()) {
                MsgBox("Error Posting Record", vbOKOnly, "Posting Error");
                SetBusyCursor(false);
                ShowStatus(QString(), false);
                return;
            }
            m_rsFieldValues.edit();
        } else {
            m_rsFieldValues.addNew();
        }
        m_rsFieldValues.set("fkContID", qlonglong(m_lngContactID));
        m_rsFieldValues.set("fkUserFld", m_strFieldName);
        m_rsFieldValues.set("Value", txtValue->text());
        m_rsFieldValues.update();
        SetBusyCursor(false);
        ShowStatus(QString(), false);
        ForgetChoice(true);
    } catch (const std::exception& e) {
        try { m_rsFieldValues.cancelUpdate(); } catch (...) {}
        LogErrors("frmUserFields.PostEntry", ErrNumber(e), ErrDescription(e));
        MsgBox("An un-known error occurred while Posting the record!\nSorry for the inconvenience", vbOKOnly,
               kAppTitle);
        SetBusyCursor(false);
        ShowStatus(QString(), false);
    }
}

void frmUserFields::cmdOpts_Click(int index) {
    try {
        if (index == 0) AddNewUserField();
        else if (index == 1) DeleteUserField();
        else if (index == 2) close();
    } catch (const std::exception& e) {
        LogErrors("frmUserFields.cmdOpts_Click", ErrNumber(e), ErrDescription(e));
        MsgBox("An un-known error occurred!\nSorry for the inconvenience", vbOKOnly, kAppTitle);
    }
}

void frmUserFields::AddNewUserField() {
    try {
        const QString name = InputBox("Enter the new User Field to be used.", "Enter New User Field", QString());
        if (name.size() > 100) {
            MsgBox("The field entered is too long. (100 characters max)", vbOKOnly, kAppTitle);
            return;
        }
        if (name.isEmpty()) return;
        m_rsUserFields.addNew();
        m_rsUserFields.set("Description", name);
        m_rsUserFields.update();
        LoadUserFields();
    } catch (const std::exception& e) {
        try { m_rsUserFields.cancelUpdate(); } catch (...) {}
        LogErrors("frmUserFields.AddNewUserField", ErrNumber(e), ErrDescription(e));
        MsgBox("An un-known error occurred while Adding the new User Field!\nSorry for the inconvenience", vbOKOnly,
               kAppTitle);
    }
}

void frmUserFields::DeleteUserField() {
    try {
        dao::Recordset rs =
            g_dbLocal.openRecordset("SELECT fkUserFld FROM CUFldValues WHERE fkUserFld = ?", {m_strFieldName});
        const bool used = !rs.eof();
        rs.close();
        if (used) {
            MsgBox("That field is in use in a Contact Record and cannot be removed.", vbInformation | vbOKOnly,
                   "Cannot Remove Used Field");
        } else {
            if (MsgBox("Are you sure you want to DELETE User Field\n[ " + m_strFieldName + " ] from the User Field List?",
                       vbCritical | vbYesNo, "Warning : Delete User Field") != vbYes)
                return;
            g_dbLocal.execute("DELETE * FROM CUserFields WHERE RefNum = ?", {qlonglong(m_lngFieldID)});
            LoadUserFields();
        }
        ForgetChoice(false);
    } catch (const std::exception& e) {
        LogErrors("frmUserFields.DeleteUserField", ErrNumber(e), ErrDescription(e));
        MsgBox("An un-known error occurred while Deleting the record!\nSorry for the inconvenience", vbOKOnly,
               kAppTitle);
    }
}

// Form_Unload: the record window's user-field panel shows the changes.
void frmUserFields::closeEvent(QCloseEvent* e) {
    try {
        if (m_rsUserFields.isOpen()) m_rsUserFields.close();
        if (m_rsFieldValues.isOpen()) m_rsFieldValues.close();
        if (RecordWindow* r = m_opener.get()) r->LoadUserDefInfo();
    } catch (const std::exception& ex) {
        LogErrors("frmUserFields.Form_Unload", ErrNumber(ex), ErrDescription(ex));
    }
    QWidget::closeEvent(e);  // not QDialog's, which would run reject()
    m_blnUnloaded = true;
}
