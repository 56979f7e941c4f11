/*
 * Runs a non-modal editor, one shown at a time, for the SMS texts kept in the SMSTemplates table.
 * Choosing a row in the list loads its text, clicking a data field inserts a placeholder at the
 * cursor, and the buttons create, delete and save. Three members carry the state between handlers:
 * m_strEditing names the template the text belongs to, m_blnNewTemplate marks one not yet stored,
 * and m_blnTemplateDirty marks typing not yet saved. Handlers that replace the text ask about
 * saving first. After a save or a delete, a callback registered by another object is run so that
 * it can refresh itself.
 */
#include "integrations/frmTemplate.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPointer>
#include <QVBoxLayout>

#include "widgets/fillguard.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "integrations/smsfields.h"

using namespace modGeneral;

namespace {
QPointer<frmTemplate> g_instance;
// Guards g_reload: the pointer turns null when its owner is destroyed, and reloadRecord then no
// longer calls into it.
QPointer<QObject> g_reloadOwner;
std::function<void()> g_reload;

// The two placeholder rows are recognised by their text alone, so isPlaceholderEntry compares
// against these same constants.
const QString kNoTemplates = "<no templates>";
const QString kSelectTemplate = "<select template>";

// QComboBox has no signal for a list about to open, so the virtual showPopup is used. The callback
// runs before the list appears, which puts the save question ahead of the choice.
class TemplateCombo : public QComboBox {
public:
    using QComboBox::QComboBox;
    std::function<void()> onDropDown;
    void showPopup() override {
        if (onDropDown) onDropDown();
        QComboBox::showPopup();
    }
};

void failBox(const QString& message) {
    // The busy cursor is turned off first, since the message waits for the user.
    SetBusyCursor(false);
    MsgBox(message + "\nSorry for the inconvenience", vbOKOnly, kAppTitle);
}
}  // namespace

// Exceptions from building the widgets are logged and reported here, not passed on, so Open still
// gets a dialog to show.
frmTemplate::frmTemplate(QWidget* parent) : QDialog(parent) {
    g_instance = this;
    setObjectName("frmTemplate");
    setWindowTitle("New / Edit SMS Templates");
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    // Closing destroys the dialog, so a pointer from Open or instance must not be kept past that.
    setAttribute(Qt::WA_DeleteOnClose);
    RegisterForm(this);
    try {
        auto banner = [this](const QString& text) {
            auto* l = new QLabel(text, this);
            l->setStyleSheet("QLabel { background-color: #008000; color: white; font-weight: bold; padding: 2px; }");
            return l;
        };
        lblBanner[0] = banner("SMS Template Text");
        lblBanner[1] = banner("Existing SMS Templates");
        lblBanner[2] = banner("Data Fields");

        auto* combo = new TemplateCombo(this);
        combo->onDropDown = [this] { Combo1_DropDown(); };
        Combo1 = combo;
        Combo1->setObjectName("Combo1");
        ListView1 = new QListWidget(this);
        ListView1->setObjectName("ListView1");
        ListView1->setToolTip("Click on the required data field to add into the template. Inserts at the flashing cursor.");
        txtTemplate = new QPlainTextEdit(this);
        txtTemplate->setObjectName("txtTemplate");
        txtTemplate->setTabChangesFocus(true);
        txtTemplate->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        txtTemplate->setStyleSheet("QPlainTextEdit { background-color: #FFFFEA; color: #696969; }");
        // The position of each caption is the index that cmdOpts_Click switches on; reordering one
        // means reordering the other.
        const char* captions[5] = {"&New", "&Delete", "&Save", "&OK", "&Cancel"};
        for (int i = 0; i < 5; ++i) {
            cmdOpts[i] = new QPushButton(captions[i], this);
            // Push buttons in a QDialog are auto-default, so Enter could press one of them unless
            // this is turned off.
            cmdOpts[i]->setAutoDefault(false);
            connect(cmdOpts[i], &QPushButton::clicked, this, [this, i] { cmdOpts_Click(i); });
        }
        Label1_5 = new QLabel("Select \"Existing SMS Templates\" from list, then edit the template text above and "
                              "\"Save\". Or, create \"New\" then type template text above and \"Save\". ",
                              this);
        Label1_5->setWordWrap(true);
        Label1_7 = new QLabel("Click on a \"Data Field\" above to insert new field into \"SMS Template Text\" . "
                              "Inserts the field at the cursor location. Use for new or exisitng template.",
                              this);
        Label1_7->setWordWrap(true);

        auto* grid = new QGridLayout(this);
        auto* left = new QVBoxLayout;
        left->addWidget(lblBanner[1]);
        left->addWidget(Combo1);
        left->addWidget(lblBanner[0]);
        left->addWidget(txtTemplate, 1);
        left->addWidget(Label1_5);
        auto* right = new QVBoxLayout;
        right->addWidget(lblBanner[2]);
        right->addWidget(ListView1, 1);
        right->addWidget(Label1_7);
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        for (auto* b : cmdOpts) buttons->addWidget(b);
        grid->addLayout(left, 0, 0);
        grid->addLayout(right, 0, 1);
        grid->addLayout(buttons, 1, 0, 1, 2);
        grid->setColumnStretch(0, 3);
        grid->setColumnStretch(1, 2);
        resize(8400 / 15, 6300 / 15);

        // The activated signal comes only from a choice by the user, even of the row already
        // shown. Calls to setCurrentIndex in this code therefore do not run Combo1_Click.
        connect(Combo1, qOverload<int>(&QComboBox::activated), this, [this](int) { Combo1_Click(); });
        connect(ListView1, &QListWidget::itemClicked, this, [this](QListWidgetItem*) { ListView1_Click(); });
        // Only changes made while m_quiet is off count as typing; setTextQuietly turns it on
        // around texts loaded by the code.
        connect(txtTemplate, &QPlainTextEdit::textChanged, this, [this] {
            if (!m_quiet) m_blnTemplateDirty = true;
        });
        // Comes last because it fills the list, the fields and the editor created above.
        InitializeScreen();
    } catch (const std::exception& e) {
        LogCaught("frmTemplate.Form_Load", e);
        failBox("An un-known error occurred during load!");
    }
}

