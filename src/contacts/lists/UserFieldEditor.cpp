/*
 * Edits the user-defined fields of one record: a list of field names and, for the chosen name, the
 * value stored for that record, in two tables named by the side. Choosing a row loads the value
 * and unlocks the box; a successful save writes it and lets the field go. m_lngFieldID tells
 * whether a field is chosen (0 is none), while m_lngEditMode and m_lngValueID decide whether
 * PostEntry adds a row or changes the stored one, so a choice has to come before a save. Closing
 * releases both tables and has the record window reload its fields.
 */
#include "contacts/lists/UserFieldEditor.h"
#include "foundation/characters.h"
#include "widgets/columnfit.h"
#include "widgets/modListLayout.h"

#include <QAction>
#include <QCloseEvent>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QToolBar>

#include "contacts/lists/modContactLists.h"
#include "widgets/twips.h"
#include "foundation/modGeneral.h"
#include "foundation/unsavedtyping.h"
#include "foundation/seams.h"
#include "widgets/winutil.h"

using namespace modGeneral;
using namespace modContactLists;
using namespace modListLayout;

// Sides refer to this by reference, not by copy: a text changed here changes in each editor whose
// side names it.
const UserFieldWording kUserFieldWording{
    .newPrompt = "Enter the new User Field to be used.",
    .newTitle = "Enter New User Field",
    .addFailText = "An un-known error occurred while Adding the new User Field!",
    .validateText = "You Must Enter A User Field Value",
    .validateTitle = "Validate : User Field Value",
    .postingStatus = "Posting User Field Value Entry",
    .inUseTitle = "Cannot Remove Used Field",
    .deleteQuestion = "Are you sure you want to DELETE User Field\n[ %1 ] from the User Field List?",
    .deleteTitle = "Warning : Delete User Field",
};

// The side is kept by reference and must outlive the window. Form_Load comes after the widgets are
// built because it ends in ForgetChoice, which uses the value box, Save and Remove and would meet
// null pointers any earlier.
UserFieldEditor::UserFieldEditor(const UserFieldSide& side, RecordWindow* opener, QWidget* parent)
    : QDialog(parent), m_side(side), m_opener(opener) {
    setObjectName(QString::fromLatin1(side.formName));
    SetupDialog(this, side.caption);
    const QFont bold = UseDialogFont(this);
    setFixedSize(twips::px(9075), twips::px(4785));

    auto* banner = ShadedBanner(this, side.banner, kBannerBand);
    banner->setObjectName("lblBanner");
    twips::place(banner, 150, 150, 8790, 240);

    lstUserFld = new QListWidget(this);
    lstUserFld->setObjectName("lstUserFld");
    lstUserFld->setFont(bold);
    modAPI::FlatBorder(lstUserFld);
    twips::place(lstUserFld, 150, 525, 3315, 3375);

    // The help: read-only, borderless, on the dialog's colour. Taller than the
    // original box so that its lines wrap readably in this platform's font.
    Text1 = new QPlainTextEdit(this);
    Text1->setObjectName("Text1");
    Text1->setReadOnly(true);
    Text1->setFrameShape(QFrame::NoFrame);
    Text1->setFocusPolicy(Qt::NoFocus);
    Text1->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Text1->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    QPalette hp = Text1->palette();
    hp.setColor(QPalette::Base, hp.color(QPalette::Button));
    Text1->setPalette(hp);
    Text1->setPlainText(side.helpText);
    twips::place(Text1, 3840, 540, 4995, 1380);

    auto* lblValue = new QLabel("Value:", this);
    lblValue->setObjectName("Label1");
    lblValue->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    twips::place(lblValue, 3450, 2040, 615, 255);
    txtValue = new QLineEdit(this);
    txtValue->setObjectName("txtValue");
    columnfit::limit(txtValue, 100);
    columnfit::limitTo(txtValue, side.valueTable, "Value");
    txtValue->installEventFilter(this);
    modAPI::FlatBorder(txtValue);
    HighLightOnFocus(txtValue);
    twips::place(txtValue, 4125, 2025, 4440, 285);

    tbrSave = new QToolBar(this);
    tbrSave->setObjectName("tbrSave");
    tbrSave->setToolTip(side.saveTip);
    tbrSave->setIconSize(QSize(16, 16));
    btnSave = tbrSave->addAction(style()->standardIcon(QStyle::SP_DialogSaveButton), "Save");
    btnSave->setObjectName("Save");
    btnSave->setToolTip("Save The Entered Value");
    twips::place(tbrSave, 8625, 2010, 390, 330);

    const char* captions[3] = {"&New ...", "&Remove", "&Close"};
    const double tops[3] = {3000, 3525, 4275};
    const double lefts[3] = {3675, 3675, 7725};
    for (int i = 0; i < 3; ++i) {
        cmdOpts[i] = new QPushButton(captions[i], this);
        cmdOpts[i]->setObjectName(QString("cmdOpts%1").arg(i));
        // Push buttons in a QDialog are auto-default; left so, Enter pressed in the list could
        // press one of them.
        cmdOpts[i]->setAutoDefault(false);
        twips::place(cmdOpts[i], lefts[i], tops[i], 1215, 390);
        connect(cmdOpts[i], &QPushButton::clicked, this, [this, i]() { cmdOpts_Click(i); });
    }
    EtchedRule(this, 150, 4110, 8925);

    // A field is chosen by the mouse or by the arrow keys; a click on the field already
    // chosen by the move of the current row does not choose it twice.
    // (Only a selected row counts: the list makes its first row current, unselected, when
    // it takes the focus from the keyboard.)
    connect(lstUserFld, &QListWidget::itemSelectionChanged, this, [this]() {
        QListWidgetItem* current = lstUserFld->currentItem();
        if (current && current->isSelected()) lstUserFld_Click();
    });
    connect(lstUserFld, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // After a save the row is still selected but ForgetChoice has set m_lngFieldID to 0, and
        // no selection change would come. A click on field 7 then compares 7 with 0 and chooses it
        // again; right after an ordinary choice it compares 7 with 7 and does nothing.
        if (long(item->data(Qt::UserRole).toLongLong()) != m_lngFieldID) lstUserFld_Click();
    });
    connect(btnSave, &QAction::triggered, this, [this]() { tbrSave_ButtonClick("Save"); });
    // textChanged also fires for text set by code, so a stored value put in by LoadSavedValue
    // turns Save on just as typing does.
    connect(txtValue, &QLineEdit::textChanged, this, [this]() { btnSave->setEnabled(true); });
    Form_Load();
    // A value stored lets go of its field.
    unsavedtyping::watch(this, "user field value", [this] {
        tbrSave_ButtonClick("Save");
        // PostEntry resets the ID only after a successful update. A refused empty value, a
        // vanished row or a failed write leaves it set, and the answer is false.
        return m_lngFieldID == 0;
    });
}

