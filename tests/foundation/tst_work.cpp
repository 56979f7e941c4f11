// Nothing runs inside a piece of work: while the program's connection holds a
// transaction (an opening's read or a write) no event is let run, no box waits for the
// user, and nothing is written inside an opening's read.
#include "vktest.h"

#include <sqlite3.h>

#include <QEventLoop>
#include <QFile>
#include <QTimer>

#include "foundation/locks.h"
#include "foundation/modGeneral.h"
#include "foundation/recordset.h"
#include "foundation/work.h"
#include "errorlog.h"
#include "settle.h"
#include "testenv.h"

using namespace modGeneral;

namespace {
// Another program writing: true when its write was stored within `timeoutMs`.
bool otherWrites(const QString& path, int timeoutMs) {
    sqlite3* db = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr) != SQLITE_OK) return false;
    sqlite3_busy_timeout(db, timeoutMs);
    const int rc = sqlite3_exec(db, "INSERT INTO Lookup (ItemID, Description) VALUES ('GRP', 'Other')", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc == SQLITE_OK;
}
// The number of the error an action raised; 0 when it raised none.
int raisedBy(const std::function<void()>& action) {
    try {
        action();
    } catch (const VbError& e) {
        return e.number;
    }
    return 0;
}
int lookupRows(const QString& description) {
    dao::Recordset rs = g_dbLocal.openRecordset("SELECT COUNT(*) AS n FROM Lookup WHERE Description = ?", {description});
    return int(rs.toLong("n"));
}
}  // namespace

class TestWork : public QObject {
    Q_OBJECT

private slots:
    void workIsHeldWhileATransactionIs() {
        TestEnv env;
        QVERIFY(!dao::workHeld());
        {
            const dao::ReadTransaction read(g_dbLocal);
            QVERIFY(dao::workHeld());
        }
        QVERIFY(!dao::workHeld());
        {
            dao::Transaction write(g_dbLocal);
            QVERIFY(dao::workHeld());
            write.commit();
        }
        QVERIFY(!dao::workHeld());
        {
            const Opening opening;
            QVERIFY(dao::workHeld());
        }
        QVERIFY(!dao::workHeld());
    }

    // A timer due and a click waiting get no turn from a fill or an export inside the work;
    // they run once it is over.
    void noEventRunsInsideWork_data() {
        QTest::addColumn<bool>("opening");
        QTest::newRow("an opening's read") << true;
        QTest::newRow("a write") << false;
    }
    void noEventRunsInsideWork() {
        QFETCH(bool, opening);
        TestEnv env;
        int ran = 0;
        {
            std::unique_ptr<Opening> read;
            std::unique_ptr<dao::Transaction> write;
            if (opening) read = std::make_unique<Opening>();
            else write = std::make_unique<dao::Transaction>(g_dbLocal);
            QTimer::singleShot(0, [&] { ++ran; });
            QMetaObject::invokeMethod(qApp, [&] { ++ran; }, Qt::QueuedConnection);
            dao::letEventsRun();
            dao::letEventsRun(QEventLoop::ExcludeUserInputEvents);
            QCOMPARE(ran, 0);
            if (write) write->commit();
        }
        QTRY_COMPARE(ran, 2);
        QVERIFY(env.breaches.isEmpty());
    }

