// The name search box: none, one or several contacts whose shown name begins with the typed text.
#include <QLineEdit>
#include "vktest.h"
#include <QToolBar>
#include <QtTest>

#include "shelltest.h"

using namespace modGeneral;

namespace {
// Stores the same text as ShownName and FullName. The values are bound as parameters, so a name
// such as D'Ar'cy goes in without doubling its apostrophes.
void addContact(long id, const QString& shown, const QString& job = QString()) {
    g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName, FullName, JobTitle, Setting) VALUES (?, ?, ?, ?, ?)",
                      {qlonglong(id), shown, shown, job, "Default"});
}

// The expected hits depend on these names: "O'" begins contacts 1 and 2, "smith" begins 4 and 5,
// and "D'Ar'cy" begins 3 alone. A name added or changed here can change those counts.
void addContacts() {
    addContact(1, "O'Brien, Seán", "Dentist");
    addContact(2, "O'Neil, Mary");
    addContact(3, "D'Ar'cy, Jean-Luc");
    addContact(4, "Smith, Anna");
    addContact(5, "Smithers, Bob");
    addContact(6, "Brien, Tom");  // would match if the apostrophe were lost
}
}  // namespace

// Stub openers stand in for the contact record and the results list, so a test reads where a
// search led from its own counters. Each test declares TestEnv before frmMain, so the window is
// destroyed while the environment still exists.
class TstNameSearch : public QObject {
    Q_OBJECT
private slots:
    // The openers a test registers capture its locals by reference, so none may be called once
    // that test has returned.
    void init() {
        resetGlobals();
        clearOpeners(kAllWindows);
    }

