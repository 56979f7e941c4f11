// The contact and project boxes of a long file: the names are read as they are
// shown, typing finds a name through an index, and a pick gives the same key.
#include <sqlite3.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QScrollBar>
#include <QTest>

#include "foundation/locks.h"
#include "foundation/modGeneral.h"
#include "lockholder.h"
#include "testenv.h"
#include "vktest.h"
#include "widgets/lookups.h"
#include "widgets/namesbox.h"

using namespace modGeneral;

namespace {

constexpr int kContacts = 3000;

// Contacts "Name0000, Ann" ... in a shuffled key order, so the list order is not the keys'.
void addContacts() {
    g_dbLocal.beginTrans();
    for (int i = 0; i < kContacts; ++i) {
        const qlonglong key = 1 + (qlonglong(i) * 7919) % kContacts;
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName) VALUES (?, ?)",
                          {key, QString("Name%1, Ann").arg(i, 4, 10, QChar('0'))});
    }
    g_dbLocal.commitTrans();
}
qlonglong keyOfRow(int i) { return 1 + (qlonglong(i) * 7919) % kContacts; }

// A shorter wait for locks while it lives.
struct BusyTimeout {
    explicit BusyTimeout(int ms) : before(dao::busyTimeout()) { dao::setBusyTimeout(ms); }
    ~BusyTimeout() { dao::setBusyTimeout(before); }
    int before;
};

// The statements run while `fn` runs, with their values in place.
QStringList statementsOf(const std::function<void()>& fn) {
    QStringList out;
    auto onStmt = [](unsigned, void* ctx, void* p, void*) {
        char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p));
        if (sql) static_cast<QStringList*>(ctx)->append(QString::fromUtf8(sql));
        sqlite3_free(sql);
        return 0;
    };
    sqlite3_trace_v2(g_dbLocal.handle(), SQLITE_TRACE_STMT, onStmt, &out);
    fn();
    sqlite3_trace_v2(g_dbLocal.handle(), 0, nullptr, nullptr);
    return out;
}
QStringList plan(const QString& nativeSql) {
    QStringList out;
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(g_dbLocal.handle(), ("EXPLAIN QUERY PLAN " + nativeSql).toUtf8().constData(), -1, &st, nullptr);
    while (st && sqlite3_step(st) == SQLITE_ROW) out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
    sqlite3_finalize(st);
    return out;
}

// A box as the dialogs make it: the blank entry, then the names.
struct Box {
    QWidget window;
    QComboBox* combo = new QComboBox(&window);
    Box() {
        combo->setGeometry(10, 10, 250, 24);
        combo->addItem(" ", 0);
        combo->setCurrentIndex(-1);
        window.resize(400, 300);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
    }
};

}  // namespace

class TestNamesBox : public QObject {
    Q_OBJECT
private slots:
    // Opening and dropping the list reads a screenful of names, not every one; the list
    // holds every contact, in name order, behind the blank entry.
    void namesAreReadAsShown() {
        TestEnv env;
        addContacts();
        Box b;
        const qint64 before = namesbox::namesRead();
        LoadAllNames(b.combo);
        // The keys come a batch at a time; the names only as they are shown.
        QVERIFY(b.combo->count() > 1);
        QTRY_COMPARE(b.combo->count(), kContacts + 1);
        QCOMPARE(b.combo->currentIndex(), -1);
        QCOMPARE(namesbox::namesRead() - before, 0);
        b.combo->showPopup();
        QTRY_VERIFY(b.combo->view()->isVisible());
        QApplication::processEvents();
        QVERIFY2(namesbox::namesRead() - before <= 200, qPrintable(QString::number(namesbox::namesRead() - before)));
        QCOMPARE(b.combo->itemText(0), QString(" "));
        for (int i : {0, 1, 1234, kContacts - 1}) {
            QCOMPARE(b.combo->itemText(i + 1), QString("Name%1, Ann").arg(i, 4, 10, QChar('0')));
            QCOMPARE(b.combo->itemData(i + 1).toLongLong(), keyOfRow(i));
        }
        QVERIFY(namesbox::namesRead() - before <= 500);
        b.combo->hidePopup();
    }

