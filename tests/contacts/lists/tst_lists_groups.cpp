// The group picker and the new-group dialog.
#include <QLineEdit>
#include "vktest.h"
#include <QListWidget>
#include <QPushButton>
#include <QtTest>

#include "contacts/lists/frmAddGroup.h"
#include "contacts/lists/frmSelectGrp.h"
#include "listsfixtures.h"
#include "testenv.h"

using namespace modGeneral;

// The record window as the dialogs see it.
class FakeRecord : public QWidget, public RecordWindow {
    Q_OBJECT
public:
    // Rises by one on each LoadMainInfo() call, so a test can tell a picker that refreshed the
    // record window from one that closed without doing so.
    int reloads = 0;
    // The record the fake window shows, as a test sets it before opening a dialog.
    static inline long shownKey = 0;
    // The fake is its own widget, so deleting the fake also destroys the window the picker was
    // opened for.
    QWidget* recordWidget() override { return this; }
    long recordKey() const override { return shownKey; }
    void LoadMainInfo() override { ++reloads; }
};

// Each test builds its TestEnv first, then the main window, then the seeded rows, and opens the
// picker last. The locals are destroyed in the reverse order, so the record window goes before the
// main window and the environment.
class TestGroups : public QObject {
    Q_OBJECT
private:
    // Reads the stored text from the table and not from the picker, so a compare shows what was
    // really written.
    QString groupOf(long id) { return fx::value("SELECT [Group] FROM Contacts WHERE ContID = ?", {qlonglong(id)}).toString(); }
    // Finds the row whose whole text matches. It gives nullptr when nothing matches, and the tests
    // use the result at once, so pass only a text that the list holds.
    QListWidgetItem* item(frmSelectGrp* p, const QString& text) {
        const auto hits = p->lstGroup->findItems(text, Qt::MatchExactly);
        return hits.isEmpty() ? nullptr : hits.first();
    }
    // Keeps the rows in display order, ticked or not, so comparing the result checks the sorting
    // as well as the contents.
    QStringList listed(frmSelectGrp* p) {
        QStringList out;
        for (int i = 0; i < p->lstGroup->count(); ++i) out << p->lstGroup->item(i)->text();
        return out;
    }
    // Needs a TestEnv to exist and must run before the picker is opened. The groups go in out of
    // alphabetical order, so a sorted list cannot come from insertion order, and contact 1 starts
    // with Golf and Sales.
    void seed() {
        for (const char* g : {"Sales", "Golf", "Board", "O'Neill's"}) fx::lookup("GRP", g);
        fx::contact(1, "Hale, Nora", "Default", QVariant(), "Golf,Sales");
        FakeRecord::shownKey = 1;
    }

private slots:
    void opensWithTheContactsGroupsTicked() {
        TestEnv env;
        fx::FakeMain main;
        seed();
        FakeRecord rec;
        QPointer<frmSelectGrp> p = frmSelectGrp::Open(&rec);
        QCOMPARE(listed(p), (QStringList{"Board", "Golf", "O'Neill's", "Sales"}));
        QCOMPARE(p->TickedGroups(), (QStringList{"Golf", "Sales"}));
        // Button 1 deletes a group. It starts disabled, and deletingAGroupWithAnApostrophe() shows
        // it enabled once a row is current and clicked.
        QVERIFY(!p->cmdOpts[1]->isEnabled());
        p->close();
    }

    void roundTripKeepsExistingGroupsAndJoinsInListOrder() {
        TestEnv env;
        fx::FakeMain main;
        seed();
        FakeRecord rec;
        QPointer<frmSelectGrp> p = frmSelectGrp::Open(&rec);
        item(p, "Board")->setCheckState(Qt::Checked);
        p->cmdOpts[2]->click();
        // Board was ticked last but is stored first, because the text is joined in list order and
        // not in the order of ticking.
        QCOMPARE(groupOf(1), QString("Board,Golf,Sales"));
        // The picker may outlive the click that closes it, so this runs the event loop until the
        // QPointer clears.
        QTRY_VERIFY(p.isNull());
        QCOMPARE(rec.reloads, 1);
        // Open again and OK without touching anything: the same text.
        p = frmSelectGrp::Open(&rec);
        p->cmdOpts[2]->click();
        QCOMPARE(groupOf(1), QString("Board,Golf,Sales"));
    }

