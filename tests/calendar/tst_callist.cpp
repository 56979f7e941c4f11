// The appointment list: its filters and order, the row texts, rows read as
// they are shown, the click on an empty list, and the layout.
#include <QComboBox>
#include "vktest.h"
#include <QLabel>
#include <QTabBar>
#include <QTreeView>
#include <QtTest>

#include "calendar/calappts.h"
#include "calendar/calgeometry.h"
#include "calendar/frmCalList.h"
#include "calfixture.h"
#include "widgets/twips.h"
#include "errorlog.h"
#include "otherprogram.h"
#include "foundation/vbformat.h"

using namespace modGeneral;
using namespace calfixture;

class tst_CalList : public QObject {
    Q_OBJECT
private slots:
    void init();
    void cleanup();

    void filtersAndOrder_data();
    void filtersAndOrder();
    void rowTexts();
    void readsRowsAsShown();
    void laterPagesAndEqualStarts();
    void anotherProgramWritesWhileTheListIsShown_data();
    void anotherProgramWritesWhileTheListIsShown();
    void reloadKeepsTheFilter();
    void clickOnAnEmptyList();
    void rowClickOpensTheAppointment();
    void clickBelowTheRows();
    void layoutByShares();

private:
    TestEnv* env = nullptr;
    frmMain* main = nullptr;
    frmCalList* openList() {
        calframe::OpenNow(calframe::Kind::List);
        settle();
        return openWindow<frmCalList>();
    }
    QStringList keys(frmCalList* l) {
        QStringList out;
        l->model()->fetchAll();
        for (int r = 0; r < l->model()->rowCount(); ++r)
            out << l->model()->index(r, 0).data(CalListModel::KeyRole).toString();
        return out;
    }
};

void tst_CalList::init() {
    env = new TestEnv;
    env->now = QDateTime(QDate(2026, 3, 9), QTime(10, 30));
    main = new frmMain;
    main->resize(1300, 900);
    main->show();
    addAppt(1, "Past", QDate(2026, 3, 1), QTime(9, 0));
    addAppt(2, "Today", QDate(2026, 3, 9), QTime(9, 0));
    addAppt(3, "Soon", QDate(2026, 3, 10), QTime(9, 0));
    addAppt(4, "Far", QDate(2026, 6, 1), QTime(9, 0));
    addAppt(5, "Older", QDate(2025, 12, 24), QTime(9, 0));
    addAppt(6, "", QDate(2026, 4, 1), QTime(9, 0));  // no subject: not listed
}

void tst_CalList::cleanup() {
    closeAll();
    delete main;
    main = nullptr;
    delete env;
    env = nullptr;
    g_blnAltColors = false;
}

void tst_CalList::filtersAndOrder_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<QStringList>("keys");
    QTest::newRow("upcoming") << "Upcoming Appointments" << QStringList{"ID4", "ID3"};
    QTest::newRow("past") << "Past Appointments" << QStringList{"ID1", "ID5"};
    QTest::newRow("all") << "All Appointments" << QStringList{"ID4", "ID3", "ID2", "ID1", "ID5"};
}

void tst_CalList::filtersAndOrder() {
    QFETCH(QString, filter);
    QFETCH(QStringList, keys);
    frmCalList* l = openList();
    QVERIFY(l);
    QCOMPARE(l->windowTitle(), QString("Appointment List"));
    QCOMPARE(g_strActiveForm, QString("CList"));
    QCOMPARE(l->tbsMain->currentIndex(), 3);
    QCOMPARE(l->cboFiltOpt->count(), 3);
    QCOMPARE(l->filter(), QString("Upcoming Appointments"));
    QCOMPARE(main->statusText(), QString("Ready..."));
    l->cboFiltOpt->setCurrentIndex(l->cboFiltOpt->findText(filter));
    QCOMPARE(l->filter(), filter);
    QCOMPARE(this->keys(l), keys);
}

