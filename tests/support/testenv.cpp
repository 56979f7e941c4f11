/*
 * Stands a private temporary folder in for the program's own and routes what the program asks of
 * its user and surroundings into lists a test can read and script. The constructor installs the
 * handlers before any database is opened, and the destructor takes them off again after closing
 * it. The handlers hold a pointer to the TestEnv and the seams are global, so two of them must not
 * live at once. Databases are built once per kind in a cache folder and copied into place from
 * there.
 */
#include "testenv.h"


#include <QDir>
#include <QFile>
#include <QTest>

#include "foundation/dbcheck.h"
#include "foundation/recordset.h"
#include "foundation/schemaupgrade.h"
#include "foundation/work.h"

// The mask keeps the button set and drops icon and default-button flags: vbYesNo + vbQuestion is 4
// + 32 = 36, and 36 & 7 = 4 gives vbYes.
int firstButton(int style) {
    switch (style & 0x7) {
    case vbOKCancel: return vbOK;
    case vbAbortRetryIgnore: return vbAbort;
    case vbYesNoCancel: return vbYes;
    case vbYesNo: return vbYes;
    case vbRetryCancel: return vbRetry;
    default: return vbOK;
    }
}

TestEnv::TestEnv(Db db) {
    QDir().mkpath(dir() + "/Data");
    QDir().mkpath(dir() + "/Templates");
    QDir().mkpath(dir() + "/Help");
    seams::setAppPath(dir());
    seams::setMsgBoxHandler([this](const MsgBoxRequest& r) {
        boxes << r;
        if (onBox) onBox(r);
        // The queue is looked at after onBox has run, so onBox may still append the answer to the
        // very box it is shown.
        return answers.isEmpty() ? firstButton(r.style) : answers.takeFirst();
    });
    seams::setInputBoxHandler([this](const InputBoxRequest& r) {
        inputs << r;
        return inputAnswers.isEmpty() ? QString() : inputAnswers.takeFirst();
    });
    seams::setFileDialogHandler([this](const FileDialogRequest& r) {
        fileDialogs << r;
        return fileAnswers.isEmpty() ? QString() : fileAnswers.takeFirst();
    });
    // Read at each call, so a test that assigns `now` moves the program's clock at once.
    seams::setClock([this]() { return now; });
    dao::setBreachHandler([this](const QString& what) {
        breaches << what;
        // qFail marks the test as failed from inside the program's call; the text names what was
        // asked.
        if (breachFails) QTest::qFail(qPrintable("Inside a piece of work: " + what), __FILE__, __LINE__);
    });
    seams::SettingsBackend sb;
    sb.get = [this](const QString&, const QString& section, const QString& key, const QString& dflt) {
        // Passwords hashed at the cheapest cost a check accepts unless set: the program's
        // own cost takes many seconds a hash under the sanitizers.
        static const QMap<QString, QString> cheap{{"Velkor Contact Manager/PasswordHashPasses", "1"},
                                                  {"Velkor Contact Manager/PasswordHashMemoryKiB", "8192"}};
        const QString name = section + "/" + key;
        // A value the test stored wins, then the cheap hashing cost, then the caller's default.
        return settings.value(name, cheap.value(name, dflt));
    };
    sb.save = [this](const QString&, const QString& section, const QString& key, const QString& value) {
        settings[section + "/" + key] = value;
    };
    sb.remove = [this](const QString&, const QString& section, const QString& key) { settings.remove(section + "/" + key); };
    seams::setSettingsBackend(sb);
    seams::setShellOpenHandler([this](const QString& p) {
        opened << p;
        return true;
    });
    modGeneral::CreateWorkspace();
    if (db != Db::None) {
        makeDatabase(dbPath(), db);
        openDatabase();
    }
}

TestEnv::~TestEnv() {
    // A start-up check of this folder's database may still be reading it.
    modGeneral::FinishDatabaseCheck(true);
    // An exception leaving a destructor would end the whole test program.
    try {
        modGeneral::g_dbLocal.close();
    } catch (...) {
    }
    modGeneral::g_dbLocal = dao::Database();
    // From here on no handler may point at this object, whose lists are about to go.
    dao::setBreachHandler({});
    seams::setMsgBoxHandler({});
    seams::setInputBoxHandler({});
    seams::setFileDialogHandler({});
    seams::setClock({});
    seams::setSettingsBackend({});
    seams::setShellOpenHandler({});
    // The constructor sets neither the file fault nor the locale; a test may have, and the next
    // one must not inherit them.
    seams::setFileFault({});
    seams::setAppPath(QString());
    seams::setLocale(std::nullopt);
}

namespace {
void buildDatabase(const QString& path, TestEnv::Db kind) {
    dao::Database db = dao::Database::create(path);
    dao::applySchemaFile(db, VK_SCHEMA_FILE);
    // Base stops at the plain schema, which leaves the upgrade still to be done.
    if (kind == TestEnv::Db::Current) {
        // The upgrade works on g_dbLocal and speaks through message boxes.
        dao::Database saved = modGeneral::g_dbLocal;
        // The running test's handler is set aside, so that boxes of the upgrade neither land in
        // its list nor use up its answers.
        const auto handler = seams::msgBoxHandler();
        modGeneral::g_dbLocal = db;
        seams::setMsgBoxHandler([](const MsgBoxRequest&) { return int(vbOK); });
        modGeneral::UpdateDatabase();
        seams::setMsgBoxHandler(handler);
        modGeneral::g_dbLocal = saved;
    }
    db.close();
}
}  // namespace

void TestEnv::makeDatabase(const QString& path, Db kind) {
    // QFile::copy refuses to overwrite, so an earlier file has to go first.
    QFile::remove(path);
    // Built once per kind and test program, then copied: building costs hundreds of disk flushes.
    static QTemporaryDir cache;
    const QString made = cache.path() + (kind == Db::Current ? "/current.mdb" : "/base.mdb");
    if (!QFile::exists(made)) buildDatabase(made, kind);
    QFile::copy(made, path);
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                               QFileDevice::ReadOther);
}

void TestEnv::openDatabase() {
    // The same handler as the constructor's, put back in case the test has set another one
    // meanwhile.
    auto handler = [this](const MsgBoxRequest& r) {
        boxes << r;
        if (onBox) onBox(r);
        return answers.isEmpty() ? firstButton(r.style) : answers.takeFirst();
    };
    seams::setMsgBoxHandler(handler);
    modGeneral::OpenLocalDB();
}

void TestEnv::dropOwnerChecks() {
    if (!modGeneral::g_dbLocal.isOpen()) return;
    QStringList names;
    {
        // The names are collected first, so the read of the schema table is over before triggers
        // are dropped. substr compares the underscores literally, where LIKE would take them as
        // wildcards.
        dao::Recordset rs = modGeneral::g_dbLocal.openRecordset(
            "SELECT name FROM temp.sqlite_master WHERE type = 'trigger' AND substr(name, 1, 9) = 'vk_owner_'");
        for (; !rs.eof(); rs.moveNext()) names << rs.text("name");
    }
    for (const QString& n : names) modGeneral::g_dbLocal.executeNative("DROP TRIGGER temp." + n);
}

QStringList TestEnv::boxTexts() const {
    QStringList out;
    for (const auto& b : boxes) out << b.prompt;
    return out;
}
