#pragma once
// The keys of a paged list's rows, read from the top as a view scrolled down would.
#include <QVector>

#include "widgets/pagedlist.h"

inline QVector<qlonglong> readForwards(const paged::PagedList& list) {
    QVector<qlonglong> out;
    for (int row = 0; row < list.size(); ++row) out << list.keyAt(row).value_or(-1);
    return out;
}
