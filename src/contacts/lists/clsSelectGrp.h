#pragma once
// The groups dialog shared by the record windows ("Select Group(s)"): ticks
// groups of the pick list; OK writes the ticked names, joined by commas, into
// the shown record's group text. "&New ..." adds a group to the pick list
// through the one-box add dialog, "&Remove" removes the current one. The
// record's present groups start ticked, and ticks survive a refill of the list.
// Each window gives its texts and its table.
#include "contacts/lists/RecordWindow.h"
#include <QDialog>
#include <QPointer>
#include <QStringList>

#include "foundation/recordset.h"

class QListWidget;
class QLineEdit;
class QPushButton;

class clsSelectGrp : public QDialog {
    Q_OBJECT
public:
    struct Side {
        const char* objectName;  // also the first part of the log source texts
        const char* table;       // the record's table, keyed by ContID
    };

    // Reloads the group list.
    void InitializeScreen();
    void cmdOpts_Click(int index);
    void lstGroup_Click();

    // The ticked groups in list order.
    QStringList TickedGroups() const;

    QListWidget* lstGroup = nullptr;
    QPushButton* cmdOpts[4] = {};
    QString m_strGroups;
    bool m_blnCancelled = false;

    // Set once the window has unloaded; it is deleted soon after.
    bool m_blnUnloaded = false;

protected:
    clsSelectGrp(const Side& side, RecordWindow* opener, QWidget* parent);
    virtual void OpenAddDialog() = 0;
    // The open add dialog, closed with this one.
    virtual QWidget* AddDialog() const = 0;

    void closeEvent(QCloseEvent* e) override;
    // A dialog whose first read failed is never shown.
    void setVisible(bool visible) override;
    void reject() override {}  // Esc is not Cancel here

    RecordWindowLink m_opener;

private:
    void Form_Load();
    void LoadAllGroups(const QStringList& ticked);
    void ReadAllGroups(const QStringList& ticked);  // raises what the read meets
    void GetString();
    void UpdateContactRecord();
    void DeleteGroup();
    QString source(const char* procedure) const;

    Side m_side;
    long m_lngContactID = 0;
};

// "Add Group Listing": adds a group to the pick list, owned by the groups dialog.
class clsAddGroup : public QDialog {
    Q_OBJECT
public:
    struct Texts {
        const char* objectName;  // also the first part of the log source texts
        const char* emptyMessage;
    };

    void cmdOpts_Click(int index);

    QLineEdit* Text1 = nullptr;
    QPushButton* cmdOpts[2] = {};

    // Set once the window has unloaded; it is deleted soon after.
    bool m_blnUnloaded = false;

protected:
    clsAddGroup(const Texts& texts, clsSelectGrp* picker);
    void closeEvent(QCloseEvent* e) override;
    void reject() override { cmdOpts_Click(1); }

private:
    void Form_Load();
    bool ValidateEntry();
    void PostEntry();
    QString source(const char* procedure) const;

    Texts m_texts;
    QPointer<clsSelectGrp> m_picker;
    dao::Recordset m_rsLookup;
};
