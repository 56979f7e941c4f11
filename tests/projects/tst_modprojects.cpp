// The projects' data module without windows: a project's columns, new
// projects and their keys, and the related contacts.
#include <QTest>
#include "vktest.h"

#include "projects/modProjects.h"
#include "testenv.h"

using namespace modGeneral;

class TestModProjects : public QObject {
    Q_OBJECT
private slots:
    void addProject_data() {
        QTest::addColumn<long>("asked");
        QTest::addColumn<long>("written");
        QTest::newRow("the key taken at load") << 5L << 5L;
        QTest::newRow("no key read") << 0L << 4L;
        QTest::newRow("taken meanwhile") << 3L << 4L;
    }
    void addProject() {
        QFETCH(long, asked);
        QFETCH(long, written);
        TestEnv env;
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName) VALUES (3, 'Old')");
        QCOMPARE(modProjects::AddProject(g_dbLocal, asked, " Roof "), written);
        const std::optional<modProjects::Project> p = modProjects::Load(g_dbLocal, written);
        QVERIFY(p);
        QCOMPARE(p->name, QString(" Roof "));
        QCOMPARE(p->setting, QString("Default"));
        QVERIFY(p->start.isNull());
        QCOMPARE(modProjects::Load(g_dbLocal, 3)->name, QString("Old"));
        QVERIFY(!modProjects::Load(g_dbLocal, 99));
    }

    void loadReadsEveryColumn() {
        TestEnv env;
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName, Status, PrjType, Budget, Setting, StartDate, EndDate) "
                          "VALUES (7, 'Roof', 'Open', 'Repair', '1200', 'Hidden', ?, ?)",
                          {QDateTime(QDate(2026, 3, 1), QTime(0, 0)), QVariant()});
        const modProjects::Project p = *modProjects::Load(g_dbLocal, 7);
        QCOMPARE(p.key, 7L);
        QCOMPARE(QStringList({p.name, p.status, p.type, p.budget, p.setting}),
                 QStringList({"Roof", "Open", "Repair", "1200", "Hidden"}));
        QCOMPARE(p.start.toDateTime().date(), QDate(2026, 3, 1));
        QVERIFY(p.end.isNull());
    }

    void relatedContactsByName() {
        TestEnv env;
        g_dbLocal.execute("INSERT INTO RelateProject (fkProjID, fkContID, ContShowName) VALUES (1, 20, 'Zed')");
        g_dbLocal.execute("INSERT INTO RelateProject (fkProjID, fkContID, ContShowName) VALUES (1, 10, 'Abe')");
        g_dbLocal.execute("INSERT INTO RelateProject (fkProjID, fkContID, ContShowName) VALUES (2, 30, 'Other')");
        const QVector<modProjects::RelatedContact> r = modProjects::RelatedContacts(g_dbLocal, 1);
        QCOMPARE(r.size(), 2);
        QCOMPARE(r[0].shownName, QString("Abe"));
        QCOMPARE(r[0].contact, 10L);
        QCOMPARE(r[1].contact, 20L);
    }
};

VK_TEST_MAIN(TestModProjects)
#include "tst_modprojects.moc"
