#pragma once
// One entry dialog that adds an item to a pick list of table Lookup; the
// prefix, suffix and job-title dialogs are this with their own texts.
#include <QDialog>
#include <QPointer>

class QLineEdit;
class QPushButton;

class clsLookupEntry : public QDialog {
    Q_OBJECT
public:
    struct Texts {
        const char* objectName;
        const char* caption;
        const char* label;
        int maxLength;
        const char* example;
        const char* kind;
        const char* emptyMessage;
        const char* emptyTitle;
        const char* errorSource;
        bool trimmed;  // the text is stored without leading and trailing blanks
    };
    // The text as it is stored.
    QString EntryText() const;

    void cmdOpts_Click(int index);

    QLineEdit* Text1 = nullptr;
    QPushButton* cmdOpts[2] = {};
    // Set once the window has unloaded; it is deleted soon after.
    bool m_blnUnloaded = false;

protected:
    clsLookupEntry(const Texts& texts, QObject* opener, QWidget* parent);
    // After the row was added: the opener reloads its list.
    virtual void ReloadOpener() = 0;
    // Cancel: the opener's list goes back to what it showed.
    virtual void RestoreOpener() = 0;

    void closeEvent(QCloseEvent* e) override;
    void reject() override { cmdOpts_Click(1); }

    QPointer<QObject> m_opener;

private:
    bool ValidateEntry();
    void PostEntry();

    Texts m_texts;
};
