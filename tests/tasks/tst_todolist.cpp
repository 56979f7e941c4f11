// The to-do list window: its four views, the names in one query, the count,
// opening a to-do, the reload after the dialog and the exported file.
#include <QCheckBox>
#include <QHeaderView>
#include <sqlite3.h>
#include <QSet>
#include "vktest.h"
#include <QLabel>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>
#include <algorithm>
#include <numeric>

#include "foundation/keptcounts.h"
#include "foundation/modGeneral.h"
#include "widgets/reportlist.h"
#include "contacts/lists/modListExport.h"
#include "shell/frmMain.h"
#include "screens/screens.h"
#include "tasks/frmToDo.h"
#include "tasks/frmToDoList.h"
#include "testenv.h"
#include "widgets/pagedlist.h"
#include "typeahead.h"
#include "otherprogram.h"
#include "sqltrace.h"

using namespace modGeneral;

class TestToDoList : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<frmMain> main;

    static void todo(const QString& subject, long cont, long proj, const QDate& due, bool priv, bool urgent, bool done) {
        g_dbLocal.execute("INSERT INTO ToDo (Subject, fkContID, fkProjID, DueDate, Private, Urgent, Completed) "
                          "VALUES (?, ?, ?, ?, ?, ?, ?)",
                          {subject.isNull() ? QVariant() : QVariant(subject), qlonglong(cont), qlonglong(proj),
                           due.isValid() ? QVariant(due) : QVariant(), priv, urgent, done});
    }
    static QStringList subjects(const frmToDoList* w) {
        QStringList out;
        for (int r = 0; r < w->lvResult->rowCount(); ++r) out << w->lvResult->cell(r, 0);
        return out;
    }
    static void choose(frmToDoList* w, const QString& view) {
        const int i = w->cboView->findText(view);
        w->cboView->setCurrentIndex(i);
        emit w->cboView->activated(i);
    }
    frmToDoList* openList() {
        main->mnuViewToDo_Click();
        return frmToDoList::instance();
    }

