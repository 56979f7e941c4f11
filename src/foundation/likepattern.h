#pragma once

#include <QString>

namespace dao {

// A typed text as a LIKE pattern for the values that start with it: the pattern's own
// wildcards in the text are matched as themselves.
QString startsWithPattern(const QString& typed);

}  // namespace dao