void tst_CalList::rowTexts() {
    addContact(7, "Smith, Ann");
    addProject(4, "Roof");
    addAppt(10, "Linked", QDate(2026, 5, 2), QTime(9, 0), QVariant(), 7, 4, QString(), QDate(2026, 5, 3));
    addContact(99, "Gone, Gary");
    addProject(98, "Torn down");
    addAppt(11, "Gone", QDate(2026, 5, 1), QTime(9, 0), QVariant(), 99, 98);
    // Its contact and project deleted since, by another program.
    otherProgram(env->dbPath(), "DELETE FROM Contacts WHERE ContID = 99; DELETE FROM Projects WHERE ProjID = 98");
    exec("UPDATE Appts SET Private = True WHERE RefNum = 11");
    frmCalList* l = openList();
    auto cell = [l](int r, int c) { return l->model()->index(r, c).data().toString(); };
    QCOMPARE(cell(1, 0), QString("Linked"));
    QCOMPARE(cell(1, 1), QString("Sat 02 May 2026"));
    QCOMPARE(cell(1, 2), QString("Sun 03 May 2026"));
    QCOMPARE(cell(1, 3), QString("Smith, Ann"));
    QCOMPARE(cell(1, 4), QString("Roof"));
    QCOMPARE(cell(2, 0), QString("Gone"));
    QCOMPARE(cell(2, 3), QString());
    QCOMPARE(cell(2, 4), QString());
    QCOMPARE(l->lblHdr[0]->text(), QString(" Event"));
    QCOMPARE(l->lblHdr[4]->text(), QString(" Project"));
    QVERIFY(l->lvResult->isHeaderHidden());
}

void tst_CalList::readsRowsAsShown() {
    g_dbLocal.beginTrans();
    for (int i = 0; i < 450; ++i) addAppt(100 + i, "Row", QDate(2027, 1, 1).addDays(i), QTime(9, 0));
    g_dbLocal.commitTrans();
    frmCalList* l = openList();
    // Pages are read as the list needs them, not all at once.
    QVERIFY(l->model()->rowCount() >= CalListModel::kPage);
    QVERIFY(l->model()->rowCount() < 452);
    QVERIFY(l->model()->canFetchMore({}));
    QCOMPARE(keys(l).size(), 452);
    QVERIFY(!l->model()->canFetchMore({}));
}

// Rows past the first page read their own columns; equal starts come latest written
// first, as the start index holds them; a row without a subject is not listed.
void tst_CalList::laterPagesAndEqualStarts() {
    exec("DELETE FROM Appts");
    g_dbLocal.beginTrans();
    for (int i = 0; i < 450; ++i) addAppt(100 + i, "Row " + QString::number(i), QDate(2027, 1, 1).addDays(i / 3), QTime(9, 0));
    addAppt(900, "", QDate(2027, 6, 1), QTime(9, 0));
    addAppt(901, QString(), QDate(2027, 6, 1), QTime(9, 0));
    g_dbLocal.commitTrans();
    exec("UPDATE Appts SET Subject = NULL WHERE RefNum = 901");
    frmCalList* l = openList();
    const QStringList k = keys(l);
    QCOMPARE(k.size(), 450);
    // Latest start first; of three on one day the last written first.
    QCOMPARE(k.mid(0, 4), (QStringList{"ID549", "ID548", "ID547", "ID546"}));
    QCOMPARE(k.last(), QString("ID100"));
    auto cell = [l](int r, int c) { return l->model()->index(r, c).data().toString(); };
    QCOMPARE(cell(0, 0), QString("Row 449"));
    QCOMPARE(cell(201, 0), QString("Row 248"));
    QCOMPARE(cell(201, 1), vb::Format(QDate(2027, 1, 1).addDays(248 / 3), "ddd dd mmm yyyy"));
    QCOMPARE(cell(449, 0), QString("Row 0"));
    QCOMPARE(cell(449, 1), QString("Fri 01 Jan 2027"));
}

// A list longer than a page holds nothing of the file between its pages: another program
// that waits for no lock writes while the rest is not read yet (and between the pages read
// then), and the list still reaches every appointment once, in its order (those without a
// start last, the last written first), its changes as the pages read after them find them.
void tst_CalList::anotherProgramWritesWhileTheListIsShown_data() {
    QTest::addColumn<QString>("filter");
    QTest::addColumn<bool>("changesAppts");
    for (const char* f : {"All Appointments", "Past Appointments"}) {
        QTest::addRow("%s, writes elsewhere", f) << f << false;
        QTest::addRow("%s, changes appointments", f) << f << true;
    }
}

