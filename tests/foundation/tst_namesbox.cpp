// The contact and project boxes of a long file: the names are read as they are
// shown, typing finds a name through an index, and a pick gives the same key.
#include <sqlite3.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QListView>
#include <QFile>
#include <QSet>
#include <QThread>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include "foundation/locks.h"
#include "foundation/modGeneral.h"
#include "lockholder.h"
#include "sqltrace.h"
#include "testenv.h"
#include "typeahead.h"
#include "vktest.h"
#include "widgets/lookups.h"
#include "widgets/namesbox.h"
#include "widgets/pagedlist.h"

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


// Another program's own connection to the file.
struct OtherProgram {
    sqlite3* db = nullptr;
    explicit OtherProgram(const QString& path) {
        sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    }
    ~OtherProgram() { sqlite3_close(db); }
    bool run(const QString& sql) { return sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, nullptr) == SQLITE_OK; }
};

// Every contact with a name as stored: key -> shown name.
QHash<qlonglong, QString> storedNames() {
    QHash<qlonglong, QString> out;
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT ContID, ShownName FROM Contacts WHERE ShownName IS NOT NULL");
    for (; !rs.eof(); rs.moveNext()) out.insert(rs.toLong("ContID"), rs.text("ShownName").trimmed());
    return out;
}

// The box lists every stored contact once, each with its stored name, behind its blank entry.
void listsEveryContactOnce(QComboBox* combo, const QHash<qlonglong, QString>& stored) {
    QSet<qlonglong> seen;
    for (int row = 1; row < combo->count(); ++row) {
        const QVariant key = combo->itemData(row);
        QVERIFY2(key.isValid(), qPrintable(QString::number(row)));
        QVERIFY2(!seen.contains(key.toLongLong()), qPrintable(combo->itemText(row) + " twice"));
        seen.insert(key.toLongLong());
        QCOMPARE(combo->itemText(row), stored.value(key.toLongLong()));
    }
    QCOMPARE(seen.size(), stored.size());
}

