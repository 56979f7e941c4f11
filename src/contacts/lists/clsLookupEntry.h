#pragma once
// One entry dialog that adds an item to a pick list of table Lookup; the
// prefix, suffix and job-title dialogs are this with their own texts.
#include <QDialog>
#include <QPointer>

#include <functional>

class QLineEdit;
class QPushButton;

class clsLookupEntry : public QDialog {
    Q_OBJECT
public:
    // Where the controls lie, in twips: the client width (1215 high), the label's
    // width, the box's left, the example's left and width, the buttons' left.
    struct Layout {
        int width, labelWidth, textLeft, exampleLeft, exampleWidth, buttonsLeft;
    };
    static constexpr Layout kNarrow{4830, 690, 825, 1500, 1290, 3525};
    static constexpr Layout kWide{5115, 990, 1125, 1650, 1590, 3825};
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
        Layout layout = kNarrow;
    };
    // Lays out a one-box entry dialog: the label and box with the example under
    // them, OK above Cancel on the right (the new-group dialog is drawn the same).
    static void BuildEntry(QDialog* dialog, const Layout& at, const QString& label, int maxLength,
                           const QString& example, QLineEdit*& box, QPushButton* (&buttons)[2],
                           const std::function<void(int)>& onClick);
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
