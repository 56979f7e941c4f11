#pragma once
// The link pick list: the contacts of the pending link search (the text in
// g_strNameSearchSQL), one of which the user picks. Its result is the picked
// key, or -1 when it closed without a pick.
#include "contacts/lists/clsLinkSearch.h"
#include "widgets/lookups.h"
#include "foundation/modGeneral.h"
#include "foundation/recordset.h"
#include "widgets/reportlist.h"
#include "screens/screens.h"

class frmNameSrchContactResult : public clsLinkPickList {
    Q_OBJECT
public:
    explicit frmNameSrchContactResult(QWidget* parent = nullptr);
};
