// The result lists of the project list, the project query and the name search over a
// long result: opening reads a page or two of rows, not every key; a page another
// program's lock refused shows at the next scroll; a row another program deleted leaves.
#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QtTest>

#include "contacts/lists/contactlistview.h"
#include "contacts/lists/frmNameSrchResult.h"
#include "foundation/locks.h"
#include "lockholder.h"
#include "otherprogram.h"
#include "contacts/record/frmContEntry.h"
#include "projects/frmProjEntry.h"
#include "projects/frmProjQry.h"
#include "projects/frmProjects.h"
#include "screens/screens.h"
#include "settle.h"
#include "shell/frmMain.h"
#include "testenv.h"
#include "typeahead.h"
#include "vktest.h"

using namespace modGeneral;

namespace {

constexpr int kRows = 20000;

// Rows stepped by every statement of the program's connection, and the queries run.
int g_rowsStepped = 0;
QStringList g_queries;
int traced(unsigned type, void*, void* p, void*) {
    if (type == SQLITE_TRACE_ROW) {
        ++g_rowsStepped;
    } else if (char* full = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p))) {
        const QString sql = QString::fromUtf8(full);
        if (sql.startsWith("SELECT") && !sql.contains("sqlite_master")) g_queries << sql;
        sqlite3_free(full);
    }
    return 0;
}

// The lines of a query's plan that read a table without an index, or sort.
QStringList scans(const QString& sql) {
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(g_dbLocal.handle(), ("EXPLAIN QUERY PLAN " + sql).toUtf8().constData(), -1, &st, nullptr);
    QStringList out;
    while (st && sqlite3_step(st) == SQLITE_ROW) {
        const QString line = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 3)));
        const bool scan = line.startsWith("SCAN") && !line.contains("INDEX") && line != "SCAN CONSTANT ROW";
        if (scan || line.contains("TEMP B-TREE")) out << line;
    }
    sqlite3_finalize(st);
    return out;
}

QString name(const QString& window, int i) {
    return (window == "name search" ? QString("Smith, %1") : QString("Project %1")).arg(i, 5, 10, QChar('0'));
}

}  // namespace

class TestPagedResults : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<frmMain> main;

    // kRows projects (each with the value "one" of "Phase") and contacts named "Smith, …",
    // in key order by name.
    static void seed() {
        const QString n = QString::number(kRows);
        g_dbLocal.executeNative("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + n +
                                ") INSERT INTO Projects (ProjID, PName, Setting) "
                                "SELECT i, printf('Project %05d', i), 'Default' FROM n");
        g_dbLocal.executeNative("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + n +
                                ") INSERT INTO PUFldValues (fkProjID, fkUserFld, Value) SELECT i, 'Phase', 'one' FROM n");
        g_dbLocal.executeNative("INSERT INTO PUserFields (Description) VALUES ('Phase')");
        g_dbLocal.executeNative("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " + n +
                                ") INSERT INTO Contacts (ContID, ShownName, Setting, CTYPE) "
                                "SELECT i, printf('Smith, %05d', i), 'Default', 'I' FROM n");
    }

    // Opens the window as the user does; its result list.
    ContactListView* open(const QString& window) {
        ContactListView* lv = nullptr;
        if (window == "project list") {
            if (!screens::open(screens::kProjects)) return nullptr;
            settle();
            for (QMdiSubWindow* s : main->mdiArea()->subWindowList())
                if (auto* w = qobject_cast<frmProjects*>(s->widget())) lv = w->lvResult;
        } else if (window == "project query") {
            if (!screens::open(screens::kProjQry)) return nullptr;
            settle();
            frmProjQry* w = nullptr;
            for (QMdiSubWindow* s : main->mdiArea()->subWindowList())
                if (auto* q = qobject_cast<frmProjQry*>(s->widget())) w = q;
            if (!w) return nullptr;
            w->cboUserDef->setCurrentIndex(w->cboUserDef->findText("Phase"));
            w->cboUserDef_Click();
            w->cboValue->lineEdit()->setFocus();
            QTest::keyClicks(w->cboValue->lineEdit(), "one");
            QTest::keyClick(w->cboValue->lineEdit(), Qt::Key_Return);
            lv = w->lvResult;
        } else {
            frmNameSrchResult* w = frmNameSrchResult::ShowResults("Smith");
            if (w) lv = w->lvResult;
        }
        settle();
        if (lv) lv->setFocus();
        settle();
        return lv;
    }
    static QString deleting(const QString& window, int key) {
        return window == "name search" ? QString("DELETE FROM Contacts WHERE ContID = %1").arg(key)
                                       : QString("DELETE FROM Projects WHERE ProjID = %1").arg(key);
    }
    static void windows() {
        QTest::addColumn<QString>("window");
        for (const char* w : {"project list", "project query", "name search"}) QTest::newRow(w) << QString(w);
    }