frmTemplate::~frmTemplate() {
    // Cleared only if it still points here: the constructor lets a newer dialog take the place
    // over, and that one must stay registered.
    if (g_instance == this) g_instance = nullptr;
}

frmTemplate* frmTemplate::instance() { return g_instance.data(); }

frmTemplate* frmTemplate::Open() {
    if (g_instance) {
        g_instance->show();
        g_instance->raise();
        g_instance->activateWindow();
        return g_instance;
    }
    QWidget* owner = MainWindow() ? MainWindow()->mainWidget() : nullptr;
    auto* f = new frmTemplate(owner);
    f->setModal(false);
    f->show();
    return f;
}

// There is one slot: a later registration replaces the earlier one.
void frmTemplate::setRecordReload(QObject* owner, std::function<void()> reload) {
    g_reloadOwner = owner;
    g_reload = std::move(reload);
}

void frmTemplate::clearRecordReload(QObject* owner) {
    // An owner that has already been replaced must not remove its successor's callback, hence the
    // comparison.
    if (g_reloadOwner == owner) {
        g_reloadOwner = nullptr;
        g_reload = nullptr;
    }
}

void frmTemplate::reloadRecord() {
    if (g_reloadOwner && g_reload) g_reload();
}

void frmTemplate::InitializeScreen() {
    try {
        LoadTemplateList();
        LoadDataFields();
        setTextQuietly("Example:\n\nDear {Salutation} {First Name}  {Last Name},\nThis message is to remind you that your "
                       "next \nappointment is on {Next Appointment}\n\n\nNote:\nSMS messages will be broken up into "
                       "\n160  characters each, including spaces. This is \na limitation of SMS messaging.");
        m_blnNewTemplate = false;
        m_blnTemplateDirty = false;
        // With no name here the example text belongs to no template, and SaveTemplate writes no
        // row for it.
        m_strEditing.clear();
    } catch (const std::exception& e) {
        LogCaught("frmTemplate.InitializeScreen", e);
    }
}

