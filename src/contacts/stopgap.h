#pragma once
// The contact windows' lists as the shared ReportList, behind the few calls the
// windows make (the lists are held as QTreeWidget).
#include <QColor>
#include <QString>
#include <QStringList>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace contacts_stopgap {

// A report-view list: one row per record, columns as given, no tree decoration.
QTreeWidget* makeReportList(QWidget* parent, const QStringList& columns, bool headerVisible);
QString rowKey(const QTreeWidgetItem* item);
void setGridLines(QTreeWidget* list, bool on);
// Alternate rows in the stripe colour.
void paintStripes(QTreeWidget* list, const QColor& colour);

}  // namespace contacts_stopgap
