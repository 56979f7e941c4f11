// Every operation on the whole database file, from its menu or window, while another
// program is in the middle of a write to the same file: what the other program commits
// is kept, the file stays whole, and both programs go on working on it.
#include <QtTest>
#include "vktest.h"

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QTreeWidget>

#include "contacts/lists/frmNames.h"
#include "contacts/lists/modListExport.h"
#include "foundation/dbmaint.h"
#include "foundation/locks.h"
#include "foundation/modGeneral.h"
#include "imports/fredfixture.h"
#include "imports/frmImportContacts.h"
#include "imports/frmNameAdd.h"
#include "imports/patientsources.h"
#include "screens/screens.h"
#include "shell/frmBackRest.h"
#include "shell/frmBackupPathSelect.h"
#include "shell/frmMain.h"
#include "testenv.h"
#include "writeholder.h"

using namespace modGeneral;

namespace {

// Reads the first column of the first row, so it suits a query that yields a single number. It
// goes through g_dbLocal, which must be open, and therefore tells what this program sees of the
// file, not what the other program sees.
int count(const QString& sql, const QVariantList& params = {}) {
    dao::Recordset rs = g_dbLocal.openRecordset(sql, params);
    return int(rs.toLong(rs.fieldNames().first()));
}
int users(const QString& name) { return count("SELECT COUNT(*) AS N FROM Security WHERE UserName = ?", {name}); }

// An AWD database as its reader gives it: one patient.
class OnePatientAwd : public patients::AwdReader {
public:
    // The list and the lookup by number give the same row, and a number other than 31 finds
    // nothing. An import that asks for the wrong patient thus ends with no contact.
    QList<patients::SourceRow> listPatients() override { return {row()}; }
    QList<patients::SourceRow> patient(long number) override {
        return number == 31 ? QList<patients::SourceRow>{row()} : QList<patients::SourceRow>{};
    }
    QList<patients::SourceRow> phones(long) override { return {}; }

private:
    // The 31 has to agree with the number madeIt looks up as ExternalID for the AWD import.
    static patients::SourceRow row() {
        patients::SourceRow r;
        r.insert("patientid", 31);
        r.insert("surname", "Wattle");
        r.insert("givennames", "Wes");
        r.insert("uppertitle", "MR");
        r.insert("street", "31 Wattle St");
        r.insert("suburb", "Perth");
        r.insert("state", "WA");
        r.insert("postcode", "6000");
        return r;
    }
};

}  // namespace