// Changes which record window is told on closing; the record key stays the one Form_Load took.
void UserFieldEditor::showFor(RecordWindow* opener) {
    m_opener = opener;
    ShowCentred(this);
}

QString UserFieldEditor::source(const char* procedure) const {
    return QString::fromLatin1(m_side.formName) + '.' + QString::fromLatin1(procedure);
}

// A dialog that cannot read the fields does not open.
void UserFieldEditor::Form_Load() {
    // A copy of the key: if the record window moves on to another record, values typed here still
    // go to this one.
    m_lngRecordID = m_opener.key();
    const bool read = FirstRead(source("Form_Load"), [this] {
        // Not LoadUserFields, which catches and logs its errors: FirstRead could not tell that the
        // read had failed.
        ReadUserFields();
        // Both tables stay open for the life of the window. AddNewUserField writes through the
        // first, PostEntry through the second, and closeEvent closes them.
        m_rsUserFields = g_dbLocal.openTable(m_side.fieldTable);
        m_rsFieldValues = g_dbLocal.openTable(m_side.valueTable);
        ForgetChoice(true);
    });
    if (read) return;
    m_blnUnloaded = true;  // not shown; the next opening reads anew
    // The constructor is still running here, so the object cannot be deleted on the spot; deletion
    // waits for the event loop.
    deleteLater();
}

void UserFieldEditor::setVisible(bool visible) {
    // Also refuses to show a window that has been closed, since closeEvent sets the same flag.
    // Hiding still passes.
    if (visible && m_blnUnloaded) return;
    QDialog::setVisible(visible);
}

void UserFieldEditor::InitializeScreen() {
    try {
        LoadUserFields();
    } catch (const std::exception& e) {
        LogErrors(source("InitializeScreen"), ErrNumber(e), ErrDescription(e));
    }
}

// The reload after New and Remove. A failure is logged and goes no further, so the caller's next
// step, such as ForgetChoice in DeleteUserField, still runs.
void UserFieldEditor::LoadUserFields() {
    try {
        ReadUserFields();
    } catch (const std::exception& e) {
        LogErrors(source("LoadUserFields"), ErrNumber(e), ErrDescription(e));
    }
}

// The query is opened before the list is cleared, so a query that fails leaves the old rows
// standing.
void UserFieldEditor::ReadUserFields() {
    dao::Recordset rs =
        g_dbLocal.openRecordset("SELECT RefNum, Description FROM " + m_side.fieldTable + " ORDER BY Description");
    lstUserFld->clear();
    for (; !rs.eof(); rs.moveNext()) {
        // Values are stored under the field's name, so a field without one could not be given any.
        if (rs.isNull("Description")) continue;
        auto* item = new QListWidgetItem(rs.text("Description"), lstUserFld);
        // The row carries its RefNum; lstUserFld_Click takes it from here, and Remove deletes by
        // it.
        item->setData(Qt::UserRole, rs.toLong("RefNum"));
    }
    rs.close();
}

