#pragma once
// How a contact's full name and shown name are made from its name parts.
#include <QString>

namespace ContactNames {

struct Parts {
    QString prefix, first, middle, last, suffix;
};

// "Dr. Nora Lee Hale Jr.": prefix, first, middle, last and suffix, each part that is present.
QString FullName(const Parts& p);
// "Hale, Nora Lee": last name, comma, first name and the middle name when present.
QString ShownName(const Parts& p);

}  // namespace ContactNames
