// The contact record's history: Info-tab notes and calls, quick entry, the History tab and its views.
#include <QScrollBar>
#include <QtTest>
#include "vktest.h"

#include "contacts/record/ContHistory.h"
#include "foundation/modGeneral.h"
#include "foundation/locks.h"
#include "lockholder.h"
#include "otherprogram.h"
#include "sqltrace.h"
#include "testenv.h"

using namespace modGeneral;

// Drives ContHistory through its own methods and widgets, with rows written straight to the tables
// through g_dbLocal. Each test gets a new environment and a ContHistory set to contact 7; contact
// 8 exists so that tests can show its rows stay out. LoadContactHistory() fills lvHist and
// showView() fills lvHistPane, and the two lists are checked apart because they differ in keys,
// columns and the kinds they show.
class TestContHistory : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<QWidget> host;
    // Made in init() with host as its parent and not deleted here, so it is to be used only
    // between init() and cleanup().
    ContHistory* h = nullptr;

    static QDateTime at(int y, int m, int d, int hh = 9, int mm = 0) { return QDateTime(QDate(y, m, d), QTime(hh, mm)); }
    // Returns the new row's RefNum by reading the highest one, which holds as long as new rows get
    // rising numbers and nothing else inserts in between. An empty QVariant as text or stamp
    // stores Null, and the tests use this for records without text or date.
    static long note(const QString& type, const QVariant& text, const QVariant& stamp, long cont = 7) {
        g_dbLocal.execute("INSERT INTO Attach (fkContID, NType, TextBody, DateStamp) VALUES (?, ?, ?, ?)",
                          {qlonglong(cont), type, text, stamp});
        auto rs = g_dbLocal.openRecordset("SELECT MAX(RefNum) AS K FROM Attach");
        return long(rs.toLong("K"));
    }
    // The contact is fixed at 7. A Null due date is allowed here, and such a to-do is expected to
    // be missing from the views.
    static long todo(const QVariant& subject, const QVariant& text, const QVariant& due, bool done = false) {
        g_dbLocal.execute("INSERT INTO ToDo (fkContID, Subject, TextBody, DueDate, Completed) VALUES (7, ?, ?, ?, ?)",
                          {subject, text, due, done});
        auto rs = g_dbLocal.openRecordset("SELECT MAX(RefNum) AS K FROM ToDo");
        return long(rs.toLong("K"));
    }
    static long appt(const QVariant& subject, const QVariant& text, const QVariant& from) {
        g_dbLocal.execute("INSERT INTO Appts (fkContID, Subject, TextBody, DateFrom) VALUES (7, ?, ?, ?)",
                          {subject, text, from});
        auto rs = g_dbLocal.openRecordset("SELECT MAX(RefNum) AS K FROM Appts");
        return long(rs.toLong("K"));
    }
    // Reads the keys from the top row down, so one comparison checks which rows are shown, their
    // number and their order.
    static QStringList keys(const ReportList* l) {
        QStringList out;
        for (int r = 0; r < l->rowCount(); ++r) out << l->key(r);
        return out;
    }
    static QStringList column(const ReportList* l, int c) {
        QStringList out;
        for (int r = 0; r < l->rowCount(); ++r) out << l->cell(r, c);
        return out;
    }

    // The contact's history used by the view tests: keys in their expected order per loader.
    QStringList notesCalls, todos, appts;
    // Fills the three lists with the keys lvHistPane should show, newest first within each kind.
    // The e-mail, contact 8's note, the kind X and the to-do without a due date are inserted but
    // left out of the lists, so a loader that lets one through fails the comparison. The e-mail
    // does count in lvHist, which shows four rows for this data against three notes and calls in
    // the pane.
    void seedHistory() {
        const long n1 = note("N", "first note", at(2026, 1, 5));
        const long c1 = note("C", "rang back", at(2026, 2, 1, 14));
        const long e1 = note("E", "mailed", at(2026, 2, 2));
        note("N", "other contact", at(2026, 2, 3), 8);
        note("X", "odd kind", at(2026, 2, 4));
        const long n2 = note("N", "latest", at(2026, 3, 1));
        Q_UNUSED(e1);
        notesCalls = {"NT" + QString::number(n2), "CA" + QString::number(c1), "NT" + QString::number(n1)};
        const long t1 = todo("Call back", QVariant(), at(2026, 4, 1), true);  // completed still shows
        const long t2 = todo("Send forms", "two pages", at(2026, 5, 1));
        todo("No date", "x", QVariant());
        todos = {"TD" + QString::number(t2), "TD" + QString::number(t1)};
        const long a1 = appt("Check-up", "yearly", at(2020, 1, 1));  // older than every note: still last
        const long a2 = appt("Follow-up", QVariant(), at(2026, 6, 1));
        appts = {"AP" + QString::number(a2), "AP" + QString::number(a1)};
    }

