#pragma once
// Salutations from outside address books, in the program's own spelling.
#include <QString>

namespace Resources {
// "Mr.", "Ms.", "Miss", "Mrs." or "Dr." for a known salutation (any letter case,
// with or without a full stop); empty for anything else. Nothing is trimmed.
QString NormalizePrefix(const QString& text);
}  // namespace Resources