private slots:
    void init() {
        env = std::make_unique<TestEnv>();
        seed();
        main = std::make_unique<frmMain>();
        main->resize(1280, 900);
        main->show();
        QVERIFY(QTest::qWaitForWindowExposed(main.get()));
    }
    void cleanup() {
        UnloadAllForms();
        settle();
        main.reset();
        env.reset();
        dao::setBusyTimeout(5000);
    }

    // Counted and read a page at a time: the first screen and the end (End) each cost a
    // page or so of rows, not the result's every key; every query goes through an index.
    void aLongResultIsReadAsShown_data() { windows(); }
    void aLongResultIsReadAsShown() {
        QFETCH(QString, window);
        g_rowsStepped = 0;
        g_queries.clear();
        sqlite3_trace_v2(g_dbLocal.handle(), SQLITE_TRACE_ROW | SQLITE_TRACE_STMT, traced, nullptr);
        ContactListView* lv = open(window);
        const int opening = g_rowsStepped;
        QVERIFY(lv);
        QCOMPARE(lv->rowCount(), kRows);
        QCOMPARE(main->statusText(), window == "name search"
                                         ? QString("Found: 20000 Records")
                                         : QString("Showing: 20000 Records (of 20000 total)"));
        QCOMPARE(lv->cell(0, 0), name(window, 1));
        QCOMPARE(lv->key(0), QString("ID1"));
        QVERIFY2(opening < 2000, qPrintable(QString::number(opening)));
        QTest::keyClick(lv, Qt::Key_End);
        settle();
        sqlite3_trace_v2(g_dbLocal.handle(), 0, nullptr, nullptr);
        QCOMPARE(lv->currentRow(), kRows - 1);
        QCOMPARE(lv->key(kRows - 1), "ID" + QString::number(kRows));
        QCOMPARE(lv->cell(kRows - 1, 0), name(window, kRows));
        QVERIFY2(g_rowsStepped - opening < 2000, qPrintable(QString::number(g_rowsStepped - opening)));
        // The list's queries (the windows' other boxes read small tables of their own).
        int listed = 0;
        for (const QString& sql : g_queries) {
            if (!sql.contains("FROM Projects") && !sql.contains("FROM Contacts")) continue;
            ++listed;
            QVERIFY2(scans(sql).isEmpty(), qPrintable(sql + "\n" + scans(sql).join('\n')));
        }
        QVERIFY2(listed >= 4, qPrintable(g_queries.join('\n')));  // counted, keys from the top and the end, cells
    }

    // Letters typed in the list go to the first row whose name starts with them.
    void typedLettersFindAName_data() { windows(); }
    void typedLettersFindAName() {
        QFETCH(QString, window);
        ContactListView* lv = open(window);
        QVERIFY(lv);
        typeAfterAPause(lv, name(window, 12345).toLower());
        settle();
        QCOMPARE(lv->currentRow(), 12344);
        QCOMPARE(lv->key(12344), QString("ID12345"));
    }

    // Enter, keypad Enter and Space open the row chosen with the arrow keys, as a click does.
    void aKeyOpensTheChosenRow_data() {
        QTest::addColumn<QString>("window");
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        for (const char* w : {"project list", "project query", "name search"}) {
            QTest::addRow("%s, Enter", w) << QString(w) << int(Qt::Key_Return) << 0;
            QTest::addRow("%s, keypad Enter", w) << QString(w) << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
            QTest::addRow("%s, Space", w) << QString(w) << int(Qt::Key_Space) << 0;
        }
    }
    void aKeyOpensTheChosenRow() {
        QFETCH(QString, window);
        QFETCH(int, key);
        QFETCH(int, modifiers);
        ContactListView* lv = open(window);
        QVERIFY(lv);
        QTest::keyClick(lv, Qt::Key_Home);
        QTest::keyClick(lv, Qt::Key_Down);
        QTest::keyClick(lv, Qt::Key_Down);
        QCOMPARE(lv->currentKey(), QString("ID3"));
        keyAfterAPause(lv, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        settle();
        if (window == "name search") {
            QVERIFY(frmContEntry::instance());
            QCOMPARE(frmContEntry::instance()->recordKey(), 3L);
        } else {
            QVERIFY(frmProjEntry::instance());
            QCOMPARE(frmProjEntry::instance()->projectKey(), 3L);
        }
    }

    // Another program adds rows while the list is open: once the list has counted them
    // (End reaches the last), the status line counts them too.
    void theCountShownFollowsTheList_data() { windows(); }
    void theCountShownFollowsTheList() {
        QFETCH(QString, window);
        ContactListView* lv = open(window);
        QVERIFY(lv);
        const QString n = QString::number(kRows + 100);
        otherProgram(env->dbPath(),
                     window == "name search"
                         ? QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                                   "INSERT INTO Contacts (ContID, ShownName, Setting, CTYPE) "
                                   "SELECT 30000 + i, printf('Smith, 3%04d', i), 'Default', 'I' FROM n")
                         : QString("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                                   "INSERT INTO Projects (ProjID, PName, Setting) "
                                   "SELECT 30000 + i, printf('Project 3%04d', i), 'Default' FROM n; "
                                   "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                                   "INSERT INTO PUFldValues (fkProjID, fkUserFld, Value) "
                                   "SELECT 30000 + i, 'Phase', 'one' FROM n"));
        QTest::keyClick(lv, Qt::Key_End);
        settle();
        QCOMPARE(lv->rowCount(), kRows + 100);
        QCOMPARE(main->statusText(), window == "name search" ? "Found: " + n + " Records"
                                                             : "Showing: " + n + " Records (of " + n + " total)");
    }

    // Rows another program's lock kept from being read show nothing and pick nothing; the
    // next scroll once the file is free reads them.
    void aPageALockRefusedShowsAtTheNextScroll_data() { windows(); }
    void aPageALockRefusedShowsAtTheNextScroll() {
        QFETCH(QString, window);
        ContactListView* lv = open(window);
        QVERIFY(lv);
        QCOMPARE(lv->cell(0, 0), name(window, 1));
        dao::setBusyTimeout(50);
        {
            LockHolder lock(env->dbPath());
            QVERIFY(lock.held());
            lv->scrollToBottom();
            QApplication::processEvents();
            QCOMPARE(lv->cell(kRows - 1, 0), QString());
            QCOMPARE(lv->key(kRows - 1), QString());
        }
        dao::setBusyTimeout(5000);
        QCOMPARE(lv->cell(kRows - 1, 0), QString());  // the same chance: not read again
        lv->scrollToTop();
        lv->scrollToBottom();
        QApplication::processEvents();
        QCOMPARE(lv->key(kRows - 1), "ID" + QString::number(kRows));
        QCOMPARE(lv->cell(kRows - 1, 0), name(window, kRows));
        QCOMPARE(lv->cell(0, 0), name(window, 1));
    }

    // A row another program deleted leaves the list at the next scroll; the rows after it
    // move up, none shown under another's key.
    void aRowAnotherProgramDeletedLeaves_data() { windows(); }
    void aRowAnotherProgramDeletedLeaves() {
        QFETCH(QString, window);
        ContactListView* lv = open(window);
        QVERIFY(lv);
        QCOMPARE(lv->key(1), QString("ID2"));
        otherProgram(env->dbPath(), deleting(window, 2));
        lv->scrollToBottom();
        QApplication::processEvents();
        lv->scrollToTop();
        settle();
        QCOMPARE(lv->rowCount(), kRows - 1);
        QCOMPARE(lv->findKey("ID2"), -1);
        QCOMPARE(lv->key(1), QString("ID3"));
        QCOMPARE(lv->cell(1, 0), name(window, 3));
        QCOMPARE(lv->key(kRows - 2), "ID" + QString::number(kRows));
        QCOMPARE(lv->cell(kRows - 2, 0), name(window, kRows));
    }

    // A phone, e-mail or address another program gives a contact listed shows in the name
    // search once the list is looked at again (focused): the list follows the tables its
    // cells are read from, not only its own.
    void aCellFromAnotherTableFollowsAnotherProgram_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<int>("column");
        QTest::addColumn<QString>("shown");
        QTest::newRow("phone") << "INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (1, 'Home', '555 0101')" << 2
                               << "555 0101";
        QTest::newRow("e-mail") << "INSERT INTO CEMail (fkContID, fkLookup, Email) VALUES (1, 'Personal', 'a@b.example')"
                                << 3 << "a@b.example";
        QTest::newRow("address") << "INSERT INTO CAddress (fkContID, fkLookup, City) VALUES (1, 'Home', 'Leeds')" << 5
                                 << "Leeds";
    }
    void aCellFromAnotherTableFollowsAnotherProgram() {
        QFETCH(QString, sql);
        QFETCH(int, column);
        QFETCH(QString, shown);
        ContactListView* lv = open("name search");
        QVERIFY(lv);
        QCOMPARE(lv->key(0), QString("ID1"));
        QCOMPARE(lv->cell(0, column), QString());
        otherProgram(env->dbPath(), sql);
        lv->clearFocus();
        settle();
        lv->setFocus();
        settle();
        QCOMPARE(lv->cell(0, column), shown);
    }
};

VK_TEST_MAIN(TestPagedResults)
#include "tst_lists_pagedresults.moc"
