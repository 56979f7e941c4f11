#pragma once
// "Search Contact": finds the contacts whose shown name begins with the typed
// text, for linking one to the shown consultant. Its result: 0 none, -1 several
// (the pick list follows), else the contact's key. Run blocking through
// screens::runLinkSearch(kNewLinkConsultant).
#include "contacts/lists/clsLinkSearch.h"

class frmNewLinkConsultant : public clsLinkSearch {
    Q_OBJECT
public:
    explicit frmNewLinkConsultant(QWidget* parent = nullptr);
};

// The pick list of that search: its result is the picked contact's key, -1 when
// it closes without a pick. Run blocking through runLinkSearch(kNameSrchConsultResult).
class frmNameSrchConsultResult : public clsLinkPickList {
    Q_OBJECT
public:
    explicit frmNameSrchConsultResult(QWidget* parent = nullptr);
};
