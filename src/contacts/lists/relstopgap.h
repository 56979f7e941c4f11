#pragma once
// TEMPORARY: the shared list widget, lookups and window openers these windows
// use are on their way; until each is in, a small stand-in is used here. Each
// block switches to the real piece by itself once its header exists.
#include <QHeaderView>
#include <QString>
#include <QStringList>
#include <QTreeWidget>

#include "foundation/modGeneral.h"
#include "foundation/recordset.h"

#if __has_include("foundation/reportlist.h")
#include "foundation/reportlist.h"
#else
class ReportList : public QTreeWidget {
public:
    static constexpr int KeyRole = Qt::UserRole + 1;
    explicit ReportList(QWidget* parent = nullptr) : QTreeWidget(parent) {
        setColumnCount(0);
        setRootIsDecorated(false);
        setSelectionMode(QAbstractItemView::SingleSelection);
        setSelectionBehavior(QAbstractItemView::SelectRows);
        setEditTriggers(QAbstractItemView::NoEditTriggers);
        header()->setStretchLastSection(false);
    }
    static QString idKey(qlonglong id) { return "ID" + QString::number(id); }
    static qlonglong idOf(const QString& key) {
        QString d = key.trimmed();
        if (d.startsWith("ID", Qt::CaseInsensitive)) d = d.mid(2);
        bool ok = false;
        const qlonglong v = d.toLongLong(&ok);
        return ok ? v : 0;
    }
    int addColumn(const QString& title, int widthTwips) {
        const int col = columnCount();
        setColumnCount(col + 1);
        headerItem()->setText(col, title);
        setColumnWidthTwips(col, widthTwips);
        return col;
    }
    void setColumnWidthTwips(int c, int tw) { setColumnWidth(c, qMax(0, tw) / 15); }
    int rowCount() const { return topLevelItemCount(); }
    int addRow(const QString& key, const QStringList& cells = {}) {
        auto* it = new QTreeWidgetItem();
        it->setData(0, KeyRole, key);
        for (int c = 0; c < cells.size(); ++c) it->setText(c, cells[c]);
        addTopLevelItem(it);
        return indexOfTopLevelItem(it);
    }
    void removeRow(int r) { delete takeTopLevelItem(r); }
    void clearRows() { clear(); }
    void finishFill() {}
    QString cell(int r, int c) const { return topLevelItem(r) ? topLevelItem(r)->text(c) : QString(); }
    void setCell(int r, int c, const QString& t) {
        if (topLevelItem(r)) topLevelItem(r)->setText(c, t);
    }
    QString key(int r) const { return topLevelItem(r) ? topLevelItem(r)->data(0, KeyRole).toString() : QString(); }
    int findKey(const QString& k) const {
        for (int r = 0; r < rowCount(); ++r)
            if (key(r) == k) return r;
        return -1;
    }
    int currentRow() const {
        const auto sel = selectedItems();
        return sel.isEmpty() ? -1 : indexOfTopLevelItem(sel.first());
    }
    QString currentKey() const { return key(currentRow()); }
    void selectRow(int r) {
        clearSelection();
        if (topLevelItem(r)) {
            setCurrentItem(topLevelItem(r));
            topLevelItem(r)->setSelected(true);
        }
    }
};
#endif

#if __has_include("foundation/lookups.h")
#include "foundation/lookups.h"
#else
namespace modGeneral {
inline QString relLookup(const QString& sql, long id, const QString& col, const QString& source) {
    try {
        dao::Recordset rs = g_dbLocal.openRecordset(sql, {qlonglong(id)});
        return rs.eof() ? QString() : rs.text(col);
    } catch (const std::exception& e) {
        LogErrors(source, ErrNumber(e), ErrDescription(e));
        return QString();
    }
}
inline QString GetPhoneNum(long id) {
    return relLookup("SELECT PhoneNum FROM CPhone WHERE fkContID = ? AND fkLookup = 'Home'", id, "PhoneNum",
                     "modGeneral.GetPhoneNum");
}
inline QString GetEMail(long id) {
    return relLookup("SELECT Email FROM CEMail WHERE fkContID = ? AND fkLookup = 'Personal'", id, "Email",
                     "modGeneral.GetEMail");
}
inline QString ConvertContactName(long id, bool fullName = false) {
    return relLookup(fullName ? "SELECT FullName FROM Contacts WHERE ContID = ?"
                              : "SELECT ShownName FROM Contacts WHERE ContID = ?",
                     id, fullName ? "FullName" : "ShownName", "modGeneral.ConvertContactName");
}
}  // namespace modGeneral
#endif

#if __has_include("shell/screens.h")
#include "shell/screens.h"
namespace relstopgap {
inline void OpenContactRecord() { screens::openContactRecord(); }
inline void OpenHome() { screens::openHome(); }
}  // namespace relstopgap
#else
namespace relstopgap {
inline void OpenContactRecord() {}
inline void OpenHome() {}
}  // namespace relstopgap
#endif

#if __has_include("foundation/clsNameParse.h")
#include "foundation/clsNameParse.h"
#else
// The simple forms only: "Last, First Middle", "First Middle Last", "First Last".
class clsNameParse {
public:
    void ParseName(const QString& text) {
        QString t = text.simplified();
        QStringList w;
        if (t.contains(',')) {
            m_last = t.section(',', 0, 0).trimmed();
            w = t.section(',', 1).split(' ', Qt::SkipEmptyParts);
            m_first = w.value(0);
            m_middle = w.mid(1).join(' ');
            if (m_last.isEmpty() || m_first.isEmpty()) m_last = m_first = m_middle = QString();
            return;
        }
        w = t.split(' ', Qt::SkipEmptyParts);
        if (w.size() == 2) {
            m_first = w[0];
            m_last = w[1];
        } else if (w.size() == 3) {
            m_first = w[0];
            m_middle = w[1];
            m_last = w[2];
        }
    }
    QString Prefix() const { return {}; }
    QString Suffix() const { return {}; }
    QString FirstName() const { return m_first; }
    QString MiddleName() const { return m_middle; }
    QString LastName() const { return m_last; }

private:
    QString m_first, m_middle, m_last;
};
#endif

namespace relstopgap {
// The project record for g_lngProjectID (the caller has closed the other windows).
inline void OpenProjectRecord() {
#if __has_include("shell/screens.h")
    screens::open(QStringLiteral("frmProjEntry"));
#endif
}
}  // namespace relstopgap
