#pragma once
// "Add Related Contact": relates one of the contacts of visibility "Default"
// to a project. Opened from the project record, which hands over its project's
// key and how to refresh its related-contact list when the dialog closes.
#include <functional>

#include "contacts/lists/clsRelatePick.h"

class frmSetRelContact : public clsRelatePick {
    Q_OBJECT
public:
    explicit frmSetRelContact(QWidget* parent = nullptr);

    // Loads the dialog and shows it without blocking, owned by the main window.
    // reloadOpener refreshes the opener's list (it is run only while the opener is open:
    // the opener's part). Returns nullptr when there was nothing to offer (the dialog closed).
    static frmSetRelContact* Open(long projectKey, std::function<void()> reloadOpener);

    QListWidget* lstContact = nullptr;
    long m_lngSelContID = 0;
    long m_lngProjectID = 0;  // the project the contact is related to

protected:
    Relation relation(const QString& pickedText) const override;
};
