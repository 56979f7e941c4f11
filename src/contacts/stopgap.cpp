/*
 * Makes and serves ReportList objects for windows that hold them as plain QTreeWidget pointers.
 */
#include "contacts/stopgap.h"

#include "foundation/reportlist.h"
#include "foundation/winutil.h"

namespace contacts_stopgap {

QTreeWidget* makeReportList(QWidget* parent, const QStringList& columns, bool headerVisible) {
    auto* list = new ReportList(parent);
    for (const QString& c : columns) list->addColumn(c, 1200);
    list->setHeaderHidden(!headerVisible);
    return list;
}

// A null item gives an empty key, so callers need not test for a row first.
QString rowKey(const QTreeWidgetItem* item) { return item ? item->data(0, ReportList::KeyRole).toString() : QString(); }

// The cast is unchecked: the list must really be a ReportList, as makeReportList returns.
void setGridLines(QTreeWidget* list, bool on) { static_cast<ReportList*>(list)->setGridLines(on); }

void paintStripes(QTreeWidget* list, const QColor& colour) { modGeneral::AltLVBackground(list, colour); }

}  // namespace contacts_stopgap
