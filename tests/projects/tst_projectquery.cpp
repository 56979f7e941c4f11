// The project query: picking a field and its values, the four text
// comparisons, each project once, the counts, opening a project, the export,
// a failing query, and the main window's command that opens it.
#include <QComboBox>
#include "vktest.h"
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QtTest>

#include "contacts/lists/modListExport.h"
#include "errorlog.h"
#include "otherprogram.h"
#include "projectfixture.h"
#include "projects/frmProjQry.h"
#include "projects/modProjects.h"
#include "shell/frmMain.h"
#include "screens/screens.h"
#include "testenv.h"
#include "pagedkeys.h"

using namespace modGeneral;

namespace {
// The keys the query's rows are, as its list reads them.
QVector<qlonglong> queryKeys(const QString& field, const QString& op, const QString& value) {
    // Runs the query's source without any window. Only the keys are wanted, so the function that
    // would supply the rows' cells returns an empty table.
    paged::PagedList list(g_dbLocal, modProjects::QuerySource(field, op, value),
                          [](const QVector<qlonglong>&) { return QHash<qlonglong, QStringList>{}; }, "test");
    list.newChance();
    return readForwards(list);
}
}  // namespace

class TestProjectQuery : public QObject {
    Q_OBJECT
private:
    // Projects 1..6 with values of "Size", "Owner's" and a value row of a project that is gone.
    static void seed() {
        // The projects are stored out of key order, so a result in key order comes from the query
        // and not from the order of the inserts.
        pfx::project(6, "Six", "Private", "Open");
        pfx::project(2, "Two", "Hidden");
        pfx::project(3, "Three", "Default", QVariant(), "Build", "2026-01-05 00:00:00");
        pfx::project(1, "One", "Default");
        pfx::project(4, "Four", "Default");
        pfx::project(5, "Five", "Default");
        pfx::userField("Size");
        pfx::userField("Owner's");
        pfx::userField("Colour");
        pfx::userValue(6, "Size", "10");
        pfx::userValue(2, "Size", "95");
        pfx::userValue(3, "Size", "9");
        pfx::userValue(1, "Size", "ABC");
        pfx::userValue(4, "Size", "abc");
        pfx::userValue(4, "Size", "Abc");  // two matching values: listed once
        pfx::project(99, "Gone", "Default");
        // A value left behind by a deleted project. Its 10 would match several of the comparisons
        // below, so a 99 in a result would mean the project itself was not checked.
        pfx::userValue(99, "Size", "10");
        otherProgram(g_dbLocal.path(), "DELETE FROM Projects WHERE ProjID = 99");  // its project is gone since
        // The apostrophe is in the field's name as well as in the value. Pasted into the SQL text
        // unescaped, either would end the string too early.
        pfx::userValue(5, "Owner's", "O'Brien");
        // A NULL value is neither equal nor unequal to a text in SQL. Project 5 therefore appears
        // in no comparison on Size, not even in the one for <>.
        pfx::userValue(5, "Size", QVariant());
    }
    static void pickField(frmProjQry& w, const QString& field) {
        w.cboUserDef->setCurrentIndex(w.cboUserDef->findText(field));
        w.cboUserDef_Click();
    }
    // The operator is chosen before the typing because Return starts the query. The window is made
    // active so the box can take the focus, and the old text is removed so a second run does not
    // add to it.
    static void run(frmProjQry& w, int op, const QString& value) {
        w.optWhere[op]->click();
        // Typed into the box, key by key, as the user does (in a shown window, where the
        // box completes what it can).
        w.show();
        QApplication::setActiveWindow(&w);
        w.cboValue->lineEdit()->setFocus();
        w.cboValue->lineEdit()->selectAll();
        QTest::keyClick(w.cboValue->lineEdit(), Qt::Key_Delete);
        QTest::keyClicks(w.cboValue->lineEdit(), value);
        QTest::keyClick(w.cboValue->lineEdit(), Qt::Key_Return);
    }
    static QStringList keys(const ContactListView* lv) {
        QStringList out;
        for (int r = 0; r < lv->rowCount(); ++r) out << lv->key(r);
        return out;
    }
    static QByteArray readAll(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

private slots:
    void init() {
        modListExport::ResetLastExportPath();
        g_blnAltColors = false;
    }

    void opensWithTheFieldsAndEquals() {
        TestEnv env;
        fx::FakeMain main;
        seed();
        frmProjQry w;
        w.Form_Load();
        QCOMPARE(w.windowTitle(), QString("Projects Query"));
        QStringList fields;
        for (int i = 0; i < w.cboUserDef->count(); ++i) fields << w.cboUserDef->itemText(i);
        // The fields were stored as Size, Owner's, Colour, so this order comes from sorting by
        // name. No field is chosen at the start, which the index -1 shows.
        QCOMPARE(fields, (QStringList{"Colour", "Owner's", "Size"}));
        QCOMPARE(w.cboUserDef->currentIndex(), -1);
        QVERIFY(w.optWhere[0]->isChecked());
        QCOMPARE(w.m_strOperator, QString("="));
        QCOMPARE(w.optWhere[3]->toolTip(), QString("Not Equal To"));
        QCOMPARE(main.status, QString("Ready..."));
        QCOMPARE(w.lvResult->rowCount(), 0);
        // Enter before a field is picked finds nothing.
        run(w, 0, "10");
        QCOMPARE(w.lvResult->rowCount(), 0);
        QCOMPARE(main.status, QString("Ready..."));
        QVERIFY(env.boxes.isEmpty());
        // A field's values, distinct and in text order; picking runs no query.
        pickField(w, "Size");
        QStringList values;
        for (int i = 0; i < w.cboValue->count(); ++i) values << w.cboValue->itemText(i);
        QCOMPARE(values.size(), 4);  // ABC, abc and Abc are one value to the database
        QCOMPARE(values.mid(0, 3), (QStringList{"10", "9", "95"}));
        // Which of the three spellings stands for the value is left open, so it is compared in
        // capitals. The NULL of project 5 adds no entry of its own.
        QCOMPARE(values[3].toUpper(), QString("ABC"));
        QCOMPARE(w.lvResult->rowCount(), 0);
    }

    // op is the index of the option button: 0 is =, 1 is <, 2 is > and 3 is <>. The expected keys
    // are in key order, not in the order of the names.
    void comparisons_data() {
        QTest::addColumn<int>("op");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("expected");
        // Text comparison: "10" < "9" < "95"; letter case does not count.
        QTest::newRow("< 9 finds 10, not 95") << 1 << "9" << QStringList{"ID6"};
        // The first character decides: 1 comes before 5, so 10 is left out although the number is
        // larger. 9, 95 and the letters come after it.
        QTest::newRow("> 5 does not find 10") << 2 << "5" << QStringList{"ID1", "ID2", "ID3", "ID4"};
        // Project 4 holds both abc and Abc, so two value rows match and it must still be listed
        // once.
        QTest::newRow("= abc finds ABC") << 0 << "abc" << QStringList{"ID1", "ID4"};
        QTest::newRow("<> abc") << 3 << "abc" << QStringList{"ID2", "ID3", "ID6"};
        // Typed keys are compared as typed, not completed to a stored value.
        QTest::newRow("= a typed, not completed") << 0 << "a" << QStringList{};
        // Completed to 10, this would leave out project 6, because 10 is not greater than itself.
        // With the typed 1 it belongs to the result.
        QTest::newRow("> 1 typed, not completed") << 2 << "1" << QStringList{"ID1", "ID2", "ID3", "ID4", "ID6"};
        QTest::newRow("= typed, not listed") << 0 << "nothing" << QStringList{};
    }
    void comparisons() {
        QFETCH(int, op);
        QFETCH(QString, value);
        QFETCH(QStringList, expected);
        TestEnv env;
        fx::FakeMain main;
        seed();
        frmProjQry w;
        w.Form_Load();
        pickField(w, "Size");
        run(w, op, value);
        QCOMPARE(keys(w.lvResult), expected);
        const QString n = QString::number(expected.size());
        // Both numbers in the status line count projects and not matching values, so = abc reports
        // 2 although three values match.
        QCOMPARE(main.status, expected.isEmpty() ? QString("Ready...") : "Showing: " + n + " Records (of " + n + " total)");
        QVERIFY(env.boxes.isEmpty());  // a project found twice is listed once, without a message
    }

    void lessThanNineIsTextOrder() {
        TestEnv env;
        seed();
        QCOMPARE(queryKeys("Size", "<", "9"), (QVector<qlonglong>{6}));
        // The field's name is written with a small s here, so letter case does not count for the
        // field any more than for the value.
        QCOMPARE(queryKeys("size", "=", "ABC"), (QVector<qlonglong>{1, 4}));
    }

    void pickingAValueRunsTheQueryAndApostrophesWork() {
        TestEnv env;
        fx::FakeMain main;
        seed();
        frmProjQry w;
        w.Form_Load();
        pickField(w, "Owner's");
        QCOMPARE(w.cboValue->count(), 1);
        // Setting the index only shows the value in the box. The handler called next is what runs
        // the query, as when the user picks an entry.
        w.cboValue->setCurrentIndex(0);
        w.cboValue_Click();
        QCOMPARE(pfx::rows(w.lvResult), QStringList{"ID5|Five||||"});
        // Changing the field or the operator leaves the result until the next query.
        pickField(w, "Size");
        w.optWhere[2]->click();
        // The one row found for Owner's is still there, while the operator has already changed to
        // >. A new choice takes effect with the next query.
        QCOMPARE(w.lvResult->rowCount(), 1);
        QCOMPARE(w.m_strOperator, QString(">"));
    }

    void aFailingQueryIsLoggedAndShown() {
        TestEnv env;
        fx::FakeMain main;
        seed();
        frmProjQry w;
        w.Form_Load();
        pickField(w, "Size");
        run(w, 0, "abc");
        QCOMPARE(w.lvResult->rowCount(), 2);
        // Renaming the table makes the next query fail in the database. Two rows were listed just
        // before, so the empty list checked afterwards shows that the old result was cleared.
        g_dbLocal.executeNative("ALTER TABLE PUFldValues RENAME TO PUFldValuesGone");
        run(w, 0, "abc");
        QCOMPARE(env.boxes.size(), 1);
        QVERIFY(env.boxTexts().first().startsWith("The following Error occurred:"));
        QVERIFY(errorLog(env).contains("frmProjQry.RunQuery"));
        QCOMPARE(w.lvResult->rowCount(), 0);
        // The window goes on working.
        g_dbLocal.executeNative("ALTER TABLE PUFldValuesGone RENAME TO PUFldValues");
        // The same window is used after the table has its name back, which shows that the failed
        // query did not leave it unusable.
        run(w, 0, "abc");
        QCOMPARE(keys(w.lvResult), (QStringList{"ID1", "ID4"}));
    }

    void exportAndOpen() {
        TestEnv env;
        frmMain main;
        main.show();
        seed();
        long opened = -1;
        // The opener writes to the local variable opened by reference, so it is removed at the end
        // of the test, before that variable is gone.
        screens::registerKeyedOpener(screens::kProjectRecord, [&](long key) { opened = key; });
        main.updateCommandAvailability();
        QVERIFY(main.mnuViewPQry->isEnabled());
        QCOMPARE(main.mnuViewPQry->shortcut(), QKeySequence(Qt::Key_F3));
        main.mnuViewPQry->trigger();
        const QList<QMdiSubWindow*> subs = main.mdiArea()->subWindowList();
        QCOMPARE(subs.size(), 1);
        QPointer<frmProjQry> w = qobject_cast<frmProjQry*>(subs.first()->widget());
        QVERIFY(w);
        w->lblSaveAs_Click();
        QCOMPARE(env.boxTexts(), QStringList{"There are no item's in the list to save."});
        pickField(*w, "Size");
        run(*w, 1, "A");  // "10", "9" and "95" come before "A"
        QCOMPARE(keys(w->lvResult), (QStringList{"ID2", "ID3", "ID6"}));
        const QString path = env.dir() + "/query.csv";
        env.fileAnswers << path;
        w->lblSaveAs_Click();
        // The rows come in key order, Two, Three, Six, as they stand in the list. Sorted by name,
        // Six would be first.
        QCOMPARE(readAll(path), QByteArray("\"Project Name\",\"Start Date\",\"End Date\",\"Status\",\"Type\"\r\n"
                                           "\"Two\",\"\",\"\",\"\",\"\"\r\n"
                                           "\"Three\",\"05 Jan 2026\",\"\",\"\",\"Build\"\r\n"
                                           "\"Six\",\"\",\"\",\"Open\",\"\"\r\n"));
        // Makes sure no row is selected, so the call that follows takes the path for nothing
        // chosen and opens no project.
        w->lvResult->clearSelection();
        w->lvResult_Click();
        QCOMPARE(env.boxTexts().last(), QString("There is nothing from the list to select"));
        // Row 1 is the second of ID2, ID3 and ID6, so the click must open project 3.
        const QRect r = w->lvResult->visualRect(w->lvResult->model()->index(1, 0));
        QTest::mouseClick(w->lvResult->viewport(), Qt::LeftButton, {}, r.center());
        QTRY_COMPARE(opened, 3L);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // The query window makes way for the record just as the project list does. The pointer is
        // null only after the posted deletion has been delivered.
        QVERIFY(w.isNull());
        screens::registerKeyedOpener(screens::kProjectRecord, {});
    }
};

VK_TEST_MAIN(TestProjectQuery)
#include "tst_projectquery.moc"