void tst_CalList::anotherProgramWritesWhileTheListIsShown() {
    QFETCH(QString, filter);
    QFETCH(bool, changesAppts);
    exec("DELETE FROM Appts");
    const bool all = filter == "All Appointments";
    struct Row {
        qlonglong key;
        QDate from;
    };
    QVector<Row> listed;
    g_dbLocal.beginTrans();
    for (int i = 0; i < 700; ++i) {
        const QDate from = QDate(2025, 1, 1).addDays((i * 7) % 300);  // all past, many on one day
        addAppt(100 + i, "Row " + QString::number(i), from, QTime(9, 0));
        listed.push_back({100 + i, from});
    }
    g_dbLocal.commitTrans();
    if (all) {
        // Without a start (another program's rows): listed after every dated one.
        otherProgram(env->dbPath(), "UPDATE Appts SET DateFrom = NULL WHERE RefNum % 50 = 0");
        for (Row& r : listed)
            if (r.key % 50 == 0) r.from = QDate();
    }
    frmCalList* l = openList();
    l->cboFiltOpt->setCurrentIndex(l->cboFiltOpt->findText(filter));
    QCOMPARE(l->filter(), filter);
    QVERIFY(l->model()->canFetchMore({}));
    const int shown = l->model()->rowCount();
    QVERIFY(shown < int(listed.size()));
    QString change = "INSERT INTO Security (UserName, [Password]) VALUES ('other', 'x')";
    auto order = [](const Row& a, const Row& b) {
        if (a.from.isNull() != b.from.isNull()) return b.from.isNull();
        if (a.from != b.from) return a.from > b.from;
        return a.key > b.key;
    };
    std::sort(listed.begin(), listed.end(), order);
    QStringList want;
    if (changesAppts) {
        // Beyond the rows read: one deleted, one added among them, one moved before them;
        // one read moved beyond them stays where it was read.
        const Row gone = listed[shown + 50];
        const Row moved = listed[shown + 60];
        change = QString("DELETE FROM Appts WHERE RefNum = %1; "
                         "INSERT INTO Appts (RefNum, Subject, DateFrom, DateTo) VALUES (5000, 'New', '%2', '%2'); "
                         "UPDATE Appts SET DateFrom = '2026-01-01 00:00:00' WHERE RefNum = %3; "
                         "UPDATE Appts SET DateFrom = '2024-01-01 00:00:00' WHERE RefNum = %4")
                     .arg(gone.key)
                     .arg(dao::toStoredDate(listed[shown + 70].from))
                     .arg(moved.key)
                     .arg(listed[10].key);
        for (int r = 0; r < shown; ++r) want << "ID" + QString::number(listed[r].key);
        QVector<Row> rest = listed.mid(shown);
        rest.removeIf([&](const Row& r) { return r.key == gone.key || r.key == moved.key; });
        rest.push_back({5000, listed[shown + 70].from});
        std::sort(rest.begin(), rest.end(), order);
        for (const Row& r : std::as_const(rest)) want << "ID" + QString::number(r.key);
    } else {
        for (const Row& r : std::as_const(listed)) want << "ID" + QString::number(r.key);
    }
    otherProgram(env->dbPath(), change);
    QVERIFY(l->model()->canFetchMore({}));
    l->model()->fetchMore({});
    otherProgram(env->dbPath(), "INSERT INTO Security (UserName, [Password]) VALUES ('other later', 'x')");
    QCOMPARE(keys(l), want);
    // Each page's query reads one range of the start's index in the list's order.
    for (const bool dated : {true, false})
        for (const QVariantList& after : {QVariantList(), QVariantList{QString("2025-02-01 00:00:00"), 300}}) {
            QVariantList params;
            QString sql = calappts::listKeysSql(filter, Date(), dated, after, 200, &params);
            sql = dao::translateSql(sql, params);
            dao::Recordset rs = g_dbLocal.openRecordset("EXPLAIN QUERY PLAN " + sql, params);
            QStringList plan;
            for (; !rs.eof(); rs.moveNext()) plan << rs.text("detail");
            const QString all = plan.join(" / ");
            QVERIFY2(all.contains("USING INDEX Appts_DateFrom") && !all.contains("TEMP B-TREE"), qPrintable(all));
        }
}

