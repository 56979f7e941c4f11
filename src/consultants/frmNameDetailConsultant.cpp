/*
 * Keeps a single live name dialog for the consultant record: Open builds it or takes the one still
 * showing, ties it to the calling record and shows it. The base class does the editing; this side
 * supplies the consultant texts and routes its prefix and suffix requests to the consultant
 * dialogs.
 */
#include "consultants/frmNameDetailConsultant.h"
#include "widgets/modListLayout.h"

#include <QPointer>

#include "consultants/frmSetPrefixConsultant.h"
#include "contacts/lists/modContactLists.h"
#include "foundation/modGeneral.h"
#include "screens/screens.h"

using namespace modContactLists;
using namespace modListLayout;

namespace {
QPointer<frmNameDetailConsultant> g_instance;
const clsNameDetail::Side kSide = {"frmNameDetailConsultant", "Verify Consultant Name Details",
                                   "Enter the company consultant name details.", "Consultants", false};
}  // namespace

frmNameDetailConsultant* frmNameDetailConsultant::instance() { return LiveDialog(g_instance); }

frmNameDetailConsultant* frmNameDetailConsultant::Open(RecordWindow* opener) {
    frmNameDetailConsultant* d =
        LiveDialogOrNew(g_instance, [&] { return new frmNameDetailConsultant(opener, MainWidget()); });
    // Set on each call because the constructor's opener counts only for a new dialog; a reused one
    // would stay tied to the earlier record.
    d->m_opener = opener;
    ShowCentred(d);
    return d;
}

frmNameDetailConsultant::frmNameDetailConsultant(RecordWindow* opener, QWidget* parent)
    : clsNameDetail(kSide, opener, parent) {}

void frmNameDetailConsultant::OpenPrefixDialog() { frmSetPrefixConsultant::Open(this); }
void frmNameDetailConsultant::OpenSuffixDialog() { frmSetSuffixConsultant::Open(this); }