void frmTemplate::LoadTemplateList() {
    modGeneral::ListFill fill(Combo1);
    Combo1->clear();
    // Read whole before the box fills: events run between its rows, and nothing of the file
    // is held then.
    QStringList names;
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT * FROM SMSTemplates");
    for (; !rs.eof(); rs.moveNext()) names << rs.text("Description");
    rs.close();
    if (names.isEmpty()) {
        Combo1->addItem(kNoTemplates);
    } else {
        Combo1->addItem(kSelectTemplate);
        for (const QString& name : std::as_const(names)) {
            if (!fill.yield()) return;  // the editor closed, or a reload owns the list
            Combo1->addItem(name);
        }
    }
    Combo1->setCurrentIndex(0);
}

void frmTemplate::LoadDataFields() {
    ListView1->clear();
    for (const auto& f : smsfields::DataFields()) {
        auto* item = new QListWidgetItem(f.caption, ListView1);
        item->setData(Qt::UserRole, f.key);
    }
}

QString frmTemplate::shownEntry() const { return Combo1->currentIndex() >= 0 ? Combo1->currentText() : QString(); }

bool frmTemplate::isPlaceholderEntry(const QString& s) const { return s == kNoTemplates || s == kSelectTemplate; }

void frmTemplate::setTextQuietly(const QString& text) {
    // setPlainText emits textChanged before it returns, so the flag needs to cover just this call.
    // The dirty flag is left as it was; callers that load a text reset it themselves.
    m_quiet = true;
    txtTemplate->setPlainText(smsfields::FromCrLf(text));
    m_quiet = false;
}

QString frmTemplate::editorText() const { return smsfields::ToCrLf(txtTemplate->toPlainText()); }

// Answering No leaves the dirty flag set; Combo1_Click and NewTemplate clear it once they have
// replaced the text.
void frmTemplate::AskToSave() {
    if (!m_blnTemplateDirty) return;
    if (MsgBox("Current template changes not saved yet. Do you wish to save?", vbYesNo, "Save Template") == vbYes)
        SaveTemplate();
}

// Unlike AskToSave, this offers Cancel and reports the outcome. Kept means the typing is still
// unsaved, either because the user cancelled or because the save failed. While the dialog is
// closing it answers Nothing, as closeEvent asks the question itself.
unsavedtyping::Answer frmTemplate::offerToSave() {
    if (!m_blnTemplateDirty || m_closing) return unsavedtyping::Answer::Nothing;
    raise();
    activateWindow();
    const int answer = MsgBox("Current template changes not saved yet. Do you wish to save?", vbYesNoCancel,
                              "Save Template");
    if (answer == vbNo) return unsavedtyping::Answer::Dropped;
    if (answer != vbYes) return unsavedtyping::Answer::Kept;
    return SaveTemplate() ? unsavedtyping::Answer::Saved : unsavedtyping::Answer::Kept;
}

// Searches from the end because NewTemplate appends its row there, and stops before row 0, where
// LoadTemplateList puts the placeholder. With four rows it looks at 3, 2 and 1.
void frmTemplate::dropPendingNew() {
    if (!m_blnNewTemplate) return;
    // A new template the user turned away from without saving is given up.
    for (int i = Combo1->count() - 1; i >= 1; --i) {
        if (Combo1->itemText(i) == m_strEditing) {
            Combo1->removeItem(i);
            break;
        }
    }
    m_blnNewTemplate = false;
}

void frmTemplate::Combo1_DropDown() {
    try {
        AskToSave();
    } catch (const std::exception& e) {
        LogCaught("frmTemplate.Combo1_Change", e);
        failBox("An un-known error occurred during the procedure!");
    }
}

