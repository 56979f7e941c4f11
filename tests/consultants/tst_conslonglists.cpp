// The consultant record's long lists, its appointments and linked contacts: the
// record opens with their first rows read and every row counted, reads further rows
// as they are scrolled to, each through an index; past appointments are grey, a row
// opens from the list, and a page another program's lock refused says so and is
// read once the file is free.
#include <QtTest>
#include "vktest.h"
#include <sqlite3.h>

#include <QBrush>
#include <QScrollBar>

#include "consrecordfixture.h"
#include "foundation/locks.h"
#include "errorlog.h"
#include "lockholder.h"
#include "settle.h"
#include "sqltrace.h"

using namespace modGeneral;

namespace {

constexpr int kFuture = 180;  // appointments from today on, one a day
constexpr int kPast = 70;     // and before today, within the days back
constexpr int kLinks = 230;

// What the program's connection does while `fn` runs: the statements it runs (values in
// place), and the rows handed back by the statements that read the shown cells of an
// appointment (its subject) or of a linked contact (its memo).
struct Traced {
    QStringList statements;
    int apptRows = 0, linkRows = 0;
};
Traced trace(const std::function<void()>& fn) {
    Traced t;
    auto on = [](unsigned kind, void* ctx, void* p, void*) {
        auto* t = static_cast<Traced*>(ctx);
        auto* st = static_cast<sqlite3_stmt*>(p);
        if (kind == SQLITE_TRACE_STMT) {
            char* sql = sqlite3_expanded_sql(st);
            if (sql) t->statements << QString::fromUtf8(sql);
            sqlite3_free(sql);
        } else {
            const QString sql = QString::fromUtf8(sqlite3_sql(st));
            if (sql.contains("Appts") && sql.contains("Subject")) ++t->apptRows;
            if (sql.contains("RelateConsult") && sql.contains("LinkMemo")) ++t->linkRows;
        }
        return 0;
    };
    sqlite3_trace_v2(g_dbLocal.handle(), SQLITE_TRACE_STMT | SQLITE_TRACE_ROW, on, &t);
    fn();
    sqlite3_trace_v2(g_dbLocal.handle(), 0, nullptr, nullptr);
    return t;
}

QColor colour(QAbstractItemView* list, int row) {
    return list->model()->data(list->model()->index(row, 0), Qt::ForegroundRole).value<QBrush>().color();
}

void scrollToRow(QAbstractItemView* list, int row) {
    list->scrollTo(list->model()->index(row, 0));
    QApplication::processEvents();
}

// The appointment of day `d` (from today) is "Visit <d + 100>", with contact 1000 + d.
QString subject(int d) { return QString("Visit %1").arg(d + 100); }

}  // namespace

class TestConsLongLists : public QObject {
    Q_OBJECT

    std::unique_ptr<TestEnv> env;
    std::unique_ptr<cx::Screen> scr;
    QDate today;

private slots:
    void init() {
        dao::setBusyTimeout(30);
        env = std::make_unique<TestEnv>();
        scr = std::make_unique<cx::Screen>();
        today = env->now.date();
        g_varApptDaysBack = 100;
        cx::addConsultant(3, "Berg, Anna");
        cx::addConsultant(4, "Dahl, Olof");
        dao::Transaction t(g_dbLocal);
        for (int d = -kPast; d < kFuture; ++d) {
            cx::addContact(1000 + d + kPast, QString("Contact %1").arg(d + 100));
            const QDate day = today.addDays(d);
            g_dbLocal.execute("INSERT INTO Appts (fkContID, Subject, DateFrom, DateTo, TimeFrom, TimeTo, ConsultantID) "
                              "VALUES (?, ?, ?, ?, ?, ?, 3)",
                              {qlonglong(1000 + d + kPast), subject(d), day, day, QTime(9, 0), QTime(10, 0)});
        }
        // Another consultant's, and one before the days back: not listed.
        g_dbLocal.execute("INSERT INTO Appts (fkContID, Subject, DateFrom, DateTo, ConsultantID) VALUES (0, 'theirs', ?, ?, 4)",
                          {today, today});
        g_dbLocal.execute("INSERT INTO Appts (fkContID, Subject, DateFrom, DateTo, ConsultantID) VALUES (0, 'too old', ?, ?, 3)",
                          {today.addDays(-101), today.addDays(-101)});
        for (int i = 0; i < kLinks; ++i) {
            const long contact = 2000 + i;
            const QString name = QString("Link %1").arg(i + 100);
            cx::addContact(contact, name);
            g_dbLocal.execute("INSERT INTO RelateConsult (MasterConsultID, LinkMemo, SubConsultID, SubConsultShowName) "
                              "VALUES (3, ?, ?, ?)",
                              {QString("memo %1").arg(i), qlonglong(contact), name});
        }
        // A contact linked twice is listed once, by its first link.
        g_dbLocal.execute("INSERT INTO RelateConsult (MasterConsultID, LinkMemo, SubConsultID, SubConsultShowName) "
                          "VALUES (3, 'again', 2005, 'Aaron, again')");
        t.commit();
    }
    void cleanup() {
        UnloadAllForms();
        settle();
        scr.reset();
        env.reset();
        dao::setBusyTimeout(5000);
    }

