#pragma once
// How a person's full name and the name every list shows are made from the
// name parts. A part is present when it is not empty; parts are used as they
// come, without trimming or change of case.
#include <QString>

namespace modContactNames {

// Prefix First Middle Last Suffix, single blanks between the present parts.
QString ComposeFullName(const QString& prefix, const QString& first, const QString& middle, const QString& last,
                        const QString& suffix);
// "Last, First Middle"; prefix and suffix never appear.
QString ComposeShownName(const QString& first, const QString& middle, const QString& last);

}  // namespace modContactNames