    // contactID is compared only when hits is 1; the 0L in the other rows is filler.
    void outcomes_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("hits");        // 0, 1 or many
        QTest::addColumn<long>("contactID");  // for one hit
        QTest::newRow("one, apostrophe") << "O'Brien" << 1 << 1L;
        QTest::newRow("one, two apostrophes") << "D'Ar'cy" << 1 << 3L;
        QTest::newRow("one, small letters") << "o'brien, seán" << 1 << 1L;
        QTest::newRow("several, apostrophe") << "O'" << 2 << 0L;
        QTest::newRow("several, plain") << "smith" << 2 << 0L;
        QTest::newRow("none, apostrophe") << "O'Hara" << 0 << 0L;
        // Must be matched as plain text: its quotes would end a quoted SQL literal early.
        QTest::newRow("none, quote games") << "x' OR '1'='1" << 0 << 0L;
        // Two blanks count as a term and bring the no-match message, unlike an empty box, which
        // does nothing.
        QTest::newRow("none, blanks are searched") << "  " << 0 << 0L;
    }
    void outcomes() {
        QFETCH(QString, typed);
        QFETCH(int, hits);
        QFETCH(long, contactID);
        TestEnv env;
        addContacts();
        int recordOpened = 0;
        QStringList resultTerms;
        QString termWhileLoading;
        QPointer<QWidget> dialog = new QWidget;
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        long openedKey = 0;
        screens::registerKeyedOpener(screens::kContactRecord, [&](long key) {
            ++recordOpened;
            openedKey = key;
            QVERIFY(!screens::IsOpen(dialog));  // closed before the record opened
        });
        screens::setNameSearchResultsOpener([&](const QString& term) {
            resultTerms << term;
            // Copied during the call because the global is blank again once the search is over.
            termWhileLoading = g_strNameSearchSQL;
            QVERIFY(!screens::IsOpen(dialog));
        });
        frmMain w;
        w.show();
        RegisterForm(dialog);
        // Must be on screen before the search: a dialog that was never open would pass the closed
        // checks and prove nothing.
        dialog->show();

        w.txtSrch->setFocus();
        // Key clicks take Latin-1 only; the rest is put in as typed text.
        if (typed.toLatin1() == typed.toUtf8()) QTest::keyClicks(w.txtSrch, typed);
        else w.txtSrch->setText(typed);
        QTest::keyClick(w.txtSrch, Qt::Key_Return);
        // Closing a WA_DeleteOnClose widget only posts its deletion. Delivering it here turns the
        // QPointer null if the dialog was closed, which gives the check for a surviving dialog its
        // force.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

        if (hits == 0) {
            QCOMPARE(env.boxes.size(), 1);
            QCOMPARE(env.boxes[0].prompt, QString("No names match your criteria."));
            QCOMPARE(env.boxes[0].title, kAppTitle);
            QCOMPARE(env.boxes[0].buttons(), int(vbOKOnly));
            QVERIFY(dialog);  // the screen and its dialogs stay
            QVERIFY(dialog->isVisible());
            QCOMPARE(recordOpened, 0);
            QVERIFY(resultTerms.isEmpty());
            // Still open and without a parent, so the test has to free it.
            delete dialog;
        } else if (hits == 1) {
            QCOMPARE(env.boxes.size(), 0);
            QCOMPARE(recordOpened, 1);
            QCOMPARE(openedKey, contactID);
            QVERIFY(resultTerms.isEmpty());
        } else {
            QCOMPARE(env.boxes.size(), 0);
            QCOMPARE(recordOpened, 0);
            QCOMPARE(resultTerms, QStringList{typed});
            QCOMPARE(termWhileLoading, typed);  // the term, not SQL
        }
        // Holds for none, one and several hits alike; only a failed search leaves the term behind.
        QCOMPARE(g_strNameSearchSQL, QString());
        QCOMPARE(w.txtSrch->text(), typed);  // the box keeps its text
        QVERIFY(errorLog(env).isEmpty());
    }

    void findButtonSearchesToo() {
        TestEnv env;
        addContacts();
        QList<long> opened;
        screens::registerKeyedOpener(screens::kContactRecord, [&](long key) { opened << key; });
        frmMain w;
        w.txtSrch->setText("D'Ar'");
        // Takes the button's route instead of Return. "D'Ar'" begins only contact 3, so the record
        // opens directly.
        w.tbrFind->trigger();
        QCOMPARE(opened, QList<long>{3});
        QCOMPARE(w.tbrFind->toolTip(), QString("Find Entered Name"));
        QCOMPARE(w.tbrGo->toolTip(), QString("Search contact now"));
        QCOMPARE(w.txtSrch->toolTip(), QString("Contact Search Format:  LASTNAME, FIRSTNAME"));
        QCOMPARE(w.Label1->text(), QString("Search:"));
    }

    void emptyBoxDoesNothing() {
        TestEnv env;
        // An empty prefix begins every name, so with contacts stored a search that ran by mistake
        // would find them and raise the counter.
        addContacts();
        int opened = 0;
        screens::registerKeyedOpener(screens::kContactRecord, [&](long) { ++opened; });
        screens::setNameSearchResultsOpener([&](const QString&) { ++opened; });
        frmMain w;
        QTest::keyClick(w.txtSrch, Qt::Key_Return);
        w.tbrFind->trigger();
        QCOMPARE(opened, 0);
        QCOMPARE(env.boxes.size(), 0);
    }

    void failureIsLoggedAndKeepsTheTerm() {
        TestEnv env;
        frmMain w;
        // Closed only after the window is built, so the failure falls in the search itself.
        g_dbLocal.close();
        w.txtSrch->setText("O'Brien");
        w.tbrFind->trigger();
        QVERIFY(errorLog(env).contains("\"frmMain.GetNamesList\""));
        QCOMPARE(env.boxes.size(), 0);
        QCOMPARE(g_strNameSearchSQL, QString("O'Brien"));
    }

    void focusSelectsTheWholeText() {
        TestEnv env;
        frmMain w;
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.txtSrch->setText("Smith");
        // Starts with nothing selected, so the selection seen below can only come from the focus
        // change.
        w.txtSrch->deselect();
        w.activateWindow();
        w.txtSrch->setFocus(Qt::TabFocusReason);
        // Activation and focus may arrive through later events, so the comparison is retried until
        // it holds or times out.
        QTRY_COMPARE(w.txtSrch->selectedText(), QString("Smith"));
    }
};

VK_TEST_MAIN(TstNameSearch)
#include "tst_namesearch.moc"
