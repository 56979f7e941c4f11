// The contact list: view and group filters, the counts line, the columns, opening a contact.
#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include "vktest.h"
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QProgressDialog>
#include <QPushButton>
#include <QMap>
#include <QScrollBar>
#include <QSet>
#include <QTimer>
#include "widgets/reportlist.h"
#include <QtTest>

#include "contacts/lists/contactlistview.h"
#include "contacts/lists/frmNames.h"
#include "foundation/characters.h"
#include "widgets/pagedlist.h"
#include "foundation/keptcounts.h"
#include "contacts/record/frmContEntry.h"
#include "screens/screens.h"
#include "listsfixtures.h"
#include "shell/frmMain.h"
#include "filebytes.h"
#include "testenv.h"
#include "sqltrace.h"
#include "otherprogram.h"
#include "foundation/locks.h"
#include "foundation/seams.h"
#include "lockholder.h"
#include "typeahead.h"
#include "widgets/focusframe.h"
#include <QThread>

using namespace modGeneral;

class TestFrmNames : public QObject {
    Q_OBJECT
private:
    QStringList names(frmNames& w) {
        QStringList out;
        for (int r = 0; r < w.lvResult->rowCount(); ++r) out << w.lvResult->cell(r, 0);
        return out;
    }
    void chooseView(frmNames& w, const QString& text) {
        w.cboView->setCurrentIndex(w.cboView->findText(text));
        w.cboView_Click();
    }
    void chooseGroup(frmNames& w, const QString& text) {
        w.cboGroup->setCurrentIndex(w.cboGroup->findText(text));
        w.cboGroup_Click();
    }
    void seed() {
        fx::contact(1, "Hale, Nora", "Default", "Chef", "Sales");
        fx::contact(2, "Abbot, Ann", "Default", QVariant(), "Pre-Sales,Golf");
        fx::contact(3, "Cole, Cy", "Hidden", QVariant(), "Sales");
        fx::contact(4, "Dunn, Di", "Private");
        fx::contact(5, QVariant(), "Default", "Ghost job", "Sales");  // no shown name
        fx::contact(6, "", "Default", "Empty name job", "Sales");     // empty shown name
        fx::contact(7, "Bell, Bo", "Default", QVariant(), "sales");   // other case
        fx::contact(8, "Eve, Em", "Default", QVariant(), "Golf");
        fx::lookup("GRP", "Sales");
        fx::lookup("GRP", "Golf");
        fx::lookup("GRP", "Alligators");
        fx::phone(1, "Work", "999");
        fx::phone(1, "Home", "020 1");
        fx::email(1, "Personal", "nora@example.org");
        fx::address(1, "Work", "Work St", "Worktown");
        fx::address(1, "Home", "1 High St", "Zürich", "ZH", "8000");
    }

    // 250 "Default" contacts "Name 001" ... "Name 250", with a Home phone each.
    void seedMany() {
        g_dbLocal.beginTrans();
        for (int i = 1; i <= 250; ++i) {
            const QString n = QString::number(i).rightJustified(3, '0');
            fx::contact(1000 - i, "Name " + n, "Default");
            fx::phone(1000 - i, "Home", "020 " + n);
        }
        g_dbLocal.commitTrans();
    }

    // kLong contacts, ids 2001 on: every seventh without a shown name (empty), every
    // eleventh "Hidden", every other one in the group "Sales", the others in "Golf"; cells
    // with commas, quotes, a leading formula sign and letters beyond ASCII.
    static constexpr int kLong = 1300;
    static QString longName(int i) { return QString("Long %1, Zoë").arg(i, 4, 10, QChar('0')); }
    void seedLong() {
        g_dbLocal.beginTrans();
        for (int i = 1; i <= kLong; ++i) {
            const long id = 2000 + i;
            fx::contact(id, i % 7 == 0 ? QString("") : longName(i), i % 11 == 0 ? "Hidden" : "Default",
                        i % 2 ? QVariant("Chef \"" + QString::number(i) + "\"") : QVariant(),
                        i % 2 == 0 ? "Sales" : "Golf");
            if (i % 2 == 0) fx::phone(id, "Home", "+41 " + QString::number(i));
            if (i % 5 == 0) fx::email(id, "Personal", QString("c%1@example.org").arg(i));
            if (i % 4 == 0) fx::address(id, "Home", QString("%1 Rue, Süd").arg(i), "Zürich", "ZH", "=8000");
        }
        g_dbLocal.commitTrans();
    }
    // The file line of seedLong's contact i, as its stored values give it.
    static QByteArray longLine(int i, const QString& name = QString()) {
        const QString job = i % 2 ? "Chef \"\"" + QString::number(i) + "\"\"" : QString();
        const QString phone = i % 2 == 0 ? "'+41 " + QString::number(i) : QString();
        const QString mail = i % 5 == 0 ? QString("c%1@example.org").arg(i) : QString();
        const bool home = i % 4 == 0;
        const QStringList cells{name.isNull() ? longName(i) : name, job, phone, mail, home ? QString("%1 Rue, Süd").arg(i) : QString(),
                                home ? "Zürich" : "", home ? "ZH" : "", home ? "'=8000" : ""};
        return ("\"" + cells.join("\",\"") + "\"\r\n").toUtf8();
    }
    static constexpr const char* kHeaderLine = "\"Name\",\"Job Title\",\"Phone\",\"E-Mail\",\"Address\",\"City\",\"St.\",\"ZIP\"\r\n";

    static constexpr const char* kListRefused =
        "An un-known error occurred while loading the Contact List!\nThe file is in use by another program.\n"
        "Sorry for the inconvenience";

private slots:
    void opensOnDefaultSortedWithCount() {
        TestEnv env;
        fx::FakeMain main;
        seed();
        frmNames w;
        w.Form_Load();
        QCOMPARE(w.cboView->currentText(), QString("Default"));
        QCOMPARE(w.cboGroup->currentIndex(), -1);
        QCOMPARE(names(w), (QStringList{"Abbot, Ann", "Bell, Bo", "Eve, Em", "Hale, Nora"}));
        // Contacts 5 and 6 have no shown name: not listed, but counted.
        QCOMPARE(main.status, QString("Found: 6 Records"));
        QCOMPARE(g_strActiveForm, QString());
        QCOMPARE(w.cboGroup->count(), 4);
        QCOMPARE(w.cboGroup->itemText(0), QString("All"));
        QCOMPARE(w.cboGroup->itemText(1), QString("Alligators"));
        QCOMPARE(main.counter->text(), QString());
    }

    void columnsCarryPhoneEmailAndHomeAddress() {
        TestEnv env;
        fx::FakeMain main;
        seed();
        frmNames w;
        w.Form_Load();
        const int r = w.lvResult->findKey("ID1");
        QVERIFY(r >= 0);
        QCOMPARE(w.lvResult->key(r), QString("ID1"));
        QStringList cells;
        for (int c = 0; c < 8; ++c) cells << w.lvResult->cell(r, c);
        QCOMPARE(cells, (QStringList{"Hale, Nora", "Chef", "020 1", "nora@example.org", "1 High St", "Zürich", "ZH", "8000"}));
        // A contact without those rows has empty cells, nothing borrowed from a neighbour.
        const int a = w.lvResult->findKey("ID2");
        for (int c = 1; c < 8; ++c) QCOMPARE(w.lvResult->cell(a, c), QString());
    }

    // Two "Home" rows: the newer one's values, and the older one's where the newer has none.
    void homeAddressRowsMergeValueByValue() {
        TestEnv env;
        fx::FakeMain main;
        seed();
        g_dbLocal.execute("INSERT INTO CAddress (fkContID, fkLookup, Street, City, State, Zip) "
                          "VALUES (1, 'Home', '2 New Rd', NULL, NULL, NULL)");
        frmNames w;
        w.Form_Load();
        const int r = w.lvResult->findKey("ID1");
        QStringList cells;
        for (int c = 4; c < 8; ++c) cells << w.lvResult->cell(r, c);
        QCOMPARE(cells, (QStringList{"2 New Rd", "Zürich", "ZH", "8000"}));
    }

    // Two "Home" phones: the first stored is shown, in the list and in its file line.
    void firstOfTwoHomePhonesShownAndExported() {
        TestEnv env;
        fx::FakeMain main;
        seed();
        fx::phone(1, "Home", "020 2");
        frmNames w;
        w.Form_Load();
        QCOMPARE(w.lvResult->cell(w.lvResult->findKey("ID1"), 2), QString("020 1"));
        const QString path = env.dir() + "/names.csv";
        env.fileAnswers << path;
        w.lblSaveAs_Click();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        QVERIFY(lines.contains(QByteArray("\"Hale, Nora\",\"Chef\",\"020 1\",\"nora@example.org\",\"1 High St\","
                                          "\"Zürich\",\"ZH\",\"8000\"\r")));
    }

    void viewFilters_data() {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("status");
        QTest::newRow("all") << "All Contacts"
                             << QStringList{"Abbot, Ann", "Bell, Bo", "Cole, Cy", "Dunn, Di", "Eve, Em", "Hale, Nora"}
                             << "Found: 8 Records";
        QTest::newRow("hidden") << "Hidden" << QStringList{"Cole, Cy"} << "Found: 1 Records";
        QTest::newRow("private") << "Private" << QStringList{"Dunn, Di"} << "Found: 1 Records";
    }
    void viewFilters() {
        QFETCH(QString, view);
        QFETCH(QStringList, expected);
        QFETCH(QString, status);
        TestEnv env;
        fx::FakeMain main;
        seed();
        frmNames w;
        w.Form_Load();
        chooseView(w, view);
        QCOMPARE(names(w), expected);
        QCOMPARE(main.status, status);
    }

    void aViewWithoutContactsIsEmptyAndReady() {
        TestEnv env;
        fx::FakeMain main;
        fx::contact(1, "Hale, Nora", "Default");
        frmNames w;
        w.Form_Load();
        chooseView(w, "Private");
        QCOMPARE(w.lvResult->rowCount(), 0);
        QCOMPARE(main.status, QString("Ready..."));
    }

    void groupFilters_data() {
        QTest::addColumn<QString>("group");
        QTest::addColumn<QStringList>("expected");
        // "All" is no group filter: every "Default" contact (with a shown name; an empty one is a row).
        QTest::newRow("All") << "All" << QStringList{"", "Abbot, Ann", "Bell, Bo", "Eve, Em", "Hale, Nora"};
        // A substring: Sales also matches Pre-Sales; the case counts; Hidden Cole is left out.
        QTest::newRow("Sales") << "Sales" << QStringList{"", "Abbot, Ann", "Hale, Nora"};
        QTest::newRow("Golf") << "Golf" << QStringList{"Abbot, Ann", "Eve, Em"};
        QTest::newRow("no members") << "Alligators" << QStringList{};
    }
    void groupFilters() {
        QFETCH(QString, group);
        QFETCH(QStringList, expected);
        TestEnv env;
        fx::FakeMain main;
        seed();
        frmNames w;
        w.Form_Load();
        chooseView(w, "Hidden");
        chooseGroup(w, group);
        QCOMPARE(names(w), expected);
        QCOMPARE(main.status, "Found: " + QString::number(expected.size()) + " Records");
        QCOMPARE(w.cboView->currentText(), QString("Hidden"));
    }