private slots:
    void init() {
        env = std::make_unique<TestEnv>();
        g_intApptIncrement = 15;
        g_blnAltColors = false;
        main = std::make_unique<frmMain>();
        main->resize(1200, 800);
        main->show();
        g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, ShownName, Setting) VALUES (7, 'I', 'Lee, Ann', 'Private')");
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName, Setting) VALUES (3, 'Fitout', 'Hidden')");
        todo("Call, \"urgent\"", 7, 3, QDate(2026, 3, 20), false, true, false);
        todo("Done thing", 7, 0, QDate(2026, 3, 1), false, false, true);
        todo("Private done", 0, 3, QDate(2026, 3, 25), true, true, true);
        g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, ShownName, Setting) VALUES (99, 'I', 'Gone, Gary', 'Default')");
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName, Setting) VALUES (98, 'Torn down', 'Default')");
        todo("=Ghost link", 99, 98, QDate(2026, 3, 10), false, false, false);
        // Its contact and project deleted since, by another program.
        otherProgram(env->dbPath(), "DELETE FROM Contacts WHERE ContID = 99; DELETE FROM Projects WHERE ProjID = 98");
        todo(QString(), 7, 3, QDate(2026, 3, 5), false, false, false);  // no subject: counted, not listed
        g_dbLocal.execute("INSERT INTO Consultants (ContID, ShownName, Setting) VALUES (1, 'Berg, Anna', 'Default')");
        g_dbLocal.execute("INSERT INTO ToDoConsultants (Subject, fkContID, DueDate, Completed) VALUES ('Staff only', 1, ?, False)",
                          {QDate(2026, 3, 2)});
    }
    void cleanup() {
        UnloadAllForms();
        main.reset();
        env.reset();
    }

    void viewsAndColumns() {
        frmToDoList* w = openList();
        QVERIFY(w);
        QCOMPARE(g_strActiveForm, QString("ToDo"));
        QCOMPARE(main->statusText(), QString("Ready..."));
        QCOMPARE(w->cboView->count(), 4);
        QCOMPARE(w->cboView->currentText(), QString("All To Do's"));
        QCOMPARE(subjects(w), (QStringList{"Done thing", "=Ghost link", "Call, \"urgent\"", "Private done"}));
        QCOMPARE(w->lvResult->headerItem()->text(3), QString("Date Due"));
        const int r = w->lvResult->findKey("ID1");
        QCOMPARE(w->lvResult->cell(r, 1), QString("Lee, Ann"));
        QCOMPARE(w->lvResult->cell(r, 2), QString("Fitout"));
        QCOMPARE(w->lvResult->cell(r, 3), QString("Fri 20 Mar 2026"));
        const int ghost = w->lvResult->findKey("ID4");
        QCOMPARE(w->lvResult->cell(ghost, 1), QString());
        QCOMPARE(w->lvResult->cell(ghost, 2), QString());
        choose(w, "Completed To Do's");
        QCOMPARE(subjects(w), (QStringList{"Done thing", "Private done"}));
        QCOMPARE(main->statusText(), QString("Found: 2 Records"));
        choose(w, "Private To Do's");
        QCOMPARE(subjects(w), QStringList{"Private done"});
        choose(w, "Urgent To Do's");
        QCOMPARE(subjects(w), (QStringList{"Call, \"urgent\"", "Private done"}));
        choose(w, "All To Do's");
        QCOMPARE(main->statusText(), QString("Found: 5 Records"));
    }

    // Every view's export query, from the first row and on after one, undated or dated,
    // reads the due-date order from an index (no sorting) and the names by key.
    void queriesUseIndexes() {
        for (const QString& view : frmToDoList::views())
            for (const bool dated : {false, true})
                for (const QVariantList& after : {QVariantList(), QVariantList{QDateTime(QDate(2026, 3, 1), QTime()), 5}}) {
                    QVariantList params;
                    QString sql = frmToDoList::exportSql(view, dated, after, 500, &params);
                    sql = dao::translateSql(sql, params);
                    dao::Recordset rs = g_dbLocal.openRecordset("EXPLAIN QUERY PLAN " + sql, params);
                    QStringList plan;
                    for (; !rs.eof(); rs.moveNext()) plan << rs.text("detail");
                    const QString all = plan.join(" / ");
                    for (const QString& step : plan)
                        if (step.startsWith("SCAN") || step.startsWith("SEARCH"))
                            QVERIFY2(step.contains("USING INDEX") || step.contains("USING INTEGER PRIMARY KEY") ||
                                         step.contains("USING COVERING INDEX"),
                                     qPrintable(all));
                    QVERIFY2(!all.contains("TEMP B-TREE"), qPrintable(all));
                    QVERIFY2(all.contains("SEARCH c USING") && all.contains("SEARCH p USING"), qPrintable(all));
                }
    }

    // A click opens the to-do; the dialog's OK reloads the list in the view current then.
    void clickOpensAndTheDialogReloads() {
        frmToDoList* w = openList();
        w->lvResult->selectKey("ID4");
        w->lvResult_Click();
        frmToDo* d = frmToDo::instance();
        QVERIFY(d);
        QCOMPARE(d->txtSubject->text(), QString("=Ghost link"));
        choose(w, "Urgent To Do's");
        d->Check1[2]->click();  // urgent now
        d->cmdOpts[3]->click();
        QCOMPARE(subjects(w), (QStringList{"=Ghost link", "Call, \"urgent\"", "Private done"}));
        QCOMPARE(main->statusText(), QString("Found: 3 Records"));
        // Cancel leaves the list alone.
        g_dbLocal.execute("UPDATE ToDo SET Urgent = False");
        w->lvResult->selectKey("ID1");
        w->lvResult_Click();
        frmToDo::instance()->cmdOpts[4]->click();
        QCOMPARE(w->lvResult->rowCount(), 3);
        // No row chosen.
        w->lvResult->selectRow(-1);
        w->lvResult_Click();
        QCOMPARE(env->boxes.last().prompt, QString("There is nothing from the list to select"));
        QVERIFY(!frmToDo::instance());
    }

    // The list has the keyboard when the window opens: Down moves in it, the view stays;
    // Enter, keypad Enter or Space opens the chosen to-do as a click does.
    void keysMoveInTheListAndOpenTheChosenToDo_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Enter") << int(Qt::Key_Return) << 0;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::newRow("Space") << int(Qt::Key_Space) << 0;
    }
    void keysMoveInTheListAndOpenTheChosenToDo() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        frmToDoList* w = openList();
        QVERIFY(w);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->lvResult));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(w->cboView->currentText(), QString("All To Do's"));
        QCOMPARE(w->lvResult->currentRow(), 1);
        QVERIFY(!frmToDo::instance());
        keyAfterAPause(w->lvResult, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(frmToDo::instance());
        QCOMPARE(frmToDo::instance()->txtSubject->text(), QString("=Ghost link"));
        frmToDo::instance()->cmdOpts[4]->click();
    }

    // To-dos added while the list is open: once the list has counted them (at the next typed
    // search), the status line counts them too, those without a subject with them.
    void theCountShownFollowsTheList() {
        frmToDoList* w = openList();
        choose(w, "All To Do's");
        QCOMPARE(main->statusText(), QString("Found: 5 Records"));
        otherProgram(env->dbPath(), "INSERT INTO ToDo (Subject, DueDate) VALUES ('Later 1', '2026-05-01 00:00:00'), "
                                    "('Later 2', '2026-05-02 00:00:00'), (NULL, '2026-05-03 00:00:00')");
        w->lvResult->setFocus();
        typeAfterAPause(w->lvResult, "later 2");
        QApplication::processEvents();
        QCOMPARE(w->lvResult->rowCount(), 6);
        QCOMPARE(w->lvResult->currentKey(), QString("ID%1").arg(g_dbLocal.openRecordset(
                                                                    "SELECT RefNum FROM ToDo WHERE Subject = 'Later 2'")
                                                                    .toLong("RefNum")));
        QCOMPARE(main->statusText(), QString("Found: 8 Records"));
    }

    // The list's rows all read, another program adds to-dos: nothing the list reads finds
    // them, but it looks again when it is taken to its end, given the keyboard or shown,
    // and then shows them and their count.
    void anotherProgramsToDosShowWhenTheListLooksAgain_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("End") << "End";
        QTest::newRow("Ctrl+End") << "Ctrl+End";
        QTest::newRow("the keyboard") << "focus";
        QTest::newRow("shown") << "show";
    }
    void anotherProgramsToDosShowWhenTheListLooksAgain() {
        QFETCH(QString, how);
        frmToDoList* w = openList();
        QVERIFY(w);
        choose(w, "All To Do's");
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->lvResult));
        QCOMPARE(main->statusText(), QString("Found: 5 Records"));
        otherProgram(env->dbPath(), "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                                    "INSERT INTO ToDo (Subject, DueDate, Completed) "
                                    "SELECT printf('Later %05d', i), date('2027-01-01', '+' || (i / 100) || ' days') "
                                    "|| ' 00:00:00', 0 FROM n");
        // What the list has read is all it shows while it does not look.
        QApplication::processEvents();
        QCOMPARE(w->lvResult->rowCount(), 4);
        if (how == "End" || how == "Ctrl+End") {
            QTest::keyClick(w->lvResult, Qt::Key_End, how == "End" ? Qt::NoModifier : Qt::ControlModifier);
            QCOMPARE(w->lvResult->currentRow(), 20003);
        } else if (how == "focus") {
            w->cboView->setFocus();
            QTRY_VERIFY(w->cboView->hasFocus());
            QCOMPARE(w->lvResult->rowCount(), 4);
            w->lvResult->setFocus();
        } else {
            w->lvResult->hide();
            QApplication::processEvents();
            QCOMPARE(w->lvResult->rowCount(), 4);
            w->lvResult->show();
        }
        QTRY_COMPARE(w->lvResult->rowCount(), 20004);
        QCOMPARE(main->statusText(), QString("Found: 20005 Records"));
        QCOMPARE(w->lvResult->cell(20003, 0), QString("Later 20000"));
    }

    // The banner as laid out: icon, title, view box, the link's picture and the link at
    // 620 px, wherever the window's right edge is; every caption whole.
    void bannerLayout() {
        main->resize(1600, 1000);
        frmToDoList* w = openList();
        QVERIFY(w);
        QCOMPARE(w->lblSaveAs->parentWidget(), w->picBanner);
        QCOMPARE(w->lblSaveAs->x(), 620);
        QCOMPARE(w->lblSaveAs->y(), 7);
        QCOMPARE(w->Image2->geometry(), QRect(600, 7, 16, 16));
        QVERIFY(!w->Image2->pixmap().isNull());
        QCOMPARE(w->Image1->geometry(), QRect(2, 0, 32, 32));
        QVERIFY(!w->Image1->pixmap().isNull());
        QCOMPARE(w->cboView->geometry().topLeft(), QPoint(120, 4));
        QVERIFY(w->picBanner->width() > 1400);
        const QList<QLabel*> labels = w->picBanner->findChildren<QLabel*>();
        for (QLabel* l : labels) {
            if (l->text().isEmpty()) continue;
            QVERIFY2(l->width() >= l->sizeHint().width(), qPrintable(l->text()));
            for (QLabel* other : labels)
                if (other != l && !other->text().isEmpty())
                    QVERIFY2(!l->geometry().intersects(other->geometry()), qPrintable(l->text() + " / " + other->text()));
            QVERIFY2(!l->geometry().intersects(w->cboView->geometry()), qPrintable(l->text()));
        }
    }

    // A long list: every row in due order (equal dates in the order written), the
    // first row on top, the count with the unlisted row, and the export of it all.
    void longListInDueOrder() {
        g_dbLocal.execute("DELETE FROM ToDo");
        constexpr int n = 20150;
        g_dbLocal.beginTrans();
        for (int i = 0; i < n; ++i)
            todo("T" + QString::number(i), 0, 0, QDate(2026, 1, 1).addDays(i % 50), false, false, false);
        todo(QString(), 0, 0, QDate(2026, 1, 1), false, false, false);
        g_dbLocal.commitTrans();
        QVector<int> expected(n);
        std::iota(expected.begin(), expected.end(), 0);
        std::stable_sort(expected.begin(), expected.end(), [](int a, int b) { return a % 50 < b % 50; });
        dao::Recordset first = g_dbLocal.openRecordset("SELECT RefNum FROM ToDo WHERE Subject = 'T0'");
        const qlonglong base = first.toLong("RefNum");
        first.close();
        frmToDoList* w = openList();
        QCOMPARE(w->lvResult->rowCount(), n);
        // No layout pass measures every row.
        QCOMPARE(w->lvResult->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
        choose(w, "All To Do's");
        QCOMPARE(main->statusText(), QString("Found: %1 Records").arg(n + 1));
        QCOMPARE(w->lvResult->rowCount(), n);
        for (int r : {0, 1, 99, 100, 101, 10000, 20099, 20100, 20101, n - 1}) {
            QCOMPARE(w->lvResult->cell(r, 0), "T" + QString::number(expected[r]));
            QCOMPARE(w->lvResult->key(r), "ID" + QString::number(base + expected[r]));
        }
        QCOMPARE(w->lvResult->cell(n - 1, 3), QString("Thu 19 Feb 2026"));
        const QString path = env->dir() + "/Templates/long.csv";
        env->fileAnswers = {path};
        w->lblSaveAs_Click();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        QCOMPARE(lines.size(), n + 2);
        QCOMPARE(lines[1], "\"T0\",\"\",\"\",\"Thu 01 Jan 2026\"\r");
        QCOMPARE(lines[n], "\"T" + QByteArray::number(expected[n - 1]) + "\",\"\",\"\",\"Thu 19 Feb 2026\"\r");
    }

    // Read from its end (the End key), the list's last page reaches back into the to-dos
    // without a due date: those shown there are the last of them in the order they were
    // written, each at its place.
    void undatedToDosReadFromTheEnd() {
        g_dbLocal.execute("DELETE FROM ToDo");
        g_dbLocal.beginTrans();
        for (int i = 0; i < 450; ++i)
            g_dbLocal.execute("INSERT INTO ToDo (Subject, DueDate, Completed) VALUES (?, NULL, False)",
                              {QString("U%1").arg(i, 3, 10, QChar('0'))});
        for (int i = 0; i < 10; ++i) todo("D" + QString::number(i), 0, 0, QDate(2026, 1, 1).addDays(i), false, false, false);
        g_dbLocal.commitTrans();
        QStringList expected;
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT Subject FROM ToDo ORDER BY DueDate, RefNum");
        for (; !rs.eof(); rs.moveNext()) expected << rs.text("Subject");
        rs.close();
        QCOMPARE(expected.size(), 460);
        QCOMPARE(g_dbLocal.openRecordset("SELECT RefNum FROM ToDo WHERE DueDate IS NULL").recordCount(), 450);
        QCOMPARE(expected[449], QString("U449"));
        frmToDoList* w = openList();
        choose(w, "All To Do's");
        QCOMPARE(w->lvResult->rowCount(), 460);
        w->lvResult->setFocus();
        QTest::keyClick(w->lvResult, Qt::Key_Down);  // the first row current
        QTest::keyClick(w->lvResult, Qt::Key_End);
        QApplication::processEvents();
        QCOMPARE(w->lvResult->currentIndex().row(), 459);
        const QRect shown = w->lvResult->viewport()->rect();
        QCOMPARE(w->lvResult->indexAt(QPoint(5, shown.bottom() - 2)).row(), 459);
        for (int r = 459; r >= 400; --r) QCOMPARE(w->lvResult->cell(r, 0), expected[r]);
    }

    // A letter typed in a long list finds its to-do through the database: one far down the
    // list is chosen, and a letter no subject starts with leaves the choice, neither reading
    // the rows between.
    void typedLettersFindAToDoWithoutReadingTheRows() {
        g_dbLocal.execute("DELETE FROM ToDo");
        constexpr int n = 3000;
        g_dbLocal.beginTrans();
        for (int i = 0; i < n; ++i) todo("T" + QString::number(i), 0, 0, QDate(2026, 1, 1).addDays(i % 30), false, false, false);
        todo("Zeta", 0, 0, QDate(2026, 1, 20), false, false, false);  // the last of its day
        g_dbLocal.commitTrans();
        const qlonglong zeta = g_dbLocal.openRecordset("SELECT RefNum FROM ToDo WHERE Subject = 'Zeta'").toLong("RefNum");
        frmToDoList* w = openList();
        choose(w, "All To Do's");
        QCOMPARE(w->lvResult->rowCount(), n + 1);
        w->lvResult->setFocus();
        QTest::keyClick(w->lvResult, Qt::Key_Down);  // the first row current
        QCOMPARE(w->lvResult->currentRow(), 0);
        paged::PagedList* list = w->lvResult->rows()->list();
        const int before = list->keysRead();
        typeAfterAPause(w->lvResult, "q");
        QCOMPARE(w->lvResult->currentRow(), 0);
        typeAfterAPause(w->lvResult, "z");
        QCOMPARE(w->lvResult->currentKey(), "ID" + QString::number(zeta));
        QCOMPARE(w->lvResult->currentRow(), 20 * (n / 30));  // after the to-dos of the 19 days before and its own
        QVERIFY2(list->keysRead() - before <= 300, qPrintable(QString::number(list->keysRead() - before)));
    }

    // The list opens on the count of to-dos the file keeps: the whole table is not counted,
    // not at the opening nor to reach its end, and the count is the rows listed after
    // another program's writes.
    void theListOpensOnTheCountTheFileKeeps() {
        g_dbLocal.execute("DELETE FROM ToDo");
        g_dbLocal.beginTrans();
        for (int i = 0; i < 1500; ++i)
            todo(i % 9 ? "T" + QString::number(i) : QString(), 0, 0, QDate(2026, 1, 1).addDays(i % 40), false, false, false);
        g_dbLocal.commitTrans();
        otherProgram(env->dbPath(), "INSERT INTO ToDo (Subject, DueDate) VALUES ('Zz last', '2027-01-01')");
        otherProgram(env->dbPath(), "UPDATE ToDo SET Subject = NULL WHERE Subject IN ('T1', 'T2')");
        otherProgram(env->dbPath(), "DELETE FROM ToDo WHERE Subject IN ('T3', 'T4', 'T5')");
        const int listed = int(g_dbLocal.openRecordset("SELECT COUNT(*) AS N FROM ToDo WHERE Subject IS NOT NULL").toLong("N"));
        const int all = int(g_dbLocal.openRecordset("SELECT COUNT(*) AS N FROM ToDo").toLong("N"));
        auto wholeCounts = [](const QStringList& sql) { return sql.filter("SELECT (SELECT COUNT(*) FROM ToDo").size(); };
        frmToDoList* w = nullptr;
        const QStringList opening = statementsOf([&] { w = openList(); });
        QVERIFY(w);
        QCOMPARE(wholeCounts(opening), 0);
        QCOMPARE(w->lvResult->rowCount(), listed);
        QCOMPARE(wholeCounts(statementsOf([&] { choose(w, "All To Do's"); })), 0);
        QCOMPARE(main->statusText(), QString("Found: %1 Records").arg(all));
        w->lvResult->setFocus();
        const QStringList atEnd = statementsOf([&] {
            QTest::keyClick(w->lvResult, Qt::Key_End);
            QApplication::processEvents();
        });
        QCOMPARE(wholeCounts(atEnd), 1);  // the kept count checked once at the end
        QCOMPARE(w->lvResult->currentRow(), listed - 1);
        QCOMPARE(w->lvResult->cell(listed - 1, 0), QString("Zz last"));
        QCOMPARE(w->lvResult->rowCount(), listed);
    }

    // Another program adds and deletes to-dos after the list has read its first screen and
    // its end: scrolled from the top, the list reaches every to-do the table holds once.
    void anotherProgramsToDosAreReachedOnce() {
        g_dbLocal.execute("DELETE FROM ToDo");
        g_dbLocal.beginTrans();
        for (int i = 0; i < 450; ++i) todo("T" + QString::number(i), 0, 0, QDate(2026, 1, 1).addDays(i % 30), false, false, false);
        g_dbLocal.commitTrans();
        frmToDoList* w = openList();
        QCOMPARE(w->lvResult->rowCount(), 450);
        w->lvResult->setFocus();
        QTest::keyClick(w->lvResult, Qt::Key_End);
        QApplication::processEvents();
        QCOMPARE(w->lvResult->cell(449, 0), QString("T449"));
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(env->dbPath()).constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other,
                              "DELETE FROM ToDo WHERE Subject IN ('T100', 'T101', 'T102', 'T130'); "
                              "INSERT INTO ToDo (Subject, DueDate) VALUES ('Early', '2025-12-01 00:00:00'), "
                              "('Undated', NULL), ('Mid', '2026-01-15 00:00:00')",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        QSet<QString> want;
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT RefNum FROM ToDo WHERE Subject IS NOT NULL");
        for (; !rs.eof(); rs.moveNext()) want << "ID" + QString::number(rs.toLong("RefNum"));
        rs.close();
        sqlite3_close(other);
        QTest::keyClick(w->lvResult, Qt::Key_Home);
        QApplication::processEvents();
        // The first scroll into rows not read finds the table changed; the list is read
        // from its top again then, as the user sees it placed anew.
        w->lvResult->scrollTo(w->lvResult->model()->index(250, 0));
        QApplication::processEvents();
        QSet<QString> seen;
        QStringList twice;
        for (int row = 0; row < w->lvResult->rowCount(); ++row) {
            if (row % 20 == 0) {
                w->lvResult->scrollTo(w->lvResult->model()->index(qMin(row + 19, w->lvResult->rowCount() - 1), 0));
                QApplication::processEvents();
            }
            const QString key = w->lvResult->key(row);
            if (seen.contains(key)) twice << key;
            seen << key;
        }
        QCOMPARE(twice, QStringList());
        QCOMPARE(seen, want);
        QCOMPARE(w->lvResult->cell(0, 0), QString("Undated"));
        QCOMPARE(w->lvResult->cell(1, 0), QString("Early"));
        QCOMPARE(w->lvResult->rowCount(), int(want.size()));
    }

    // The count the file keeps of the list's to-dos is not the rows' (set wrong by another
    // program): Save File As still writes every listed to-do once, each in list order.
    void theExportIsTheTableNotTheKeptCount_data() {
        QTest::addColumn<QString>("count");
        QTest::newRow("count too low") << "500";
        QTest::newRow("count too high") << "Named + 2000";
    }
    void theExportIsTheTableNotTheKeptCount() {
        QFETCH(QString, count);
        g_dbLocal.execute("DELETE FROM ToDo");
        g_dbLocal.beginTrans();
        for (int i = 0; i < 1500; ++i)
            todo("T" + QString::number(10000 + i), 0, 0, QDate(2026, 1, 1).addDays(i % 40), false, false, false);
        g_dbLocal.commitTrans();
        otherProgram(env->dbPath(), "UPDATE NamedRows SET Named = " + count + " WHERE TableName = '" +
                                        QString(keptcounts::kToDoWithSubject) + "'");
        modListExport::ResetLastExportPath();
        frmToDoList* w = openList();
        const QString path = env->dir() + "/Templates/all.csv";
        env->fileAnswers = {path};
        w->lblSaveAs_Click();
        QCOMPARE(env->boxes.last().prompt, QString("The File was Sucessfully Created and Saved."));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = f.readAll().split('\n');
        QCOMPARE(lines.takeLast(), QByteArray());
        lines.removeFirst();  // the headers
        QStringList subjects;
        for (const QByteArray& line : std::as_const(lines)) subjects << QString::fromUtf8(line.mid(1, 6));
        QCOMPARE(subjects.size(), 1500);
        QCOMPARE(QSet<QString>(subjects.begin(), subjects.end()).size(), 1500);
    }

    // While a long export lets the window answer, it holds nothing of the file: another
    // program that waits for no lock writes and commits at every turn, and the file still
    // holds each of the view's to-dos once, in list order (undated first, then by date,
    // equal dates in the order written). To-dos it changes after the first slice are
    // written as the table holds them when their slice reads them: one added among the
    // undated ones comes at its place, one deleted has no line, one given a later date
    // comes there.
    void theExportLetsAnotherProgramWriteBetweenSlices_data() {
        QTest::addColumn<QString>("view");
        QTest::addColumn<bool>("changesToDos");
        for (const QString& v : frmToDoList::views()) {
            QTest::addRow("%s, writes elsewhere", qPrintable(v)) << v << false;
            QTest::addRow("%s, changes to-dos", qPrintable(v)) << v << true;
        }
    }
    void theExportLetsAnotherProgramWriteBetweenSlices() {
        QFETCH(QString, view);
        QFETCH(bool, changesToDos);
        g_dbLocal.execute("DELETE FROM ToDo");
        constexpr int n = 2400;
        struct Row {
            QByteArray subject;
            bool named;  // of the contact and the project
            bool project;
            QDate due;
        };
        QVector<Row> listed;
        auto inView = [&view](int i) {
            if (view == "Completed To Do's") return i % 2 == 0;
            if (view == "Private To Do's") return i % 3 == 0;
            if (view == "Urgent To Do's") return i % 4 == 0;
            return true;
        };
        g_dbLocal.beginTrans();
        for (int i = 0; i < n; ++i) {
            const QDate due = i % 10 == 0 ? QDate() : QDate(2026, 1, 1).addDays((n - i) % 40);
            todo("T" + QString::number(i), i % 5 == 0 ? 7 : 0, i % 7 == 0 ? 3 : 0, due, i % 3 == 0, i % 4 == 0,
                 i % 2 == 0);
            if (i % 25 == 0) todo(QString(), 0, 0, due, i % 3 == 0, i % 4 == 0, i % 2 == 0);  // not listed
            if (inView(i)) listed.push_back({"T" + QByteArray::number(i), i % 5 == 0, i % 7 == 0, due});
        }
        g_dbLocal.commitTrans();
        std::stable_sort(listed.begin(), listed.end(), [](const Row& a, const Row& b) {
            if (a.due.isNull() != b.due.isNull()) return a.due.isNull();
            return a.due < b.due;
        });
        QVERIFY(listed.size() > 500);  // long enough for a progress bar and turns between slices
        frmToDoList* w = openList();
        choose(w, view);
        QCOMPARE(w->lvResult->rowCount(), int(listed.size()));
        // An undated to-do's date as the list shows it (its first row has none).
        QVERIFY(listed.first().due.isNull());
        const QByteArray undated = w->lvResult->cell(0, 3).toUtf8();
        const qsizetype undatedRows = std::count_if(listed.begin(), listed.end(), [](const Row& r) { return r.due.isNull(); });
        // Far beyond the first slice, in every view.
        const Row moved = listed[undatedRows + 50];
        const Row deleted = listed.last();
        QString change;
        if (changesToDos) {
            change = "INSERT INTO ToDo (Subject, DueDate, Private, Urgent, Completed) VALUES ('Added', NULL, 1, 1, 1); "
                     "DELETE FROM ToDo WHERE Subject = '" + deleted.subject + "'; "
                     "UPDATE ToDo SET DueDate = '2027-01-01 00:00:00' WHERE Subject = '" + moved.subject + "'";
            listed.removeLast();
            listed.removeAt(undatedRows + 50);
            listed.insert(undatedRows, {"Added", false, false, QDate()});
            listed.push_back({moved.subject, moved.named, moved.project, QDate(2027, 1, 1)});
        }
        QByteArray want = "\"Subject\",\"Name\",\"Project\",\"Due Date\"\r\n";
        for (const Row& r : std::as_const(listed))
            want += "\"" + r.subject + "\",\"" + (r.named ? "Lee, Ann" : "") + "\",\"" + (r.project ? "Fitout" : "") +
                    "\",\"" + (r.due.isNull() ? undated : QLocale::c().toString(r.due, "ddd dd MMM yyyy").toUtf8()) +
                    "\"\r\n";
        bool afterFirstSlice = true;
        WriterAtEveryTurn other(env->dbPath(), [&](int turn) -> QString {
            auto* d = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (!d) return {};
            if (turn == 1 && changesToDos) {
                afterFirstSlice = d->value() > 0 && d->value() < undatedRows;
                return change;
            }
            return QString("INSERT INTO Security (UserName, [Password]) VALUES ('other %1', 'x')").arg(turn);
        });
        QVERIFY(other.opened);
        modListExport::ResetLastExportPath();
        const QString path = env->dir() + "/Templates/during.csv";
        env->fileAnswers = {path};
        w->lblSaveAs_Click();
        other.stop();
        QVERIFY(afterFirstSlice);
        QVERIFY(other.turns > 1);
        QCOMPARE(other.refused, 0);
        QCOMPARE(other.held, 0);
        QCOMPARE(env->boxes.last().prompt, QString("The File was Sucessfully Created and Saved."));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), want);
    }

    // Each slice of the export goes on after the last row written by its due date as the file
    // holds it: a date another program stored as a day alone ("2026-01-05", which reads as
    // the program's own "2026-01-05 00:00:00"), ending the first slice, loses no to-do after it.
    void theExportGoesOnAfterTheDueDateAsStored() {
        g_dbLocal.execute("DELETE FROM ToDo");
        const int first = modListExport::ExportLinesFirstSlice();
        QStringList want;
        for (int i = 0; i < first - 1; ++i) {
            todo("A" + QString::number(i), 0, 0, QDate(2026, 1, 1), false, false, false);
            want << "A" + QString::number(i);
        }
        otherProgram(env->dbPath(), "INSERT INTO ToDo (Subject, DueDate) VALUES ('Day alone 1', '2026-01-05'), "
                                    "('Day alone 2', '2026-01-05')");
        want << "Day alone 1" << "Day alone 2";
        for (int i = 0; i < 5; ++i) {
            todo("B" + QString::number(i), 0, 0, QDate(2026, 1, 5), false, false, false);
            want << "B" + QString::number(i);
        }
        modListExport::ResetLastExportPath();
        frmToDoList* w = openList();
        const QString path = env->dir() + "/Templates/stored.csv";
        env->fileAnswers = {path};
        w->lblSaveAs_Click();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QList<QByteArray> lines = f.readAll().split('\n');
        QCOMPARE(lines.takeLast(), QByteArray());
        lines.removeFirst();  // the headers
        QStringList subjects;
        for (const QByteArray& line : std::as_const(lines)) subjects << QString::fromUtf8(line).section("\",\"", 0, 0).mid(1);
        QCOMPARE(subjects, want);
        QVERIFY(lines[first - 1].endsWith(",\"Mon 05 Jan 2026\"\r"));
    }

    void exportBytes() {
        modListExport::ResetLastExportPath();
        frmToDoList* w = openList();
        const QString path = env->dir() + "/Templates/todo.csv";
        env->fileAnswers = {path};
        w->lblSaveAs_Click();
        QCOMPARE(env->fileDialogs.last().caption, QString("Save file as CSV File"));
        QCOMPARE(env->boxes.last().prompt, QString("The File was Sucessfully Created and Saved."));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray expected =
            "\"Subject\",\"Name\",\"Project\",\"Due Date\"\r\n"
            "\"Done thing\",\"Lee, Ann\",\"\",\"Sun 01 Mar 2026\"\r\n"
            "\"'=Ghost link\",\"\",\"\",\"Tue 10 Mar 2026\"\r\n"
            "\"Call, \"\"urgent\"\"\",\"Lee, Ann\",\"Fitout\",\"Fri 20 Mar 2026\"\r\n"
            "\"Private done\",\"\",\"Fitout\",\"Wed 25 Mar 2026\"\r\n";
        QCOMPARE(f.readAll(), expected);
        // An empty view has nothing to save.
        g_dbLocal.execute("UPDATE ToDo SET Private = False");
        choose(w, "Private To Do's");
        QCOMPARE(main->statusText(), QString("Found: 0 Records"));
        w->lblSaveAs_Click();
        QCOMPARE(env->boxes.last().prompt, QString("There are no item's in the list to save."));
    }
};

VK_TEST_MAIN(TestToDoList)
#include "tst_todolist.moc"
