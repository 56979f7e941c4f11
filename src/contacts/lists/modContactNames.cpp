/*
 * Joins the parts of a person's name into the full name and the form sorted by last name.
 */
#include "contacts/lists/modContactNames.h"

namespace modContactNames {

QString ComposeFullName(const QString& prefix, const QString& first, const QString& middle, const QString& last,
                        const QString& suffix) {
    QString s;
    // Each optional part brings its own blank: Dr., Ann, no middle name, Lee gives "Dr. Ann Lee".
    if (!prefix.isEmpty()) s += prefix + " ";
    s += first + " ";
    if (!middle.isEmpty()) s += middle + " ";
    s += last;
    if (!suffix.isEmpty()) s += " " + suffix;
    return s;
}

QString ComposeShownName(const QString& first, const QString& middle, const QString& last) {
    QString s = last + ", " + first;
    if (!middle.isEmpty()) s += " " + middle;
    return s;
}

}  // namespace modContactNames