    // A closed box that gets a new font (as a panel polished later gives it) does not lay
    // out its list: that walks every row. Dropped, the list is laid out and shows the box's
    // rows from its chosen one.
    void closedListIsLaidOutWhenDropped() {
        TestEnv env;
        addContacts();
        Box b;
        LoadAllNames(b.combo);
        QTRY_COMPARE(b.combo->count(), kContacts + 1);
        b.combo->setCurrentIndex(1235);
        QFont f = b.combo->font();
        f.setPointSize(f.pointSize() + 2);
        b.combo->setFont(f);
        QApplication::processEvents();
        QAbstractItemView* view = b.combo->view();
        QCOMPARE(b.combo->font(), f);
        QCOMPARE(view->verticalScrollBar()->maximum(), 0);  // no row laid out
        b.combo->showPopup();
        QTRY_VERIFY(view->isVisible());
        const int row = view->sizeHintForRow(0);
        QVERIFY(row > 0);
        QVERIFY2(view->height() >= b.combo->maxVisibleItems() * row, qPrintable(QString::number(view->height())));
        QVERIFY(view->verticalScrollBar()->maximum() > 0);
        QCOMPARE(view->currentIndex().row(), 1235);
        QVERIFY(view->viewport()->rect().contains(view->visualRect(view->currentIndex()).center()));
        QCOMPARE(view->indexAt(view->visualRect(view->currentIndex()).center()).data().toString(), QString("Name1234, Ann"));
        b.combo->hidePopup();
    }

    // A contact deleted just after its key was read does not end the list.
    void deletedRowDoesNotEndTheList() {
        TestEnv env;
        addContacts();
        Box b;
        LoadAllNames(b.combo);
        const int first = b.combo->count();
        QVERIFY(first > 1 && first < kContacts + 1);
        g_dbLocal.execute("DELETE FROM Contacts WHERE ContID = ?", {b.combo->itemData(first - 1)});
        QTRY_COMPARE(b.combo->count(), kContacts + 1);
        QCOMPARE(b.combo->itemData(kContacts).toLongLong(), keyOfRow(kContacts - 1));
    }

    // Another program holds the file while the keys after the first batch are read: the
    // list is not taken as whole, and is read on at the next chance once the file is free.
    void listCutShortByALockIsReadOn_data() {
        QTest::addColumn<QString>("chance");
        QTest::newRow("next box") << "next box";
        QTest::newRow("drop") << "drop";
        QTest::newRow("key") << "key";
        QTest::newRow("typed name") << "typed name";
    }
    void listCutShortByALockIsReadOn() {
        QFETCH(QString, chance);
        TestEnv env;
        addContacts();
        Box b;
        const BusyTimeout shortWait(50);
        LoadAllNames(b.combo);
        const int first = b.combo->count();
        QVERIFY(first > 1 && first < kContacts + 1);
        {
            LockHolder lock(g_dbLocal.path());
            QVERIFY(lock.held());
            QTest::qWait(200);
            QCOMPARE(b.combo->count(), first);
        }
        const qlonglong lastKey = keyOfRow(kContacts - 1);
        if (chance == "next box") {
            Box c;
            LoadAllNames(c.combo);
            QTRY_COMPARE(c.combo->count(), kContacts + 1);
        } else if (chance == "drop") {
            b.combo->showPopup();
            QTRY_VERIFY(b.combo->view()->isVisible());
        } else if (chance == "key") {
            QCOMPARE(b.combo->findData(lastKey), kContacts);
        } else {
            QTest::keyClicks(b.combo, "name2999");
            QCOMPARE(b.combo->currentData().toLongLong(), lastKey);
        }
        QTRY_COMPARE(b.combo->count(), kContacts + 1);
        QCOMPARE(b.combo->itemData(kContacts).toLongLong(), lastKey);
        b.combo->hidePopup();
    }

