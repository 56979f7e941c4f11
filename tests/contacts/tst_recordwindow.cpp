// The contact record as the shared dialogs see it: through the RecordWindow
// interface, not by method or widget names.
#include <QListWidget>
#include "vktest.h"
#include <QPushButton>
#include <type_traits>

#include "contactfixture.h"
#include "contacts/lists/RecordWindow.h"
#include "contacts/lists/frmAddrDetail.h"
#include "contacts/lists/frmSetJobTitle.h"

using namespace modGeneral;

// Stops the build, with this message, as soon as frmContEntry no longer derives from RecordWindow,
// so the break shows before a test runs.
static_assert(std::is_base_of_v<RecordWindow, frmContEntry>, "the contact record serves the shared dialogs");

// Each test fills its own TestEnv with contact 1, opens the record, lets a dialog change the data
// and checks the record or the tables afterwards.
class TestRecordWindow : public QObject {
    Q_OBJECT
    static QString currentTitle(frmContEntry* f) {
        // With no row selected currentItem() is null; the empty string then fails the comparison
        // instead of crashing the run.
        return f->lstJobTitle->currentItem() ? f->lstJobTitle->currentItem()->text() : QString();
    }

private slots:
    void jobTitleDialogReloadsAndRestoresTheRecord() {
        TestEnv env;
        fx::Screen s;
        fx::addContact(1, "I", "Hale, Nora");
        g_dbLocal.execute("UPDATE Contacts SET JobTitle = 'Chef' WHERE ContID = 1");
        for (const char* t : {"Chef", "Owner"})
            g_dbLocal.execute("INSERT INTO Lookup (ItemID, Description) VALUES ('TITLE', ?)", {QString(t)});
        frmContEntry* f = fx::open(1);
        RecordWindow* rw = f;
        QCOMPARE(rw->recordWidget(), static_cast<QWidget*>(f));
        QCOMPARE(rw->JobTitleText(), QString("Chef"));

        // Cancel puts the record's list back on its job title.
        f->lstJobTitle->setCurrentRow(0);
        // The QPointer turns null when the dialog is destroyed, which is how the checks after each
        // click wait for it to close.
        QPointer<frmSetJobTitle> d = frmSetJobTitle::Open(f);
        d->cmdOpts[1]->click();
        QTRY_VERIFY(d.isNull());
        QCOMPARE(currentTitle(f), QString("Chef"));

        // A title added shows in the record's list at once.
        d = frmSetJobTitle::Open(f);
        d->Text1->setText("Co-Owner");
        d->cmdOpts[0]->click();
        QTRY_VERIFY(d.isNull());
        QVERIFY(!f->lstJobTitle->findItems("Co-Owner", Qt::MatchExactly).isEmpty());
    }

    void deletedAddressBoxTakesANewAddress() {
        TestEnv env;
        fx::Screen s;
        fx::addContact(1, "I", "Hale, Nora");
        g_dbLocal.execute(
            "INSERT INTO CAddress (fkContID, fkLookup, Street, City) VALUES (1, 'Home', '1 High St', 'York')");
        frmContEntry* f = fx::open(1);
        QVERIFY(f->boxText(5).contains("High St"));
        QVERIFY(f->boxLocked(5));
        QPointer<frmAddrDetail> d = frmAddrDetail::Open(f, "Home");
        // Queued before the click, so that the answer is ready when the delete asks for one.
        env.answers << vbYes;
        d->cmdOpts[2]->click();
        QTRY_VERIFY(d.isNull());
        QCOMPARE(fx::count("SELECT RefNum FROM CAddress WHERE fkContID = 1"), 0);
        QVERIFY(!f->boxText(5).contains("High St"));  // reloaded through the interface
        QVERIFY(!f->boxLocked(5));                    // and open for a new address
    }

    void dialogOutlivingItsRecordLeavesItAlone() {
        TestEnv env;
        fx::Screen s;
        fx::addContact(1, "I", "Hale, Nora");
        QPointer<frmContEntry> f = fx::open(1);
        QPointer<frmSetJobTitle> d = frmSetJobTitle::Open(f.data());
        // The record goes while its dialog is still open, so the save that follows must notice
        // this before calling back. f itself turns null here.
        delete f.data();
        d->Text1->setText("Co-Owner");
        d->cmdOpts[0]->click();  // saves; the record to reload is gone
        QTRY_VERIFY(d.isNull());
        // The title belongs to the shared Lookup table, so it must be stored, once, even without a
        // record to show it in.
        QCOMPARE(fx::count("SELECT * FROM Lookup WHERE ItemID = 'TITLE' AND Description = 'Co-Owner'"), 1);
    }
};

VK_TEST_MAIN(TestRecordWindow)
#include "tst_recordwindow.moc"