// Each row runs one operation against one behaviour of the other program. prepare brings the
// operation to its last step, the other program then takes its lock, the step runs, and madeIt
// reads the result. The lock has to come after prepare, which itself writes to the database for
// some operations.
class tst_WholeFileOps : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<frmMain> main;
    std::unique_ptr<QTemporaryDir> files;

    // Clears the flag on every source before setting one, so no earlier source stays active beside
    // the wanted one. A kind with no row in the table leaves none active.
    void setActiveSource(const QString& kind, const QString& path) {
        g_dbLocal.execute("UPDATE ExternalDatabase SET ExternalDatabaseActive = False");
        g_dbLocal.execute("UPDATE ExternalDatabase SET ExternalDatabaseActive = True, ExternalDatabasePath = ? "
                          "WHERE ExternalDatabase = ?",
                          {path, kind});
    }
    // A backup of this program's database holding one user of its own.
    QString backupFile() {
        // Closed again before the path is returned, so this connection does not hold the file when
        // the restore reads it. The user put in here is how madeIt tells the restored data from
        // the old.
        const QString path = files->path() + "/saved.mdb";
        TestEnv::makeDatabase(path, TestEnv::Db::Current);
        dao::Database b = dao::Database::open(path);
        b.execute("INSERT INTO Security (UserName, [Password]) VALUES ('from the backup', 'x')");
        b.close();
        return path;
    }
    QString cardFolder() {
        const QString dir = files->path() + "/contacts";
        QDir().mkpath(dir + "/phone-export-21");
        QFile::copy(QString(VK_SOURCE_DIR) + "/tests/imports/cards/phone-export-21.vcf",
                    dir + "/phone-export-21/phone-export-21.vcf");
        return dir;
    }
    // An Access file and the helper that reads it, as the LOTS tests have them.
    void lotsSource() {
        // The file's content is only filler: the helper script never opens it. It answers by its
        // second argument, giving the titles table for Title and the one person for anything else.
        // Person 41 has TitleID 1, which the titles table gives as Mr.
        const QString mdb = files->path() + "/lots.mdb";
        QFile f(mdb);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, 'x'));
        f.close();
        const QString helper = files->path() + "/helper.sh";
        QFile h(helper);
        QVERIFY(h.open(QIODevice::WriteOnly));
        h.write("#!/bin/sh\n"
                "if [ \"$2\" = Title ]; then printf 'TitleID\\tTitle\\n1\\tMr\\n'; exit 0; fi\n"
                "printf 'PersonID\\tTitleID\\tFirstName\\tLastName\\tAddress\\tSuburb\\tPostcode\\tPhoneNumber\\n'\n"
                "printf '41\\t1\\tLee\\tLarch\\t41 Larch St\\tPerth\\t6000\\t08 4141\\n'\n");
        h.close();
        // The script has to be executable to be started as a program.
        h.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        patients::setAccessHelper(helper, 20000);
        setActiveSource("LOTS", mdb);
    }

    // Gets the user's operation ready up to its last step; returns that step.
    std::function<void()> prepare(const QString& op) {
        if (op == "compaction") return [this] { main->mnuFileCompDB->trigger(); };
        if (op == "backup") {
            return [this] {
                const QString folder = files->path() + "/usb";
                QDir().mkpath(folder);
                // Queued before the menu is triggered, because the dialog is modal and trigger
                // does not return until it closes. The timer fires inside the dialog's own event
                // loop, where the dialog is the active modal widget, and sets the path and presses
                // OK there.
                QTimer::singleShot(0, [folder]() {
                    auto* dlg = qobject_cast<frmBackupPathSelect*>(QApplication::activeModalWidget());
                    QVERIFY(dlg);
                    dlg->setPath(folder);
                    dlg->OKButton->click();
                });
                main->mnuFileBackupDB->trigger();
            };
        }
        if (op == "restore") {
            // The answers are queued now because the boxes that use them come up inside the last
            // step, when the test has no chance to step in.
            env->fileAnswers << backupFile();
            env->answers << vbYes;
            return [this] { main->mnuFileRestoreDB->trigger(); };
        }
        if (op == "CSV export") {
            auto* w = new frmNames;
            w->setAttribute(Qt::WA_DeleteOnClose);
            w->Form_Load();
            env->fileAnswers << files->path() + "/contacts.csv";
            return [w] { w->lblSaveAs_Click(); };
        }
        if (op == "vCard import") {
            env->fileAnswers << cardFolder();
            main->mnuImportContacts->trigger();
            frmImportContacts* w = frmImportContacts::instance();
            // An empty function tells the test that the operation could not be got ready, and the
            // test fails on it before any lock is taken.
            if (!w) return {};
            w->Option1[1]->click();
            w->TreeView1->topLevelItem(0)->setCheckState(0, Qt::Checked);
            env->answers << vbYes;
            return [w] { QTest::mouseClick(w->Command1, Qt::LeftButton); };
        }
        // The patient imports: the list read from the source, its first row ticked.
        if (op == "LOTS import") lotsSource();
        if (op == "FRED import") {
            const QString path = files->path() + "/Patient.dbf";
            writeFred(path, {{51, "Fig", "Flo", "Ms", "51 Fig St", "Hobart", "7000", nullptr, nullptr, "A"}});
            setActiveSource("FRED", path);
        }
        if (op == "AWD import") {
            // The opener ignores the path it is given, so the awd.fdb named below need not exist.
            patients::setAwdOpener([](const QString&) { return std::make_unique<OnePatientAwd>(); });
            setActiveSource("AWD", files->path() + "/awd.fdb");
        }
        env->answers << vbYes;  // "may take a long time"
        main->tbrImport->trigger();
        frmNameAdd* w = frmNameAdd::instance();
        if (!w || w->lvResult2->rowCount() == 0) return {};
        w->lvResult2->row(0)->setCheckState(0, Qt::Checked);
        env->answers << vbYes << vbNo;  // import; no more
        return [w] { w->Toolbar1_ButtonClick("btn_Import"); };
    }

    // Whether the operation did its work, read from what it made.
    bool madeIt(const QString& op) {
        // Compares the whole text of a box, so the spelling here must match the program's letter
        // for letter.
        if (op == "compaction") return env->boxTexts().contains("The database was sucessfully compacted");
        if (op == "backup") {
            // The copy is opened only once the program has said it finished. After that the copy
            // must also pass its own integrity check, since a copy taken in the middle of a write
            // could be torn.
            if (!env->boxTexts().contains("Backup completed")) return false;
            dao::Database copy = dao::Database::open(files->path() + "/usb/velkor.mdb");
            const bool ok = copy.integrityOk();
            copy.close();
            return ok;
        }
        if (op == "restore") return users("from the backup") == 1;
        if (op == "CSV export") {
            QFile f(files->path() + "/contacts.csv");
            // The name from init holds a comma, so finding it within quotes shows that the contact
            // was written and also quoted as one field.
            return f.open(QIODevice::ReadOnly) && f.readAll().contains("\"Ash, Al\"");
        }
        // init adds its contact as number 10, so a higher number is taken as one the import made.
        if (op == "vCard import") return count("SELECT COUNT(*) AS N FROM Contacts WHERE ContID > 10") > 0;
        // Each source has a patient number of its own: 41 from the helper script, 51 from the FRED
        // file, 31 from the AWD reader. Exactly one contact must carry it, so a patient imported
        // twice fails too.
        const int number = op == "LOTS import" ? 41 : op == "FRED import" ? 51 : 31;
        return count("SELECT COUNT(*) AS N FROM Contacts WHERE ExternalID = ?", {number}) == 1;
    }

