#pragma once
// What the two dialogs share that relate a contact and a project by a pick from
// a list ("Add Related Contact" of the project record, "Add Related Project" of
// the contact record): the list of the rows offered, OK and Cancel, the new row
// of RelateProject, and the opener's reload when the dialog closes other than by
// Cancel. Each dialog builds its own layout and gives its side: what is offered,
// its texts, and the relation a pick makes.
#include <QDialog>
#include <array>
#include <functional>

#include "foundation/recordset.h"

class QListWidget;
class QPushButton;

class clsRelatePick : public QDialog {
    Q_OBJECT
public:
    struct Side {
        const char* objectName;     // also the first part of the log source texts
        const char* sql;            // the rows offered, in their order
        const char* keyColumn;      // a row without key or name is not offered
        const char* nameColumn;
        const char* emptyMessage;   // there is nothing to offer
        const char* noPickMessage;  // OK without a pick
        const char* pickFailText;   // an error while picking
        const char* postFailText;   // an error while saving the relation
        const char* lineBreak;      // before "Sorry for the inconvenience"
    };

    ~clsRelatePick() override;

    // 0 OK: saves the relation of the picked row and closes; 1 Cancel: closes.
    void cmdOpts_Click(int index);

    std::array<QPushButton*, 2> cmdOpts{};  // 0 OK, 1 Cancel
    bool m_blnCancelled = false;
    bool m_blnLoaded = false;  // false when the dialog closed while loading

protected:
    // `picked` receives the key of the picked row; the dialog owns it.
    clsRelatePick(const Side& side, long& picked, QWidget* parent, Qt::WindowFlags flags);

    // The list and buttons the dialog built: a pick by mouse or keyboard takes the
    // row (the focus alone picks nothing); the buttons run cmdOpts_Click.
    void attach(QListWidget* list);
    // Opens RelateProject, then (atLoad, when given, takes what the opener shows)
    // fills the list; with nothing to offer it says emptyMessage and the dialog is
    // not loaded. An error is logged and shown; the dialog stays as loaded so far.
    void Form_Load(const std::function<void()>& atLoad);
    // The relation a pick makes.
    struct Relation {
        long projID;
        long contID;
        QString shownName;
    };
    virtual Relation relation(const QString& pickedText) const = 0;

    std::function<void()> m_reloadOpener;  // refreshes the opener's list
    bool m_blnUnloaded = false;

    void closeEvent(QCloseEvent* e) override;

private:
    void list_Click();
    void PostEntry();
    void Form_Unload();

    Side m_side;
    long& m_picked;
    QListWidget* m_list = nullptr;
    dao::Recordset m_rsRelateProject;
};