// No field chosen: the value box and Save and Remove are locked.
void UserFieldEditor::ForgetChoice(bool clearValue) {
    // m_lngEditMode is left alone: lstUserFld_Click sets it before the box is unlocked again.
    m_lngFieldID = 0;
    m_strFieldName.clear();
    m_lngValueID = 0;
    if (clearValue) {
        // Emptying the box from code is not typing, so the textChanged handler that enables Save
        // is kept out of it.
        const QSignalBlocker b(txtValue);
        txtValue->clear();
    }
    LockBox(txtValue, true);
    btnSave->setEnabled(false);
    cmdOpts[1]->setEnabled(false);
}

void UserFieldEditor::lstUserFld_Click() {
    QListWidgetItem* item = lstUserFld->currentItem();
    if (!item) return;
    m_lngFieldID = long(item->data(Qt::UserRole).toLongLong());
    m_strFieldName = item->text();
    // Catalogue keys are taken to be positive; with any other the box and Remove are not unlocked.
    if (m_lngFieldID <= 0) return;
    // A new choice starts in add mode: a read that fails below must not leave
    // the previous field's row to be overwritten under this field's name.
    m_lngEditMode = 0;
    m_lngValueID = 0;
    LockBox(txtValue, false);
    cmdOpts[1]->setEnabled(true);
    txtValue->setFocus();
    LoadSavedValue();
}

void UserFieldEditor::LoadSavedValue() {
    try {
        // A value is found by record key and field name, not by the field's RefNum. Table and
        // column names come from the side and are joined into the text; the two values are bound.
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT RefNum, " + m_side.keyColumn + ", fkUserFld, Value FROM " +
                                                        m_side.valueTable + " WHERE " + m_side.keyColumn +
                                                        " = ? AND fkUserFld = ?",
                                                    {qlonglong(m_lngRecordID), m_strFieldName});
        txtValue->clear();
        if (rs.eof()) {
            m_lngEditMode = 0;
        } else {
            // Mode 2 makes PostEntry change the row whose RefNum is kept here; 0 makes it add one.
            // A field with a stored row 31 gives mode 2 and m_lngValueID 31.
            m_lngEditMode = 2;
            rs.moveFirst();
            if (!rs.isNull("RefNum")) m_lngValueID = long(rs.toLong("RefNum"));
            if (!rs.isNull("Value")) txtValue->setText(rs.text("Value"));
        }
        rs.close();
    } catch (const std::exception& e) {
        // Whether the field holds a value is unknown: nothing may be typed to be added
        // beside one that may be there. Choosing the field again reads it again.
        ForgetChoice(true);
        {
            const QSignalBlocker b(lstUserFld);
            lstUserFld->setCurrentRow(-1);
        }
        ReportError(source("LoadSavedValue"), e, Apology("An un-known error occurred loading the information!"));
    }
}

void UserFieldEditor::tbrSave_ButtonClick(const QString& key) {
    try {
        // The method can be called without a press of the button, as the unsaved-typing watch
        // does, so the disabled state has to be tested here too.
        if (key != "Save" || !btnSave->isEnabled()) return;
        if (ValidateEntry()) PostEntry();
    } catch (const std::exception& e) {
        ReportError(source("tbrSave_ButtonClick"), e, Apology("An un-known error occurred while Saving the record!"));
    }
}

// Takes a character code, 13 being carriage return. Unlike the button, this path does not ask
// whether Save is enabled: Enter in a still empty box brings the validation message.
void UserFieldEditor::txtValue_KeyPress(int keyAscii) {
    try {
        if (keyAscii != 13) return;
        if (m_lngFieldID <= 0) return;  // no field chosen: nothing to save
        if (ValidateEntry()) PostEntry();
    } catch (const std::exception& e) {
        ReportError(source("txtValue_KeyPress"), e,
                    Apology("An un-known error occurred while trying to Post this record!"));
    }
}

bool UserFieldEditor::eventFilter(QObject* obj, QEvent* ev) {
    if (obj == txtValue && ev->type() == QEvent::KeyPress) {
        auto* k = static_cast<QKeyEvent*>(ev);
        if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
            // Main and keypad Enter both arrive as 13. Returning true ends the event, so neither
            // the box nor the dialog acts on the same key.
            txtValue_KeyPress(13);
            return true;
        }
    }
    return QDialog::eventFilter(obj, ev);
}

// Refuses an empty text only; blanks count as a value and are stored as typed.
bool UserFieldEditor::ValidateEntry() {
    if (!txtValue->text().isEmpty()) return true;
    MsgBox(m_side.wording.validateText, vbInformation | vbOKOnly, m_side.wording.validateTitle);
    txtValue->setFocus();
    return false;
}