    // Opened, the record shows the lists' first rows and counts them all, having read
    // no more than the rows of a first screen; each statement of theirs reads through
    // an index, not the table, and sorts nothing.
    void opensWithTheFirstRowsRead() {
        frmConsultantEntry* f = nullptr;
        const Traced opening = trace([&] { f = cx::open(3); });
        QVERIFY2(f, qPrintable(env->boxTexts().join(" | ") + errorLog(*env)));
        // A first screen's rows: one page.
        QVERIFY2(opening.apptRows <= 100, qPrintable(QString::number(opening.apptRows)));
        QVERIFY2(opening.linkRows <= 100, qPrintable(QString::number(opening.linkRows)));
        QCOMPARE(f->lvAppts->rowCount(), kFuture + kPast);
        QCOMPARE(f->lvRelCon->rowCount(), kLinks);
        QCOMPARE(f->lvAppts->cell(0, 5), subject(kFuture - 1));
        QCOMPARE(f->lvAppts->cell(0, 4), QString("Contact %1").arg(kFuture - 1 + 100));
        QCOMPARE(f->lvAppts->key(1).left(2), QString("ID"));
        QCOMPARE(f->lvRelCon->cell(0, 0), QString("Link 100"));
        QCOMPARE(f->lvRelCon->findKey("ID2005"), 5);
        QCOMPARE(f->lvRelCon->cell(0, 1), QString("memo 0"));
        QCOMPARE(f->lvRelCon->key(0), QString("ID2000"));
        for (const QString& sql : opening.statements) {
            if (!sql.contains("Appts") && !sql.contains("RelateConsult")) continue;
            const QStringList plan = queryPlan(sql);
            for (const QString& line : plan) {
                const bool scan = line.startsWith("SCAN ") && !line.contains("USING") && !line.contains("CONSTANT");
                QVERIFY2(!scan && !line.contains("TEMP B-TREE"), qPrintable(line + " in " + sql));
            }
        }
    }

    // Scrolled, the lists read the rows shown and no more; the rows are in their order and
    // past appointments are grey.
    void scrollingReadsFurtherRows() {
        frmConsultantEntry* f = cx::open(3);
        QVERIFY(f);
        const int last = kFuture + kPast - 1;
        Traced scrolled = trace([&] { scrollToRow(f->lvAppts, last); });
        QVERIFY2(scrolled.apptRows > 0, "the rows shown are read as they are scrolled to");
        QCOMPARE(f->lvAppts->cell(last, 5), subject(-kPast));
        QCOMPARE(f->lvAppts->cell(kFuture - 1, 5), subject(0));
        QCOMPARE(f->lvAppts->cell(kFuture, 5), subject(-1));
        QCOMPARE(colour(f->lvAppts, last), QColor(128, 128, 128));
        QCOMPARE(colour(f->lvAppts, kFuture), QColor(128, 128, 128));
        QVERIFY(colour(f->lvAppts, kFuture - 1) != QColor(128, 128, 128));
        QVERIFY(colour(f->lvAppts, 0) != QColor(128, 128, 128));
        scrolled = trace([&] { scrollToRow(f->lvRelCon, kLinks - 1); });
        QVERIFY(scrolled.linkRows > 0);
        QCOMPARE(f->lvRelCon->cell(kLinks - 1, 0), QString("Link %1").arg(kLinks - 1 + 100));
        QCOMPARE(f->lvRelCon->key(kLinks - 1), QString("ID%1").arg(2000 + kLinks - 1));
    }

