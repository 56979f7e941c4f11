#include "home/register.h"

#include <QComboBox>

#include "home/frmHome.h"
#include "screens/screens.h"

namespace home {

void registerWindows() {
    // Start-up, the View menu, a deletion, a compaction and a restore open the home page by name.
    screens::registerOpener(screens::kHome, [] { frmHome::open(); });
    screens::setHomePreparer([](QWidget* owner) { frmHome::prepare(owner); });
    screens::setHomeContactsReload([] {
        if (frmHome* h = frmHome::instance()) h->LoadContactInfo();
    });
    // The catalogues refill a filter after a change; the appointment list keeps what it shows.
    screens::setHomeFilterRefill([](screens::HomeFilter which) {
        frmHome* h = frmHome::instance();
        if (!h) return false;
        const bool services = which == screens::HomeFilter::Services;
        (services ? h->cmb_Services : h->cmb_Status)->clear();
        services ? h->LoadServices() : h->LoadStatus();
        return true;
    });
}

}  // namespace home