void UserFieldEditor::PostEntry() {
    try {
        SetBusyCursor(true);
        ShowStatus(m_side.wording.postingStatus, true);
        if (m_lngEditMode == 2) {
            m_rsFieldValues.setIndex("PrimaryKey");
            // Seeks the row LoadSavedValue found. It may have been deleted since; then the message
            // is shown and the choice and the typed text stay.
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
        // Written in both modes. On an edit the key and the name are the ones the row was looked
        // up by, so in effect the value changes.
        m_rsFieldValues.set(m_side.keyColumn, qlonglong(m_lngRecordID));
        m_rsFieldValues.set("fkUserFld", m_strFieldName);
        m_rsFieldValues.set("Value", txtValue->text());
        m_rsFieldValues.update();
        SetBusyCursor(false);
        ShowStatus(QString(), false);
        // Comes after the update, because an m_lngFieldID of 0 is read as "stored" by the
        // unsaved-typing watch.
        ForgetChoice(true);
    } catch (const std::exception& e) {
        // Drops the pending addNew or edit, since the same recordset serves the next attempt. The
        // field stays chosen and the text stays in the box.
        m_rsFieldValues.abandonEdit();
        ReportRecordSaveError(m_opener.get(), source("PostEntry"), e,
                              "An un-known error occurred while Posting the record!");
        SetBusyCursor(false);
        ShowStatus(QString(), false);
    }
}

// reject() calls this with 2, so Esc and the Close button both end in close() and thus in
// closeEvent.
void UserFieldEditor::cmdOpts_Click(int index) {
    try {
        if (index == 0) AddNewUserField();
        else if (index == 1) DeleteUserField();
        else if (index == 2) close();
    } catch (const std::exception& e) {
        ReportError(source("cmdOpts_Click"), e, Apology("An un-known error occurred!"));
    }
}

void UserFieldEditor::AddNewUserField() {
    try {
        const QString name = InputBox(m_side.wording.newPrompt, m_side.wording.newTitle, QString());
        // A name of 100 characters passes, one of 101 is refused. An empty answer ends without a
        // message.
        if (dao::characterCount(name) > 100) {
            MsgBox("The field entered is too long. (100 characters max)", vbOKOnly, kAppTitle);
            return;
        }
        if (name.isEmpty()) return;
        m_rsUserFields.addNew();
        m_rsUserFields.set("Description", name);
        m_rsUserFields.update();
        // Reading the list again gives the new field its RefNum and its place in the order by
        // name.
        LoadUserFields();
    } catch (const std::exception& e) {
        m_rsUserFields.abandonEdit();
        ReportError(source("AddNewUserField"), e, Apology(m_side.wording.addFailText));
    }
}

void UserFieldEditor::DeleteUserField() {
    try {
        // Looks for the name in the values of all records, not just the shown one: a field used
        // anywhere is not removed.
        dao::Recordset rs = g_dbLocal.openRecordset(
            "SELECT fkUserFld FROM " + m_side.valueTable + " WHERE fkUserFld = ?", {m_strFieldName});
        const bool used = !rs.eof();
        rs.close();
        if (used) {
            MsgBox(m_side.inUseText, vbInformation | vbOKOnly, m_side.wording.inUseTitle);
        } else {
            if (MsgBox(m_side.wording.deleteQuestion.arg(m_strFieldName), vbCritical | vbYesNo, m_side.wording.deleteTitle) != vbYes)
                return;
            g_dbLocal.execute("DELETE * FROM " + m_side.fieldTable + " WHERE RefNum = ?", {qlonglong(m_lngFieldID)});
            LoadUserFields();
        }
        // Reached after a removal and after the in-use refusal alike. Where the side does not ask
        // for clearing, the text stays visible in the locked box.
        ForgetChoice(m_side.clearValueOnRemove);
    } catch (const std::exception& e) {
        ReportError(source("DeleteUserField"), e, Apology(m_side.deleteFailText));
    }
}

// Form_Unload: the record window's user-field panel shows the changes.
void UserFieldEditor::closeEvent(QCloseEvent* e) {
    try {
        if (m_rsUserFields.isOpen()) m_rsUserFields.close();
        if (m_rsFieldValues.isOpen()) m_rsFieldValues.close();
        // The record window may be gone by now, hence the test. An exception from the reload is
        // logged and the window closes all the same.
        if (RecordWindow* r = m_opener.get()) r->LoadUserDefInfo();
    } catch (const std::exception& ex) {
        LogErrors(source("Form_Unload"), ErrNumber(ex), ErrDescription(ex));
    }
    QWidget::closeEvent(e);  // not QDialog's, which would run reject()
    m_blnUnloaded = true;
}
