#pragma once
// "New / Edit SMS Templates": creates, edits and deletes the SMS templates;
// data fields are inserted at the caret as «caption».
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <functional>

#include "foundation/unsavedtyping.h"

class frmTemplate : public QDialog, public unsavedtyping::Holder {
    Q_OBJECT
public:
    explicit frmTemplate(QWidget* parent = nullptr);
    ~frmTemplate() override;

    // The one open instance, or nullptr.
    static frmTemplate* instance();
    // Opens the editor without blocking, owned by the main window (one instance at a time).
    static frmTemplate* Open();

    // The open contact record's template-list reload; called after every save and delete.
    static void setRecordReload(QObject* owner, std::function<void()> reload);
    static void clearRecordReload(QObject* owner);

    void InitializeScreen();
    // Before the windows close for a command: template changes not yet saved ask the
    // dialog's own question, with Cancel; Yes saves the template.
    unsavedtyping::Answer offerToSave() override;
    void dropTyping() override { m_closing = true; }

    // Controls.
    QComboBox* Combo1 = nullptr;
    QListWidget* ListView1 = nullptr;
    QPlainTextEdit* txtTemplate = nullptr;
    QPushButton* cmdOpts[5] = {};
    QLabel* lblBanner[3] = {};
    QLabel* Label1_5 = nullptr;
    QLabel* Label1_7 = nullptr;

    // Window state.
    bool m_blnNewTemplate = false;
    bool m_blnTemplateDirty = false;
    // The template whose text the box holds: saves go to it, whatever the list shows meanwhile.
    QString m_strEditing;

    void cmdOpts_Click(int index);
    void Combo1_DropDown();
    void Combo1_Click();
    void ListView1_Click();

    static constexpr int kMaxTemplate = 2048;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override;

private:
    void LoadTemplateList();
    void LoadDataFields();
    void NewTemplate();
    bool SaveTemplate();
    void DeleteCurrentRecord();
    void AskToSave();
    QString shownEntry() const;
    bool isPlaceholderEntry(const QString& s) const;
    void setTextQuietly(const QString& text);
    QString editorText() const;
    void reloadRecord();
    void dropPendingNew();
    bool m_quiet = false;
    bool m_closing = false;
};