    void untickingRemovesOnlyThatGroup() {
        TestEnv env;
        fx::FakeMain main;
        seed();
        FakeRecord rec;
        frmSelectGrp* p = frmSelectGrp::Open(&rec);
        item(p, "Golf")->setCheckState(Qt::Unchecked);
        p->cmdOpts[2]->click();
        QCOMPARE(groupOf(1), QString("Sales"));
    }

    void aDeletedGroupTheContactCarriesIsKept() {
        TestEnv env;
        fx::FakeMain main;
        seed();
        // Old Club has no GRP row in Lookup, so the picker can know it only from the contact's own
        // text.
        g_dbLocal.execute("UPDATE Contacts SET [Group] = 'Golf,Old Club' WHERE ContID = 1");
        FakeRecord rec;
        frmSelectGrp* p = frmSelectGrp::Open(&rec);
        QCOMPARE(p->TickedGroups(), (QStringList{"Golf", "Old Club"}));
        item(p, "Sales")->setCheckState(Qt::Checked);
        p->cmdOpts[2]->click();
        // The carried group takes its alphabetical place among the listed ones, so Sales, ticked
        // later, still comes after it.
        QCOMPARE(groupOf(1), QString("Golf,Old Club,Sales"));
    }

    void nothingTickedIsRefused() {
        TestEnv env;
        fx::FakeMain main;
        seed();
        FakeRecord rec;
        QPointer<frmSelectGrp> p = frmSelectGrp::Open(&rec);
        // The contact opens with Golf and Sales ticked, so the rows have to be cleared before OK
        // can meet an empty choice.
        for (int i = 0; i < p->lstGroup->count(); ++i) p->lstGroup->item(i)->setCheckState(Qt::Unchecked);
        p->cmdOpts[2]->click();
        QCOMPARE(env.boxTexts(), QStringList{"You must select at least one item from the list."});
        QCOMPARE(groupOf(1), QString("Golf,Sales"));
        QVERIFY(p && p->isVisible());
        p->close();
    }

    void cancelReloadsNothingAndTheCloseBoxReloads() {
        TestEnv env;
        fx::FakeMain main;
        seed();
        FakeRecord rec;
        QPointer<frmSelectGrp> p = frmSelectGrp::Open(&rec);
        // Gives Cancel a change to drop; without it the unchanged text below would prove nothing.
        item(p, "Board")->setCheckState(Qt::Checked);
        p->cmdOpts[3]->click();
        QTRY_VERIFY(p.isNull());
        QCOMPARE(rec.reloads, 0);
        QCOMPARE(groupOf(1), QString("Golf,Sales"));
        p = frmSelectGrp::Open(&rec);
        p->close();
        // The cancelled picker left the count at 0, so this one reload comes from closing the
        // second picker.
        QCOMPARE(rec.reloads, 1);
    }

    void aClosedRecordWindowIsNotReloaded() {
        TestEnv env;
        fx::FakeMain main;
        seed();
        // Made on the heap so that it can be deleted while the picker is open. The picker is used
        // afterwards through a plain pointer, so it has to outlive the record window.
        auto* rec = new FakeRecord;
        frmSelectGrp* p = frmSelectGrp::Open(rec);
        delete rec;
        p->cmdOpts[2]->click();  // no crash, the text is written
        QCOMPARE(groupOf(1), QString("Golf,Sales"));
    }

