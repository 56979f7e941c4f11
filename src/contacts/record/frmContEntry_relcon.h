#pragma once
// The contact record's related-contacts panel: the contacts linked to the shown
// contact (given by setContact) with their memo, home phone and personal e-mail;
// a left click opens a linked contact or unlinks it, a right click edits the
// link's memo; the two buttons link an existing contact or a new one.
//
// Standalone it makes its own heading, buttons and list. The record window
// instead hands over its own controls (placed by its layout pass), forwards its
// LoadRelContactInfo here, and says how to read its "Shown As" box and how to
// refill its switcher list.
#include <QPointer>
#include <QWidget>
#include <functional>

#include "widgets/lookups.h"
#include "foundation/modGeneral.h"
#include "foundation/recordset.h"
#include "widgets/reportlist.h"
#include "screens/screens.h"

class QLabel;
class QMenu;
class QPushButton;

class RelatedContactsPanel : public QWidget {
    Q_OBJECT
public:
    // Asks for a new memo of the link from masterKey to relatedKey (`shown` in the box) and
    // stores it; false when the box was cancelled or emptied, or the memo refused (nothing to
    // show again). A failed write raises with the typed memo in `typed`.
    static bool EditMemo(long masterKey, long relatedKey, const QString& shown, QString& typed);
    // The host's own controls; the panel wires them and stays hidden itself.
    struct Controls {
        QLabel* lblRelCon = nullptr;
        QPushButton* cmdRelConExisting = nullptr;
        QPushButton* cmdRelCon = nullptr;
        ReportList* lvRelCon = nullptr;
    };

    explicit RelatedContactsPanel(QWidget* parent = nullptr);
    RelatedContactsPanel(QWidget* host, const Controls& adopt);

    // Refills the list for the contact.
    void LoadRelContactInfo();
    // Adds the link from the contact to the contact `contactKey`; does not refill.
    void writeRelatedContact(long contactKey);
    // Removes the selected row when it is the link to that contact, and its stored links.
    void unlink_Contact(long lng_Contact_Unlink);

    // Clicks on the list (also what the mouse handlers call).
    void lvRelCon_MouseUp(Qt::MouseButton button, const QPoint& globalPos = QPoint());
    // "Add (existing) Contact..." and "Add  (new) Contact ...".
    void cmdRelConExisting_Click();
    void cmdRelCon_Click();
    // The memo edit behind the right click: "Edit Related Contact Memo ?".
    void mnuRCMemoPopEdit_Click();

    QLabel* lblRelCon = nullptr;
    QPushButton* cmdRelConExisting = nullptr;
    QPushButton* cmdRelCon = nullptr;
    ReportList* lvRelCon = nullptr;
    QMenu* mnuRCMemoPop = nullptr;

    // Set True by the load-or-unlink choice when the user chose to unlink.
    bool m_unlink_Contact = false;
    // The row right-clicked last: its linked contact and the memo it showed.
    long m_lngRelContID = 0;
    QString m_strOldRCMemo;

    // From the host: the "Shown As" text of the shown contact, and the switcher refill.
    std::function<QString()> m_shownAs;
    std::function<void()> m_reloadContactCombo;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void wire();
    bool m_ownControls = true;  // false: the host places the controls and sizes the columns
public:
    // The contact the record shows: everything the pane reads and writes is for it.
    void setContact(long key) { m_lngContactID = key; }
    long contactKey() const { return m_lngContactID; }

private:
    long m_lngContactID = 0;
    QPointer<QWidget> m_listViewport;  // the list's viewport this panel watches
};
