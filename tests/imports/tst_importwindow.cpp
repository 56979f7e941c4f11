// The Import Contacts window, for real: opened from the main window's File menu,
// listing a simulated messenger's groups and a folder of vCard files, ticking,
// importing, counting and telling.
#include <QDir>
#include "vktest.h"
#include <QFile>
#include <QTest>

#include "errorlog.h"
#include "foundation/modGeneral.h"
#include "imports/frmImportContacts.h"
#include "imports/officecontacts.h"
#include "integrations/skypeclient.h"
#include "skypesim.h"
#include "shell/frmMain.h"
#include "screens/screens.h"
#include "testenv.h"

using namespace modGeneral;
using skype::SimulatedSkype;

namespace {
skype::SkypeUser user(const QString& handle, const QString& full, const QString& display = QString()) {
    skype::SkypeUser u;
    u.handle = handle;
    u.fullName = full;
    u.displayName = display;
    return u;
}

QStringList column(const QString& sql) {
    QStringList out;
    dao::Recordset rs = g_dbLocal.openRecordset(sql);
    for (; !rs.eof(); rs.moveNext()) out << rs.text(rs.fieldNames().first());
    return out;
}

QStringList nodeTexts(QTreeWidget* t) {
    QStringList out;
    if (t->topLevelItemCount() == 0) return out;
    QTreeWidgetItem* root = t->topLevelItem(0);
    out << root->text(0);
    for (int i = 0; i < root->childCount(); ++i) out << root->child(i)->text(0);
    return out;
}

const QString kNothingTicked =
    "No contacts were selected for importing. Tick the box next to the contacts to be imported.";
}  // namespace

class TestImportWindow : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<frmMain> main;
    std::shared_ptr<SimulatedSkype> sim;
    int homeReloads = 0;

    frmImportContacts* openFromMenu() {
        main->mnuImportContacts->trigger();
        frmImportContacts* w = frmImportContacts::instance();
        if (w) QTest::qWaitForWindowExposed(w);
        return w;
    }
    QTreeWidgetItem* root(frmImportContacts* w) { return w->TreeView1->topLevelItem(0); }
    QString cardFolder() {
        const QString dir = env->dir() + "/contacts";
        QDir().mkpath(dir);
        for (const char* f : {"phone-export-21.vcf", "address-book-30.vcf", "cloud-40.vcf"})
            QFile::copy(QString(VK_SOURCE_DIR) + "/tests/imports/cards/" + f, dir + "/" + f);
        return dir;
    }