void frmTemplate::Combo1_Click() {
    bool asked = false;
    try {
        // The box already shows the new choice at this point, but SaveTemplate writes under
        // m_strEditing, so the typed text still goes to the template it was typed for.
        AskToSave();
        asked = true;
        const QString chosen = shownEntry();
        // Choosing the pending new template again must not remove its row, so it is dropped only
        // for a different choice.
        if (m_blnNewTemplate && chosen != m_strEditing) dropPendingNew();
        if (isPlaceholderEntry(chosen)) return;
        setTextQuietly(QString());
        dao::Recordset rs =
            g_dbLocal.openRecordset("SELECT Description, Template FROM SMSTemplates WHERE Description = ?", {chosen});
        while (!rs.eof()) {
            // The query may also return names that differ only in letter case. For "Reminder", a
            // row "reminder" is stepped over and the loop goes on to the exact match.
            if (rs.text("Description") == chosen) {
                setTextQuietly(rs.text("Template"));
                break;
            }
            rs.moveNext();
        }
        rs.close();
        m_strEditing = chosen;
        m_blnTemplateDirty = false;
    } catch (const std::exception& e) {
        // Not asked whether to save: the typed text stays, under the template it was typed for.
        if (!asked) {
            const int i = Combo1->findText(m_strEditing, Qt::MatchExactly | Qt::MatchCaseSensitive);
            if (i >= 0) Combo1->setCurrentIndex(i);
        }
        LogCaught("frmTemplate.Combo1_Change", e);
        failBox("An un-known error occurred during the procedure!");
    }
}

void frmTemplate::ListView1_Click() {
    QListWidgetItem* item = ListView1->currentItem();
    if (!item) return;
    const QString current = txtTemplate->toPlainText();
    // Refuses only well past the limit; a text between kMaxTemplate and this bound still takes the
    // field and is cut below.
    if (smsfields::MessageLength(current) >= kMaxTemplate + 50) {
        MsgBox("Message too long.", vbOKOnly, kAppTitle);
        return;
    }
    const int caret = txtTemplate->textCursor().position();
    // The text is split at the cursor and both halves are converted with ToCrLf, because the limit
    // applies to the form that is saved, not to the one the editor holds.
    const QString before = smsfields::ToCrLf(current.left(caret)) + smsfields::Placeholder(item->text());
    QString full = before + smsfields::ToCrLf(current.mid(caret));
    // The cut falls at the end of the whole text, so a field inserted in the middle can push out
    // the last characters typed.
    if (full.length() > kMaxTemplate) full = full.left(kMaxTemplate);
    txtTemplate->setPlainText(smsfields::FromCrLf(full));
    QTextCursor c = txtTemplate->textCursor();
    // setPlainText puts the cursor back at the start, so it is moved to just behind the inserted
    // field. The minimum covers a cut that shortened the text to before that point.
    c.setPosition(qMin(smsfields::FromCrLf(before).length(), txtTemplate->toPlainText().length()));
    txtTemplate->setTextCursor(c);
    m_blnTemplateDirty = true;
    txtTemplate->setFocus();
}

// Only adds a row to the list; the database gets its record when SaveTemplate runs.
void frmTemplate::NewTemplate() {
    const QString answer = InputBox("Enter the new template description.", "New Template", QString());
    if (answer.isEmpty() || answer == "<type new template description here>") return;
    // The comparison is exact, so "reminder" may stand beside "Reminder". A pending new template
    // is in the list too, and its name is refused like a stored one.
    for (int i = 1; i < Combo1->count(); ++i) {
        if (Combo1->itemText(i) == answer) {
            MsgBox("Template description already exists. Please create a unique description for the new template.",
                   vbOKOnly, kAppTitle);
            return;
        }
    }
    // Done only after the name is accepted, so a cancelled or duplicate entry leaves the earlier
    // pending template in place. At most one is pending at a time.
    dropPendingNew();
    m_blnNewTemplate = true;
    setTextQuietly(QString());
    Combo1->addItem(answer);
    Combo1->setCurrentIndex(Combo1->count() - 1);
    m_strEditing = answer;
    m_blnTemplateDirty = false;
    txtTemplate->setFocus();
}

