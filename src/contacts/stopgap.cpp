#include "contacts/stopgap.h"

#include <QHeaderView>
#include <QTreeWidget>

#include "foundation/modGeneral.h"

namespace contacts_stopgap {

QTreeWidget* makeReportList(QWidget* parent, const QStringList& columns, bool headerVisible) {
    auto* list = new QTreeWidget(parent);
    list->setColumnCount(columns.size());
    list->setHeaderLabels(columns);
    list->setRootIsDecorated(false);
    list->setUniformRowHeights(true);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->header()->setStretchLastSection(false);
    list->setHeaderHidden(!headerVisible);
    return list;
}

QTreeWidgetItem* addRow(QTreeWidget* list, const QString& key, const QStringList& cells) {
    auto* item = new QTreeWidgetItem(list, cells);
    item->setData(0, Qt::UserRole, key);
    return item;
}

QString rowKey(const QTreeWidgetItem* item) { return item ? item->data(0, Qt::UserRole).toString() : QString(); }

void setGridLines(QTreeWidget* list, bool on) {
    list->setProperty("gridLines", on);
    list->setStyleSheet(on ? "QTreeView::item { border-right: 1px solid #c8c8c8; border-bottom: 1px solid #c8c8c8; }"
                           : QString());
}

void paintStripes(QTreeWidget* list, const QColor& colour) {
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* it = list->topLevelItem(i);
        for (int c = 0; c < list->columnCount(); ++c)
            it->setBackground(c, i % 2 ? QBrush(colour) : QBrush());
    }
}

static QString firstValue(const QString& sql, long contId, const QString& kind, const QString& column) {
    try {
        dao::Recordset rs = modGeneral::g_dbLocal.openRecordset(sql, {qlonglong(contId), kind});
        QString out;
        if (!rs.eof()) out = rs.text(column);
        rs.close();
        return out;
    } catch (const std::exception& e) {
        modGeneral::LogCaught("modGeneral.Get" + column, e);
        return QString();
    }
}

QString GetPhoneNum(long contId) {
    return firstValue("SELECT PhoneNum FROM CPhone WHERE fkContID = ? AND fkLookup = ?", contId, "Home", "PhoneNum");
}
QString GetEMail(long contId) {
    return firstValue("SELECT Email FROM CEMail WHERE fkContID = ? AND fkLookup = ?", contId, "Personal", "Email");
}

}  // namespace contacts_stopgap
