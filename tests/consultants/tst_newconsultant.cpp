// "Setup New Consultant Name": a typed name becomes a consultant under a key
// no consultant has used, and opens in the consultant record.
#include <QLineEdit>
#include "vktest.h"
#include <QPushButton>
#include <QtTest>

#include "contacts/lists/listsfixtures.h"
#include "consfixture.h"
#include "errorlog.h"
#include "foundation/locks.h"
#include "lockholder.h"
#include "otherprogram.h"
#include "steadyclock.h"
#include "consultants/frmNewConsultant.h"
#include "screens/screens.h"
#include "testenv.h"

using namespace modGeneral;

class TestNewConsultant : public QObject {
    Q_OBJECT
    frmNewConsultant* typeName(const QString& text) {
        // Null has three causes here: the screen did not open, there is no instance, or Next
        // closed the dialog. A null result alone does not prove a save, so callers also check the
        // opened keys or the stored row.
        if (!screens::open(screens::kNewConsultant)) return nullptr;
        frmNewConsultant* d = frmNewConsultant::instance();
        if (!d) return nullptr;
        QTest::keyClicks(d->txtName, text);
        d->cmdOpt[0]->click();
        // Qt deletes an object after deleteLater() only when the deferred event is delivered. No
        // event loop runs between the click and the return, so the event is sent here; otherwise
        // instance() could still give a dialog that has already closed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return frmNewConsultant::instance();
    }

private slots:
    // names() compares by position, so the order of each stored list and the order of its column
    // loop must change together.
    void names_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("stored");  // FullName, ShownName, Prefix, FName, Middle, LName, Suffix
        QTest::newRow("first and last") << "Nora Hale"
                                        << QStringList{"Nora Hale", "Hale, Nora", "<null>", "Nora", "<null>", "Hale",
                                                       "<null>"};
        QTest::newRow("three words") << "Nora Lee Hale"
                                     << QStringList{"Nora Lee Hale", "Hale, Nora Lee", "<null>", "Nora", "Lee", "Hale",
                                                    "<null>"};
        // The comma turns the reading round: the words after it are the first name, so the stored
        // row equals that of "Nora Hale".
        QTest::newRow("last, first") << "Hale, Nora"
                                     << QStringList{"Nora Hale", "Hale, Nora", "<null>", "Nora", "<null>", "Hale",
                                                    "<null>"};
        // Prefix and suffix stay in FullName but are left out of ShownName, which keeps only last,
        // first and middle.
        QTest::newRow("prefix and suffix") << "Dr. Nora Lee Hale Jr."
                                           << QStringList{"Dr. Nora Lee Hale Jr.", "Hale, Nora Lee", "Dr.", "Nora",
                                                          "Lee", "Hale", "Jr."};
        // The third comma part reaches no column: FullName is "Nora Hale", and names() also checks
        // that JobTitle is Null.
        QTest::newRow("job title dropped") << "Hale, Nora, Dentist"
                                           << QStringList{"Nora Hale", "Hale, Nora", "<null>", "Nora", "<null>",
                                                          "Hale", "<null>"};
    }
    void names() {
        QFETCH(QString, typed);
        QFETCH(QStringList, stored);
        TestEnv env;
        fx::FakeMain main;
        cfx::RecordOpenerProbe probe;
        QVERIFY(!typeName(typed));
        QVERIFY(env.boxes.isEmpty());
        QCOMPARE(probe.opened, QList<long>{1});  // the first consultant of an empty table
        QStringList got;
        for (const char* c : {"FullName", "ShownName", "Prefix", "FName", "Middle", "LName", "Suffix"})
            got << cfx::column(1, c);
        QCOMPARE(got, stored);
        QCOMPARE(cfx::column(1, "Setting"), QString("Default"));
        QCOMPARE(cfx::column(1, "JobTitle"), QString("<null>"));
        QCOMPARE(cfx::column(1, "Group"), QString("<null>"));
        // A dropped job title must not slip into the pick list either, so no TITLE row may exist.
        QCOMPARE(cfx::count("SELECT * FROM Lookup WHERE ItemID = 'TITLE'"), 0);
    }

    // Both names carry "Dr." and "Jr.". The second save must find the entries already there and
    // add none, so each count stays 1. The keys 1 and 2 show that both saves went through, without
    // which a count of 1 would say little.
    void prefixAndSuffixJoinThePickListsOnce() {
        TestEnv env;
        fx::FakeMain main;
        cfx::RecordOpenerProbe probe;
        typeName("Dr. Nora Hale Jr.");
        typeName("Dr. Ian Moss Jr.");
        QCOMPARE(probe.opened, (QList<long>{1, 2}));
        QCOMPARE(cfx::count("SELECT * FROM Lookup WHERE ItemID = 'PRE' AND Description = 'Dr.'"), 1);
        QCOMPARE(cfx::count("SELECT * FROM Lookup WHERE ItemID = 'SUFF' AND Description = 'Jr.'"), 1);
    }

    // No text at all has its own message and title. Blanks and a single word get past that first
    // check and share the second message, because a name needs at least two words.
    void refused_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("title");
        QTest::newRow("empty") << "" << "You must enter a consultants name." << "Validate : Name Entry";
        QTest::newRow("blanks") << "   " << "Make sure you have entered a valid name." << "Velkor Contact Manager";
        QTest::newRow("one word") << "Nora" << "Make sure you have entered a valid name." << "Velkor Contact Manager";
    }
    void refused() {
        QFETCH(QString, typed);
        QFETCH(QString, message);
        QFETCH(QString, title);
        TestEnv env;
        fx::FakeMain main;
        cfx::RecordOpenerProbe probe;
        frmNewConsultant* d = typeName(typed);
        // QVERIFY leaves the test function on failure, so the lines below never use a null dialog.
        QVERIFY(d);  // stays open with the text
        QCOMPARE(d->txtName->text(), typed);
        QCOMPARE(env.boxTexts(), QStringList{message});
        // The comparison above has already ended the test unless there was exactly one box, so
        // index 0 exists.
        QCOMPARE(env.boxes[0].title, title);
        QCOMPARE(cfx::count("SELECT * FROM Consultants"), 0);
        QVERIFY(probe.opened.isEmpty());
        // An open dialog is brought forward by the next opening, so one left here would carry this
        // row's text into the next data row.
        d->close();
    }

    // The first name has 26 + 8 = 34 letters against a limit of 30. With two words it passes the
    // name check, so the refusal comes from storing, and the box wraps the storage message in the
    // dialog's own text.
    void aFailedSaveKeepsTheDialog() {
        TestEnv env;
        fx::FakeMain main;
        cfx::RecordOpenerProbe probe;
        // A first name longer than its 30 characters cannot be stored.
        frmNewConsultant* d = typeName("Abcdefghijklmnopqrstuvwxyzabcdefgh Hale");
        QVERIFY(d);
        QCOMPARE(env.boxTexts(),
                 QStringList{"An un-known error occurred while Posting the information!\n"
                             "The text is too long: the file keeps at most 30 characters there.\nSorry for the inconvenience"});
        QCOMPARE(cfx::count("SELECT * FROM Consultants"), 0);
        QVERIFY(probe.opened.isEmpty());
        d->close();
    }

    // Keys are never given twice: rows still carrying a deleted consultant's key
    // are not taken over by the next new consultant.
    void keysAreNeverGivenAgain() {
        TestEnv env;
        fx::FakeMain main;
        cfx::RecordOpenerProbe probe;
        cfx::consultant(3, "Able, Bob");
        cfx::consultant(7, "Gone, Gil");
        cfx::consultant(9, "Gone, Gus");
        // One leftover row in each of two tables, with different keys, so that the expected key
        // shows how far the search for used keys goes.
        g_dbLocal.execute("INSERT INTO ConsSchedule (fkContID, Mon1) VALUES (7, '9:00 AM')");
        g_dbLocal.execute("INSERT INTO Appts (Subject, ConsultantID) VALUES ('booked', 9)");
        // Both deleted since by another program, which left their rows behind.
        otherProgram(env.dbPath(), "DELETE FROM Consultants WHERE ContID IN (7, 9)");
        typeName("Nora Hale");
        // Consultants alone now ends at 3 and would give 4, and adding ConsSchedule would give 8.
        // The 9 left in Appts makes the next key 10.
        QCOMPARE(probe.opened, QList<long>{10});
    }

    // Next while another program holds the file: one wait for the lock, then the
    // save ends with its box and the lock logged; once free, Next saves.
    void lockedFileEndsTheSaveAfterOneWait() {
        TestEnv env;
        fx::FakeMain main;
        cfx::RecordOpenerProbe probe;
        cfx::consultant(3, "Able, Bob");
        // Shortens the wait for a lock to 300 ms for this test. The setting is not tied to the
        // test environment, so it is put back to 5000 afterwards.
        dao::setBusyTimeout(300);
        frmNewConsultant* d = nullptr;
        qint64 waited = 0;
        {
            // The lock lives only in this block. It must be released at the closing brace, before
            // the second Next below, which is expected to succeed.
            const HeldSteadyClock clock;
            LockHolder lock(env.dbPath());
            QVERIFY(lock.held());
            const qint64 start = clock.now();
            d = typeName("Nora Hale");
            waited = clock.now() - start;
        }
        dao::setBusyTimeout(5000);
        // One wait; each of the key's reads waiting the whole time took eleven.
        QCOMPARE(waited, 300);
        QVERIFY(d);
        QCOMPARE(env.boxTexts(), QStringList{"An un-known error occurred while Posting the information!\n"
                                             "The file is in use by another program.\nSorry for the inconvenience"});
        // The box shows only words; the error number and the method that failed are looked for in
        // the log.
        QVERIFY(errorLog(env).contains("\"frmNewConsultant.PostEntry\",\" 3260\""));
        QVERIFY(probe.opened.isEmpty());
        QCOMPARE(cfx::count("SELECT * FROM Consultants"), 1);
        // The name is not typed again: the dialog kept it through the failed save, and the stored
        // ShownName below proves it.
        d->cmdOpt[0]->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Key 4 follows the existing 3, so the failed attempt used up no key.
        QCOMPARE(probe.opened, QList<long>{4});
        QCOMPARE(cfx::column(4, "ShownName"), QString("Hale, Nora"));
    }

    void cancelSavesNothing() {
        TestEnv env;
        fx::FakeMain main;
        QVERIFY(screens::open(screens::kNewConsultant));
        frmNewConsultant* d = frmNewConsultant::instance();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QString("Setup New Consultant Name"));
        QTest::keyClicks(d->txtName, "Nora Hale");
        d->cmdOpt[1]->click();
        // Delivers the deferred deletion, so the null instance below shows that Cancel really
        // ended the dialog.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!frmNewConsultant::instance());
        QCOMPARE(cfx::count("SELECT * FROM Consultants"), 0);
        // A second opening while one is open brings the same dialog forward.
        QVERIFY(screens::open(screens::kNewConsultant));
        frmNewConsultant* first = frmNewConsultant::instance();
        QVERIFY(screens::open(screens::kNewConsultant));
        QCOMPARE(frmNewConsultant::instance(), first);
        first->close();
    }
};

VK_TEST_MAIN(TestNewConsultant)
#include "tst_newconsultant.moc"