    // A name typed in the appointments finds the next appointment with a contact of that
    // name, far down the list, by searching the database through the list's index: only the
    // found row's page is read, not the cells of every page before it.
    void aTypedNameFindsAnAppointmentFarDown() {
        const int row = kFuture + 59;  // the appointment of 60 days back
        g_dbLocal.execute("UPDATE Contacts SET ShownName = 'Zander, Far' WHERE ContID = ?", {qlonglong(1000 - 60 + kPast)});
        frmConsultantEntry* f = cx::open(3);
        QVERIFY(f);
        f->lvAppts->setFocus();
        f->lvAppts->selectRow(0);
        QApplication::processEvents();
        const Traced typed = trace([&] {
            QTest::keyClicks(f->lvAppts, "za");
            QApplication::processEvents();
        });
        QCOMPARE(f->lvAppts->currentRow(), row);
        QCOMPARE(f->lvAppts->cell(row, 4), QString("Zander, Far"));
        QVERIFY2(typed.apptRows <= 100, qPrintable(QString::number(typed.apptRows)));
        int searches = 0;
        for (const QString& sql : typed.statements) {
            if (!sql.contains("Appts") || !sql.contains("LIKE")) continue;
            ++searches;
            for (const QString& line : queryPlan(sql)) {
                const bool scan = line.startsWith("SCAN ") && !line.contains("USING") && !line.contains("CONSTANT");
                QVERIFY2(!scan && !line.contains("TEMP B-TREE"), qPrintable(line + " in " + sql));
            }
        }
        QVERIFY(searches >= 1);
        QVERIFY2(typed.statements.size() < 80, qPrintable(QString::number(typed.statements.size())));
    }

    // A row far down the list, clicked, opens its appointment.
    void aRowOpensFromTheList() {
        QList<long> opened;
        screens::registerKeyedOpener(screens::kAppt, [&opened](long key) { opened << key; });
        frmConsultantEntry* f = cx::open(3);
        QVERIFY(f);
        const int row = kFuture + 10;
        scrollToRow(f->lvAppts, row);
        QTest::mouseClick(f->lvAppts->viewport(), Qt::LeftButton, Qt::NoModifier,
                          f->lvAppts->visualRect(f->lvAppts->model()->index(row, 0)).center());
        QApplication::processEvents();
        const long expected = long(cx::value("SELECT RefNum FROM Appts WHERE Subject = ?", {subject(-11)}, "RefNum").toLong());
        screens::registerKeyedOpener(screens::kAppt, nullptr);
        QCOMPARE(opened, QList<long>{expected});
    }

    // A linked contact far down the list takes a new memo on a right click, and the list
    // shows it; a contact linked twice has the memo of the link it lists.
    void aMemoIsEditedFarDownTheList() {
        frmConsultantEntry* f = cx::open(3);
        QVERIFY(f);
        for (const int row : {kLinks - 10, 5}) {
            const QString memo = QString("new memo %1").arg(row);
            env->inputAnswers << memo;
            scrollToRow(f->lvRelCon, row);
            f->lvRelCon->selectRow(row);
            QTest::mouseClick(f->lvRelCon->viewport(), Qt::RightButton, Qt::NoModifier,
                              f->lvRelCon->visualRect(f->lvRelCon->model()->index(row, 0)).center());
            QTRY_COMPARE(f->lvRelCon->cell(row, 1), memo);
            QCOMPARE(cx::value("SELECT LinkMemo FROM RelateConsult WHERE SubConsultID = ? ORDER BY RefNum",
                               {qlonglong(2000 + row)}, "LinkMemo"),
                     memo);
        }
    }

    // A page another program's lock refused while the list was scrolled is not shown as
    // empty rows; scrolled to again once the file is free, it shows its rows.
    void aRefusedPageSaysSoAndIsReadLater() {
        frmConsultantEntry* f = cx::open(3);
        QVERIFY(f);
        const int last = kFuture + kPast - 1;
        {
            LockHolder lock(env->dbPath());
            QVERIFY(lock.held());
            scrollToRow(f->lvAppts, last);
            QCOMPARE(f->lvAppts->cell(last, 0), QString("Could not be read"));
            QCOMPARE(f->lvAppts->cell(last, 5), QString());
        }
        QCOMPARE(f->lvAppts->rowCount(), kFuture + kPast);
        scrollToRow(f->lvAppts, 0);
        scrollToRow(f->lvAppts, last);
        QCOMPARE(f->lvAppts->cell(last, 5), subject(-kPast));
        QVERIFY(f->lvAppts->cell(last, 0) != QString("Could not be read"));
    }
};

VK_TEST_MAIN(TestConsLongLists)
#include "tst_conslonglists.moc"
