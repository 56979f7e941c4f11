// The contact record of a contact with a long history (many notes, many SMS sent) and a
// file of many contacts: its opening reads a bounded number of rows whatever the contact
// holds, so that another program's write meanwhile waits a moment only; its lists read on
// as they are scrolled; its switcher's first use reads the names it shows, not every name.
#include <sqlite3.h>

#include <QLineEdit>
#include <QScrollBar>
#include <QtTest>
#include <atomic>
#include <thread>

#include "contactfixture.h"
#include "otherprogram.h"
#include "contacts/record/ContHistory.h"
#include "contacts/record/ContSmsPane.h"
#include "sqltrace.h"
#include "vktest.h"
#include "widgets/namesbox.h"

using namespace modGeneral;

namespace {
// The statements the program's connection runs while `fn` runs (values in place), and the
// rows they hand back.
struct Traced {
    QStringList statements;
    qint64 rows = 0;
};
Traced traced(const std::function<void()>& fn) {
    Traced t;
    auto on = [](unsigned kind, void* ctx, void* p, void*) {
        auto* t = static_cast<Traced*>(ctx);
        if (kind == SQLITE_TRACE_ROW) {
            ++t->rows;
            return 0;
        }
        char* sql = sqlite3_expanded_sql(static_cast<sqlite3_stmt*>(p));
        if (sql) t->statements << QString::fromUtf8(sql);
        sqlite3_free(sql);
        return 0;
    };
    sqlite3_trace_v2(g_dbLocal.handle(), SQLITE_TRACE_STMT | SQLITE_TRACE_ROW, on, &t);
    fn();
    sqlite3_trace_v2(g_dbLocal.handle(), 0, nullptr, nullptr);
    return t;
}
}  // namespace

class TestContEntryLongHistory : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<fx::Screen> screen;

    static void exec(const QString& sql, const QVariantList& p = {}) { g_dbLocal.execute(sql, p); }

    // `n` notes and calls and `n` SMS of contact 7, a minute apart, the newest a day ago.
    void seedHistory(int n) {
        dao::Transaction t(g_dbLocal);
        const QDateTime newest = env->now.addDays(-1);
        for (int i = 0; i < n; ++i) {
            const QDateTime when = newest.addSecs(-60 * (n - 1 - i));
            exec("INSERT INTO Attach (fkContID, NType, TextBody, DateStamp) VALUES (7, ?, ?, ?)",
                 {QString(i % 2 ? "C" : "N"), QString("note %1").arg(i), when});
            exec("INSERT INTO SMSHistory (smstext, DateTimeSent, Status, Type, ContID) VALUES (?, ?, True, 1, 7)",
                 {QString("sms %1").arg(i), when});
        }
        t.commit();
    }

