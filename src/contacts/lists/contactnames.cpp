#include "contacts/lists/contactnames.h"

namespace ContactNames {

// Parts are used exactly as they come: no trimming, no change of case.
QString FullName(const Parts& p) {
    QString s;
    if (!p.prefix.isEmpty()) s += p.prefix + " ";
    s += p.first + " ";
    if (!p.middle.isEmpty()) s += p.middle + " ";
    s += p.last;
    if (!p.suffix.isEmpty()) s += " " + p.suffix;
    return s;
}

QString ShownName(const Parts& p) {
    QString s = p.last + ", " + p.first;
    if (!p.middle.isEmpty()) s += " " + p.middle;
    return s;
}

}  // namespace ContactNames