    // A box that only tells waits for the end of the work, and another program's write is
    // not kept out meanwhile; a question inside the work is a fault, raised to its caller.
    void boxesWaitForTheEndOfTheWork() {
        TestEnv env;
        bool otherStored = false;
        env.onBox = [&](const MsgBoxRequest&) { otherStored = otherWrites(env.dbPath(), 2000); };
        {
            const Opening opening;
            QCOMPARE(MsgBox("Appointment increments have not been set up.", vbOKOnly), int(vbOK));
            QVERIFY(env.boxes.isEmpty());
        }
        QTRY_COMPARE(env.boxes.size(), 1);
        QCOMPARE(env.boxes[0].prompt, QString("Appointment increments have not been set up."));
        QVERIFY(otherStored);
        QCOMPARE(lookupRows("Other"), 1);

        env.boxes.clear();
        env.breachFails = false;
        {
            const Opening opening;
            // No answer is made up for the user: the caller is told it was not asked.
            QCOMPARE(raisedBy([] { MsgBox("Delete it?", vbYesNo | vbQuestion); }), int(vberr::InsideWork));
            QCOMPARE(raisedBy([] { MsgBox("Save it?", vbYesNoCancel | vbQuestion); }), int(vberr::InsideWork));
            QCOMPARE(raisedBy([] { InputBox("Name?"); }), int(vberr::InsideWork));
            QCOMPARE(raisedBy([&] { GetSaveFileName("Export", env.dir(), "*.csv"); }), int(vberr::InsideWork));
        }
        settle();
        QVERIFY(env.boxes.isEmpty());
        QVERIFY(env.inputs.isEmpty());
        QVERIFY(env.fileDialogs.isEmpty());
        QCOMPARE(env.breaches.size(), 4);
    }

    // Nothing is written inside an opening's read: it could not wait for another program,
    // and would go with the read's end. The write is refused and said; the file is unchanged.
    void noWriteInsideAnOpeningsRead_data() {
        QTest::addColumn<int>("how");
        QTest::newRow("statement") << 0;
        QTest::newRow("record set") << 1;
        QTest::newRow("transaction") << 2;
        QTest::newRow("native statement") << 3;
    }
    void noWriteInsideAnOpeningsRead() {
        QFETCH(int, how);
        TestEnv env;
        env.breachFails = false;
        int number = 0;
        {
            const Opening opening;
            try {
                if (how == 0) {
                    g_dbLocal.execute("INSERT INTO Lookup (ItemID, Description) VALUES ('GRP', 'Mine')");
                } else if (how == 1) {
                    dao::Recordset rs = g_dbLocal.openRecordset("SELECT * FROM Lookup");
                    rs.addNew();
                    rs.set("ItemID", "GRP");
                    rs.set("Description", "Mine");
                    rs.update();
                } else if (how == 3) {
                    g_dbLocal.executeNative("SELECT 1; INSERT INTO Lookup (ItemID, Description) VALUES ('GRP', 'Mine')");
                } else {
                    dao::Transaction t(g_dbLocal);
                    g_dbLocal.execute("INSERT INTO Lookup (ItemID, Description) VALUES ('GRP', 'Mine')");
                    t.commit();
                }
            } catch (const VbError& e) {
                number = e.number;
            }
        }
        QCOMPARE(number, vberr::InsideWork);
        QCOMPARE(env.breaches.size(), 1);
        QCOMPARE(lookupRows("Mine"), 0);
        // Outside the opening the same write is stored.
        g_dbLocal.execute("INSERT INTO Lookup (ItemID, Description) VALUES ('GRP', 'Mine')");
        QCOMPARE(lookupRows("Mine"), 1);
    }

    // The program sets no handler of its own: what it asked for inside a piece of work is a
    // line of the error log, where its faults are looked for, not only a warning on a
    // terminal nobody reads.
    void aBreachIsLoggedAsShipped() {
        TestEnv env;
        dao::setBreachHandler({});
        {
            const Opening opening;
            QCOMPARE(raisedBy([] { MsgBox("Information has changed.\nSave it?", vbYesNo | vbQuestion); }),
                     int(vberr::InsideWork));
        }
        const QStringList lines = errorLog(env).split("\r\n", Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines[0].endsWith(R"("dao.PieceOfWork"," 3246","a question inside a piece of work: )"
                                   R"(Information has changed. Save it?")"),
                 qPrintable(lines[0]));
        QVERIFY(env.boxes.isEmpty());
    }

    // An event loop inside the work (a dialog's own) is reported.
    void anEventLoopInsideWorkIsReported() {
        TestEnv env;
        env.breachFails = false;
        {
            const Opening opening;
            QEventLoop loop;
            QTimer::singleShot(0, &loop, &QEventLoop::quit);
            loop.exec();
        }
        QVERIFY(!env.breaches.isEmpty());
        QVERIFY(env.breaches[0].contains("event loop"));
    }
};

VK_TEST_MAIN(TestWork)
#include "tst_work.moc"