    void addingAGroupKeepsTheTicks() {
        TestEnv env;
        fx::FakeMain main;
        seed();
        FakeRecord rec;
        frmSelectGrp* p = frmSelectGrp::Open(&rec);
        // This tick exists only in the picker, as OK has not been clicked. It is lost if adding a
        // group refills the list from the stored text alone.
        item(p, "Board")->setCheckState(Qt::Checked);
        p->cmdOpts[0]->click();
        QPointer<frmAddGroup> add = frmAddGroup::instance();
        QVERIFY(add);
        QCOMPARE(add->parentWidget(), p);
        // Empty text is refused.
        add->cmdOpts[0]->click();
        QCOMPARE(env.boxTexts(), QStringList{"You Must Enter An Group Description"});
        QCOMPARE(env.boxes[0].title, QString("Validate : Group Description"));
        QTest::keyClicks(add->Text1, "Zoo Trip");
        add->cmdOpts[0]->click();
        QTRY_VERIFY(add.isNull());
        QCOMPARE(listed(p), (QStringList{"Board", "Golf", "O'Neill's", "Sales", "Zoo Trip"}));
        // Board keeps its unsaved tick, and Zoo Trip arrives in the list unticked.
        QCOMPARE(p->TickedGroups(), (QStringList{"Board", "Golf", "Sales"}));
        QCOMPARE(fx::value("SELECT COUNT(*) FROM Lookup WHERE ItemID = 'GRP' AND Description = 'Zoo Trip'").toInt(), 1);
        QCOMPARE(add.isNull(), true);
    }

    void deletingAGroupWithAnApostrophe() {
        TestEnv env;
        fx::FakeMain main;
        seed();
        // The doubled quotes are SQL escapes; the stored text is O'Neill's.
        g_dbLocal.execute("UPDATE Contacts SET [Group] = 'O''Neill''s' WHERE ContID = 1");
        FakeRecord rec;
        frmSelectGrp* p = frmSelectGrp::Open(&rec);
        QCOMPARE(p->TickedGroups(), QStringList{"O'Neill's"});
        p->lstGroup->setCurrentItem(item(p, "O'Neill's"));
        // Setting the current item from code sends no click signal, so the handler is called
        // directly.
        p->lstGroup_Click();
        QVERIFY(p->cmdOpts[1]->isEnabled());
        // The answer must be queued before the click, because the message box is answered while
        // click() is still running.
        env.answers << vbNo;
        p->cmdOpts[1]->click();
        QCOMPARE(listed(p).size(), 4);
        env.answers << vbYes;
        p->cmdOpts[1]->click();
        QCOMPARE(env.boxes.last().title, QString("Warning : Deleting Group"));
        QCOMPARE(env.boxes.last().prompt, QString("Are you sure you want to Delete \nO'Neill's as one of the Contact Groups?"));
        QCOMPARE(listed(p), (QStringList{"Board", "Golf", "Sales"}));
        QCOMPARE(fx::value("SELECT COUNT(*) FROM Lookup WHERE ItemID = 'GRP'").toInt(), 3);
        // The contact still carries it.
        QCOMPARE(groupOf(1), QString("O'Neill's"));
        p->close();
    }

    void aJoinedTextTooLongIsRefusedAndThePickerStays() {
        TestEnv env;
        fx::FakeMain main;
        seed();
        // With the four seeded groups this makes 16 rows. Ten names have 24 characters and two
        // have 25, which is 290; the seeded names add 23 and the commas 15, so the joined text is
        // 328 characters long.
        for (int i = 0; i < 12; ++i) fx::lookup("GRP", QString("Long group name number %1").arg(i));
        FakeRecord rec;
        QPointer<frmSelectGrp> p = frmSelectGrp::Open(&rec);
        for (int i = 0; i < p->lstGroup->count(); ++i) p->lstGroup->item(i)->setCheckState(Qt::Checked);
        p->cmdOpts[2]->click();
        QCOMPARE(env.boxes.size(), 1);
        QVERIFY(env.boxes[0].prompt.startsWith("An un-known error occurred while updating the record!"));
        QCOMPARE(groupOf(1), QString("Golf,Sales"));
        QVERIFY(p && p->isVisible());
        // The refused write leaves all 16 ticks in place, so the user can untick some and try
        // again.
        QCOMPARE(p->TickedGroups().size(), 16);
        p->close();
    }
};

VK_TEST_MAIN(TestGroups)
#include "tst_lists_groups.moc"