// Returns false when anything throws, with the dirty flag still set, so the OK button keeps the
// dialog open and the text can be saved again.
bool frmTemplate::SaveTemplate() {
    try {
        if (txtTemplate->toPlainText().isEmpty()) setTextQuietly(" ");
        const QString text = editorText();
        // The name comes from m_strEditing and not from the box, which may already show the user's
        // next choice.
        const QString desc = m_strEditing;
        if (!desc.isEmpty()) {
            // Descriptions are told apart exactly: the database alone would match other letter cases too.
            dao::Recordset rs =
                g_dbLocal.openRecordset("SELECT * FROM SMSTemplates WHERE Description = ?", {desc});
            bool stored = false;
            while (!rs.eof()) {
                if (rs.text("Description") == desc) {
                    rs.edit();
                    rs.set("Template", text);
                    rs.update();
                    stored = true;
                }
                rs.moveNext();
            }
            rs.close();
            // A new template whose exact name is already in the table has updated that row above,
            // so no second one is added.
            if (m_blnNewTemplate && !stored) {
                dao::Recordset t = g_dbLocal.openTable("SMSTemplates");
                t.addNew();
                t.set("Description", desc);
                t.set("Template", text);
                t.update();
                t.close();
            }
            m_blnNewTemplate = false;
        }
        reloadRecord();
        m_blnTemplateDirty = false;
        return true;
    } catch (const std::exception& e) {
        LogCaught("frmTemplate.SaveTemplate", e);
        failBox("An un-known error occurred during the procedure!");
        return false;
    }
}

void frmTemplate::DeleteCurrentRecord() {
    try {
        if (MsgBox("Are you sure you want to DELETE this Template?", vbYesNo | vbCritical, "Warning : Record Deletion") !=
            vbYes)
            return;
        const int idx = Combo1->currentIndex();
        // Copied before removeItem, which makes the box show another row.
        const QString desc = shownEntry();
        if (!desc.isEmpty() && !isPlaceholderEntry(desc)) {
            dao::Recordset rs =
                g_dbLocal.openRecordset("SELECT * FROM SMSTemplates WHERE Description = ?", {desc});
            while (!rs.eof()) {
                // Only exact matches go; a template whose name differs in letter case stays. A new
                // template never saved has no record, so just its list row is removed.
                if (rs.text("Description") == desc) rs.remove();
                rs.moveNext();
            }
            rs.close();
        }
        if (idx >= 0) Combo1->removeItem(idx);
        // Must come before the next line, which clears the name compared here.
        if (m_blnNewTemplate && desc == m_strEditing) m_blnNewTemplate = false;
        if (desc == m_strEditing) m_strEditing.clear();
        reloadRecord();
    } catch (const std::exception& e) {
        LogCaught("frmTemplate.DeleteCurrentRecord", e);
        failBox("An un-known error occurred while Deleting the information!");
    }
}

void frmTemplate::cmdOpts_Click(int index) {
    try {
        switch (index) {
        case 0:
            // Asked first because NewTemplate replaces the text in the editor.
            AskToSave();
            NewTemplate();
            break;
        case 1:
            DeleteCurrentRecord();
            break;
        case 2:
            SaveTemplate();
            break;
        case 3:
            // A failed save keeps the dialog open. After a successful one the dirty flag is off,
            // so closeEvent has nothing to ask.
            if (m_blnTemplateDirty && !SaveTemplate()) return;
            close();
            break;
        case 4:
            AskToSave();
            close();
            break;
        default:
            break;
        }
    } catch (const std::exception& e) {
        LogCaught("frmTemplate.cmdOpts_Click", e);
        failBox("An un-known error occurred during the procedure!");
    }
}

// QDialog calls this for the Escape key, which thus acts as the Cancel button.
void frmTemplate::reject() { cmdOpts_Click(4); }

void frmTemplate::closeEvent(QCloseEvent* e) {
    if (!m_closing) {
        // Set before the question, so that a second close arriving while it is open does not ask
        // again, and offerToSave stays silent.
        m_closing = true;
        try {
            AskToSave();
        } catch (const std::exception& ex) {
            // Logged without a message box; the dialog closes all the same.
            LogCaught("frmTemplate.cmdOpts_Click", ex);
        }
    }
    // Not QDialog's own handling: it would run Cancel (and its question) once more.
    e->accept();
}
