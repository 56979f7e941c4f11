#pragma once
// The contact list: every contact of a visibility view or of a group, with
// phone, e-mail and home address; a click opens the contact. The list reads
// the contacts' keys in order and the rows' texts as they are shown.
#include <QPointer>
#include <QWidget>
#include <optional>


class ContactListView;
class QComboBox;
class QLabel;
class StatusCount;

class frmNames : public QWidget {
    Q_OBJECT
public:
    explicit frmNames(QWidget* parent = nullptr);

    // Opens the window as the main screen and fills it (the other windows are closed by the caller).
    static frmNames* ShowScreen();
    ~frmNames() override;

    // Event handlers, public so that the main window and tests can drive them.
    void Form_Load();
    void cboView_Click();
    void cboGroup_Click();
    void lvResult_Click();
    void lblSaveAs_Click();

    QComboBox* cboView = nullptr;
    QComboBox* cboGroup = nullptr;
    QLabel* lblSaveAs = nullptr;
    ContactListView* lvResult = nullptr;

    QString m_strView;
    QString m_strGroup;
    bool filling() const { return m_blnFilling; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void LoadContactInfo();
    void LoadFilteredNamesList();
    // What a fill lists and counts (SQL over Contacts AS c, values bound).
    struct Fill {
        QString where;
        QVariantList params;
        QString countSql;  // the rows listed (column N)
        QVariantList countParams;
        QString foundSql;  // column N: what the status line counts beside the rows listed
        QVariantList foundParams;
        bool foundListed = false;  // the status line counts the rows listed; foundSql only tells whether any
        const char* keptCount = nullptr;  // the count of the rows listed the file keeps (keptcounts), if any
    };
    void ShowContacts(const Fill& fill, const QString& source);
    // The status line for the rows listed now: "Found: N Records", or empty for "Ready...".
    // The contacts counted beside the rows are read again after the fill's own count.
    QString FoundText();
    void LoadAllGroups();
    // A read of the screen that failed: logged, and the apology with its cause said once
    // while the screen loads (its groups and its list meet the same lock).
    void ReportReadError(const QString& source, const std::exception& e);

    Fill m_fill;  // the last fill's counts
    std::optional<long> m_beside;  // what its foundSql counted, until the list is counted again
    StatusCount* m_count = nullptr;
    bool m_blnFilling = false;
    bool m_blnLoading = false;
    bool m_blnLoadReported = false;
    bool m_blnCloseAfterFill = false;
};
