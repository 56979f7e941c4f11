#pragma once
// Import Contacts: brings the ticked users of a messenger contact group, or the
// ticked contacts of an office suite contact folder, in as new contacts.
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "imports/importedcontact.h"

namespace officecontacts {
class Store;
}
namespace modGeneral {
class ListFill;
}

class frmImportContacts : public QDialog {
    Q_OBJECT
public:
    explicit frmImportContacts(QWidget* parent = nullptr);
    ~frmImportContacts() override;

    // The open window, made and shown over the main window when there is none.
    static frmImportContacts* showWindow();
    static frmImportContacts* instance();

    QTreeWidget* TreeView1 = nullptr;
    QComboBox* Combo1 = nullptr;
    QGroupBox* Frame1 = nullptr;
    QRadioButton* Option1[2] = {};
    QPushButton* Command1 = nullptr;
    QPushButton* Command2 = nullptr;

    // Contacts of the current run in the file (their batch committed).
    long m_lngImportCount = 0;

    // Event handlers.
    void Option1_Click(int index);
    void Combo1_Click();
    void TreeView1_NodeCheck(QTreeWidgetItem* node);
    void Command1_Click();
    void Command2_Click();

    // Texts of the eleven messenger groups, by group number 1..11.
    static const QStringList& SkypeGroupCaptions();

private:
    void setComboBoxSkype();
    void setComboBoxOutlook();
    void display_SkypeList();
    void list_AllOutlookGroups();
    void import_SkypeContacts();
    void fillSkypeList();
    void runSkypeImport();
    void import_OutlookContacts();

    void runPendingTick();
    void tickAll(const QString& key, Qt::CheckState state, modGeneral::ListFill& fill);

    QTreeWidgetItem* rootNode(const QString& key) const;
    QTreeWidgetItem* addRoot(const QString& key);
    // The run's count as the file holds it, shown in the status strip when it changed.
    void countStored(long stored, const QString& source);
    void finishRun(int ticked, const QString& source);

    ImportedContact m_contact;
    int m_shortened = 0;  // values of the current run cut to their field's size
    std::shared_ptr<officecontacts::Store> m_store;
    bool m_checking = false;
    int m_skypeListing = 0;  // the newest listing of a messenger group asked for
    static constexpr int kTickStep = 64;   // children ticked between two yields
    std::function<void()> m_pendingTick;   // a long group's tick, waiting for the event loop
};