private slots:
    // The environment comes first because the contacts are inserted through g_dbLocal and
    // ContHistory is built on top of it; cleanup() takes them down in the reverse order.
    void init() {
        env = std::make_unique<TestEnv>();
        for (long k : {7, 8})
            g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, Setting, ShownName) VALUES (?, 'I', 'Default', ?)",
                              {qlonglong(k), QString("Contact %1").arg(k)});
        // A global outlives a single test, so it is put to a known value before the lists are
        // built.
        g_blnAltColors = false;
        host = std::make_unique<QWidget>();
        h = new ContHistory(host.get());
        h->setContact(7);
    }
    void cleanup() {
        // A failed check leaves its test at once, so a test that shortened the wait for a lock may
        // not reach its own line that restores it. Doing it here keeps the short wait from
        // reaching the next test.
        dao::setBusyTimeout(5000);
        host.reset();
        env.reset();
    }

    // The record windows' user-field list: a pick needs a chosen row; a delete needs a Yes.
    void userFieldPickAndDelete() {
        ReportList list(host.get());
        list.addColumn("Field", 1500);
        list.addColumn("Value", 1500);
        long key = -1;
        QString name = "unchanged";
        QVERIFY(!contrecord::PickUserField(&list, key, name));
        QVERIFY(env->boxes.isEmpty());  // an empty list says nothing

        g_dbLocal.execute("INSERT INTO CUFldValues (fkContID, fkUserFld, Value) VALUES (7, 'Zone', 'North')");
        auto rs = g_dbLocal.openRecordset("SELECT MAX(RefNum) AS K FROM CUFldValues");
        const long ref = long(rs.toLong("K"));
        rs.close();
        list.addRow(ReportList::idKey(ref), {"Zone", "North"});
        // The list now has a row but none is chosen. This case gives a message, unlike the empty
        // list above, and key and name must keep the values they had before the call.
        list.selectRow(-1);
        QVERIFY(!contrecord::PickUserField(&list, key, name));
        QCOMPARE(env->boxTexts(), QStringList{"There is nothing from the list to select"});
        QCOMPARE(key, -1L);
        QCOMPARE(name, QString("unchanged"));

        list.selectRow(0);
        QVERIFY(contrecord::PickUserField(&list, key, name));
        QCOMPARE(key, ref);
        QCOMPARE(name, QString("Zone"));

        // The answer has to be queued before the call that asks. After No the row must still be
        // there, and the same key and name are then used again for the Yes.
        env->answers = {vbNo};
        QVERIFY(!contrecord::DeleteUserFieldValue("CUFldValues", key, name, "contact Ann Lee"));
        QCOMPARE(env->boxTexts().last(),
                 QString("Are you sure you want to DELETE [ Zone ]\nas a User Defined Field from contact Ann Lee ?"));
        QCOMPARE(g_dbLocal.openRecordset("SELECT RefNum FROM CUFldValues").recordCount(), 1);
        env->answers = {vbYes};
        QVERIFY(contrecord::DeleteUserFieldValue("CUFldValues", key, name, "contact Ann Lee"));
        QCOMPARE(g_dbLocal.openRecordset("SELECT RefNum FROM CUFldValues").recordCount(), 0);
    }

    // Three of the six records belong in the list. The note without a stamp, the kind Q and
    // contact 8's note are left out, although the last two are newer than the rows shown.
    void infoListNewestFirstWithDatesAndPictures() {
        const long n1 = note("N", "a\r\nb", at(2013, 3, 5));
        const long c1 = note("C", "rang", at(2013, 3, 6));
        const long e1 = note("E", "mail text", at(2013, 3, 7));
        note("N", "no stamp", QVariant());
        note("Q", "odd", at(2013, 3, 8));
        note("N", "someone else", at(2013, 3, 9), 8);
        h->LoadContactHistory();
        QCOMPARE(keys(h->lvHist), QStringList({ReportList::idKey(e1), ReportList::idKey(c1), ReportList::idKey(n1)}));
        QCOMPARE(column(h->lvHist, 0), QStringList({"07 Mar", "06 Mar", "05 Mar"}));
        // The line break in the stored text is dropped, not turned into a space: "a\r\nb" is shown
        // as "ab".
        QCOMPARE(column(h->lvHist, 1), QStringList({"mail text", "rang", "ab"}));
        // Picture 2 is for calls; the e-mail in row 0 shares picture 1 with the note in row 2.
        QCOMPARE(contrecord::rowImage(h->lvHist, 0), 1);
        QCOMPARE(contrecord::rowImage(h->lvHist, 1), 2);
        QCOMPARE(contrecord::rowImage(h->lvHist, 2), 1);
    }

    // The record with Null text lies between two others by date, so a fill that stopped at it
    // would lose "oldest". It must give a row with an empty cell instead.
    void recordWithoutTextDoesNotEndTheFill() {
        note("N", "newest", at(2026, 3, 3));
        note("C", QVariant(), at(2026, 3, 2));
        note("N", "oldest", at(2026, 3, 1));
        todo("Subject only", QVariant(), at(2026, 4, 1));
        todo(QVariant(), "text only", at(2026, 4, 2));
        appt(QVariant(), QVariant(), at(2026, 5, 1));
        h->LoadContactHistory();
        QCOMPARE(column(h->lvHist, 1), QStringList({"newest", "", "oldest"}));
        h->showView("All Items");
        // To-dos and appointments show subject and text joined by " - ", with Null taken as empty,
        // so two Nulls give just " - ". The text-only to-do comes first of the two because it is
        // due on 2 April, a day after the other.
        QCOMPARE(column(h->lvHistPane, 2),
                 QStringList({"newest", "", "oldest", " - text only", "Subject only - ", " - "}));
        QVERIFY(env->boxes.isEmpty());
    }

    void views_data() {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("groups");  // which loaders' rows, in order
        QTest::newRow("All Items") << "All Items" << "NTA";
        QTest::newRow("Notes & Calls") << "Notes & Calls" << "N";
        QTest::newRow("Documents") << "Documents" << "";
        QTest::newRow("To Do's") << "To Do's" << "T";
        QTest::newRow("E-mails") << "E-mails" << "";
        QTest::newRow("Appointments") << "Appointments" << "A";
        QTest::newRow("Invoices") << "Invoices" << "";
        QTest::newRow("Bills") << "Bills" << "";
    }
    void views() {
        QFETCH(QString, view);
        QFETCH(QString, groups);
        seedHistory();
        // Something left from an earlier view must go.
        h->showView("All Items");
        QVERIFY(h->lvHistPane->rowCount() > 0);
        h->showView(view);
        QStringList expected;
        // Groups follow one another and are not merged by date. All Items gives 3 + 2 + 2 = 7
        // keys, with the June 2026 appointment below the to-dos of April and May.
        for (QChar g : groups) expected += g == 'N' ? notesCalls : g == 'T' ? todos : appts;
        QCOMPARE(keys(h->lvHistPane), expected);
        QCOMPARE(h->m_blnAllHistoryItems, view == "All Items");
        QCOMPARE(h->cboHistFilter->currentText(), view);
    }

    // Both lists show the notes and calls as stored, each a picture by kind, drawn once; a
    // write (here or by another program) is read again at the next fill.
    void notesAndCallsShownAsStored() {
        seedHistory();
        h->LoadContactHistory();
        h->showView("All Items");
        QCOMPARE(keys(h->lvHistPane).mid(0, 3), notesCalls);
        QCOMPARE(h->lvHist->rowCount(), 4);  // with the e-mail
        // Equal cache keys mean that rows share one picture and it was not drawn again for each
        // row. The local name note hides the helper of the same name, which is why the helper is
        // called through this-> further down.
        const qint64 note = h->lvHist->row(0)->icon(0).cacheKey();
        const qint64 call = h->lvHist->row(2)->icon(0).cacheKey();  // newest first: note, e-mail, call, note
        QVERIFY(!h->lvHist->row(0)->icon(0).isNull());
        QVERIFY(note != call);
        QCOMPARE(h->lvHist->row(3)->icon(0).cacheKey(), note);
        QCOMPARE(h->lvHist->row(1)->icon(0).cacheKey(), note);
        QCOMPARE(h->lvHistPane->row(0)->icon(0).cacheKey(), note);
        QCOMPARE(h->lvHistPane->row(2)->icon(0).cacheKey(), note);

        // Dated after all the seeded rows, so the new call must come out on top as row 0.
        const long added = this->note("C", "just now", at(2026, 7, 1));
        h->showView("Notes & Calls");
        QCOMPARE(h->lvHistPane->key(0), "CA" + QString::number(added));
        QCOMPARE(h->lvHistPane->row(0)->icon(0).cacheKey(), call);
        // The row is deleted through the database file, without ContHistory being told. The next
        // fill can only be right if it reads the table again and does not reuse rows it kept.
        otherProgram(env->dbPath(), "DELETE FROM Attach WHERE RefNum = " + QString::number(added));
        h->LoadContactHistory();
        QCOMPARE(h->lvHist->rowCount(), 4);
        h->showView("Notes & Calls");
        QCOMPARE(keys(h->lvHistPane), notesCalls);
    }

    // A history of any length: a fill reads its first page (a bounded number of rows),
    // whatever the contact holds; the rest is read a page at a time as the list is scrolled
    // to its end, newest first, then the to-dos; every read goes through an index in order.
    void longHistoryReadAsShown() {
        const int n = 20000;
        {
            // One transaction for all the inserts; without it each of the 20000 would be committed
            // on its own, which is far slower.
            dao::Transaction t(g_dbLocal);
            for (int i = 0; i < n; ++i)
                g_dbLocal.execute("INSERT INTO Attach (fkContID, NType, TextBody, DateStamp) VALUES (7, ?, ?, ?)",
                                  {QString(i % 2 ? "C" : "N"), QString("note %1").arg(i), at(2020, 1, 1).addSecs(60 * i)});
            t.commit();
        }
        dao::Recordset first = g_dbLocal.openRecordset("SELECT MIN(RefNum) AS K FROM Attach");
        const qlonglong base = first.toLong("K");
        first.close();
        // Works out the expected key from the row number, relying on RefNums that run without gaps
        // from base. Row 0 gives i = 19999, which is odd, so "CA" and base + 19999; row 1 gives i
        // = 19998 and "NT".
        auto keyOf = [base, n](int row) {  // newest first
            const int i = n - 1 - row;
            return QString(i % 2 ? "CA" : "NT") + QString::number(base + i);
        };
        const long last = todo("Oldest", "x", at(2019, 1, 1));
        host->resize(600, 400);
        h->lvHist->setGeometry(0, 0, 300, 400);
        h->lvHistPane->setGeometry(300, 0, 300, 400);
        // The lists need a real size and a shown window, since paging is driven by the scroll bar
        // and its range depends on how many rows fit.
        host->show();

        const qint64 statements = g_dbLocal.statementsPrepared();
        const qint64 rows = rowsReturnedBy([this] {
            h->LoadContactHistory();
            h->showView("All Items");
        });
        // Both fills together show 200 rows, so 600 leaves room for side reads but fails at once
        // if either list reads the whole history. The limit on statements below likewise catches a
        // query made for each row.
        QVERIFY2(rows < 600, qPrintable(QString::number(rows)));
        QVERIFY(g_dbLocal.statementsPrepared() - statements < 30);
        QCOMPARE(h->lvHist->rowCount(), 100);
        QCOMPARE(h->lvHistPane->rowCount(), 100);
        QCOMPARE(h->lvHistPane->key(0), keyOf(0));
        QCOMPARE(h->lvHistPane->key(99), keyOf(99));
        QCOMPARE(h->lvHist->key(0), ReportList::idKey(base + n - 1));

        // Scrolled to its end: the next page, read through the index in list order.
        QScrollBar* bar = h->lvHistPane->verticalScrollBar();
        // Lays out the rows before bar->maximum() is read, so that the scroll goes to the end of
        // the rows loaded so far.
        h->lvHistPane->layoutRows();
        const QStringList sql = statementsOf([&] { bar->setValue(bar->maximum()); });
        QCOMPARE(h->lvHistPane->rowCount(), 200);
        QCOMPARE(h->lvHistPane->key(150), keyOf(150));
        QCOMPARE(h->lvHistPane->cell(150, 2), QString("note %1").arg(n - 1 - 150));
        // Counts the reads that were checked. Without it the loop would also pass if no statement
        // matched the filter. In an SQLite query plan "TEMP B-TREE" marks a separate sort step,
        // which would mean that the index does not deliver the order.
        int ordered = 0;
        for (const QString& q : sql) {
            if (!q.contains("FROM Attach") || !q.contains("ORDER BY")) continue;
            const QString plan = queryPlan(q).join('\n');
            QVERIFY2(plan.contains("ContByStamp") && !plan.contains("TEMP B-TREE"), qPrintable(q + "\n" + plan));
            ++ordered;
        }
        QVERIFY(ordered > 0);

        // On to its end: every note, then the to-do.
        for (int guard = 0; guard < 1000 && h->lvHistPane->rowCount() < n + 1; ++guard) {
            h->lvHistPane->layoutRows();
            bar->setValue(bar->maximum());
        }
        QCOMPARE(h->lvHistPane->rowCount(), n + 1);
        QCOMPARE(h->lvHistPane->key(n - 1), keyOf(n - 1));
        QCOMPARE(h->lvHistPane->key(n), "TD" + QString::number(last));
    }

    // A page another program's lock refused as the list was scrolled is read at the next scroll.
    void aRefusedPageIsReadAtTheNextScroll() {
        {
            dao::Transaction t(g_dbLocal);
            for (int i = 0; i < 300; ++i) note("N", QString("note %1").arg(i), at(2020, 1, 1).addSecs(60 * i));
            t.commit();
        }
        host->resize(600, 400);
        h->lvHistPane->setGeometry(0, 0, 600, 400);
        host->show();
        h->showView("Notes & Calls");
        QCOMPARE(h->lvHistPane->rowCount(), 100);
        QScrollBar* bar = h->lvHistPane->verticalScrollBar();
        h->lvHistPane->layoutRows();
        // A short wait makes the read under the lock give up quickly instead of holding up the
        // test.
        dao::setBusyTimeout(30);
        {
            // The inner block ends the lock before the next scroll. While it is held the list must
            // keep its 100 rows.
            LockHolder lock(env->dbPath());
            QVERIFY(lock.held());
            bar->setValue(bar->maximum());
            QCOMPARE(h->lvHistPane->rowCount(), 100);
        }
        dao::setBusyTimeout(5000);
        // The bar already stands at its maximum, and QScrollBar sends no change signal when set to
        // the value it has. Moving it by one is a real scroll, still close enough to the end to
        // ask for the page.
        bar->setValue(bar->maximum() - 1);
        QCOMPARE(h->lvHistPane->rowCount(), 200);
        // The newest of the 300 is "note 299" in row 0, so row 100, the first of the second page,
        // holds 299 - 100 = "note 199": nothing skipped or read twice.
        QCOMPARE(h->lvHistPane->cell(100, 2), QString("note 199"));
    }

    // Rows follow seedHistory(): 0 to 2 are note, call, note, 3 and 4 the to-dos, 5 and 6 the
    // appointments. The pictures are 1 for a note, 2 for a call, 4 for a to-do and 6 for an
    // appointment.
    void historyCells() {
        seedHistory();
        h->showView("All Items");
        QCOMPARE(h->lvHistPane->cell(0, 0), QString("01 Mar 2026"));
        QCOMPARE(h->lvHistPane->cell(0, 1), QString("Note"));
        QCOMPARE(h->lvHistPane->cell(1, 1), QString("Call"));
        QCOMPARE(h->lvHistPane->cell(3, 1), QString("To Do"));
        QCOMPARE(h->lvHistPane->cell(3, 2), QString("Send forms - two pages"));
        QCOMPARE(h->lvHistPane->cell(4, 2), QString("Call back - "));
        QCOMPARE(h->lvHistPane->cell(6, 0), QString("01 Jan 2020"));
        QCOMPARE(h->lvHistPane->cell(6, 1), QString("Appointment"));
        const int images[] = {1, 2, 1, 4, 4, 6, 6};
        for (int r = 0; r < 7; ++r) QCOMPARE(contrecord::rowImage(h->lvHistPane, r), images[r]);
    }

    void userChoiceInTheFilterRefills() {
        seedHistory();
        h->showView("To Do's");
        const int i = h->cboHistFilter->findText("Appointments");
        h->cboHistFilter->setCurrentIndex(i);
        // QComboBox sends activated for a user's choice but not for setCurrentIndex(), so the test
        // sends it itself.
        emit h->cboHistFilter->activated(i);
        QCOMPARE(keys(h->lvHistPane), appts);
        // The item already shown, chosen again, fills again (not twice over).
        emit h->cboHistFilter->activated(i);
        QCOMPARE(keys(h->lvHistPane), appts);
        QCOMPARE(h->cboHistFilter->count(), 8);
        QCOMPARE(h->cboHistFilter->itemText(3), QString("To Do's"));
    }

    void quickEntry_data() {
        QTest::addColumn<int>("option");
        QTest::addColumn<QString>("type");
        QTest::newRow("note") << 0 << "N";
        QTest::newRow("call") << 1 << "C";
    }
    // Follows one entry from the typed text to the table and back to the list. The Return key is
    // stored as "\r\n", and the list then drops it, giving "line oneline two". The stamp must be
    // the environment's fixed time, which is also where "09 Mar" comes from.
    void quickEntry() {
        QFETCH(int, option);
        QFETCH(QString, type);
        h->optNType[option]->click();
        QCOMPARE(h->m_strNoteType, type);
        QTest::keyClicks(h->txtNewNote, "line one");
        QTest::keyClick(h->txtNewNote, Qt::Key_Return);
        QTest::keyClicks(h->txtNewNote, "line two");
        h->cmdHist->click();
        auto rs = g_dbLocal.openRecordset("SELECT * FROM Attach");
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.text("NType"), type);
        QCOMPARE(rs.toLong("fkContID"), 7);
        QCOMPARE(rs.text("TextBody"), QString("line one\r\nline two"));
        QCOMPARE(rs.dateTime("DateStamp"), env->now);
        QCOMPARE(rs.toLong("fkProjID"), 0);
        QVERIFY(!rs.flag("Fav") && !rs.flag("Priv"));
        // The list shows it, the box is empty, the next item is a note.
        QCOMPARE(h->lvHist->rowCount(), 1);
        QCOMPARE(h->lvHist->cell(0, 1), QString("line oneline two"));
        QCOMPARE(h->lvHist->cell(0, 0), QString("09 Mar"));
        QCOMPARE(contrecord::rowImage(h->lvHist, 0), type == "C" ? 2 : 1);
        QVERIFY(h->txtNewNote->toPlainText().isEmpty());
        // Saving puts the choice back to a note, which the call row of the data shows: it started
        // with option 1.
        QVERIFY(h->optNType[0]->isChecked());
        QCOMPARE(h->m_strNoteType, QString("N"));
    }

    void emptyQuickEntryAddsNothing() {
        note("N", "kept", at(2026, 1, 1));
        h->optNType[1]->click();
        h->cmdHist->click();
        QCOMPARE(g_dbLocal.openRecordset("SELECT * FROM Attach").recordCount(), 1);
        // The list was not filled before the click, so its one row can only come from the reload
        // that follows an empty entry.
        QCOMPARE(h->lvHist->rowCount(), 1);  // reloaded all the same
        QVERIFY(h->optNType[0]->isChecked());
        QCOMPARE(h->m_strNoteType, QString("N"));
    }

    void clicksOpenTheirDialog() {
        seedHistory();
        h->LoadContactHistory();
        h->showView("All Items");
        QList<QPair<QString, long>> opened;
        // The three openers are replaced by recorders, so the test sees which dialog would open
        // and with which key, without showing one.
        h->openNote = [&](long k) { opened << qMakePair(QString("note"), k); };
        h->openToDo = [&](long k) { opened << qMakePair(QString("todo"), k); };
        h->openAppt = [&](long k) { opened << qMakePair(QString("appt"), k); };
        h->lvHist->selectRow(0);
        h->lvHist_Click();
        // One row of each kind: 1 is a call, 3 a to-do, 6 an appointment. Calls open through
        // openNote as notes do. Pane keys carry a two-letter prefix, so mid(2) gives the number
        // the opener should receive.
        for (int r : {1, 3, 6}) {
            h->lvHistPane->selectRow(r);
            h->lvHistPane_Click();
        }
        QCOMPARE(opened.size(), 4);
        QCOMPARE(opened[0].first, QString("note"));
        QCOMPARE(ReportList::idKey(opened[0].second), h->lvHist->key(0));
        QCOMPARE(opened[1], qMakePair(QString("note"), long(notesCalls[1].mid(2).toLong())));
        QCOMPARE(opened[2], qMakePair(QString("todo"), long(todos[0].mid(2).toLong())));
        QCOMPARE(opened[3], qMakePair(QString("appt"), long(appts[1].mid(2).toLong())));
        QVERIFY(env->boxes.isEmpty());
    }

    // The first two clicks find no chosen row and give one message each. The third has a row but
    // openNote is not set, so it must neither fail nor add a message, and the count stays at 2.
    void clickWithoutSelectionOrOpener() {
        h->lvHist_Click();
        h->lvHistPane_Click();
        QCOMPARE(env->boxTexts(), QStringList({"There is nothing from the list to select",
                                               "There is nothing from the list to select"}));
        // With a row but no dialog to open: nothing happens.
        note("N", "x", at(2026, 1, 1));
        h->LoadContactHistory();
        h->lvHist->selectRow(0);
        h->lvHist_Click();
        QCOMPARE(env->boxes.size(), 2);
    }
};

VK_TEST_MAIN(TestContHistory)
#include "tst_conthistory.moc"