private slots:
    void init() {
        env = std::make_unique<TestEnv>();
        g_blnAltColors = false;
        screen = std::make_unique<fx::Screen>();
        fx::addContact(7, "I", "Lee, Ann", "Default", "Ann Lee");
    }
    void cleanup() {
        UnloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        screen.reset();
        env.reset();
    }

    // The opening reads a bounded number of rows; another program's write begun at its first
    // read of the SMS is done once the opening is; the SMS list shows its first page in the
    // order sent, and reads on as it is scrolled.
    void openingReadsTheFirstRows() {
        const int n = 20000;
        seedHistory(n);
        std::atomic<int> writeRc{-1};
        std::thread writer;
        g_dbLocal.setStatementHook([&](const QString& sql) {
            if (writer.joinable() || !sql.contains("SMSHistory")) return;
            writer = std::thread([&writeRc, path = env->dbPath()] {
                sqlite3* db = nullptr;
                sqlite3_open_v2(QFile::encodeName(path).constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
                sqlite3_busy_timeout(db, 10000);
                writeRc = sqlite3_exec(db, "INSERT INTO Lookup (ItemID, Description) VALUES ('GRP', 'Other')", nullptr,
                                       nullptr, nullptr);
                sqlite3_close(db);
            });
        });
        frmContEntry* f = nullptr;
        const qint64 rows = rowsReturnedBy([&] { f = fx::open(7); });
        g_dbLocal.setStatementHook({});
        QVERIFY(writer.joinable());
        writer.join();
        QCOMPARE(writeRc.load(), SQLITE_OK);
        QVERIFY(f);
        // Two lists of notes and one of SMS, a page each, and the record's own rows.
        QVERIFY2(rows < 1500, qPrintable(QString::number(rows)));
        QCOMPARE(f->lvHist->rowCount(), 100);
        QCOMPARE(f->lvHist->cell(0, 1), QString("note %1").arg(n - 1));
        ReportList* sms = f->m_smsPane->LvSMSPane;
        QCOMPARE(sms->rowCount(), 100);
        QCOMPARE(sms->cell(0, 0), QString("sms 0"));
        QCOMPARE(sms->cell(99, 0), QString("sms 99"));
        QCOMPARE(sms->cell(0, 3), QString("OK"));

        f->tbsMain->setCurrentIndex(3);
        QApplication::processEvents();
        sms->layoutRows();
        const QStringList sql = statementsOf([&] { sms->verticalScrollBar()->setValue(sms->verticalScrollBar()->maximum()); });
        QCOMPARE(sms->rowCount(), 200);
        QCOMPARE(sms->cell(150, 0), QString("sms 150"));
        int ordered = 0;
        for (const QString& q : sql) {
            if (!q.contains("FROM SMSHistory") || !q.contains("ORDER BY")) continue;
            const QString plan = queryPlan(q).join('\n');
            QVERIFY2(plan.contains("ContSent") && !plan.contains("TEMP B-TREE"), qPrintable(q + "\n" + plan));
            ++ordered;
        }
        QVERIFY(ordered > 0);
    }

    // The history lists of a contact with a few thousand notes and SMS never count the
    // contact's rows whole on the window: not after the opening, not once they have been
    // shown, not as they are scrolled to their end (each count of theirs stops after a few
    // pages); and scrolled to their end they hold every row, in order.
    void longHistoriesAreNeverCountedWhole() {
        const int n = 2500;
        seedHistory(n);
        frmContEntry* f = nullptr;
        QStringList sql = statementsOf([&] {
            f = fx::open(7);
            QApplication::processEvents();
        });
        QVERIFY(f);
        ReportList* sms = f->m_smsPane->LvSMSPane;
        struct Shown {
            ReportList* list;
            int tab;
            int column;
            QString first, last;
        };
        const QVector<Shown> lists{{f->lvHist, 0, 1, QString("note %1").arg(n - 1), "note 0"},
                                   {f->lvHistPane, 2, 2, QString("note %1").arg(n - 1), "note 0"},
                                   {sms, 3, 0, "sms 0", QString("sms %1").arg(n - 1)}};
        for (const Shown& s : lists) {
            f->tbsMain->setCurrentIndex(s.tab);
            sql += statementsOf([&] {
                QApplication::processEvents();
                // Scrolled to the end until no more rows come.
                for (int was = -1; s.list->rowCount() != was;) {
                    was = s.list->rowCount();
                    s.list->layoutRows();
                    s.list->verticalScrollBar()->setValue(s.list->verticalScrollBar()->maximum());
                    QApplication::processEvents();
                }
            });
            QCOMPARE(s.list->rowCount(), n);
            QCOMPARE(s.list->cell(0, s.column), s.first);
            QCOMPARE(s.list->cell(n - 1, s.column), s.last);
        }
        for (const QString& q : sql) {
            if (!q.contains("COUNT(") || !(q.contains("FROM Attach") || q.contains("FROM SMSHistory"))) continue;
            QVERIFY2(q.contains("LIMIT"), qPrintable(q));
        }
    }

    // End, Ctrl+End and the scroll bar taken to its bottom (its Bottom, or dragged there and
    // let go) go to the last row of a long history, not the last one read: every row read,
    // the oldest note (the last SMS) shown.
    void endReachesTheLastRow_data() {
        QTest::addColumn<int>("list");  // 0 Info's notes, 1 History tab, 2 SMS
        QTest::addColumn<QString>("move");
        for (int list : {0, 1, 2})
            for (const char* move : {"End", "Ctrl+End", "bar's Bottom", "bar dragged to its bottom"})
                QTest::addRow("%s, %s", list == 0 ? "notes" : list == 1 ? "history" : "sms", move) << list << move;
    }
    void endReachesTheLastRow() {
        QFETCH(int, list);
        QFETCH(QString, move);
        const int n = 1500;
        seedHistory(n);
        frmContEntry* f = fx::open(7);
        QVERIFY(f);
        ReportList* lv = list == 0 ? f->lvHist : list == 1 ? f->lvHistPane : f->m_smsPane->LvSMSPane;
        const int tab = list == 0 ? 0 : list == 1 ? 2 : 3;
        const int column = list == 0 ? 1 : list == 1 ? 2 : 0;
        const QString last = list == 2 ? QString("sms %1").arg(n - 1) : QString("note 0");
        QTest::mouseClick(f->tbsMain, Qt::LeftButton, {}, f->tbsMain->tabRect(tab).center());
        QApplication::processEvents();
        QVERIFY(lv->isVisible());
        QCOMPARE(lv->rowCount(), 100);
        QScrollBar* bar = lv->verticalScrollBar();
        if (move.startsWith("bar")) {
            lv->layoutRows();
            if (move == "bar's Bottom") {
                bar->triggerAction(QAbstractSlider::SliderToMaximum);
            } else {
                bar->setSliderDown(true);
                bar->setSliderPosition(bar->maximum());
                bar->setSliderDown(false);
            }
        } else {
            lv->setFocus();
            QTest::keyClick(lv, Qt::Key_End, move == "Ctrl+End" ? Qt::ControlModifier : Qt::NoModifier);
            QCOMPARE(lv->currentRow(), n - 1);
            QCOMPARE(lv->cell(lv->currentRow(), column), last);
        }
        QTRY_COMPARE(lv->rowCount(), n);
        QCOMPARE(lv->cell(n - 1, column), last);
        lv->layoutRows();
        QTRY_COMPARE(bar->value(), bar->maximum());
        QVERIFY(lv->viewport()->rect().intersects(lv->visualItemRect(lv->row(n - 1))));
    }

    // A long history read again after another program wrote rows before those shown: as
    // many rows as were shown, in the file's order, and the chosen row stays chosen, also
    // when it is now beyond the rows shown before.
    void readAgainKeepsShownAndChosenRows_data() {
        QTest::addColumn<int>("list");  // 0 Info's notes, 1 History tab, 2 SMS
        QTest::addColumn<QString>("look");
        QTest::addColumn<int>("chosen");
        for (int list : {0, 1, 2})
            for (const char* look : {"scrolled on", "given the keyboard"})
                for (int chosen : {50, 299})
                    QTest::addRow("%s, %s, row %d", list == 0 ? "notes" : list == 1 ? "history" : "sms", look, chosen)
                        << list << look << chosen;
    }
    void readAgainKeepsShownAndChosenRows() {
        QFETCH(int, list);
        QFETCH(QString, look);
        QFETCH(int, chosen);
        seedHistory(1500);
        frmContEntry* f = fx::open(7);
        QVERIFY(f);
        ReportList* lv = list == 0 ? f->lvHist : list == 1 ? f->lvHistPane : f->m_smsPane->LvSMSPane;
        const int column = list == 0 ? 1 : list == 1 ? 2 : 0;
        const int tab = list == 0 ? 0 : list == 1 ? 2 : 3;
        QTest::mouseClick(f->tbsMain, Qt::LeftButton, {}, f->tbsMain->tabRect(tab).center());
        QApplication::processEvents();
        QVERIFY(lv->isVisible());
        QScrollBar* bar = lv->verticalScrollBar();
        while (lv->rowCount() < 300) {
            lv->layoutRows();
            bar->setValue(bar->maximum());
            QApplication::processEvents();
        }
        QCOMPARE(lv->rowCount(), 300);
        lv->selectRow(chosen);
        const QString text = lv->cell(chosen, column);
        f->txtNewNote->setFocus();  // the list gives up the keyboard
        QApplication::processEvents();

        // Two rows that come before the chosen one.
        const QString path = env->dbPath();
        for (int i = 0; i < 2; ++i) {
            if (list == 2)
                otherProgram(path, "INSERT INTO SMSHistory (smstext, DateTimeSent, Status, Type, ContID) SELECT "
                                   "'other sms', DateTimeSent, Status, Type, 7 FROM SMSHistory WHERE ContID = 7 "
                                   "ORDER BY DateTimeSent LIMIT 1");
            else
                otherProgram(path, "INSERT INTO Attach (fkContID, NType, TextBody, DateStamp) SELECT 7, 'N', "
                                   "'other note', DateStamp FROM Attach WHERE fkContID = 7 ORDER BY DateStamp DESC LIMIT 1");
        }
        if (look == "scrolled on") {
            lv->layoutRows();
            bar->setValue(bar->maximum());
        } else {
            lv->setFocus();
            QVERIFY(lv->hasFocus());
        }
        QTRY_COMPARE(lv->currentRow(), chosen + 2);
        QCOMPARE(lv->cell(lv->currentRow(), column), text);
        QVERIFY2(lv->rowCount() >= 300, qPrintable(QString::number(lv->rowCount())));
        const QStringList file = otherProgramRows(
            path, list == 2 ? "SELECT smstext FROM SMSHistory WHERE ContID = 7 ORDER BY DateTimeSent, rowid"
                            : "SELECT TextBody FROM Attach WHERE fkContID = 7 ORDER BY DateStamp DESC, RefNum DESC");
        QStringList shown;
        for (int r = 0; r < lv->rowCount(); ++r) shown << lv->cell(r, column);
        QCOMPARE(shown, file.mid(0, lv->rowCount()));
    }

    // A click that gives a history list the keyboard after another program added notes
    // opens the note it was on, not the one the list shows there once read again.
    void aClickThatGivesTheKeyboardOpensItsRow() {
        seedHistory(1500);
        frmContEntry* f = fx::open(7);
        QVERIFY(f);
        QList<long> opened;
        f->m_history->openNote = [&](long k) { opened << k; };
        ReportList* lv = f->lvHist;
        f->txtNewNote->setFocus();
        QApplication::processEvents();
        QVERIFY(lv->isVisible() && !lv->hasFocus());
        lv->layoutRows();
        const QRect rect = lv->visualItemRect(lv->row(5));
        const QString key = lv->key(5);
        otherProgram(env->dbPath(), "INSERT INTO Attach (fkContID, NType, TextBody, DateStamp) SELECT 7, 'N', "
                                    "'other note', DateStamp FROM Attach WHERE fkContID = 7 ORDER BY DateStamp DESC LIMIT 1");
        QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, rect.center());
        QTRY_COMPARE(opened.size(), 1);
        QCOMPARE(ReportList::idKey(opened[0]), key);
        QTRY_COMPARE(lv->cell(0, 1), QString("other note"));  // read again all the same
        QCOMPARE(lv->currentKey(), key);
    }

    // The switcher's first use reads the names it shows (a page), not every "Default" contact.
    void switcherReadsTheNamesShown() {
        {
            dao::Transaction t(g_dbLocal);
            for (int i = 0; i < 20000; ++i)
                exec("INSERT INTO Contacts (ContID, CTYPE, Setting, ShownName) VALUES (?, 'I', 'Default', ?)",
                     {qlonglong(100 + i), QString("Name %1").arg(i, 5, 10, QChar('0'))});
            t.commit();
        }
        frmContEntry* f = fx::open(7);
        Traced use = traced([&] {
            f->cboContList->showPopup();
            QApplication::processEvents();
        });
        QVERIFY2(use.rows < 1000, qPrintable(QString::number(use.rows)));
        // Each of its reads goes through an index in list order.
        int names = 0;
        for (const QString& q : use.statements) {
            if (!q.contains("FROM Contacts")) continue;
            ++names;
            for (const QString& line : queryPlan(q)) {
                const bool scan = line.startsWith("SCAN ") && !line.contains("USING") && !line.contains("CONSTANT");
                QVERIFY2(!scan && !line.contains("TEMP B-TREE"), qPrintable(line + " in " + q));
            }
        }
        QVERIFY(names > 0);
        QCOMPARE(f->cboContList->count(), 20001);
        QCOMPARE(f->cboContList->itemText(0), QString("Lee, Ann"));
        QCOMPARE(f->cboContList->itemData(20000, Qt::UserRole).toLongLong(), 100LL + 19999);
        QCOMPARE(f->cboContList->itemText(20000), QString("Name 19999"));
        f->cboContList->hidePopup();
        QCOMPARE(f->cboContList->currentText(), QString("Lee, Ann"));
    }
};

VK_TEST_MAIN(TestContEntryLongHistory)
#include "tst_contentry_longhistory.moc"
