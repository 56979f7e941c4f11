#pragma once
// The rows of a report list: each row carries its record key (the list key is
// "ID" followed by it) and the texts of its columns.
#include <QAbstractTableModel>
#include <QStringList>
#include <QVector>

class clsReportModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct Row {
        qlonglong key = 0;
        QStringList cells;
    };

    explicit clsReportModel(const QStringList& headers, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;

    void clear();
    void appendRows(QVector<Row> rows);
    qlonglong rowKeyValue(int row) const { return m_rows.at(row).key; }
    QString rowKey(int row) const { return "ID" + QString::number(m_rows.at(row).key); }
    QString cell(int row, int col) const;
    // Row index of a key, -1 when the list has none.
    int findKey(qlonglong key) const;
    const QStringList& headers() const { return m_headers; }

private:
    QStringList m_headers;
    QVector<Row> m_rows;
};
