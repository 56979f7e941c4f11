/*
 * Turns a salutation into one fixed spelling by looking it up in a small table.
 */
#include "foundation/Resources.h"

#include <QStringList>

namespace Resources {

QString NormalizePrefix(const QString& text) {
    struct Row { QStringList forms; const char* result; };
    static const Row rows[] = {
        {{"mr", "mr.", "mister", "mister.", "master", "master."}, "Mr."},
        {{"ms", "ms."}, "Ms."},
        {{"miss", "miss."}, "Miss"},
        {{"mrs", "mrs."}, "Mrs."},
        {{"dr", "dr."}, "Dr."},
    };
    // The table's forms are lower case, so "MISTER." is looked up as "mister." and gives "Mr."; "
    // mr" with its space matches nothing.
    const QString lower = text.toLower();
    for (const Row& r : rows)
        if (r.forms.contains(lower)) return QString::fromLatin1(r.result);
    return QString();
}

}  // namespace Resources