    void aGroupNamedAllIsStillAGroupFilterWhenChosenAsOtherText() {
        // A contact whose group text holds "All" is not what the item "All" means.
        TestEnv env;
        fx::FakeMain main;
        fx::contact(1, "A, A", "Default", QVariant(), "Alligators");
        fx::contact(2, "B, B", "Default", QVariant(), QVariant());
        frmNames w;
        w.Form_Load();
        chooseGroup(w, "All");
        QCOMPARE(names(w), (QStringList{"A, A", "B, B"}));
    }

    void clickingARowOpensThatContact() {
        TestEnv env;
        fx::FakeMain main;
        seed();
        QPointer<frmNames> w = new frmNames;
        w->Form_Load();
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        const int r = w->lvResult->findKey("ID1");
        const QModelIndex at = w->lvResult->model()->index(r, 0);
        w->lvResult->scrollTo(at);
        QTest::mouseClick(w->lvResult->viewport(), Qt::LeftButton, {}, w->lvResult->visualRect(at).center());
        QTRY_VERIFY(frmContEntry::instance());  // once the click's event has returned
        QPointer<frmContEntry> rec = frmContEntry::instance();
        QCOMPARE(rec->recordKey(), 1L);
        QCOMPARE(rec->boxText(1), QString("Hale, Nora"));
        QTRY_VERIFY(w.isNull());  // closed with the other windows
        rec->close();
        QTRY_VERIFY(rec.isNull());
    }

