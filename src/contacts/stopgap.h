#pragma once
// TEMPORARY: small stand-ins for the shared lookups, list fillers and list
// painting that the foundation is getting; replaced by the foundation's own
// once they are in. Keep this file small.
#include <QColor>
#include <QString>
#include <QStringList>

class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace contacts_stopgap {

// A report-view list: one row per record, columns as given, no tree decoration.
QTreeWidget* makeReportList(QWidget* parent, const QStringList& columns, bool headerVisible);
// Adds a row keyed key (for example "ID42") with the texts of its cells.
QTreeWidgetItem* addRow(QTreeWidget* list, const QString& key, const QStringList& cells);
QString rowKey(const QTreeWidgetItem* item);
void setGridLines(QTreeWidget* list, bool on);
// Alternate rows in the stripe colour.
void paintStripes(QTreeWidget* list, const QColor& colour);

// The contact's "Home" phone number and "Personal" e-mail address ("" when none).
QString GetPhoneNum(long contId);
QString GetEMail(long contId);

}  // namespace contacts_stopgap
