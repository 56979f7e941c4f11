#pragma once
// "Search Contact Person": finds the contacts whose shown name begins with the
// typed text, for linking one to the shown contact. Its result: 0 none, -1
// several (the pick list follows), else the key;
// g_strNameSearchSQL keeps the typed text for the pick list.
#include "contacts/lists/clsLinkSearch.h"

class frmNewLinkContact : public clsLinkSearch {
    Q_OBJECT
public:
    explicit frmNewLinkContact(QWidget* parent = nullptr);
};