private slots:
    void init() {
        env = std::make_unique<TestEnv>();
        env->openDatabase();
        main = std::make_unique<frmMain>();
        main->show();
        sim = std::make_shared<SimulatedSkype>();
        sim->running = true;
        sim->groups[2] = {user("+61400111222", "Ann Lee"), user("bob.k", "Bob King", "Bobby"), user("", "")};
        sim->groups[5] = {user("carol", "Carol Day")};
        SimulatedSkype::install(sim);
        skype::setPauseHandler([](double) {});
        homeReloads = 0;
        screens::setHomeContactsReload([this] { ++homeReloads; });
        g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, Setting, ShownName) VALUES (10, 'I', 'Default', 'Old')");
    }
    void cleanup() {
        if (frmImportContacts* w = frmImportContacts::instance()) delete w;
        main.reset();
        SimulatedSkype::uninstall();
        skype::setPauseHandler({});
        officecontacts::setStoreFactory({});
        g_dbLocal.close();
        env.reset();
    }

    void opensFromTheFileMenuEmpty() {
        QVERIFY(main->mnuImportContacts->isEnabled());
        frmImportContacts* w = openFromMenu();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(), QString("Import Contacts"));
        QCOMPARE(w->size(), QSize(608, 321));
        QCOMPARE(w->Combo1->currentText(), QString("{no import source selected}"));
        QVERIFY(!w->Option1[0]->isChecked() && !w->Option1[1]->isChecked());
        QCOMPARE(w->TreeView1->topLevelItemCount(), 0);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->Command1));
        // Import Now with no source asks, and then does nothing.
        env->answers << vbYes;
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(env->boxTexts(), QStringList({"Do you wish to import selected contacts into Velkor Contact Manager now ?"}));
        QCOMPARE(env->boxes[0].title, QString("Import skype contacts"));
        // Closed and reopened: starts anew.
        w->Option1[0]->click();
        QTest::mouseClick(w->Command2, Qt::LeftButton);
        QTRY_VERIFY(!frmImportContacts::instance());
        w = openFromMenu();
        QCOMPARE(w->TreeView1->topLevelItemCount(), 0);
        QVERIFY(!w->Option1[0]->isChecked());
    }

    void messengerGroupListed() {
        frmImportContacts* w = openFromMenu();
        w->Option1[0]->click();
        QCOMPARE(w->Combo1->count(), 11);
        QCOMPARE(w->Combo1->currentIndex(), 1);
        QCOMPARE(w->Combo1->currentData().toInt(), 2);
        QCOMPARE(w->Combo1->itemText(8), QString("Contacts I Have Authorized"));
        QCOMPARE(nodeTexts(w->TreeView1),
                 QStringList({"All Authorized Contacts", "Ann Lee", "Bobby", "Unknown Contact"}));
        QCOMPARE(root(w)->child(1)->data(0, Qt::UserRole).toString(), QString("SkypeUser2"));
        // Another group lists anew.
        w->Combo1->setCurrentIndex(4);
        emit w->Combo1->activated(4);
        QCOMPARE(nodeTexts(w->TreeView1), QStringList({"Currently Online Contacts", "Carol Day"}));
    }

    void tickingTheRootTicksTheGroup() {
        frmImportContacts* w = openFromMenu();
        w->Option1[0]->click();
        root(w)->child(0)->setCheckState(0, Qt::Checked);
        QCOMPARE(root(w)->checkState(0), Qt::Unchecked);  // a child alone never changes the root
        root(w)->setCheckState(0, Qt::Checked);
        for (int i = 0; i < 3; ++i) QCOMPARE(root(w)->child(i)->checkState(0), Qt::Checked);
        root(w)->setCheckState(0, Qt::Unchecked);
        for (int i = 0; i < 3; ++i) QCOMPARE(root(w)->child(i)->checkState(0), Qt::Unchecked);
        // Once the list's text is typed over, the root ticks alone.
        w->Combo1->setEditText("typed");
        root(w)->setCheckState(0, Qt::Checked);
        QCOMPARE(root(w)->child(0)->checkState(0), Qt::Unchecked);
    }

    void threeUsersImported() {
        frmImportContacts* w = openFromMenu();
        w->Option1[0]->click();
        root(w)->setCheckState(0, Qt::Checked);
        env->answers << vbYes;
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(column("SELECT ContID FROM Contacts WHERE ContID > 10 ORDER BY ContID"), QStringList({"11", "12", "13"}));
        QCOMPARE(column("SELECT ShownName FROM Contacts WHERE ContID > 10 ORDER BY ContID"),
                 QStringList({"Lee, Ann", "King, Bob", ","}));
        QCOMPARE(main->Label2->text(), QString("Contacts Imported From Skype:  3"));
        QCOMPARE(env->boxTexts().last(), QString("Process Completed.  3 Skype contacts imported."));
        QCOMPARE(env->boxes.last().title, QString("Imported Contacts"));
        QCOMPARE(homeReloads, 1);
        QCOMPARE(g_lngContactID, 13L);
        // The ticks stay; a second run counts only its own contacts.
        root(w)->setCheckState(0, Qt::Unchecked);
        root(w)->child(0)->setCheckState(0, Qt::Checked);
        env->answers << vbYes;
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(env->boxTexts().last(), QString("Process Completed.  1 Skype contacts imported."));
    }

    void nothingTickedSaysSo() {
        frmImportContacts* w = openFromMenu();
        w->Option1[0]->click();
        root(w)->setCheckState(0, Qt::Checked);  // the root alone is never imported
        for (int i = 0; i < 3; ++i) root(w)->child(i)->setCheckState(0, Qt::Unchecked);
        env->answers << vbYes;
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(env->boxTexts().last(), kNothingTicked);
        QCOMPARE(column("SELECT COUNT(*) FROM Contacts"), QStringList({"1"}));
        QCOMPARE(homeReloads, 0);
    }

    void failedWriteIsNotCountedAndStaysTicked() {
        g_dbLocal.executeNative("CREATE TRIGGER refuse BEFORE INSERT ON Contacts WHEN NEW.LName = 'King' "
                                "BEGIN SELECT RAISE(ABORT, 'refused'); END");
        frmImportContacts* w = openFromMenu();
        w->Option1[0]->click();
        root(w)->setCheckState(0, Qt::Checked);
        env->answers << vbYes;
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(column("SELECT ShownName FROM Contacts WHERE ContID > 10 ORDER BY ContID"), QStringList({"Lee, Ann", ","}));
        QCOMPARE(column("SELECT ContID FROM Contacts WHERE ContID > 10 ORDER BY ContID"), QStringList({"11", "12"}));
        QCOMPARE(main->Label2->text(), QString("Contacts Imported From Skype:  2"));
        QVERIFY(env->boxTexts().contains(
            "An un-known error occurred while Posting the information!\nSorry for the inconvenience"));
        QCOMPARE(env->boxTexts().last(), QString("Process Completed.  2 Skype contacts imported."));
        QCOMPARE(root(w)->child(1)->checkState(0), Qt::Checked);
        QVERIFY(errorLog(*env).contains("frmImportContacts.PostEntry"));
    }

    void failedRunKeepsWhatWasWritten() {
        frmImportContacts* w = openFromMenu();
        w->Option1[0]->click();
        root(w)->setCheckState(0, Qt::Checked);
        sim->groups[2] = {user("+61400111222", "Ann Lee")};  // the other users are gone meanwhile
        env->answers << vbYes;
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(env->boxTexts().last(), QString("An error occurred!\nSubscript out of range"));
        QVERIFY(!g_dbLocal.inTransaction());
        QCOMPARE(column("SELECT ShownName FROM Contacts WHERE ContID > 10"), QStringList({"Lee, Ann"}));
        QVERIFY(errorLog(*env).contains("frmImportContacts.import_SkypeContacts"));
        QCOMPARE(homeReloads, 0);
    }

    void messengerNotRunning() {
        SimulatedSkype::uninstall();  // the platform's default: no client
        frmImportContacts* w = openFromMenu();
        w->Option1[0]->click();
        QCOMPARE(env->boxTexts().last(), QString("Cannot start Skype. Please try again."));
        QCOMPARE(env->boxes.last().title, QString("Skype Error"));
        QCOMPARE(w->TreeView1->topLevelItemCount(), 0);
    }

    void noFolderChosenMeansNotAvailable() {
        frmImportContacts* w = openFromMenu();
        w->Option1[1]->click();  // the folder dialog is cancelled
        QCOMPARE(env->fileDialogs.size(), 1);
        QCOMPARE(env->fileDialogs[0].kind, FileDialogRequest::Folder);
        QCOMPARE(env->boxTexts(), QStringList({"Outlook not available."}));
        QCOMPARE(w->Combo1->count(), 0);
        env->answers << vbYes;
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(env->boxTexts().last(), QString("Outlook not available."));
    }

    void folderOfCardsListed() {
        env->fileAnswers << cardFolder();
        frmImportContacts* w = openFromMenu();
        w->Option1[1]->click();
        QCOMPARE(w->Combo1->count(), 3);
        QCOMPARE(w->Combo1->itemText(0), QString("address-book-30"));
        QCOMPARE(env->settings.value("Import/ContactsFolder"), env->dir() + "/contacts");
        // The group card keeps its place: items 1, 2 and 4.
        QCOMPARE(nodeTexts(w->TreeView1), QStringList({"address-book-30", "Siobhán O'Brien", " ", "Văn Nguyễn"}));
        QCOMPARE(root(w)->child(2)->data(0, Qt::UserRole).toString(), QString("OutlookUser4"));
        QCOMPARE(root(w)->child(2)->data(0, Qt::UserRole + 1).toString(), QString("4"));
        // A card that cannot be read is left out and reported.
        w->Combo1->setCurrentIndex(1);
        emit w->Combo1->activated(1);
        QCOMPARE(nodeTexts(w->TreeView1), QStringList({"cloud-40", "Björk Zoë", "After Last"}));
        QVERIFY(env->boxTexts().last().startsWith("1 contact card(s) in this folder could not be read"));
        QVERIFY(errorLog(*env).contains("Card 3 of cloud-40.vcf"));
    }

    void folderImported() {
        env->fileAnswers << cardFolder();
        frmImportContacts* w = openFromMenu();
        w->Option1[1]->click();
        root(w)->setCheckState(0, Qt::Checked);
        env->answers << vbYes;
        QTest::mouseClick(w->Command1, Qt::LeftButton);
        QCOMPARE(column("SELECT ShownName FROM Contacts WHERE ContID > 10 ORDER BY ContID"),
                 QStringList({"O'Brien, Siobhán Marie", ",", "Nguyễn, Văn"}));
        QCOMPARE(column("SELECT Prefix FROM Contacts WHERE ContID = 13"), QStringList({"Mr."}));
        QCOMPARE(column("SELECT ItemID FROM Lookup ORDER BY ItemID"), QStringList({"PRE", "SUFF", "TITLE"}));
        QCOMPARE(column("SELECT Description FROM Lookup ORDER BY ItemID"),
                 QStringList({"Prof", "PhD", "head of research"}));
        QCOMPARE(main->Label2->text(), QString("Contacts Imported From Outlook:  3"));
        QCOMPARE(env->boxTexts().last(), QString("Process Completed.  3 Outlook contacts imported."));
        QCOMPARE(homeReloads, 1);
    }

    void screenshot() {
        env->fileAnswers << cardFolder();
        frmImportContacts* w = openFromMenu();
        w->Option1[1]->click();
        root(w)->child(0)->setCheckState(0, Qt::Checked);
        const QImage img = w->grab().toImage();
        QVERIFY(!img.isNull());
        if (qEnvironmentVariableIsSet("VK_SHOTS")) img.save(qEnvironmentVariable("VK_SHOTS") + "/frmImportContacts.png");
    }
};

VK_TEST_MAIN(TestImportWindow)
#include "tst_importwindow.moc"
