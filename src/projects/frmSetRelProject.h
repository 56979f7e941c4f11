#pragma once
// "Add Related Project": relates one of the projects (whatever its visibility)
// to the contact shown in the contact record. The opener hands over the
// contact's key, its shown name and how to refresh its
// related-project list when the dialog closes other than by Cancel.
#include <functional>

#include "contacts/lists/clsRelatePick.h"

class frmSetRelProject : public clsRelatePick {
    Q_OBJECT
public:
    // Loads the dialog and shows it without blocking, owned by the main window.
    // Returns nullptr when there was no project to offer (the dialog closed unshown).
    static frmSetRelProject* Open(long contactKey, std::function<QString()> shownName,
                                  std::function<void()> reloadOpener);
    static frmSetRelProject* instance();

    QListWidget* lstProject = nullptr;
    long m_lngChosenProjID = 0;
    long m_lngContactID = 0;

protected:
    void reject() override { cmdOpts_Click(1); }
    Relation relation(const QString& pickedText) const override;

private:
    explicit frmSetRelProject(QWidget* parent);

    std::function<QString()> m_shownName;
};