    // Enter, keypad Enter and Space open the contact chosen with the arrow keys, as a click
    // does; a Space typed within a name is part of the name.
    void aKeyOpensTheChosenContact_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Enter") << int(Qt::Key_Return) << 0;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::newRow("Space") << int(Qt::Key_Space) << 0;
    }
    void aKeyOpensTheChosenContact() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        TestEnv env;
        fx::FakeMain main;
        seed();
        fx::contact(9, "Gray Ann, Jo", "Default");
        QPointer<frmNames> w = new frmNames;
        w->Form_Load();
        w->setAttribute(Qt::WA_DeleteOnClose);
        w->show();
        // "gray a" with its Space finds Gray Ann, Jo; it opens nothing.
        typeAfterAPause(w->lvResult, "gray a");
        QCOMPARE(w->lvResult->currentKey(), QString("ID9"));
        QCOMPARE(frmContEntry::instance(), nullptr);
        QTest::keyClick(w->lvResult, Qt::Key_Home);
        for (int i = 0; i < 4; ++i) QTest::keyClick(w->lvResult, Qt::Key_Down);
        QCOMPARE(w->lvResult->currentKey(), QString("ID1"));  // Abbot, Bell, Eve, Gray, Hale
        keyAfterAPause(w->lvResult, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QTRY_VERIFY(frmContEntry::instance());
        QPointer<frmContEntry> rec = frmContEntry::instance();
        QCOMPARE(rec->recordKey(), 1L);
        QTRY_VERIFY(w.isNull());  // closed with the other windows
        rec->close();
        QTRY_VERIFY(rec.isNull());
    }

    // Letters join a search while their key presses come within the interval of each other,
    // whenever the program gets round to them: a slow search does not split a word typed
    // quickly, and keys pressed apart start anew however quickly they are handled.
    void typedSearchIsTimedByTheKeys_data() {
        QTest::addColumn<bool>("slowSearch");
        QTest::addColumn<QStringList>("words");  // each typed after a pause
        QTest::addColumn<QString>("found");
        QTest::newRow("quick keys, slow search") << true << QStringList{"mop"} << "ID12";
        QTest::newRow("keys apart, handled at once") << false << QStringList{"m", "o"} << "ID13";
    }
    void typedSearchIsTimedByTheKeys() {
        QFETCH(bool, slowSearch);
        QFETCH(QStringList, words);
        QFETCH(QString, found);
        TestEnv env;
        fx::FakeMain main;
        int key = 11;
        for (const char* n : {"Mills, Ann", "Mop, Ann", "Oak, Ann", "Park, Ann"}) fx::contact(key++, n, "Default");
        frmNames w;
        w.Form_Load();
        w.show();
        const int interval = QApplication::keyboardInputInterval();
        QApplication::setKeyboardInputInterval(50);
        // Each search for typed letters takes twice the interval.
        auto slow = [](unsigned, void*, void* p, void*) {
            if (QByteArray(sqlite3_sql(static_cast<sqlite3_stmt*>(p))).contains("LIKE")) QThread::msleep(100);
            return 0;
        };
        if (slowSearch) sqlite3_trace_v2(g_dbLocal.handle(), SQLITE_TRACE_STMT, slow, nullptr);
        for (const QString& word : words) typeAfterAPause(w.lvResult, word);
        sqlite3_trace_v2(g_dbLocal.handle(), 0, nullptr, nullptr);
        QApplication::setKeyboardInputInterval(interval);
        QCOMPARE(w.lvResult->currentKey(), found);
    }

    // Another program adds contacts while the list is open: once the list has counted them
    // (at the next typed search), the status line counts them too.
    void theCountShownFollowsTheList() {
        TestEnv env;
        fx::FakeMain main;
        seed();
        frmNames w;
        w.Form_Load();
        w.show();
        QCOMPARE(main.status, QString("Found: 6 Records"));
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(env.dbPath()).constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other,
                              "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2000) "
                              "INSERT INTO Contacts (ContID, ShownName, Setting) "
                              "SELECT 100 + i, printf('Zed %04d', i), 'Default' FROM n; "
                              "INSERT INTO Contacts (ContID, ShownName, Setting) VALUES (5000, NULL, 'Default')",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(other);
        w.lvResult->setFocus();
        typeAfterAPause(w.lvResult, "zed 2000");
        QApplication::processEvents();
        QCOMPARE(w.lvResult->rowCount(), 2004);
        QCOMPARE(w.lvResult->currentRow(), 2003);
        QCOMPARE(main.status, QString("Found: 2007 Records"));  // the contact without a name too
        // Another text on the line is left alone.
        ShowStatus("Printing", false);
        sqlite3_open(QFile::encodeName(env.dbPath()).constData(), &other);
        sqlite3_exec(other, "DELETE FROM Contacts WHERE ContID > 100", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        typeAfterAPause(w.lvResult, "a");
        QApplication::processEvents();
        QCOMPARE(w.lvResult->rowCount(), 4);
        QCOMPARE(main.status, QString("Printing"));
    }

    // The list has the keyboard when the window opens: Down moves in it and leaves the view
    // as it is. The view box, once it has the focus, is framed.
    void theListHasTheKeyboardAtOpening() {
        TestEnv env;
        frmMain main;
        main.resize(1024, 700);
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        seed();
        QVERIFY(screens::open(screens::kNames));
        frmNames* w = main.findChild<frmNames*>();
        QVERIFY(w);
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->lvResult));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Home);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QCOMPARE(w->cboView->currentText(), QString("Default"));
        QCOMPARE(w->lvResult->currentRow(), 1);
        QCOMPARE(focusframe::framed(w->cboView->parentWidget()), nullptr);
        w->cboView->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(w->cboView->hasFocus());
        QCOMPARE(focusframe::framed(w->cboView->parentWidget()), static_cast<QWidget*>(w->cboView));
    }

    void theMainWindowOpensItByName() {
        TestEnv env;
        fx::FakeMain main;
        seed();
        QVERIFY(screens::hasOpener(screens::kNames));
        QVERIFY(screens::open(screens::kNames));
        QPointer<frmNames> w = main.findChild<frmNames*>();
        if (!w) {
            for (QWidget* f : OpenForms())
                if (auto* n = qobject_cast<frmNames*>(f)) w = n;
        }
        QVERIFY(w);
        QCOMPARE(w->lvResult->rowCount(), 4);
        QCOMPARE(main.status, QString("Found: 6 Records"));
        w->close();
        QTRY_VERIFY(w.isNull());
    }

    void columnsFillTheListWhenFirstShown() {
        TestEnv env;
        frmMain main;
        main.resize(1280, 860);
        main.show();
        seed();
        QVERIFY(screens::open(screens::kNames));
        frmNames* w = main.findChild<frmNames*>();
        QVERIFY(w);
        // Column shares of the list's width, the last less 265 twips.
        QTRY_COMPARE(w->lvResult->columnWidth(0), int(w->lvResult->viewport()->width() * 15 * 0.17) / 15);
        QCOMPARE(w->lvResult->columnWidth(7), int(w->lvResult->viewport()->width() * 15 * 0.10 - 265) / 15);
        QVERIFY(w->lvResult->viewport()->width() > 1000);
    }

    void clickingWithNothingSelectedSaysSo() {
        TestEnv env;
        fx::FakeMain main;
        frmNames w;
        w.Form_Load();
        w.lvResult_Click();
        QCOMPARE(env.boxTexts(), QStringList{"There is nothing from the list to select"});
    }

    void exportWritesTheListedRows() {
        TestEnv env;
        fx::FakeMain main;
        seed();
        frmNames w;
        w.Form_Load();
        chooseView(w, "Hidden");
        const QString path = env.dir() + "/names.csv";
        env.fileAnswers << path;
        w.lblSaveAs_Click();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("\"Name\",\"Job Title\",\"Phone\",\"E-Mail\",\"Address\",\"City\",\"St.\",\"ZIP\"\r\n"
                                         "\"Cole, Cy\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n"));
    }

    // An export leaves the list where it was: the row chosen (or none), what is selected and
    // how far the list is scrolled; the file holds every row.
    void exportLeavesTheListWhereItWas_data() {
        QTest::addColumn<int>("pageDowns");  // -1: nothing chosen
        QTest::newRow("nothing chosen") << -1;
        QTest::newRow("a row in the middle chosen") << 3;
    }
    void exportLeavesTheListWhereItWas() {
        QFETCH(int, pageDowns);
        TestEnv env;
        fx::FakeMain main;
        seedMany();
        frmNames w;
        w.resize(800, 400);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.Form_Load();
        QApplication::processEvents();
        ContactListView* lv = w.lvResult;
        QCOMPARE(lv->rowCount(), 250);
        if (pageDowns >= 0) {
            lv->setFocus();
            QTest::keyClick(lv, Qt::Key_Down);
            for (int i = 0; i < pageDowns; ++i) QTest::keyClick(lv, Qt::Key_PageDown);
            QTest::keyClick(lv, Qt::Key_Up);
            QApplication::processEvents();
            QVERIFY(lv->currentIndex().row() > 20 && lv->currentIndex().row() < 200);
            QVERIFY(lv->verticalScrollBar()->value() > 0);
        }
        const int current = lv->currentIndex().row();
        const QModelIndexList selected = lv->selectionModel()->selectedRows();
        const int scrolled = lv->verticalScrollBar()->value();
        const QString path = env.dir() + "/names.csv";
        env.fileAnswers << path;
        w.lblSaveAs_Click();
        QApplication::processEvents();
        QCOMPARE(env.boxTexts(), QStringList{"The File was Sucessfully Created and Saved."});
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll().count("\r\n"), 251);
        QCOMPARE(lv->currentIndex().row(), current);
        QCOMPARE(lv->selectionModel()->selectedRows(), selected);
        QCOMPARE(lv->verticalScrollBar()->value(), scrolled);
    }

    // The count the file keeps of the view's contacts, taken out by another program: the
    // list then counts its rows itself.
    static void dropKeptCount(const QString& path) {
        otherProgram(path, "DELETE FROM NamedRows WHERE TableName = '" + QString(keptcounts::kDefaultContacts) + "'");
    }

    // A long list's first opening, on a file without the view's kept count, shows its first
    // rows before the view's contacts are counted; the count follows once they are painted
    // and the status line then says it. Opened again while the file is as it was, it is not
    // counted again; after another program's change it is, again after the first rows.
    void aLongListShowsBeforeItIsCounted() {
        TestEnv env;
        fx::FakeMain main;
        seedLong();
        dropKeptCount(env.dbPath());
        fx::contact(5, QVariant(), "Default");  // counted, not listed
        int named = 0;
        for (int i = 1; i <= kLong; ++i) named += i % 7 != 0 && i % 11 != 0;
        // The list's whole count (the view's contacts less those without a name).
        auto fullCounts = [](const QStringList& sql) {
            return int(std::count_if(sql.begin(), sql.end(), [](const QString& s) {
                return s.startsWith("SELECT (SELECT COUNT(*) FROM Contacts AS c WHERE c.Setting = 'Default') - ");
            }));
        };
        auto open = [&](int expected, bool counted, const QString& first) {
            auto w = std::make_unique<frmNames>();
            w->resize(800, 400);
            w->show();
            QVERIFY(QTest::qWaitForWindowExposed(w.get()));
            QCOMPARE(fullCounts(statementsOf([&] { w->Form_Load(); })), 0);
            const QString found = "Found: " + QString::number(expected + 1 + (kLong / 7 - kLong / 77)) + " Records";
            if (counted) {
                QCOMPARE(main.status, found);
                QCOMPARE(w->lvResult->rowCount(), expected);
                return;
            }
            // Not a number that may be wrong: the list is still loading.
            QCOMPARE(main.status, QString(" Loading Names List"));
            QVERIFY(!w->lvResult->rows()->countKnown());
            QCOMPARE(w->lvResult->cell(0, 0), first);
            int counts = 0;
            const QStringList later = statementsOf([&] { QTRY_COMPARE(main.status, found); });
            counts += fullCounts(later);
            QCOMPARE(counts, 1);
            QCOMPARE(w->lvResult->rowCount(), expected);
            QCOMPARE(w->lvResult->cell(0, 0), first);
        };
        open(named, false, longName(1));
        open(named, true, longName(1));
        otherProgram(env.dbPath(), "INSERT INTO Contacts (ContID, ShownName, Setting) VALUES (9000, 'Aaron, New', 'Default')");
        open(named + 1, false, "Aaron, New");
    }

    // The end of a long list reached before its count: its last contact, and the count
    // follows with the last row still current.
    void theEndBeforeTheCountIsTheLastContact() {
        TestEnv env;
        fx::FakeMain main;
        seedLong();
        dropKeptCount(env.dbPath());
        int named = 0, last = 0;
        for (int i = 1; i <= kLong; ++i)
            if (i % 7 != 0 && i % 11 != 0) ++named, last = i;
        frmNames w;
        w.resize(800, 400);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.Form_Load();
        QVERIFY(!w.lvResult->rows()->countKnown());
        w.lvResult->setFocus();
        QTest::keyClick(w.lvResult, Qt::Key_End);
        QTRY_VERIFY(w.lvResult->rows()->countKnown());
        QCOMPARE(w.lvResult->rowCount(), named);
        QCOMPARE(w.lvResult->currentRow(), named - 1);
        QCOMPARE(w.lvResult->cell(named - 1, 0), longName(last));
        QCOMPARE(w.lvResult->currentKey(), "ID" + QString::number(2000 + last));
        const QScrollBar* bar = w.lvResult->verticalScrollBar();
        QCOMPARE(bar->value(), bar->maximum());
    }

    // The "Default" view opens on the count the file keeps of its contacts: no walk over
    // them, the status line right at once, and right again after another program's writes
    // (the file's triggers keep the count). With one of those triggers gone the count the
    // file holds is not used (it missed a delete): the list counts its rows after its first
    // screen, and the status line waits for that count.
    void theViewOpensOnTheCountTheFileKeeps_data() {
        QTest::addColumn<bool>("triggerGone");
        QTest::newRow("kept by the file") << false;
        QTest::newRow("a trigger gone") << true;
    }
    void theViewOpensOnTheCountTheFileKeeps() {
        QFETCH(bool, triggerGone);
        TestEnv env;
        fx::FakeMain main;
        seedLong();
        fx::contact(5, QVariant(), "Default");  // counted by the status line, not listed
        fx::contact(6, QString(""), "Default");
        fx::contact(7, QString("Zed, Hidden"), "Hidden");
        // Another program adds, renames, hides and deletes contacts.
        const QString path = env.dbPath();
        otherProgram(path, "INSERT INTO Contacts (ContID, ShownName, Setting) VALUES (9000, 'Aaron, New', 'Default')");
        otherProgram(path, "UPDATE Contacts SET Setting = 'Hidden' WHERE ContID = 2001");
        otherProgram(path, "UPDATE Contacts SET ShownName = NULL WHERE ContID = 2002");
        otherProgram(path, "UPDATE Contacts SET Setting = 'Default' WHERE ContID = 7");
        otherProgram(path, "DELETE FROM Contacts WHERE ContID = 2003");
        if (triggerGone) otherProgram(path, "DROP TRIGGER Contacts_Default_NamedRowsDelete");
        otherProgram(path, "DELETE FROM Contacts WHERE ContID = 2004");
        auto stored = [](const QString& sql) { return int(g_dbLocal.openRecordset(sql).toLong("N")); };
        const int listed = stored("SELECT COUNT(*) AS N FROM Contacts WHERE Setting = 'Default' AND ShownName <> ''");
        const int all = stored("SELECT COUNT(*) AS N FROM Contacts WHERE Setting = 'Default'");
        QVERIFY(listed > paged::PagedList::kFewRows);
        frmNames w;
        w.resize(800, 400);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QString found = "Found: " + QString::number(all) + " Records";
        const QStringList opening = statementsOf([&] {
            w.Form_Load();
            if (triggerGone) QCOMPARE(main.status, QString(" Loading Names List"));
            QTRY_COMPARE(main.status, found);
        });
        // The list's own count: the view's contacts less those without a name.
        auto fullCounts = [](const QStringList& sql) {
            return int(std::count_if(sql.begin(), sql.end(), [](const QString& s) {
                return s.startsWith("SELECT (SELECT COUNT(*) FROM Contacts AS c WHERE c.Setting = 'Default') - ");
            }));
        };
        QCOMPARE(fullCounts(opening), triggerGone ? 1 : 0);
        QVERIFY(w.lvResult->rows()->countKnown());
        QCOMPARE(w.lvResult->rowCount(), listed);
        // The end, and what the list holds there.
        w.lvResult->setFocus();
        const QStringList atEnd = statementsOf([&] {
            QTest::keyClick(w.lvResult, Qt::Key_End);
            QApplication::processEvents();
            QApplication::processEvents();
        });
        // The count the file keeps is checked by a count at the end, once.
        QCOMPARE(fullCounts(atEnd), triggerGone ? 0 : 1);
        QCOMPARE(w.lvResult->rowCount(), listed);
        QCOMPARE(w.lvResult->currentRow(), listed - 1);
        QCOMPARE(w.lvResult->cell(listed - 1, 0),
                 g_dbLocal
                     .openRecordset("SELECT ShownName FROM Contacts WHERE Setting = 'Default' AND ShownName <> '' "
                                    "ORDER BY ShownName DESC, ContID DESC LIMIT 1")
                     .text("ShownName"));
        QCOMPARE(main.status, found);
    }

    // The list is counted, and only the rows shown are read: the first screen at once, the
    // end (End) without the rows between. Each row is laid out alike: no layout pass
    // measures every row of a long list. The status counts every contact of the view.
    void onlyTheRowsShownAreRead() {
        TestEnv env;
        fx::FakeMain main;
        seedMany();
        fx::contact(5, QVariant(), "Default");  // counted, not listed
        frmNames w;
        w.resize(800, 400);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.Form_Load();
        QApplication::processEvents();
        paged::PagedList* list = w.lvResult->rows()->list();
        QVERIFY(list);
        QCOMPARE(w.lvResult->rowCount(), 250);
        // Rows are one line high, as a short list's, and never measured one by one.
        QCOMPARE(w.lvResult->verticalHeader()->sectionResizeMode(0), QHeaderView::Fixed);
        ReportList shortList(&w);
        shortList.addColumn("Name", 1500);
        shortList.addRow("ID1", {"Name 001"});
        shortList.show();
        shortList.layoutRows();
        QCOMPARE(w.lvResult->rowHeight(0), shortList.visualRect(shortList.model()->index(0, 0)).height());
        QCOMPARE(w.lvResult->rowHeight(249), w.lvResult->rowHeight(0));
        QCOMPARE(main.status, QString("Found: 251 Records"));
        QCOMPARE(w.lvResult->cell(0, 0), QString("Name 001"));
        QVERIFY2(list->keysRead() <= 101, qPrintable(QString::number(list->keysRead())));
        w.lvResult->setFocus();
        QTest::keyClick(w.lvResult, Qt::Key_End);
        QApplication::processEvents();
        QCOMPARE(w.lvResult->currentIndex().row(), 249);
        QCOMPARE(w.lvResult->key(249), QString("ID750"));
        QCOMPARE(w.lvResult->cell(249, 2), QString("020 250"));
        QVERIFY2(list->keysRead() <= 202, qPrintable(QString::number(list->keysRead())));
        QCOMPARE(w.lvResult->findKey("ID850"), 149);
        QCOMPARE(w.lvResult->cell(149, 0), QString("Name 150"));
        // Home goes back to the first row, as in the short lists.
        QTest::keyClick(w.lvResult, Qt::Key_Home);
        QCOMPARE(w.lvResult->currentIndex().row(), 0);
        // Tab leaves the list rather than stepping through the cells of its row.
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        w.lvResult->setFocus();
        QVERIFY(w.lvResult->hasFocus());
        QTest::keyClick(w.lvResult, Qt::Key_Tab);
        QVERIFY(!w.lvResult->hasFocus());
    }

    // A long list's fill sets up nothing per row: its rows have no header sections (a table
    // keeps one per row, a million for a million contacts), yet each row is where the
    // keys, the mouse and the scroll bar expect it: End shows the last row, Page Up goes up
    // the rows shown, a click chooses the row under it, and the bar spans every row.
    void aLongListSetsUpNothingPerRow() {
        TestEnv env;
        fx::FakeMain main;
        const int n = 20000;
        g_dbLocal.beginTrans();
        for (int i = 0; i < n; ++i)
            g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, Setting, ShownName) VALUES (?, 'I', 'Default', ?)",
                              {qlonglong(10 + i), QString("Name %1").arg(i, 5, 10, QChar('0'))});
        g_dbLocal.commitTrans();
        frmNames w;
        w.resize(800, 400);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.Form_Load();
        QTRY_VERIFY(w.lvResult->rows()->countKnown());
        QCOMPARE(w.lvResult->rowCount(), n);
        QCOMPARE(w.lvResult->verticalHeader()->count(), 0);
        ContactListView* lv = w.lvResult;
        const int h = lv->rowHeight(0);
        QVERIFY(h > 0);
        const int shown = lv->viewport()->height() / h;
        QVERIFY(shown > 2);
        QCOMPARE(lv->verticalScrollBar()->maximum(), n - shown);
        lv->setFocus();
        QTest::keyClick(lv, Qt::Key_End);
        QApplication::processEvents();
        QCOMPARE(lv->currentIndex().row(), n - 1);
        QCOMPARE(lv->cell(n - 1, 0), QString("Name %1").arg(n - 1, 5, 10, QChar('0')));
        const QRect last = lv->visualRect(lv->model()->index(n - 1, 0));
        QVERIFY(lv->viewport()->rect().contains(last));
        QCOMPARE(lv->indexAt(last.center()).row(), n - 1);
        QTest::keyClick(lv, Qt::Key_PageUp);
        QCOMPARE(lv->currentIndex().row(), n - 1 - shown);
        QTest::keyClick(lv, Qt::Key_Up);
        QCOMPARE(lv->currentIndex().row(), n - 2 - shown);
        QVERIFY(lv->viewport()->rect().contains(lv->visualRect(lv->currentIndex())));
        // A click on the row below the top one chooses it.
        const QModelIndex top = lv->indexAt(QPoint(5, 1));
        const QRect second = lv->visualRect(lv->model()->index(top.row() + 1, 0));
        QCOMPARE(second.top(), h);
        QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, second.center());
        QCOMPARE(lv->currentRow(), top.row() + 1);
        QCOMPARE(lv->verticalHeader()->count(), 0);
    }

    // Another program adds or deletes contacts after the list was counted and its end was
    // read: scrolling from the top then reaches every contact the table holds exactly
    // once, typing finds them, and the chosen row stays on its contact.
    void anotherProgramsContactsAreReachedOnce_data() {
        QTest::addColumn<QString>("change");
        QTest::newRow("100 added that sort first") << "add";
        QTest::newRow("100 deleted") << "delete";
    }
    void anotherProgramsContactsAreReachedOnce() {
        QFETCH(QString, change);
        TestEnv env;
        fx::FakeMain main;
        seedMany();
        frmNames w;
        w.resize(800, 400);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.Form_Load();
        QApplication::processEvents();  // the first screen shown
        QTest::keyClick(w.lvResult, Qt::Key_End);
        QApplication::processEvents();
        QCOMPARE(w.lvResult->key(249), QString("ID750"));
        sqlite3* other = nullptr;
        QCOMPARE(sqlite3_open(QFile::encodeName(env.dbPath()).constData(), &other), SQLITE_OK);
        const char* sql = change == "add"
                              ? "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 100) "
                                "INSERT INTO Contacts (ContID, ShownName, Setting) "
                                "SELECT 5000 + i, printf('Aardvark %03d', i), 'Default' FROM n"
                              : "DELETE FROM Contacts WHERE ContID BETWEEN 800 AND 899";
        QCOMPARE(sqlite3_exec(other, sql, nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(other);
        QSet<qlonglong> want;
        for (int i = 1; i <= 250; ++i) want << 1000 - i;
        if (change == "add") for (int i = 1; i <= 100; ++i) want << 5000 + i;
        else for (qlonglong k = 800; k <= 899; ++k) want.remove(k);
        // From the top, a screen at a time, as the user scrolls; a list placed anew meanwhile
        // (its rows found changed) is read again from its top, as the user would. (Not by
        // Home, which would have the list look again before the scroll.)
        w.lvResult->selectRow(0);
        QApplication::processEvents();
        QSet<qlonglong> seen;
        QStringList twice;
        bool placedAnew = false;
        connect(w.lvResult->rows()->list(), &paged::PagedList::replaced, &w, [&] { placedAnew = true; });
        int walks = 0;
        for (int row = 0; row < w.lvResult->rowCount(); ++row) {
            if (row % 20 == 0) {
                w.lvResult->scrollTo(w.lvResult->model()->index(qMin(row + 19, w.lvResult->rowCount() - 1), 0));
                QApplication::processEvents();
            }
            if (placedAnew) {
                QVERIFY(++walks < 3);
                placedAnew = false;
                seen.clear();
                twice.clear();
                row = -1;
                w.lvResult->scrollToTop();
                QApplication::processEvents();
                continue;
            }
            const QString key = w.lvResult->key(row);
            QVERIFY2(!key.isEmpty(), qPrintable(QString("row %1 has no key").arg(row)));
            if (seen.contains(ReportList::idOf(key))) twice << key;
            seen << ReportList::idOf(key);
        }
        QCOMPARE(walks, 1);  // the first scroll into rows not read found the change
        QCOMPARE(twice, QStringList());
        QCOMPARE(seen, want);
        QCOMPARE(w.lvResult->rowCount(), int(want.size()));
        // Typed: the first contact the table holds under the letters is found.
        w.lvResult->setFocus();
        typeAfterAPause(w.lvResult, "Name 2");
        QCOMPARE(w.lvResult->cell(w.lvResult->currentRow(), 0), QString(change == "add" ? "Name 200" : "Name 201"));
        // One more contact sorting first: the next typed search finds the table changed, places
        // the list anew and goes on from the chosen contact, none skipped.
        QCOMPARE(sqlite3_open(QFile::encodeName(env.dbPath()).constData(), &other), SQLITE_OK);
        QCOMPARE(sqlite3_exec(other, "INSERT INTO Contacts (ContID, ShownName, Setting) VALUES (6000, 'Aaa', 'Default')",
                              nullptr, nullptr, nullptr),
                 SQLITE_OK);
        sqlite3_close(other);
        typeAfterAPause(w.lvResult, "Name 2");
        QCOMPARE(w.lvResult->rowCount(), int(want.size()) + 1);
        QCOMPARE(w.lvResult->key(0), QString("ID6000"));
        QCOMPARE(w.lvResult->cell(w.lvResult->currentRow(), 0), QString(change == "add" ? "Name 201" : "Name 202"));
    }

    // The list's rows all read, another program adds contacts: nothing the list reads
    // finds them, but it looks again when it is taken to its end, given the keyboard or
    // shown, and then shows them and their count.
    void anotherProgramsRowsShowWhenTheListLooksAgain_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("End") << "End";
        QTest::newRow("Ctrl+End") << "Ctrl+End";
        QTest::newRow("the scroll bar's end") << "bar";
        QTest::newRow("the keyboard") << "focus";
        QTest::newRow("shown") << "show";
    }
    void anotherProgramsRowsShowWhenTheListLooksAgain() {
        QFETCH(QString, how);
        TestEnv env;
        fx::FakeMain main;
        seedMany();
        frmNames w;
        w.resize(800, 400);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.Form_Load();
        w.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&w));
        QTRY_VERIFY(w.lvResult->hasFocus());
        // Its end and its top read.
        QTest::keyClick(w.lvResult, Qt::Key_End);
        QTest::keyClick(w.lvResult, Qt::Key_Home);
        QApplication::processEvents();
        QCOMPARE(w.lvResult->cell(249, 0), QString("Name 250"));
        QCOMPARE(main.status, QString("Found: 250 Records"));
        otherProgram(env.dbPath(), "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 20000) "
                                   "INSERT INTO Contacts (ContID, ShownName, Setting) "
                                   "SELECT 5000 + i, printf('Zed %05d', i), 'Default' FROM n");
        // What the list has read is all it shows while it does not look.
        QApplication::processEvents();
        QCOMPARE(w.lvResult->rowCount(), 250);
        if (how == "End" || how == "Ctrl+End") {
            QTest::keyClick(w.lvResult, Qt::Key_End, how == "End" ? Qt::NoModifier : Qt::ControlModifier);
            QCOMPARE(w.lvResult->currentRow(), 20249);
            QCOMPARE(w.lvResult->key(20249), QString("ID25000"));
        } else if (how == "bar") {
            w.lvResult->scrollToTop();
            w.lvResult->verticalScrollBar()->triggerAction(QAbstractSlider::SliderToMaximum);
        } else if (how == "focus") {
            w.cboView->setFocus();
            QTRY_VERIFY(w.cboView->hasFocus());
            QCOMPARE(w.lvResult->rowCount(), 250);
            w.lvResult->setFocus();
        } else {
            w.hide();
            QApplication::processEvents();
            QCOMPARE(w.lvResult->rowCount(), 250);
            w.show();
        }
        QTRY_COMPARE(w.lvResult->rowCount(), 20250);
        QCOMPARE(main.status, QString("Found: 20250 Records"));
        QCOMPARE(w.lvResult->cell(20249, 0), QString("Zed 20000"));
    }

    // Rows whose keys were read before another program's lock came, their cells refused
    // by it, show nothing, also at the next paint; scrolled away and back once the file is
    // free, they are read.
    void rowsALockRefusedAreReadWhenScrolledBackTo() {
        TestEnv env;
        fx::FakeMain main;
        seedMany();
        frmNames w;
        w.resize(800, 400);
        w.show();
        w.Form_Load();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        QApplication::processEvents();
        QCOMPARE(w.lvResult->key(249), QString("ID750"));  // the keys of the last page, not its cells
        const int before = dao::busyTimeout();
        dao::setBusyTimeout(50);
        {
            LockHolder lock(g_dbLocal.path());
            QVERIFY(lock.held());
            w.lvResult->scrollToBottom();
            QApplication::processEvents();
            QCOMPARE(w.lvResult->cell(249, 0), QString());
            QVERIFY(w.lvResult->rows()->list()->refused(249));
        }
        dao::setBusyTimeout(before);
        w.lvResult->viewport()->repaint();
        QCOMPARE(w.lvResult->cell(249, 0), QString());
        w.lvResult->scrollToTop();
        QApplication::processEvents();
        w.lvResult->scrollToBottom();
        QApplication::processEvents();
        QCOMPARE(w.lvResult->cell(249, 0), QString("Name 250"));
        QCOMPARE(w.lvResult->cell(249, 2), QString("020 250"));
        QVERIFY(!w.lvResult->rows()->list()->refused(249));
    }

    // Rows another program's lock kept from being read show nothing until they are
    // scrolled to again once the file is free; they are not tried at every paint.
    void rowsALockRefusedAreReadAtTheNextScroll() {
        TestEnv env;
        fx::FakeMain main;
        seedMany();
        frmNames w;
        w.resize(800, 400);
        w.show();
        w.Form_Load();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const int before = dao::busyTimeout();
        dao::setBusyTimeout(50);
        {
            LockHolder lock(g_dbLocal.path());
            QVERIFY(lock.held());
            w.lvResult->scrollToBottom();
            QApplication::processEvents();
            QCOMPARE(w.lvResult->cell(249, 0), QString());
        }
        dao::setBusyTimeout(before);
        QCOMPARE(w.lvResult->cell(249, 0), QString());  // the same chance: not read again
        QCOMPARE(w.lvResult->key(249), QString());       // nor its key: the row picks nothing
        w.lvResult->scrollToTop();
        w.lvResult->scrollToBottom();
        QApplication::processEvents();
        QCOMPARE(w.lvResult->key(249), QString("ID750"));
        QCOMPARE(w.lvResult->cell(249, 0), QString("Name 250"));
        QCOMPARE(w.lvResult->cell(249, 2), QString("020 250"));
    }

    // A list another program's lock keeps from being counted says so, and is empty; chosen
    // again once the file is free, it lists its contacts.
    void aListThatCannotBeReadSaysSo() {
        TestEnv env;
        fx::FakeMain main;
        seedMany();
        frmNames w;
        w.Form_Load();
        const int before = dao::busyTimeout();
        dao::setBusyTimeout(50);
        {
            LockHolder lock(g_dbLocal.path());
            QVERIFY(lock.held());
            chooseView(w, "All Contacts");
        }
        dao::setBusyTimeout(before);
        QCOMPARE(env.boxTexts(), QStringList{kListRefused});
        QCOMPARE(w.lvResult->rowCount(), 0);
        QVERIFY(!w.filling());
        chooseView(w, "Default");
        QCOMPARE(w.lvResult->rowCount(), 250);
        QCOMPARE(w.lvResult->cell(149, 0), QString("Name 150"));
        QCOMPARE(main.status, QString("Found: 250 Records"));
    }

    // The list opened while another program holds the file: one apology with its cause,
    // and the list reads its contacts once the file is free.
    void aListOpenedWhileTheFileIsHeldSaysWhyOnce() {
        TestEnv env;
        fx::FakeMain main;
        seedMany();
        frmNames w;
        const int before = dao::busyTimeout();
        dao::setBusyTimeout(50);
        {
            LockHolder lock(g_dbLocal.path());
            QVERIFY(lock.held());
            w.Form_Load();
        }
        dao::setBusyTimeout(before);
        QCOMPARE(env.boxTexts(), QStringList{kListRefused});
        chooseView(w, "Default");
        QCOMPARE(w.lvResult->rowCount(), 250);
    }

    // The names' order is a long expression, which SQLite matches against the name indexes
    // wherever a statement writes it: a read of the list's keys writes it for its order and
    // for the row it goes on from, never to leave out the rows without a name (a test of
    // the name itself). The first opening's read writes it once; scrolled down, taken to
    // the end and searched by a typed start, the list holds the rows a plain query orders,
    // each read by the index with nothing sorted.
    void aKeyReadWritesTheNamesOrderOnlyToOrderOrGoOn() {
        TestEnv env;
        fx::FakeMain main;
        seedLong();
        const QString order = dao::nameOrderSql("c.ShownName");
        auto keyReads = [](const QStringList& run) {
            QStringList out;
            for (const QString& sql : run)
                if (sql.startsWith("SELECT c.ContID FROM Contacts AS c") && sql.contains("ORDER BY")) out << sql;
            return out;
        };
        frmNames w;
        w.resize(800, 400);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QStringList opening = keyReads(statementsOf([&] {
            w.Form_Load();
            QApplication::processEvents();
        }));
        QVERIFY(!opening.isEmpty());
        QCOMPARE(opening.first().count(order), 1);
        QStringList listed;
        const QStringList later = keyReads(statementsOf([&] {
            QTRY_VERIFY(w.lvResult->rows()->countKnown());
            for (int row = 0; row < w.lvResult->rowCount(); ++row) listed << w.lvResult->key(row);
            QTest::keyClick(w.lvResult, Qt::Key_End, Qt::ControlModifier);
            QApplication::processEvents();
        }));
        QVERIFY(!later.isEmpty());
        QTest::keyClick(w.lvResult, Qt::Key_Home, Qt::ControlModifier);
        // A typed start is a range of the names' order: written there as well.
        const QStringList typed = keyReads(statementsOf([&] { typeAfterAPause(w.lvResult, "long 0900"); }));
        QVERIFY(!typed.isEmpty());
        QCOMPARE(w.lvResult->cell(w.lvResult->currentRow(), 0), longName(900));
        for (const QString& sql : opening + later + typed) {
            const QString shown = sql.left(120) + " ... " + sql.right(200);
            QVERIFY2(!sql.contains(order + " IS NOT NULL"), qPrintable(shown));
            QVERIFY2(typed.contains(sql) || sql.count(order) <= 2, qPrintable(shown));
            const QStringList plan = queryPlan(sql);
            for (const QString& step : plan)
                QVERIFY2(!step.contains("TEMP B-TREE") && step.contains("INDEX"), qPrintable(step + "\n" + shown));
            // Going on from a row is a range of the index, not a test of every row from the top.
            if (!typed.contains(sql) && sql.count(order) == 2)
                QVERIFY2(plan.join("\n").contains("<expr>"), qPrintable(plan.join("\n") + "\n" + shown));
        }
        QStringList want;
        for (const QString& k : otherProgramRows(env.dbPath(), "SELECT ContID FROM Contacts WHERE Setting = 'Default' "
                                                               "AND ShownName <> '' ORDER BY " +
                                                                   dao::nameOrderSql("ShownName") + ", ContID"))
            want << "ID" + k;
        QCOMPARE(listed, want);
    }

    void rowsAreReadAsTheyAreShown() {
        TestEnv env;
        fx::FakeMain main;
        seedMany();
        frmNames w;
        w.Form_Load();
        QCOMPARE(w.lvResult->cell(5, 0), QString("Name 006"));
        // Changed after the list was counted: a contact shows its new texts when its row is
        // first read; one deleted is no longer listed once the list has found the table
        // changed (at that first read) and placed its rows anew.
        g_dbLocal.execute("UPDATE CPhone SET PhoneNum = '999' WHERE fkContID = 760");
        g_dbLocal.execute("DELETE FROM Contacts WHERE ContID = 759");
        (void)w.lvResult->cell(239, 2);
        QApplication::processEvents();
        QCOMPARE(w.lvResult->rowCount(), 249);
        QCOMPARE(w.lvResult->cell(239, 2), QString("999"));
        QCOMPARE(w.lvResult->cell(240, 0), QString("Name 242"));
        QCOMPARE(w.lvResult->cell(5, 0), QString("Name 006"));
    }

    // Typing in the list moves to the first row whose name starts with the typed
    // letters, from the current row on, as the list view always did.
    void typingMovesToTheFirstMatchingRow() {
        TestEnv env;
        fx::FakeMain main;
        seed();
        fx::contact(9, "Bellamy, Kit", "Default");
        fx::contact(10, "Émile, Zola", "Default");
        fx::contact(11, "Eden, Al", "Default");
        frmNames w;
        w.Form_Load();
        w.show();
        QApplication::setKeyboardInputInterval(150);
        QCOMPARE(names(w).size(), 7);
        typeAfterAPause(w.lvResult, "be");
        QCOMPARE(w.lvResult->currentKey(), QString("ID7"));
        typeQuickly(w.lvResult, "lla");  // "bella": the letters add up while they come quickly
        QCOMPARE(w.lvResult->currentKey(), QString("ID9"));
        typeAfterAPause(w.lvResult, "H");  // a new search; case does not count
        QCOMPARE(w.lvResult->currentKey(), QString("ID1"));
        typeAfterAPause(w.lvResult, "a");  // past the last row, from the top
        QCOMPARE(w.lvResult->currentKey(), QString("ID2"));
        typeAfterAPause(w.lvResult, "e");
        QCOMPARE(w.lvResult->currentKey(), QString("ID11"));
        typeQuickly(w.lvResult, "e");  // the same letter again: the next such row
        QCOMPARE(w.lvResult->currentKey(), QString("ID8"));
        typeQuickly(w.lvResult, "e");  // and round again
        QCOMPARE(w.lvResult->currentKey(), QString("ID11"));
        typeAfterAPause(w.lvResult, QString::fromUtf8("é"));  // an accented letter is its own
        QCOMPARE(w.lvResult->currentKey(), QString("ID10"));
        typeAfterAPause(w.lvResult, "ev");
        QCOMPARE(w.lvResult->currentKey(), QString("ID8"));
        const int eve = w.lvResult->currentRow();
        typeAfterAPause(w.lvResult, "x");  // no such row: the selection stays
        QCOMPARE(w.lvResult->currentKey(), QString("ID8"));
        QCOMPARE(w.lvResult->currentRow(), eve);
        // Only the contacts the view lists: "Cole, Cy" is Hidden.
        typeAfterAPause(w.lvResult, "c");
        QCOMPARE(w.lvResult->currentKey(), QString("ID8"));
        chooseView(w, "Hidden");
        typeAfterAPause(w.lvResult, "c");
        QCOMPARE(w.lvResult->currentKey(), QString("ID3"));
        // A group fill: the "Default" contacts whose group text holds the name.
        chooseGroup(w, "Golf");
        QCOMPARE(names(w), (QStringList{"Abbot, Ann", "Eve, Em"}));
        typeAfterAPause(w.lvResult, "e");
        QCOMPARE(w.lvResult->currentKey(), QString("ID8"));
        typeAfterAPause(w.lvResult, "h");  // Hale is not in Golf
        QCOMPARE(w.lvResult->currentKey(), QString("ID8"));
        // Clicking is what opens a contact: typing only selects.
        QCOMPARE(frmContEntry::instance(), nullptr);
    }

    // On a long list the row is found by the database, far beyond the rows read so far,
    // and the list scrolls to it; a name with a pattern character matches it as typed.
    void typingFindsRowsNotReadYet() {
        TestEnv env;
        fx::FakeMain main;
        seedMany();
        fx::contact(5000, "Name 2*", "Default");
        frmNames w;
        w.resize(800, 400);
        w.Form_Load();
        w.show();
        typeAfterAPause(w.lvResult, "name 24");
        QCOMPARE(w.lvResult->currentKey(), QString("ID760"));  // "Name 240"
        QCOMPARE(w.lvResult->cell(w.lvResult->currentRow(), 0), QString("Name 240"));
        const QRect shown = w.lvResult->viewport()->rect();
        QVERIFY(shown.intersects(w.lvResult->visualRect(w.lvResult->model()->index(w.lvResult->currentRow(), 0))));
        typeAfterAPause(w.lvResult, "name 2*");
        QCOMPARE(w.lvResult->currentKey(), QString("ID5000"));
    }

    // Letters typed while another program holds the file find nothing and move nothing
    // (the failure is logged); typed again once the file is free, they find the row.
    void typingWhileTheFileIsHeldMovesNothing() {
        TestEnv env;
        fx::FakeMain main;
        seedMany();
        frmNames w;
        w.resize(800, 400);
        w.Form_Load();
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.lvResult->selectRow(3);
        const int before = dao::busyTimeout();
        dao::setBusyTimeout(50);
        {
            LockHolder lock(g_dbLocal.path());
            QVERIFY(lock.held());
            typeAfterAPause(w.lvResult, "name 24");
        }
        dao::setBusyTimeout(before);
        QCOMPARE(w.lvResult->currentRow(), 3);
        QVERIFY(env.boxes.isEmpty());
        typeAfterAPause(w.lvResult, "name 24");
        QCOMPARE(w.lvResult->currentKey(), QString("ID760"));  // "Name 240"
    }

    // Another SQLite program (sqlite3, no function of the program's) adds contacts named with
    // letters beyond ASCII among the program's own: the list read as it is shown, a screen
    // at a time to its end, and its export hold each contact once, in the names' order
    // (accents folded) as that program computes it; a typed start finds them in either
    // case; both programs' writes leave a file that SQLite's own check passes.
    void namesBeyondASCIIFromAnotherProgramAreListedOnce() {
        TestEnv env;
        fx::FakeMain main;
        seedMany();
        g_dbLocal.beginTrans();
        for (int i = 1; i <= 60; ++i) {
            const QString n = QString::number(i).rightJustified(3, '0');
            fx::contact(3000 + i, (i % 2 ? "Émile " : "ëlise ") + n, "Default");
            fx::contact(3100 + i, "Zoë " + n, "Default");
        }
        g_dbLocal.commitTrans();
        otherProgram(env.dbPath(),
                     "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 300) "
                     "INSERT INTO Contacts (ContID, CTYPE, ShownName, Setting) SELECT 5000 + i, 'I', "
                     "printf('%s %03d', CASE i % 6 WHEN 0 THEN 'Élan' WHEN 1 THEN 'élan' WHEN 2 THEN 'ßtraße' "
                     "WHEN 3 THEN 'Łukasz' WHEN 4 THEN 'émile' ELSE 'Aaron' END, i), 'Default' FROM n");
        const QString order = dao::nameOrderSql("ShownName");
        const QStringList plainOrder = otherProgramRows(
            env.dbPath(), "SELECT ContID FROM Contacts WHERE Setting = 'Default' ORDER BY " + order + ", ContID");
        QCOMPARE(plainOrder.size(), 250 + 120 + 300);
        QStringList want;
        for (const QString& k : plainOrder) want << "ID" + k;
        frmNames w;
        w.resize(800, 400);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.Form_Load();
        QApplication::processEvents();
        QTRY_VERIFY(w.lvResult->rows()->countKnown());
        QCOMPARE(w.lvResult->rowCount(), int(want.size()));
        // From the top a screen at a time, as the user scrolls.
        QStringList shown;
        for (int row = 0; row < w.lvResult->rowCount(); ++row) {
            if (row % 20 == 0) {
                w.lvResult->scrollTo(w.lvResult->model()->index(qMin(row + 19, w.lvResult->rowCount() - 1), 0));
                QApplication::processEvents();
            }
            shown << w.lvResult->key(row);
        }
        QStringList twice, missing;
        for (const QString& k : shown)
            if (shown.count(k) > 1 && !twice.contains(k)) twice << k;
        for (const QString& k : want)
            if (!shown.contains(k)) missing << k;
        QCOMPARE(twice, QStringList());
        QCOMPARE(missing, QStringList());
        QCOMPARE(shown, want);
        // Taken to its end, then read upwards from there.
        QTest::keyClick(w.lvResult, Qt::Key_End, Qt::ControlModifier);
        QApplication::processEvents();
        QCOMPARE(w.lvResult->rowCount(), int(want.size()));
        QStringList fromTheEnd;
        for (int row = w.lvResult->rowCount() - 1; row >= 0; --row) fromTheEnd.prepend(w.lvResult->key(row));
        QCOMPARE(fromTheEnd, want);
        // The export: each contact once, in the list's order.
        const QString path = env.dir() + "/names.csv";
        env.fileAnswers << path;
        w.lblSaveAs_Click();
        QCOMPARE(env.boxTexts(), QStringList{"The File was Sucessfully Created and Saved."});
        QStringList exported;
        const QList<QByteArray> lines = fileBytes(path).split('\n');
        for (int i = 1; i < lines.size(); ++i)
            if (!lines[i].isEmpty()) exported << QString::fromUtf8(lines[i]).section("\",\"", 0, 0).mid(1);
        const QStringList wantNames = otherProgramRows(
            env.dbPath(), "SELECT ShownName FROM Contacts WHERE Setting = 'Default' ORDER BY " + order + ", ContID");
        QCOMPARE(exported, wantNames);
        // A typed start, in either case, finds the next name it starts (round from the top).
        for (const QString& typed : {QString("élan"), QString("ÉLAN"), QString("ł"), QString("ß"), QString("ëlise 01")}) {
            const int from = w.lvResult->currentRow();
            int next = -1;
            for (int i = 1; i <= wantNames.size() && next < 0; ++i) {
                const int row = (from + i + int(wantNames.size())) % int(wantNames.size());
                if (wantNames[row].startsWith(typed, Qt::CaseInsensitive)) next = row;
            }
            QVERIFY2(next >= 0, qPrintable(typed));
            typeAfterAPause(w.lvResult, typed);
            QCOMPARE(w.lvResult->cell(w.lvResult->currentRow(), 0), wantNames[next]);
        }
        // Both programs write again; SQLite's own check passes the file.
        fx::contact(3201, "Ünal, Ayşe", "Default");
        otherProgram(env.dbPath(), "INSERT INTO Contacts (ContID, ShownName, Setting) VALUES (6001, 'üNAL, Bo', 'Default'); "
                                   "DELETE FROM Contacts WHERE ContID IN (3001, 5001, 5003)");
        g_dbLocal.execute("DELETE FROM Contacts WHERE ContID IN (3002, 5002)");
        QCOMPARE(otherProgramRows(env.dbPath(), "PRAGMA integrity_check"), QStringList{"ok"});
    }

    // Names sort by their letters without accents, case aside (names in plain ASCII keep
    // their order), in each view of the list, every query of it along an index; a typed
    // start with an accent goes to its name.
    void namesSortWithTheirAccentsFolded_data() {
        QTest::addColumn<QStringList>("stored");  // in the order of their keys
        QTest::addColumn<QStringList>("listed");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("found");
        QTest::newRow("German") << QStringList{"Zimmermann", "Übel", "Ärger", "Weiss", "Öztürk", "Albers", "Ober",
                                               "Grosz", "Großmann"}
                                << QStringList{"Albers", "Ärger", "Großmann", "Grosz", "Ober", "Öztürk", "Übel", "Weiss",
                                               "Zimmermann"}
                                << "ö" << "Öztürk";
        QTest::newRow("French") << QStringList{"Zola", "Émile", "Dupont", "Çelik", "Écrin", "Charles", "élodie", "Eiffel"}
                                << QStringList{"Çelik", "Charles", "Dupont", "Écrin", "Eiffel", "élodie", "Émile", "Zola"}
                                << "é" << "Écrin";
        QTest::newRow("Scandinavian") << QStringList{"Østby", "Pettersen", "Åberg", "Olsen", "Ørsted", "Aabel", "Nilsen",
                                                     "Ødegaard"}
                                      << QStringList{"Aabel", "Åberg", "Nilsen", "Ødegaard", "Olsen", "Ørsted", "Østby",
                                                     "Pettersen"}
                                      << "ø" << "Ødegaard";
        QTest::newRow("Polish, Czech") << QStringList{"Żak", "Łukasz", "Šimek", "Lewandowski", "Sobczak", "Zeman"}
                                       << QStringList{"Lewandowski", "Łukasz", "Šimek", "Sobczak", "Żak", "Zeman"}
                                       << "ż" << "Żak";
        const QString decomposed = QString::fromUtf8("E\xCC\x81mile");
        QTest::newRow("accent written apart") << QStringList{"Erik", decomposed, "Eddy"}
                                              << QStringList{"Eddy", decomposed, "Erik"} << "er" << "Erik";
        QTest::newRow("ASCII") << QStringList{"Brown", "adams", "Clark", "baker", "Adams"}
                               << QStringList{"adams", "Adams", "baker", "Brown", "Clark"} << "b" << "baker";
    }
    void namesSortWithTheirAccentsFolded() {
        QFETCH(QStringList, stored);
        QFETCH(QStringList, listed);
        QFETCH(QString, typed);
        QFETCH(QString, found);
        TestEnv env;
        fx::FakeMain main;
        for (int i = 0; i < stored.size(); ++i) fx::contact(i + 1, stored[i], "Default");
        frmNames w;
        w.resize(800, 400);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        const QStringList run = statementsOf([&] {
            w.Form_Load();
            QTRY_VERIFY(w.lvResult->rows()->countKnown());
            QCOMPARE(names(w), listed);
            chooseView(w, "All Contacts");
            QTRY_VERIFY(w.lvResult->rows()->countKnown());
            QCOMPARE(names(w), listed);
        });
        for (const QString& sql : run.filter("ORDER BY")) {
            if (!sql.contains("FROM Contacts")) continue;
            for (const QString& step : queryPlan(sql))
                QVERIFY2(!step.contains("TEMP B-TREE") && (!step.startsWith("SCAN") || step.contains("INDEX")),
                         qPrintable(step + "\n" + sql.left(200) + " ... " + sql.right(400)));
        }
        typeAfterAPause(w.lvResult, typed);
        QCOMPARE(w.lvResult->cell(w.lvResult->currentRow(), 0), found);
    }

    // The count the file keeps of the view's contacts is not the rows' (set wrong by
    // another program, or left high by its merge that replaced contacts by their rowid):
    // Save File As writes every listed contact once, in list order, and the list taken to
    // its end (End, or its scroll bar's bottom) shows the last contact and the real total.
    void theEndAndTheExportAreTheTablesNotTheKeptCounts_data() {
        QTest::addColumn<QString>("write");
        QTest::addColumn<bool>("byBar");
        const QString count = "UPDATE NamedRows SET Named = %1 WHERE TableName = '" +
                              QString(keptcounts::kDefaultContacts) + "'";
        // New contacts in the rowids of every fifth contact listed: those are replaced.
        const QString merge =
            "INSERT OR REPLACE INTO Contacts (rowid, ContID, CTYPE, ShownName, Setting) SELECT rowid, ContID + 10000, "
            "'I', printf('Merged %04d', ContID), 'Default' FROM Contacts WHERE ContID % 5 = 0 AND ShownName <> ''";
        for (const bool byBar : {false, true}) {
            const char* how = byBar ? "scroll bar's bottom" : "End";
            QTest::addRow("count too high, %s", how) << count.arg("Named + 2000") << byBar;
            QTest::addRow("count too low, %s", how) << count.arg(500) << byBar;
            QTest::addRow("another program's merge by rowid, %s", how) << merge << byBar;
        }
    }
    void theEndAndTheExportAreTheTablesNotTheKeptCounts() {
        QFETCH(QString, write);
        QFETCH(bool, byBar);
        TestEnv env;
        fx::FakeMain main;
        seedLong();
        // A key far above the others: a count too high is not above what the keys can number.
        fx::contact(90000, "Zz, Hidden", "Hidden");
        otherProgram(env.dbPath(), write);
        QStringList want;
        for (dao::Recordset rs = g_dbLocal.openRecordset(
                 "SELECT ShownName FROM Contacts WHERE Setting = 'Default' AND ShownName <> '' ORDER BY ShownName, ContID");
             !rs.eof(); rs.moveNext())
            want << rs.text("ShownName");
        const QString lastKey =
            "ID" + g_dbLocal
                       .openRecordset("SELECT ContID FROM Contacts WHERE Setting = 'Default' AND ShownName <> '' "
                                      "ORDER BY ShownName DESC, ContID DESC LIMIT 1")
                       .text("ContID");
        const QString found =
            "Found: " + g_dbLocal.openRecordset("SELECT COUNT(*) AS N FROM Contacts WHERE Setting = 'Default'").text("N") +
            " Records";
        QVERIFY(want.size() > 500);
        frmNames w;
        w.resize(800, 400);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        w.Form_Load();
        QTRY_VERIFY(w.lvResult->rows()->countKnown());
        // The export: each listed contact once, in list order, no empty line.
        const QString path = env.dir() + "/all.csv";
        env.fileAnswers << path;
        w.lblSaveAs_Click();
        QCOMPARE(env.boxTexts(), QStringList{"The File was Sucessfully Created and Saved."});
        QList<QByteArray> lines = fileBytes(path).split('\n');
        QCOMPARE(lines.takeLast(), QByteArray());
        QCOMPARE(lines.takeFirst() + '\n', QByteArray(kHeaderLine));
        QStringList names;
        for (const QByteArray& line : std::as_const(lines))
            names << QString::fromUtf8(line.mid(1, line.indexOf("\",\"") - 1));
        QCOMPARE(names, want);
        // The end of the list.
        ContactListView* lv = w.lvResult;
        QScrollBar* bar = lv->verticalScrollBar();
        lv->setFocus();
        if (byBar) bar->triggerAction(QAbstractSlider::SliderToMaximum);
        else QTest::keyClick(lv, Qt::Key_End);
        QTRY_COMPARE(lv->rowCount(), int(want.size()));
        QTRY_COMPARE(bar->value(), bar->maximum());
        QTRY_COMPARE(lv->cell(lv->rowCount() - 1, 0), want.last());
        QCOMPARE(lv->key(lv->rowCount() - 1), lastKey);
        if (!byBar) QCOMPARE(lv->currentKey(), lastKey);
        QTRY_COMPARE(main.status, found);
        // The rows before it are the table's too.
        QCOMPARE(lv->cell(lv->rowCount() - 2, 0), want[want.size() - 2]);
    }

    // Another program holds the file through Save File As: the export, one action of the
    // user's, waits for the lock once, then says why in the program's words; no file is
    // left and no success is told.
    void anExportUnderALongLockWaitsOnceAndSaysWhy_data() {
        QTest::addColumn<bool>("during");
        QTest::newRow("held before the export") << false;
        QTest::newRow("taken while it writes") << true;
    }
    void anExportUnderALongLockWaitsOnceAndSaysWhy() {
        QFETCH(bool, during);
        TestEnv env;
        fx::FakeMain main;
        seedLong();
        frmNames w;
        w.Form_Load();
        QTRY_VERIFY(w.lvResult->rows()->countKnown());
        const QString path = env.dir() + "/held.csv";
        env.fileAnswers << path;
        // The statements that waited for the lock: each turn of a wait is told to the hook.
        int statements = 0, waits = 0, lastWaiting = -1;
        dao::setBusyTimeout(100);
        dao::setLockWaitHook([&] {
            if (lastWaiting != statements) ++waits;
            lastWaiting = statements;
        });
        auto onStatement = [](unsigned, void* ctx, void*, void*) {
            ++*static_cast<int*>(ctx);
            return 0;
        };
        sqlite3_trace_v2(g_dbLocal.handle(), SQLITE_TRACE_STMT, onStatement, &statements);
        const auto restore = qScopeGuard([] {
            sqlite3_trace_v2(g_dbLocal.handle(), 0, nullptr, nullptr);
            dao::setLockWaitHook({});
            dao::setBusyTimeout(5000);
        });
        {
            std::unique_ptr<LockHolder> lock;
            auto take = [&] {
                lock = std::make_unique<LockHolder>(env.dbPath());
                QVERIFY(lock->held());
            };
            QTimer turn;
            connect(&turn, &QTimer::timeout, [&] {
                if (!lock && qobject_cast<QProgressDialog*>(QApplication::activeModalWidget())) take();
            });
            if (during) turn.start(0);
            else take();
            bool done = false;
            // A click's work, delivered by the event loop as the user's is.
            QMetaObject::invokeMethod(
                &w,
                [&] {
                    w.lblSaveAs_Click();
                    done = true;
                },
                Qt::QueuedConnection);
            QTRY_VERIFY(done);
            QVERIFY(lock);
        }
        QCOMPARE(waits, 1);
        QCOMPARE(env.boxTexts(), QStringList{"The file is in use by another program."});
        QVERIFY(!QFile::exists(path));
        QCOMPARE(QDir(env.dir()).entryList({"held*"}, QDir::Files), QStringList());
    }

    void exportWritesEveryRowInListOrder() {
        TestEnv env;
        fx::FakeMain main;
        seedMany();
        frmNames w;
        w.Form_Load();
        const QString path = env.dir() + "/many.csv";
        env.fileAnswers << path;
        w.lblSaveAs_Click();
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QList<QByteArray> lines = f.readAll().split('\n');
        QCOMPARE(lines.size(), 252);  // the header, 250 rows, and nothing after the last line end
        QCOMPARE(lines[1], QByteArray("\"Name 001\",\"\",\"020 001\",\"\",\"\",\"\",\"\",\"\"\r"));
        QCOMPARE(lines[250], QByteArray("\"Name 250\",\"\",\"020 250\",\"\",\"\",\"\",\"\",\"\"\r"));
        QCOMPARE(w.lvResult->currentRow(), -1);  // as before the export: no row chosen
        QCOMPARE(env.boxTexts(), QStringList{"The File was Sucessfully Created and Saved."});
    }

    // A list longer than one slice of the export, through each kind of fill: the
    // listed rows, in list order, with the stored values (rows the list leaves out,
    // such as contacts without a name or of another group, stay out of the file).
    void exportOfALongListHoldsTheListedRows_data() {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("group");
        QTest::newRow("Default") << "Default" << "";
        QTest::newRow("All Contacts") << "All Contacts" << "";
        QTest::newRow("group Sales") << "" << "Sales";
        QTest::newRow("group All") << "" << "All";
    }
    void exportOfALongListHoldsTheListedRows() {
        QFETCH(QString, view);
        QFETCH(QString, group);
        TestEnv env;
        fx::FakeMain main;
        seedLong();
        fx::lookup("GRP", "Sales");
        frmNames w;
        w.Form_Load();
        if (!view.isEmpty()) chooseView(w, view);
        else chooseGroup(w, group);
        QByteArray want = kHeaderLine;
        int rows = 0;
        // A group fill keeps an empty name (only a missing one is left out) and sorts it first.
        if (!group.isEmpty()) {
            for (int i = 7; i <= kLong; i += 7) {
                if (i % 11 == 0 || (group == "Sales" && i % 2 != 0)) continue;
                want += longLine(i, "");
                ++rows;
            }
        }
        for (int i = 1; i <= kLong; ++i) {
            if (i % 7 == 0 || (view != "All Contacts" && i % 11 == 0) || (group == "Sales" && i % 2 != 0)) continue;
            want += longLine(i);
            ++rows;
        }
        QVERIFY(rows > 500);
        // A long list shows before it is counted; the count follows.
        QTRY_VERIFY(w.lvResult->rows()->countKnown());
        QCOMPARE(w.lvResult->rowCount(), rows);
        const QString path = env.dir() + "/long.csv";
        env.fileAnswers << path;
        w.lblSaveAs_Click();
        QCOMPARE(env.boxTexts(), QStringList{"The File was Sucessfully Created and Saved."});
        const QByteArray got = fileBytes(path);
        QCOMPARE(got.count('\n'), rows + 1);
        QCOMPARE(got, want);
    }

    // While nothing was written since the list was counted, the export's own query gives
    // the list's rows: no page of keys is read apart (two statements a hundred rows), and
    // the pages it went through are the list's own afterwards.
    void exportReadsNoPageOfKeysApart() {
        TestEnv env;
        fx::FakeMain main;
        seedLong();
        frmNames w;
        w.Form_Load();
        QTRY_VERIFY(w.lvResult->rows()->countKnown());
        const int listed = w.lvResult->rowCount();
        QVERIFY(listed > 5 * paged::PagedList::kPageRows);
        const QString path = env.dir() + "/keys.csv";
        env.fileAnswers << path;
        const QStringList sql = statementsOf([&] { w.lblSaveAs_Click(); });
        QCOMPARE(env.boxTexts(), QStringList{"The File was Sucessfully Created and Saved."});
        QCOMPARE(fileBytes(path).count('\n'), listed + 1);
        QCOMPARE(sql.filter("SELECT c.ContID FROM").size(), 0);
        QCOMPARE(sql.filter("SELECT c.ShownName AS S FROM").size(), 0);
        const qint64 keysBefore = w.lvResult->rows()->list()->keysRead();
        const QStringList atEnd = statementsOf([&] { QVERIFY(w.lvResult->rows()->list()->keyAt(listed - 1)); });
        QCOMPARE(atEnd.filter("SELECT c.ContID FROM").size(), 0);
        QCOMPARE(w.lvResult->rows()->list()->keysRead(), keysBefore);
    }

    // The export's query is the same statement from one slice to the next (on from the last
    // row read, the names' order written out three times): prepared once, not once a slice,
    // however many slices the time they take makes.
    void exportPreparesItsQueryOnceForItsSlices() {
        TestEnv env;
        fx::FakeMain main;
        seedLong();
        frmNames w;
        w.Form_Load();
        QTRY_VERIFY(w.lvResult->rows()->countKnown());
        const int listed = w.lvResult->rowCount();
        // Each look at the steady clock a millisecond on: every slice runs out of time.
        qint64 now = 0;
        seams::setSteadyClock([&now] { return ++now; }, [&now](qint64 ms) { now += ms; });
        const QString path = env.dir() + "/slices.csv";
        env.fileAnswers << path;
        const qint64 before = g_dbLocal.statementsPrepared();
        const QStringList sql = statementsOf([&] { w.lblSaveAs_Click(); });
        const qint64 prepared = g_dbLocal.statementsPrepared() - before;
        seams::setSteadyClock({}, {});
        QCOMPARE(env.boxTexts(), QStringList{"The File was Sucessfully Created and Saved."});
        QCOMPARE(fileBytes(path).count('\n'), listed + 1);
        const int slices = int(sql.filter("SELECT c.ContID AS ContID").size());
        QVERIFY2(slices > 5, qPrintable(QString::number(slices)));
        QVERIFY2(prepared <= 4, qPrintable(QString("%1 statements prepared for %2 slices").arg(prepared).arg(slices)));
    }

    // Rows changed after the list was filled. Before the export: the export is a chance to
    // find the table changed, and writes the rows as they are then (a renamed contact in its
    // new place, an added one, none deleted). While it runs (at its first turn, once the
    // first slice is written): the rows keep their number and places, the rest of the file
    // goes on from the last row written in the table as it is now, and a row the table no
    // longer holds has no line (never an empty one).
    // Also with every key of the list read before the export (the user went through it).
    void exportAfterTheDatabaseChangedFollowsTheList_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("during");
        QTest::addColumn<bool>("keysRead");
        for (const int when : {0, 1, 2}) {
            const bool during = when > 0, keysRead = when == 2;
            const char* w = when == 0 ? "before" : when == 1 ? "while exporting" : "while exporting, keys read";
            QTest::addRow("renamed to the end, %s", w) << "rename" << during << keysRead;
            QTest::addRow("added at the top, %s", w) << "add" << during << keysRead;
            QTest::addRow("deleted, %s", w) << "delete" << during << keysRead;
            QTest::addRow("job title changed, %s", w) << "job" << during << keysRead;
        }
    }
    void exportAfterTheDatabaseChangedFollowsTheList() {
        QFETCH(QString, change);
        QFETCH(bool, during);
        QFETCH(bool, keysRead);
        TestEnv env;
        fx::FakeMain main;
        seedLong();
        frmNames w;
        w.Form_Load();
        QTRY_VERIFY(w.lvResult->rows()->countKnown());
        const int listed = w.lvResult->rowCount();
        if (keysRead)
            for (int r = 0; r < listed; ++r) QVERIFY(w.lvResult->rows()->list()->keyAt(r));
        // The listed contacts as the table holds them: name -> line, in name order.
        QMap<QString, QByteArray> before;
        for (int i = 1; i <= kLong; ++i)
            if (i % 7 != 0 && i % 11 != 0) before.insert(longName(i), longLine(i));
        QCOMPARE(before.size(), listed);
        QMap<QString, QByteArray> after = before;
        // Contact 2800 (seedLong's 800) is listed beyond the export's first slice.
        auto applyChange = [&] {
            if (change == "rename") g_dbLocal.execute("UPDATE Contacts SET ShownName = 'Zed, Al' WHERE ContID = 2800");
            else if (change == "add") fx::contact(9000, "Aaron, New", "Default");
            else if (change == "delete") g_dbLocal.execute("DELETE FROM Contacts WHERE ContID = 2800");
            else g_dbLocal.execute("UPDATE Contacts SET JobTitle = 'Boss' WHERE ContID = 2800");
        };
        const QByteArray line800 = after.take(longName(800));
        if (change == "rename") {
            after.insert("Zed, Al", QByteArray(line800).replace(longName(800).toUtf8(), "Zed, Al"));
        } else if (change == "add") {
            after.insert(longName(800), line800);
            after.insert("Aaron, New", "\"Aaron, New\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\r\n");
        } else if (change == "job") {
            after.insert(longName(800), QByteArray(line800).replace("\"\",\"'+41 800\"", "\"Boss\",\"'+41 800\""));
        }
        QByteArray want = kHeaderLine;
        int rows = 0;
        if (during) {
            const int written = 100;  // the first slice
            const QString lastWritten = std::next(before.begin(), written - 1).key();
            for (auto it = before.begin(); rows < written; ++it, ++rows) want += it.value();
            for (auto it = after.upperBound(lastWritten); it != after.end() && rows < listed; ++it, ++rows)
                want += it.value();
        } else {
            for (const QByteArray& line : std::as_const(after)) want += line;
            rows = int(after.size());
        }
        int changed = 0;
        QTimer look;
        connect(&look, &QTimer::timeout, [&] {
            auto* d = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (!d || changed > 0) return;
            ++changed;
            QVERIFY(d->value() > 0 && d->value() < d->maximum());
            applyChange();
        });
        if (during) look.start(0);
        else applyChange();
        const QString path = env.dir() + "/changed.csv";
        env.fileAnswers << path;
        w.lblSaveAs_Click();
        look.stop();
        if (during) QCOMPARE(changed, 1);
        QCOMPARE(fileBytes(path), want);
        QCOMPARE(w.lvResult->currentRow(), -1);  // as before the export: no row chosen
        // Once the export is done, the list follows the table again.
        QTRY_COMPARE(w.lvResult->rowCount(), int(after.size()));
    }

    // While a long export lets the window answer, it holds nothing of the file: another
    // program writes there at once (contacts that sort before the rows written), and the
    // file still holds each listed row once, in list order.
    void exportLetsAnotherProgramWriteBetweenSlices() {
        TestEnv env;
        fx::FakeMain main;
        seedLong();
        frmNames w;
        w.Form_Load();
        QTRY_VERIFY(w.lvResult->rows()->countKnown());
        QByteArray want = kHeaderLine;
        for (int i = 1; i <= kLong; ++i)
            if (i % 7 != 0 && i % 11 != 0) want += longLine(i);
        sqlite3* other = nullptr;  // waits for no lock
        QCOMPARE(sqlite3_open_v2(QFile::encodeName(env.dbPath()).constData(), &other, SQLITE_OPEN_READWRITE, nullptr),
                 SQLITE_OK);
        int turns = 0, refused = 0, held = 0;
        QTimer during;
        connect(&during, &QTimer::timeout, [&] {
            if (!qobject_cast<QProgressDialog*>(QApplication::activeModalWidget())) return;
            ++turns;
            if (g_dbLocal.inTransaction()) ++held;
            for (sqlite3_stmt* st = sqlite3_next_stmt(g_dbLocal.handle(), nullptr); st;
                 st = sqlite3_next_stmt(g_dbLocal.handle(), st))
                if (sqlite3_stmt_busy(st)) ++held;
            const QByteArray sql = QString("INSERT INTO Contacts (ContID, ShownName, Setting) VALUES (%1, 'Aaa, New %1', "
                                           "'Default')").arg(9000 + turns).toUtf8();
            if (sqlite3_exec(other, sql.constData(), nullptr, nullptr, nullptr) != SQLITE_OK) ++refused;
        });
        during.start(0);
        const QString path = env.dir() + "/during.csv";
        env.fileAnswers << path;
        w.lblSaveAs_Click();
        during.stop();
        sqlite3_close(other);
        QVERIFY(turns > 1);
        QCOMPARE(held, 0);
        QCOMPARE(refused, 0);
        QCOMPARE(env.boxTexts(), QStringList{"The File was Sucessfully Created and Saved."});
        QCOMPARE(fileBytes(path), want);
    }

    // Cancel on the progress bar part way: no file, no message, and the list's query
    // is not left running (the next export writes the whole list).
    void cancellingALongExportLeavesNoFileAndNoQueryRunning() {
        TestEnv env;
        fx::FakeMain main;
        seedLong();
        frmNames w;
        w.Form_Load();
        const QString path = env.dir() + "/cancelled.csv";
        env.fileAnswers << path << path;
        int shown = 0;
        QTimer press;
        connect(&press, &QTimer::timeout, [&] {
            auto* d = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
            if (!d || shown++ > 0) return;
            QVERIFY(d->value() > 0 && d->value() < d->maximum());
            if (auto* b = d->findChild<QPushButton*>()) QTest::mouseClick(b, Qt::LeftButton);
        });
        press.start(0);
        w.lblSaveAs_Click();
        press.stop();
        QCOMPARE(shown, 1);
        QVERIFY(!QFile::exists(path));
        QCOMPARE(QDir(env.dir()).entryList({"cancelled*"}, QDir::Files), QStringList());
        QVERIFY(env.boxes.isEmpty());
        QVERIFY(!QApplication::activeModalWidget());
        for (sqlite3_stmt* st = sqlite3_next_stmt(g_dbLocal.handle(), nullptr); st;
             st = sqlite3_next_stmt(g_dbLocal.handle(), st))
            QVERIFY2(!sqlite3_stmt_busy(st), sqlite3_sql(st));
        w.lblSaveAs_Click();
        QCOMPARE(fileBytes(path).count('\n'), w.lvResult->rowCount() + 1);
        QCOMPARE(env.boxTexts(), QStringList{"The File was Sucessfully Created and Saved."});
    }
};

VK_TEST_MAIN(TestFrmNames)
#include "tst_lists_frmnames.moc"