// Drops the box's list, goes to its end, then back to its top; its view (none when it did not show).
QAbstractItemView* dropEndThenTop(QComboBox* combo) {
    combo->showPopup();
    QAbstractItemView* view = combo->view();
    if (!QTest::qWaitFor([view] { return view->isVisible(); })) return nullptr;
    QTest::keyClick(view, Qt::Key_End);
    QApplication::processEvents();
    QTest::keyClick(view, Qt::Key_Home);
    return view;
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
        // The rows are counted; their names are read only as they are shown.
        QCOMPARE(b.combo->count(), kContacts + 1);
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

    // A list reads the file it was made on, not the program's own: another file's rows,
    // counted, paged and found by key there, and a change there makes it count again.
    void aListReadsTheDatabaseItWasMadeOn() {
        TestEnv env;
        addContacts();
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        dao::Database other = dao::Database::create(dir.filePath("other.db"));
        other.execute("CREATE TABLE Items (ID INTEGER PRIMARY KEY, Name TEXT)");
        other.execute("CREATE INDEX ItemsName ON Items (Name, ID)");
        constexpr int kItems = 250;
        for (int i = 0; i < kItems; ++i)
            other.execute("INSERT INTO Items (ID, Name) VALUES (?, ?)",
                          {QVariant(1000 + (i * 37) % kItems), QString("Item%1").arg(i, 3, 10, QChar('0'))});
        paged::Source s{.from = "Items", .sort = "Name", .key = "ID", .table = "Items"};
        auto cells = [&other](const QVector<qlonglong>& keys) {
            QHash<qlonglong, QStringList> out;
            dao::Recordset rs = other.openRecordset("SELECT ID, Name FROM Items WHERE ID IN (" +
                                                    dao::keyList(keys.constData(), keys.size()) + ")");
            for (; !rs.eof(); rs.moveNext()) out.insert(rs.toLong("ID"), {rs.text("Name")});
            rs.close();
            return out;
        };
        paged::PagedList list(other, s, cells, "test");
        list.newChance();
        QCOMPARE(list.size(), kItems);
        QVERIFY(list.complete());
        for (int row : {0, 1, 137, kItems - 1}) {
            QCOMPARE(list.cells(row).value_or(QStringList{}), QStringList{QString("Item%1").arg(row, 3, 10, QChar('0'))});
            QCOMPARE(list.keyAt(row).value_or(0), qlonglong(1000 + (row * 37) % kItems));
            QCOMPARE(list.rowOf(1000 + (row * 37) % kItems), row);
        }
        other.execute("DELETE FROM Items WHERE Name = 'Item000'");
        list.newChance();
        QCOMPARE(list.size(), kItems - 1);
        QCOMPARE(list.cells(0).value_or(QStringList{}), QStringList{"Item001"});
        other.close();
    }

    // A closed box that gets a new font (as a panel polished later gives it) reads no rows
    // for it. Dropped, the list shows the box's rows from its chosen one, in the new font.
    void closedListIsLaidOutWhenDropped() {
        TestEnv env;
        addContacts();
        Box b;
        LoadAllNames(b.combo);
        QTRY_COMPARE(b.combo->count(), kContacts + 1);
        b.combo->setCurrentIndex(1235);
        const qint64 before = namesbox::namesRead();
        QFont f = b.combo->font();
        f.setPointSize(f.pointSize() + 2);
        b.combo->setFont(f);
        QApplication::processEvents();
        QAbstractItemView* view = b.combo->view();
        QCOMPARE(b.combo->font(), f);
        QCOMPARE(namesbox::namesRead() - before, 0);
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

    // Contacts deleted after rows were read: at the next drop the list is counted again and
    // every remaining contact is at its place in name order, once.
    void deletedRowsAreLeftOutAtTheNextDrop() {
        TestEnv env;
        addContacts();
        Box b;
        LoadAllNames(b.combo);
        QCOMPARE(b.combo->count(), kContacts + 1);
        for (int i = 0; i < 1000; ++i) QCOMPARE(b.combo->itemData(i + 1).toLongLong(), keyOfRow(i));
        g_dbLocal.execute("DELETE FROM Contacts WHERE ShownName < 'Name1000'");
        b.combo->showPopup();
        QTRY_VERIFY(b.combo->view()->isVisible());
        QCOMPARE(b.combo->count(), kContacts - 1000 + 1);
        for (int i : {1000, 1001, 1500, kContacts - 1}) {
            QCOMPARE(b.combo->itemData(i - 1000 + 1).toLongLong(), keyOfRow(i));
            QCOMPARE(b.combo->itemText(i - 1000 + 1), QString("Name%1, Ann").arg(i, 4, 10, QChar('0')));
        }
        b.combo->hidePopup();
    }

    // Another program holds the file while the box counts its rows, or while a page of
    // them is shown: the list is not taken as read, and is read on at the next chance
    // once the file is free.
    void listCutShortByALockIsReadOn_data() {
        QTest::addColumn<QString>("refused");
        QTest::addColumn<QString>("chance");
        for (const char* chance : {"next box", "drop", "key", "typed name"})
            QTest::newRow(qPrintable(QString("count, ") + chance)) << "count" << chance;
        for (const char* chance : {"drop", "key"})
            QTest::newRow(qPrintable(QString("page, ") + chance)) << "page" << chance;
    }
    void listCutShortByALockIsReadOn() {
        QFETCH(QString, refused);
        QFETCH(QString, chance);
        TestEnv env;
        addContacts();
        Box b;
        const BusyTimeout shortWait(50);
        if (refused == "page") LoadAllNames(b.combo);
        {
            LockHolder lock(g_dbLocal.path());
            QVERIFY(lock.held());
            if (refused == "count") {
                LoadAllNames(b.combo);
                QCOMPARE(b.combo->count(), 1);
            } else {
                b.combo->showPopup();
                QTRY_VERIFY(b.combo->view()->isVisible());
                QApplication::processEvents();
                QVERIFY(!b.combo->itemData(1).isValid());
                b.combo->hidePopup();
            }
            QVERIFY(namesbox::notReadToTheEnd(b.combo));
        }
        const qlonglong firstKey = keyOfRow(0), lastKey = keyOfRow(kContacts - 1);
        QComboBox* reader = b.combo;
        Box c;
        if (chance == "next box") {
            LoadAllNames(c.combo);
            reader = c.combo;
        } else if (chance == "drop") {
            b.combo->showPopup();
            QTRY_VERIFY(b.combo->view()->isVisible());
        } else if (chance == "key") {
            QCOMPARE(b.combo->findData(refused == "page" ? firstKey : lastKey), refused == "page" ? 1 : kContacts);
        } else {
            typeAfterAPause(b.combo, "name2999");
            QCOMPARE(b.combo->currentData().toLongLong(), lastKey);
        }
        QCOMPARE(reader->count(), kContacts + 1);
        QVERIFY(!namesbox::notReadToTheEnd(reader));
        QCOMPARE(reader->itemData(1).toLongLong(), firstKey);
        QCOMPARE(reader->itemText(1), QString("Name0000, Ann"));
        QCOMPARE(reader->itemData(kContacts).toLongLong(), lastKey);
        b.combo->hidePopup();
    }

    // Typing the start of a name in the dropped list moves to it; Enter picks it and the
    // box gives its key. The rows typed past are not read, and the names are not counted:
    // the count the file keeps places a name found from the end.
    void typingFindsTheNameAndThePickGivesItsKey() {
        TestEnv env;
        addContacts();
        Box b;
        LoadAllNames(b.combo);
        const qint64 before = namesbox::namesRead();
        b.combo->setFocus();
        b.combo->showPopup();
        QTRY_VERIFY(b.combo->view()->isVisible());
        const QStringList typing = statementsOf([&] { typeAfterAPause(b.combo->view(), "name2345"); });
        QVERIFY2(typing.filter("COUNT(*) FROM Contacts)").isEmpty(), qPrintable(typing.join("\n")));
        QTest::keyClick(b.combo->view(), Qt::Key_Return);
        QTRY_VERIFY(!b.combo->view()->isVisible());
        QCOMPARE(b.combo->currentText(), QString("Name2345, Ann"));
        QCOMPARE(b.combo->currentData().toLongLong(), keyOfRow(2345));
        QVERIFY2(namesbox::namesRead() - before <= 500, qPrintable(QString::number(namesbox::namesRead() - before)));
        // On the closed box, a new search (after a pause) goes on from the chosen entry.
        typeAfterAPause(b.combo, "name01");
        QCOMPARE(b.combo->currentText(), QString("Name0100, Ann"));
        QCOMPARE(b.combo->currentData().toLongLong(), keyOfRow(100));
    }

    // Every statement a box runs (the count, a far page of rows, a key looked for, a typed
    // search) reads its table through an index.
    void everyStatementUsesAnIndex_data() {
        QTest::addColumn<bool>("projects");
        QTest::newRow("contacts") << false;
        QTest::newRow("projects") << true;
    }
    void everyStatementUsesAnIndex() {
        QFETCH(bool, projects);
        TestEnv env;
        const QString table = projects ? "Projects" : "Contacts";
        if (projects) {
            g_dbLocal.beginTrans();
            for (int i = 0; i < kContacts; ++i)
                g_dbLocal.execute("INSERT INTO Projects (ProjID, PName) VALUES (?, ?)",
                                  {keyOfRow(i), QString("Name%1, Ann").arg(i, 4, 10, QChar('0'))});
            g_dbLocal.commitTrans();
        } else {
            addContacts();
        }
        Box b;
        const QStringList sql = statementsOf([&] {
            if (projects) LoadAllProjects(b.combo);
            else LoadAllNames(b.combo);
            QCOMPARE(b.combo->itemText(kContacts), QString("Name2999, Ann"));
            QCOMPARE(b.combo->findData(keyOfRow(1500)), 1501);
            b.combo->setCurrentIndex(500);
            const QModelIndexList m = b.combo->model()->match(b.combo->model()->index(500, 0), Qt::DisplayRole, "name2",
                                                               1, Qt::MatchStartsWith | Qt::MatchWrap);
            QCOMPARE(m.value(0).row(), 2001);
        });
        QVERIFY(sql.filter("FROM " + table).size() >= 4);
        for (const QString& s : sql.filter("FROM " + table)) {
            const QStringList p = queryPlan(s);
            for (const QString& step : p)
                QVERIFY2(!step.startsWith("SCAN") || step.contains("INDEX") || step == "SCAN CONSTANT ROW" ||
                             step.startsWith("SCAN (subquery"),
                         qPrintable(s + " / " + p.join(" / ")));
            QVERIFY2(!p.join(" ").contains("TEMP B-TREE"), qPrintable(s + " / " + p.join(" / ")));
        }
    }

    // The contact, project and consultant boxes list names by their letters with the
    // accents folded, case aside, every statement along an index; a typed accented start
    // goes to its name.
    void namesAreInTheirFoldedOrder_data() {
        QTest::addColumn<QString>("table");
        QTest::newRow("contacts") << "Contacts";
        QTest::newRow("projects") << "Projects";
        QTest::newRow("consultants") << "Consultants";
    }
    void namesAreInTheirFoldedOrder() {
        QFETCH(QString, table);
        TestEnv env;
        const QStringList stored{"Zimmermann", "Übel", "Ärger", "weiss", "Öztürk", "Albers", "Ober", "Åberg", "Ørsted"};
        const QStringList listed{"Åberg", "Albers", "Ärger", "Ober", "Ørsted", "Öztürk", "Übel", "weiss", "Zimmermann"};
        const bool projects = table == "Projects";
        for (int i = 0; i < stored.size(); ++i)
            g_dbLocal.execute("INSERT INTO " + table + (projects ? " (ProjID, PName)" : " (ContID, ShownName)") +
                                  " VALUES (?, ?)",
                              {i + 1, stored[i]});
        Box b;
        const QStringList sql = statementsOf([&] {
            if (projects) LoadAllProjects(b.combo);
            else if (table == "Consultants") LoadConsultantNames(b.combo);
            else LoadAllNames(b.combo);
            QStringList shown;
            for (int row = 1; row < b.combo->count(); ++row) shown << b.combo->itemText(row);
            QCOMPARE(shown, listed);
            b.combo->setFocus();
            typeAfterAPause(b.combo, "öz");
            QCOMPARE(b.combo->currentText(), QString("Öztürk"));
        });
        for (const QString& s : sql.filter("ORDER BY")) {
            if (!s.contains("FROM " + table)) continue;
            const QStringList p = queryPlan(s);
            QVERIFY2(!p.join(" ").contains("TEMP B-TREE"), qPrintable(s.right(300) + " / " + p.join(" / ")));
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

    // Boxes of a kind share one key list; a new contact is in the next box, and in the open
    // ones, which are counted again with it.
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
        QCOMPARE(a.combo->count(), kContacts + 2);
        QCOMPARE(a.combo->itemText(1), QString("Aaron, Zed"));
    }

    // A name stored with leading blanks is shown trimmed, and typing its first letter finds it.
    // A whole name looked for (what an editable box does with its text as it loses the
    // focus) is found by the name index, not by reading every name before it: the first
    // name it starts, or the next few (its other letters, names stored with leading blanks).
    void aWholeNameIsFoundByTheIndex_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("flags");
        QTest::addColumn<qlonglong>("key");  // 0: none
        const int fixed = Qt::MatchFixedString, exact = Qt::MatchExactly | Qt::MatchCaseSensitive;
        QTest::newRow("case aside") << "name2345, ann" << fixed << keyOfRow(2345);
        QTest::newRow("as shown") << "Name2345, Ann" << exact << keyOfRow(2345);
        QTest::newRow("other letters, exactly") << "name2345, ann" << exact << qlonglong(0);
        QTest::newRow("only the start of a name") << "Name2345, An" << fixed << qlonglong(0);
        QTest::newRow("no such name") << "Nobody" << fixed << qlonglong(0);
        QTest::newRow("the first of two in other letters") << "smith, a" << fixed << qlonglong(5001);
        QTest::newRow("the second of two, exactly") << "Smith, A" << exact << qlonglong(5002);
        QTest::newRow("after a longer name stored with blanks") << "Zed" << fixed << qlonglong(5004);
    }
    void aWholeNameIsFoundByTheIndex() {
        QFETCH(QString, text);
        QFETCH(int, flags);
        QFETCH(qlonglong, key);
        TestEnv env;
        addContacts();
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName) VALUES (5001, 'SMITH, A'), (5002, 'Smith, A'), "
                          "(5003, '  Zedd'), (5004, 'Zed')");
        Box b;
        LoadAllNames(b.combo);
        const qint64 before = namesbox::namesRead();
        const int row = b.combo->findText(text, Qt::MatchFlags(flags));
        QCOMPARE(row >= 0 ? b.combo->itemData(row).toLongLong() : 0, key);
        QVERIFY2(namesbox::namesRead() - before <= 500, qPrintable(QString::number(namesbox::namesRead() - before)));
    }

    void leadingBlanksAreFoundAsShown() {
        TestEnv env;
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName) VALUES (1, 'Abbot')");
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName) VALUES (2, '  Zed ')");
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName) VALUES (3, 'Mills')");
        Box b;
        LoadAllNames(b.combo);
        typeAfterAPause(b.combo, "z");
        QCOMPARE(b.combo->currentText(), QString("Zed"));
        QCOMPARE(b.combo->currentData().toLongLong(), 2);
        typeAfterAPause(b.combo, "m");
        QCOMPARE(b.combo->currentData().toLongLong(), 3);
    }
    // Another program adds or deletes 100 contacts after the box counted its rows; the list
    // is read out of order (its end first, then from the top). Every contact is in it once,
    // with its own name, and found by its typed name and by its key.
    void writesAfterTheCountLeaveEveryContactOnce_data() {
        QTest::addColumn<bool>("added");
        QTest::newRow("100 added first in order") << true;
        QTest::newRow("100 deleted") << false;
    }
    void writesAfterTheCountLeaveEveryContactOnce() {
        QFETCH(bool, added);
        TestEnv env;
        addContacts();
        Box b;
        LoadAllNames(b.combo);
        QCOMPARE(b.combo->count(), kContacts + 1);
        OtherProgram other(g_dbLocal.path());
        QVERIFY(other.run(added ? "WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 99) "
                                  "INSERT INTO Contacts (ContID, ShownName) SELECT 5000 + i, printf('Aaa%03d, New', i) FROM n"
                                : "DELETE FROM Contacts WHERE ShownName < 'Name0100'"));
        const QHash<qlonglong, QString> stored = storedNames();
        QCOMPARE(stored.size(), added ? kContacts + 100 : kContacts - 100);

        QAbstractItemView* view = dropEndThenTop(b.combo);
        QVERIFY(view);
        for (int i = 0; i < 20; ++i) QTest::keyClick(view, Qt::Key_PageDown);
        QApplication::processEvents();
        listsEveryContactOnce(b.combo, stored);
        if (QTest::currentTestFailed()) return;
        b.combo->hidePopup();

        // Typed names, and keys as a preset is looked for.
        const QStringList typed = added ? QStringList{"aaa000", "aaa099", "name0000", "name2850", "name2999"}
                                        : QStringList{"name0100", "name2850", "name2999"};
        for (const QString& t : typed) {
            typeAfterAPause(b.combo, t);
            QVERIFY2(b.combo->currentText().startsWith(t, Qt::CaseInsensitive), qPrintable(t + ": " + b.combo->currentText()));
            QCOMPARE(stored.value(b.combo->currentData().toLongLong()), b.combo->currentText());
        }
        for (qlonglong key : {keyOfRow(2850), keyOfRow(kContacts - 1), added ? qlonglong(5050) : keyOfRow(100)}) {
            const int row = b.combo->findData(key);
            QVERIFY(row > 0);
            QCOMPARE(b.combo->itemData(row).toLongLong(), key);
        }
    }

    // Names another program's lock kept from being read are shown once the file is free
    // and the list is dropped again.
    void namesRefusedUnderALockAreShownWhenDroppedAgain() {
        TestEnv env;
        addContacts();
        Box b;
        LoadAllNames(b.combo);
        QCOMPARE(b.combo->findData(keyOfRow(0)), 1);  // its keys read, not its names
        const BusyTimeout shortWait(50);
        {
            LockHolder lock(g_dbLocal.path());
            QVERIFY(lock.held());
            b.combo->showPopup();
            QTRY_VERIFY(b.combo->view()->isVisible());
            QApplication::processEvents();
            QCOMPARE(b.combo->itemText(1), QString());
            QVERIFY(!b.combo->itemData(1).isValid());
            b.combo->hidePopup();
        }
        b.combo->showPopup();
        QTRY_VERIFY(b.combo->view()->isVisible());
        QApplication::processEvents();
        QCOMPARE(b.combo->itemText(1), QString("Name0000, Ann"));
        QCOMPARE(b.combo->itemData(1).toLongLong(), keyOfRow(0));
        b.combo->hidePopup();
    }

    // Boxes left empty by another program's lock say that the file is in use, until read.
    void emptyBoxesSayTheFileIsInUse() {
        TestEnv env;
        addContacts();
        g_dbLocal.execute("INSERT INTO Consultants (ContID, ShownName) VALUES (1, 'Best, Bo')");
        Box names, consultants;
        const BusyTimeout shortWait(50);
        {
            LockHolder lock(g_dbLocal.path());
            QVERIFY(lock.held());
            LoadAllNames(names.combo);
            LoadConsultantNames(consultants.combo);
        }
        QCOMPARE(names.combo->count(), 1);
        QCOMPARE(names.combo->placeholderText(), namesbox::inUseText());
        QCOMPARE(consultants.combo->count(), 1);
        QCOMPARE(consultants.combo->placeholderText(), namesbox::inUseText());
        names.combo->showPopup();
        QTRY_VERIFY(names.combo->view()->isVisible());
        QCOMPARE(names.combo->count(), kContacts + 1);
        QCOMPARE(names.combo->placeholderText(), QString());
        names.combo->hidePopup();
    }

    // The dropped list of a long file has a vertical scroll bar with a thumb to drag.
    void longDroppedListHasAScrollBar() {
        TestEnv env;
        OtherProgram other(g_dbLocal.path());
        QVERIFY(other.run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100000) "
                          "INSERT INTO Contacts (ContID, ShownName) SELECT i, printf('Name%06d, Ann', i) FROM n"));
        Box b;
        LoadAllNames(b.combo);
        QCOMPARE(b.combo->count(), 100001);
        b.combo->showPopup();
        QAbstractItemView* view = b.combo->view();
        QTRY_VERIFY(view->isVisible());
        QApplication::processEvents();
        QScrollBar* bar = view->verticalScrollBar();
        QVERIFY(bar->isVisible());
        QVERIFY(bar->maximum() > 0);
        QVERIFY(bar->pageStep() > 0);
        QTest::keyClick(view, Qt::Key_End);
        QApplication::processEvents();
        QCOMPARE(bar->value(), bar->maximum());
        QCOMPARE(view->currentIndex().data().toString(), QString("Name100000, Ann"));
        b.combo->hidePopup();
    }

    // Letters typed quickly join however long each search runs (longer than the pause that
    // starts a new search): "mop" finds Mop, not Mills, then Oak, then Park. The pause is
    // timed by the keys' own times.
    void lettersTypedDuringASearchJoinIt() {
        TestEnv env;
        int key = 1;
        for (const char* name : {"Mills, Ann", "Mop, Ann", "Oak, Ann", "Park, Ann"})
            g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName) VALUES (?, ?)", {key++, QString(name)});
        Box b;
        LoadAllNames(b.combo);
        const int interval = QApplication::keyboardInputInterval();
        QApplication::setKeyboardInputInterval(50);
        // Each search for a typed name takes twice the pause.
        auto slow = [](unsigned, void*, void* p, void*) {
            if (QByteArray(sqlite3_sql(static_cast<sqlite3_stmt*>(p))).contains("LIKE")) QThread::msleep(100);
            return 0;
        };
        sqlite3_trace_v2(g_dbLocal.handle(), SQLITE_TRACE_STMT, slow, nullptr);
        typeAfterAPause(b.combo, "mop");
        sqlite3_trace_v2(g_dbLocal.handle(), 0, nullptr, nullptr);
        QApplication::setKeyboardInputInterval(interval);
        QCOMPARE(b.combo->currentText(), QString("Mop, Ann"));
        QCOMPARE(b.combo->currentData().toLongLong(), 2);
    }

    // Only so many pages of names are kept: a contact renamed meanwhile shows its new name
    // once more pages than are kept have been read.
    void renamedContactShowsItsNewNameAfterMorePagesThanAreKept() {
        TestEnv env;
        addContacts();
        OtherProgram other(g_dbLocal.path());
        QVERIFY(other.run("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                          "INSERT INTO Contacts (ContID, ShownName) SELECT 10000 + i, printf('Zed%04d, Ann', i) FROM n"));
        Box b;
        LoadAllNames(b.combo);
        QCOMPARE(b.combo->itemText(3), QString("Name0002, Ann"));
        QVERIFY(other.run(QString("UPDATE Contacts SET ShownName = 'Name0002, Bob' WHERE ContID = %1").arg(keyOfRow(2))));
        for (int row = 1; row < b.combo->count(); ++row) QVERIFY(!b.combo->itemText(row).isEmpty());
        QCOMPARE(b.combo->itemText(3), QString("Name0002, Bob"));
        QCOMPARE(b.combo->itemData(3).toLongLong(), keyOfRow(2));
    }

    // The names count is the one row the file keeps for it, which every program's writes
    // keep right (added, deleted, named, unnamed): the box reads it, not the table.
    void theCountIsTheOneTheFileKeeps() {
        TestEnv env;
        addContacts();
        OtherProgram other(g_dbLocal.path());
        QVERIFY(other.run("INSERT INTO Contacts (ContID, ShownName) VALUES (5001, 'Aaa, New'), (5002, NULL)"));
        QVERIFY(other.run("DELETE FROM Contacts WHERE ContID IN (1, 2)"));
        QVERIFY(other.run("UPDATE Contacts SET ShownName = NULL WHERE ContID = 3"));
        QVERIFY(other.run("UPDATE Contacts SET ShownName = 'Bbb, New' WHERE ContID = 5002"));
        QVERIFY(other.run("UPDATE Contacts SET ShownName = 'Ccc, Renamed' WHERE ContID = 4"));
        QVERIFY(other.run("INSERT INTO Projects (ProjID, PName) VALUES (1, 'Roof'), (2, NULL), (3, 'Wall')"));
        QVERIFY(other.run("DELETE FROM Projects WHERE ProjID = 3"));
        QVERIFY(other.run("UPDATE Projects SET PName = 'Gate' WHERE ProjID = 2"));
        auto kept = [](const QString& table) {
            dao::Recordset rs = g_dbLocal.openRecordset("SELECT Named FROM NamedRows WHERE TableName = ?", {table});
            return rs.eof() ? -1 : int(rs.toLong("Named"));
        };
        QCOMPARE(kept("Contacts"), kContacts - 1);
        QCOMPARE(kept("Contacts"), storedNames().size());
        QCOMPARE(kept("Projects"), 2);
        Box b;
        Box p;
        const QStringList sql = statementsOf([&] {
            LoadAllNames(b.combo);
            LoadAllProjects(p.combo);
        });
        QCOMPARE(b.combo->count(), kContacts);
        QCOMPARE(p.combo->count(), 3);
        QVERIFY2(sql.filter("COUNT(").isEmpty(), qPrintable(sql.filter("COUNT(").join("\n")));
        // The two counts (the counts of writes the lists' change checks read are not counts of rows).
        QCOMPARE(sql.filter("SELECT Named AS N FROM NamedRows").size(), 2);
        for (const QString& s : sql.filter("FROM NamedRows"))
            QVERIFY2(queryPlan(s).join(" ").contains("USING INDEX NamedRows_PrimaryKey"), qPrintable(s + " / " + queryPlan(s).join(" / ")));
    }

    // Rows read past the first screen, then a page of keys refused by another program's
    // lock (the list's end): the rows read before still show their names under the lock,
    // and once the file is free the refused page is read.
    void pagesReadStayWhenALaterPageIsRefused() {
        TestEnv env;
        addContacts();
        Box b;
        LoadAllNames(b.combo);
        b.combo->showPopup();
        QAbstractItemView* view = b.combo->view();
        QTRY_VERIFY(view->isVisible());
        for (int i = 0; i < 60; ++i) QTest::keyClick(view, Qt::Key_PageDown);
        QApplication::processEvents();
        const int read = view->currentIndex().row();
        QVERIFY2(read > 5 * paged::PagedList::kPageRows, qPrintable(QString::number(read)));
        for (int row = 1; row <= read; ++row) QCOMPARE(b.combo->itemText(row), QString("Name%1, Ann").arg(row - 1, 4, 10, QChar('0')));
        const BusyTimeout shortWait(50);
        {
            LockHolder lock(g_dbLocal.path());
            QVERIFY(lock.held());
            QTest::keyClick(view, Qt::Key_End);
            QApplication::processEvents();
            QVERIFY(!b.combo->itemData(kContacts).isValid());
            QVERIFY(namesbox::notReadToTheEnd(b.combo));
            for (int row = 1; row <= read; ++row) {
                QCOMPARE(b.combo->itemText(row), QString("Name%1, Ann").arg(row - 1, 4, 10, QChar('0')));
                QCOMPARE(b.combo->itemData(row).toLongLong(), keyOfRow(row - 1));
            }
        }
        b.combo->hidePopup();
        b.combo->showPopup();
        QTRY_VERIFY(view->isVisible());
        QTest::keyClick(view, Qt::Key_End);
        QApplication::processEvents();
        QCOMPARE(view->currentIndex().data(Qt::UserRole).toLongLong(), keyOfRow(kContacts - 1));
        for (int row = 1; row <= read; ++row) QCOMPARE(b.combo->itemData(row).toLongLong(), keyOfRow(row - 1));
        b.combo->hidePopup();
    }

    // The chosen contact keeps its entry when the list is placed anew (another program
    // added or deleted contacts before it, or after it): the box's own blank entry above
    // the names is not taken for one of them.
    void aChosenContactKeepsItsEntryWhenTheListIsPlacedAnew_data() {
        QTest::addColumn<QString>("write");
        QTest::addColumn<int>("shift");
        QTest::newRow("added before it")
            << "INSERT INTO Contacts (ContID, ShownName) VALUES (9001, 'Aaa, New'), (9002, 'Aab, New')" << 2;
        QTest::newRow("deleted before it") << "DELETE FROM Contacts WHERE ShownName < 'Name0003'" << -3;
        QTest::newRow("added after it") << "INSERT INTO Contacts (ContID, ShownName) VALUES (9001, 'Zzz, New')" << 0;
    }
    void aChosenContactKeepsItsEntryWhenTheListIsPlacedAnew() {
        QFETCH(QString, write);
        QFETCH(int, shift);
        TestEnv env;
        addContacts();
        Box b;
        LoadAllNames(b.combo);
        const qlonglong key = keyOfRow(1500);
        b.combo->setCurrentIndex(b.combo->findData(key));
        QCOMPARE(b.combo->currentIndex(), 1501);
        OtherProgram other(g_dbLocal.path());
        QVERIFY(other.run(write));
        b.combo->showPopup();
        QTRY_VERIFY(b.combo->view()->isVisible());
        QCOMPARE(b.combo->currentIndex(), 1501 + shift);
        QCOMPARE(b.combo->currentData().toLongLong(), key);
        QCOMPARE(b.combo->currentText(), QString("Name1500, Ann"));
        QCOMPARE(b.combo->view()->currentIndex().row(), 1501 + shift);
        b.combo->hidePopup();
        QCOMPARE(b.combo->currentData().toLongLong(), key);
    }

    // Another program's REPLACE of rows that are there keeps the kept count right (the file's
    // triggers take back the rows it replaces); another program setting the count too high
    // makes it wrong. A list read from its end (the End key, a key looked for near the end)
    // finds its count wrong, counts its rows and mends the kept count: the end is the last
    // contact, at its place.
    void aKeptCountTooHighIsFoundFromTheEnd_data() {
        QTest::addColumn<QString>("write");
        QTest::addColumn<QString>("reach");
        QTest::newRow("REPLACE INTO, End key") << "REPLACE INTO" << "end";
        QTest::newRow("INSERT OR REPLACE, End key") << "INSERT OR REPLACE INTO" << "end";
        QTest::newRow("REPLACE INTO, last key") << "REPLACE INTO" << "key";
    }
    void aKeptCountTooHighIsFoundFromTheEnd() {
        QFETCH(QString, write);
        QFETCH(QString, reach);
        TestEnv env;
        addContacts();
        OtherProgram other(g_dbLocal.path());
        for (int i = 10; i < 15; ++i)
            QVERIFY(other.run(QString("%1 Contacts (ContID, ShownName) VALUES (%2, 'Name%3, Ann')")
                                  .arg(write)
                                  .arg(keyOfRow(i))
                                  .arg(i, 4, 10, QChar('0'))));
        auto kept = [] {
            dao::Recordset rs = g_dbLocal.openRecordset("SELECT Named FROM NamedRows WHERE TableName = 'Contacts'");
            return int(rs.toLong("Named"));
        };
        QCOMPARE(kept(), kContacts);
        QVERIFY(other.run("UPDATE NamedRows SET Named = Named + 5 WHERE TableName = 'Contacts'"));
        QCOMPARE(kept(), kContacts + 5);
        auto writes = [] {
            dao::Recordset rs = g_dbLocal.openRecordset("SELECT Named FROM NamedRows WHERE TableName = 'Contacts.Writes'");
            return rs.toLong("Named");
        };
        const qlonglong writesBefore = writes();
        const QHash<qlonglong, QString> stored = storedNames();
        QCOMPARE(stored.size(), kContacts);
        Box b;
        LoadAllNames(b.combo);
        const qlonglong lastKey = keyOfRow(kContacts - 1);
        if (reach == "end") {
            b.combo->showPopup();
            QAbstractItemView* view = b.combo->view();
            QTRY_VERIFY(view->isVisible());
            QTest::keyClick(view, Qt::Key_End);
            QApplication::processEvents();
            QCOMPARE(view->currentIndex().data(Qt::UserRole).toLongLong(), lastKey);
            QCOMPARE(view->currentIndex().row(), kContacts);
            b.combo->hidePopup();
        } else {
            QCOMPARE(b.combo->findData(lastKey), kContacts);
            QApplication::processEvents();
        }
        QCOMPARE(b.combo->count(), kContacts + 1);
        QCOMPARE(b.combo->findData(lastKey), kContacts);
        QCOMPARE(kept(), kContacts);
        // The mend counts as a write of the table: every other open list of it counts again.
        QCOMPARE(writes(), writesBefore + 1);
        listsEveryContactOnce(b.combo, stored);
    }

    // A kept count far above the table (100,000,000) sizes no memory for rows the table
    // cannot hold: dragging the dropped list's scroll bar to its middle reads what the
    // table has, and the list is counted as it is.
    void aKeptCountFarAboveTheTableTakesNoMemory_data() {
        QTest::addColumn<bool>("farKey");
        QTest::newRow("keys 1 to 3000") << false;
        QTest::newRow("and one key far above them") << true;
    }
    void aKeptCountFarAboveTheTableTakesNoMemory() {
        QFETCH(bool, farKey);
        TestEnv env;
        addContacts();
        if (farKey) g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName) VALUES (4000000000000, 'Zzz, Far')");
        g_dbLocal.execute("UPDATE NamedRows SET Named = 100000000 WHERE TableName = 'Contacts'");
        const QHash<qlonglong, QString> stored = storedNames();
        auto residentMB = [] {
            QFile f("/proc/self/statm");
            if (!f.open(QIODevice::ReadOnly)) return -1.0;
            return f.readAll().split(' ').value(1).toDouble() * sysconf(_SC_PAGESIZE) / (1024.0 * 1024.0);
        };
        Box b;
        LoadAllNames(b.combo);
        b.combo->showPopup();
        QAbstractItemView* view = b.combo->view();
        QTRY_VERIFY(view->isVisible());
        QApplication::processEvents();
        const double before = residentMB();
        QScrollBar* bar = view->verticalScrollBar();
        bar->setSliderDown(true);
        bar->setSliderPosition(bar->maximum() / 2);
        bar->setSliderDown(false);
        view->viewport()->repaint();
        const double grown = residentMB() - before;
        QVERIFY2(grown < 40, qPrintable(QString("%1 MB").arg(grown)));
        QApplication::processEvents();
        b.combo->hidePopup();
        QCOMPARE(b.combo->count(), int(stored.size()) + 1);
        listsEveryContactOnce(b.combo, stored);
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT Named FROM NamedRows WHERE TableName = 'Contacts'");
        QCOMPARE(int(rs.toLong("Named")), int(stored.size()));
    }

    // A chosen contact, the list placed anew (another program added contacts before it)
    // while a lock comes between the count and the look-up of the chosen key: the box
    // still shows the contact (or that the file is in use), not an empty box whose key
    // OK would store; once the file is free, the next drop chooses its entry again.
    void aChosenKeyALockKeptFromItsPlaceIsShownAndChosenAgain_data() {
        QTest::addColumn<QString>("chance");
        QTest::newRow("drop") << "drop";
        QTest::newRow("another box") << "another box";
    }
    void aChosenKeyALockKeptFromItsPlaceIsShownAndChosenAgain() {
        QFETCH(QString, chance);
        TestEnv env;
        addContacts();
        Box b;
        LoadAllNames(b.combo);
        const qlonglong key = keyOfRow(1500);
        b.combo->setCurrentIndex(b.combo->findData(key));
        QCOMPARE(b.combo->currentText(), QString("Name1500, Ann"));
        OtherProgram other(g_dbLocal.path());
        QVERIFY(other.run("INSERT INTO Contacts (ContID, ShownName) VALUES (9001, 'Aaa, New'), (9002, 'Aab, New')"));
        const BusyTimeout shortWait(50);
        // The lock comes as the list looks for the chosen key, after its count.
        struct Hook {
            QString path;
            std::unique_ptr<LockHolder> lock;
            bool counted = false;
        } hook{g_dbLocal.path()};
        auto onStmt = [](unsigned, void* ctx, void* p, void*) {
            auto* h = static_cast<Hook*>(ctx);
            const QByteArray sql = sqlite3_sql(static_cast<sqlite3_stmt*>(p));
            if (sql.contains("NamedRows")) h->counted = true;
            if (h->counted && !h->lock && sql.contains("ContID = ?")) h->lock = std::make_unique<LockHolder>(h->path);
            return 0;
        };
        sqlite3_trace_v2(g_dbLocal.handle(), SQLITE_TRACE_STMT, onStmt, &hook);
        Box c;
        if (chance == "drop") b.combo->showPopup();
        else LoadAllNames(c.combo);
        QApplication::processEvents();
        sqlite3_trace_v2(g_dbLocal.handle(), 0, nullptr, nullptr);
        QVERIFY(hook.lock && hook.lock->held());
        QCOMPARE(b.combo->count(), kContacts + 3);  // placed anew
        const QString shown = b.combo->currentIndex() >= 0 ? b.combo->currentText() : b.combo->placeholderText();
        QVERIFY2(shown == "Name1500, Ann" || shown == namesbox::inUseText(), qPrintable("shows \"" + shown + "\""));
        QVERIFY(b.combo->currentIndex() < 0 || b.combo->currentData().toLongLong() == key);
        b.combo->hidePopup();
        hook.lock.reset();

        b.combo->showPopup();
        QTRY_VERIFY(b.combo->view()->isVisible());
        QCOMPARE(b.combo->currentData().toLongLong(), key);
        QCOMPARE(b.combo->currentText(), QString("Name1500, Ann"));
        QCOMPARE(b.combo->currentIndex(), 1500 + 2 + 1);
        b.combo->hidePopup();
    }

    // A kept count above what the table's keys can number is wrong for certain: the list is
    // counted at once, and its size is the table's from the start, before any page is read.
    void aKeptCountAboveTheTableIsNeverTheListsSize_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("five above") << "UPDATE NamedRows SET Named = Named + 5 WHERE TableName = 'Contacts'";
        QTest::newRow("far above") << "UPDATE NamedRows SET Named = 2000000000 WHERE TableName = 'Contacts'";
    }
    void aKeptCountAboveTheTableIsNeverTheListsSize() {
        QFETCH(QString, change);
        TestEnv env;
        addContacts();
        g_dbLocal.executeNative(change);
        paged::Source src{.from = "Contacts", .where = "ShownName IS NOT NULL", .sort = "ShownName", .key = "ContID",
                          .table = "Contacts"};
        src.keptCountSql = "SELECT Named AS N FROM NamedRows WHERE TableName = 'Contacts'";
        auto list = std::make_unique<paged::PagedList>(
            g_dbLocal, src, [](const QVector<qlonglong>&) { return QHash<qlonglong, QStringList>(); }, "test");
        list->newChance();
        QCOMPARE(list->keysRead(), qint64(0));
        QCOMPARE(list->size(), kContacts);
        Box b;
        LoadAllNames(b.combo);
        QCOMPARE(b.combo->count(), kContacts + 1);
    }

    // A kept count made wrong behind the triggers' back (too high, too low) or missing (a
    // file from before it): the list still holds every contact once, and the count is set
    // right again.
    void aWrongKeptCountIsMended_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("too high") << "UPDATE NamedRows SET Named = Named + 5 WHERE TableName = 'Contacts'";
        QTest::newRow("too low") << "UPDATE NamedRows SET Named = Named - 5 WHERE TableName = 'Contacts'";
        QTest::newRow("missing") << "DROP TRIGGER Contacts_NamedRowsInsert; DROP TRIGGER Contacts_NamedRowsDelete; "
                                    "DROP TRIGGER Contacts_NamedRowsUpdate; DROP TABLE NamedRows";
    }
    void aWrongKeptCountIsMended() {
        QFETCH(QString, change);
        TestEnv env;
        addContacts();
        for (const QString& sql : change.split("; ")) g_dbLocal.executeNative(sql);
        const QHash<qlonglong, QString> stored = storedNames();
        Box b;
        LoadAllNames(b.combo);
        // The end first, then from the top down to it, page by page.
        QAbstractItemView* view = dropEndThenTop(b.combo);
        QVERIFY(view);
        for (int i = 0; i < 1000 && view->currentIndex().row() < b.combo->count() - 1; ++i) {
            QTest::keyClick(view, Qt::Key_PageDown);
            QApplication::processEvents();
        }
        QCOMPARE(view->currentIndex().row(), b.combo->count() - 1);
        QCOMPARE(b.combo->count(), kContacts + 1);
        listsEveryContactOnce(b.combo, stored);
        if (QTest::currentTestFailed()) return;
        b.combo->hidePopup();
        if (g_dbLocal.tableExists("NamedRows")) {
            dao::Recordset rs = g_dbLocal.openRecordset("SELECT Named FROM NamedRows WHERE TableName = 'Contacts'");
            QCOMPARE(int(rs.toLong("Named")), kContacts);
        }
    }
};

VK_TEST_MAIN(TestNamesBox)
#include "tst_namesbox.moc"