void tst_CalList::reloadKeepsTheFilter() {
    g_blnAltColors = true;
    frmCalList* l = openList();
    l->cboFiltOpt->setCurrentIndex(l->cboFiltOpt->findText("Past Appointments"));
    QVERIFY(l->lvResult->alternatingRowColors());
    addAppt(20, "Earlier", QDate(2026, 2, 1), QTime(9, 0));
    l->Refresh();
    QCOMPARE(l->filter(), QString("Past Appointments"));
    QCOMPARE(keys(l), (QStringList{"ID1", "ID20", "ID5"}));
}

void tst_CalList::clickOnAnEmptyList() {
    exec("DELETE FROM Appts");
    frmCalList* l = openList();
    QCOMPARE(l->model()->rowCount(), 0);
    QTest::mouseClick(l->lvResult->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(env->boxTexts(), QStringList{"There is nothing from the list to select"});
    QCOMPARE(env->boxes[0].title, QString("Velkor Contact Manager"));
    QVERIFY(errorLog(*env).isEmpty());
}

void tst_CalList::rowClickOpensTheAppointment() {
    QList<long> opened;
    screens::registerKeyedOpener(screens::kAppt, [&](long key) { opened << key; });
    frmCalList* l = openList();
    const QRect second = l->lvResult->visualRect(l->model()->index(1, 0));
    QTest::mouseClick(l->lvResult->viewport(), Qt::LeftButton, {}, second.center());
    screens::registerKeyedOpener(screens::kAppt, {});
    QCOMPARE(opened, QList<long>{3});  // upcoming, latest first: Far (4), then Soon (3)
    QVERIFY(env->boxes.isEmpty());
}

// Below the rows of a list that has rows there is no message: the selected row opens,
// the first one before any row was selected.
void tst_CalList::clickBelowTheRows() {
    QList<long> opened;
    screens::registerKeyedOpener(screens::kAppt, [&](long key) { opened << key; });
    frmCalList* l = openList();
    QVERIFY(l->model()->rowCount() > 0);
    const QRect last = l->lvResult->visualRect(l->model()->index(l->model()->rowCount() - 1, 0));
    const QPoint below(last.left() + 5, last.bottom() + 20);
    QVERIFY(below.y() < l->lvResult->viewport()->height());
    QVERIFY(!l->lvResult->indexAt(below).isValid());
    QTest::mouseClick(l->lvResult->viewport(), Qt::LeftButton, {}, below);
    const QRect second = l->lvResult->visualRect(l->model()->index(1, 0));
    QTest::mouseClick(l->lvResult->viewport(), Qt::LeftButton, {}, second.center());
    QTest::mouseClick(l->lvResult->viewport(), Qt::LeftButton, {}, below);
    screens::registerKeyedOpener(screens::kAppt, {});
    QCOMPARE(opened, (QList<long>{4, 3, 3}));  // the first row, the clicked one, still that one
    QVERIFY(env->boxes.isEmpty());
}

void tst_CalList::layoutByShares() {
    frmCalList* l = openList();
    const calgeom::ListLayout expect = calgeom::listLayout(l->width() * 15, l->height() * 15);
    QCOMPARE(l->lvResult->geometry(), QRect(twips::px(expect.list.left), twips::px(expect.list.top),
                                            twips::px(expect.list.width), twips::px(expect.list.height)));
    QCOMPARE(l->lblHdr[1]->x(), twips::px(expect.headers[1].left));
    QCOMPARE(l->lvResult->columnWidth(0), twips::px(expect.columns[0]));
    QCOMPARE(l->lvResult->columnWidth(4), twips::px(expect.columns[4]));
}

VK_TEST_MAIN(tst_CalList)
#include "tst_callist.moc"
