#pragma once
// "Search Contact": finds the contacts whose shown name begins with the typed
// text, for linking one to the shown consultant. Its result is
// g_lngRelConsultantID: 0 none, -1 several (the pick list follows), else the
// contact's key. Opened blocking through screens::kNewLinkConsultant.
#include "contacts/lists/clsLinkSearch.h"

class frmNewLinkConsultant : public clsLinkSearch {
    Q_OBJECT
public:
    explicit frmNewLinkConsultant(QWidget* parent = nullptr);
};

// The pick list of that search: the picked contact's key goes to
// g_lngRelConsultantID, which stays -1 when it closes without a pick.
// Opened blocking through screens::kNameSrchConsultResult.
class frmNameSrchConsultResult : public clsLinkPickList {
    Q_OBJECT
public:
    explicit frmNameSrchConsultResult(QWidget* parent = nullptr);
};