private slots:
    void init() {
        env = std::make_unique<TestEnv>();
        env->openDatabase();
        files = std::make_unique<QTemporaryDir>();
        // This setting outlives the form and the test; cleanup puts it back to 700.
        frmBackRest::setTickInterval(1);
        main = std::make_unique<frmMain>();
        main->show();
        g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, Setting, ShownName, FullName) "
                          "VALUES (10, 'I', 'Default', 'Ash, Al', 'Al Ash')");
        for (int i = 0; i < 20; ++i)
            g_dbLocal.execute("INSERT INTO Security (UserName, [Password]) VALUES (?, 'x')", {QString("user %1").arg(i)});
    }
    void cleanup() {
        // The order matters: the import windows go first, then the other forms and the main
        // window, then the database they work on is closed, and the environment goes last.
        if (frmNameAdd* w = frmNameAdd::instance()) delete w;
        if (frmImportContacts* w = frmImportContacts::instance()) delete w;
        UnloadAllForms();
        main.reset();
        patients::setAccessHelper(QString());
        patients::setAwdOpener({});
        frmBackRest::setTickInterval(700);
        dao::setBusyTimeout(5000);
        modListExport::ResetLastExportPath();
        g_dbLocal.close();
        g_dbLocal = dao::Database();
        env.reset();
    }

    void anotherWriterKeepsItsWork_data() {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("other");
        // Eight operations by three endings make 24 rows.
        for (const char* op : {"compaction", "backup", "restore", "CSV export", "vCard import", "LOTS import",
                               "FRED import", "AWD import"}) {
            for (const char* other : {"commits during the wait", "commits afterwards", "is killed"})
                QTest::newRow(qPrintable(QString(op) + ", the other " + other)) << QString(op) << QString(other);
        }
    }

    void anotherWriterKeepsItsWork() {
        QFETCH(QString, op);
        QFETCH(QString, other);
        const std::function<void()> lastStep = prepare(op);
        QVERIFY2(lastStep, "the operation could not be got ready");
        // Boxes shown while getting ready are dropped, so that madeIt and the last-box check see
        // only what the last step brought up.
        env->boxes.clear();

        // Another program: it committed a user before, keeps a connection idle, and has
        // begun another write.
        OtherConnection idle(env->dbPath());
        // This write has to come before the holder starts its own, which would keep it out. The
        // connection then stays open through the whole operation.
        QVERIFY(idle.write("committed before"));
        std::unique_ptr<WriteHolder> holder;
        std::unique_ptr<KilledWriter> killed;
        if (other == "is killed") {
            killed = std::make_unique<KilledWriter>(env->dbPath(), 3000);
            QVERIFY(killed->held());
            killed->killAfter(300);
        } else {
            holder = std::make_unique<WriteHolder>(env->dbPath(), "held");
            QVERIFY(holder->held());
            if (other == "commits during the wait") holder->endAfter(WriteHolder::End::Commit, 300);
        }
        // Here the holder commits only after the last step has returned, so waiting cannot help
        // and the operation meets the lock for its full timeout; 500 keeps that short. In the
        // other cases the lock ends after 300, well inside the 20000 allowed.
        const bool waitsOut = other == "commits afterwards";
        dao::setBusyTimeout(waitsOut ? 500 : 20000);
        {
            // One user action, as the menu's or the button's click is.
            dao::ActionScope action;
            lastStep();
        }
        dao::setBusyTimeout(5000);
        // The writer must be gone before anything is checked, or its lock could still be in the
        // way.
        if (killed) killed->join();
        if (holder && !waitsOut) QVERIFY(holder->endedOk());
        if (holder && waitsOut) QVERIFY(holder->end(WriteHolder::End::Commit));
        // The checks below read through g_dbLocal, so it is opened again if the operation left it
        // closed.
        if (!g_dbLocal.isOpen()) env->openDatabase();

        // The operation did its work, or said why not.
        const bool made = madeIt(op);
        const QString lastBox = env->boxes.isEmpty() ? QString() : env->boxes.last().prompt;
        QVERIFY2(made || lastBox == dbfiles::inUseText() || lastBox.contains("error", Qt::CaseInsensitive),
                 qPrintable(op + " neither worked nor said why: " + env->boxTexts().join(" | ")));
        // When the other program ends in time an error message is not enough: the operation must
        // have worked.
        if (!waitsOut) QVERIFY2(made, qPrintable(env->boxTexts().join(" | ")));
        // These two must show the in-use box exactly when the lock outlasts the wait. The other
        // operations are not held to that, and may either work or say why not.
        if (op == "compaction" || op == "restore")
            QCOMPARE(env->boxTexts().contains(dbfiles::inUseText()), waitsOut);
        // What the other program committed is kept, unless a restore replaced everything.
        const bool restored = op == "restore" && made;
        QCOMPARE(users("committed before"), restored ? 0 : 1);
        // The held user counts only where a holder committed it and no restore replaced it. For a
        // restore that gave up, restored is false and both users must be there, 1 and 1; for one
        // that worked, both are 0.
        QCOMPARE(users("held"), holder && !restored ? 1 : 0);
        QCOMPARE(count("SELECT COUNT(*) AS N FROM Security WHERE UserName LIKE 'killed *'"), 0);
        QVERIFY(g_dbLocal.integrityOk());
        // Both programs go on working on the one file and see each other's writes.
        QVERIFY(idle.write("idle after"));
        if (holder) QVERIFY(holder->writeAgain("holder after"));
        g_dbLocal.execute("INSERT INTO Security (UserName, [Password]) VALUES ('ours after', 'x')");
        QCOMPARE(users("idle after"), 1);
        QCOMPARE(users("holder after"), holder ? 1 : 0);
        // The same check the other way round: the old connection must see what this program has
        // just written.
        QCOMPARE(idle.count("ours after"), 1);
        QVERIFY(g_dbLocal.integrityOk());
    }
};

VK_TEST_MAIN(tst_WholeFileOps)
#include "tst_wholefileops.moc"