    // Typing the start of a name in the dropped list moves to it; Enter picks it and the
    // box gives its key. The rows typed past are not read.
    void typingFindsTheNameAndThePickGivesItsKey() {
        TestEnv env;
        addContacts();
        Box b;
        LoadAllNames(b.combo);
        const qint64 before = namesbox::namesRead();
        b.combo->setFocus();
        b.combo->showPopup();
        QTRY_VERIFY(b.combo->view()->isVisible());
        QTest::keyClicks(b.combo->view(), "name2345");
        QTest::keyClick(b.combo->view(), Qt::Key_Return);
        QTRY_VERIFY(!b.combo->view()->isVisible());
        QCOMPARE(b.combo->currentText(), QString("Name2345, Ann"));
        QCOMPARE(b.combo->currentData().toLongLong(), keyOfRow(2345));
        QVERIFY2(namesbox::namesRead() - before <= 500, qPrintable(QString::number(namesbox::namesRead() - before)));
        // On the closed box, a new search (after a pause) goes on from the chosen entry.
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        QTest::keyClicks(b.combo, "name01");
        QCOMPARE(b.combo->currentText(), QString("Name0100, Ann"));
        QCOMPARE(b.combo->currentData().toLongLong(), keyOfRow(100));
    }

    // Every statement the typed search runs reads Contacts through an index.
    void typedSearchUsesAnIndex() {
        TestEnv env;
        addContacts();
        Box b;
        LoadAllNames(b.combo);
        b.combo->setCurrentIndex(500);
        const QStringList sql = statementsOf([&] {
            const QModelIndexList m = b.combo->model()->match(b.combo->model()->index(500, 0), Qt::DisplayRole, "name2",
                                                               1, Qt::MatchStartsWith | Qt::MatchWrap);
            QCOMPARE(m.value(0).row(), 2001);
        });
        QVERIFY(!sql.filter("FROM Contacts").isEmpty());
        for (const QString& s : sql.filter("FROM Contacts")) {
            const QStringList p = plan(s);
            for (const QString& step : p)
                QVERIFY2(!step.startsWith("SCAN") || step.contains("INDEX"), qPrintable(s + " / " + p.join(" / ")));
        }
    }

    // A preset key is found without reading names; the box's own blank entry keeps key 0.
    void keysAreFoundInTheKeyList() {
        TestEnv env;
        addContacts();
        Box b;
        LoadAllNames(b.combo);
        const qint64 before = namesbox::namesRead();
        QCOMPARE(b.combo->findData(qlonglong(keyOfRow(2999))), kContacts);
        QCOMPARE(b.combo->findData(0), 0);
        QCOMPARE(b.combo->findData(qlonglong(kContacts + 5)), -1);
        QCOMPARE(namesbox::namesRead() - before, 0);
    }

    // Boxes opened on an unchanged table share one key list; a new contact is in the next box.
    void keyListIsSharedUntilTheTableChanges() {
        TestEnv env;
        addContacts();
        Box a, b;
        LoadAllNames(a.combo);
        LoadAllNames(b.combo);
        QCOMPARE(&static_cast<namesbox::BoxModel*>(a.combo->model())->names(),
                 &static_cast<namesbox::BoxModel*>(b.combo->model())->names());
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName) VALUES (9999, 'Aaron, Zed')");
        Box c;
        LoadAllNames(c.combo);
        QTRY_COMPARE(c.combo->count(), kContacts + 2);
        QCOMPARE(c.combo->itemText(1), QString("Aaron, Zed"));
        QTRY_COMPARE(a.combo->count(), kContacts + 1);  // an open box keeps its list
    }

    // A name stored with leading blanks is shown trimmed, and typing its first letter finds it.
    void leadingBlanksAreFoundAsShown() {
        TestEnv env;
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName) VALUES (1, 'Abbot')");
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName) VALUES (2, '  Zed ')");
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName) VALUES (3, 'Mills')");
        Box b;
        LoadAllNames(b.combo);
        QTest::keyClicks(b.combo, "z");
        QCOMPARE(b.combo->currentText(), QString("Zed"));
        QCOMPARE(b.combo->currentData().toLongLong(), 2);
        QTest::qWait(QApplication::keyboardInputInterval() + 50);
        QTest::keyClicks(b.combo, "m");
        QCOMPARE(b.combo->currentData().toLongLong(), 3);
    }
};

VK_TEST_MAIN(TestNamesBox)
#include "tst_namesbox.moc"
