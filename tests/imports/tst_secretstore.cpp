// The AWD connection's password: the desktop's secret store first, then a clear
// value an older setup left in the settings file, then the built-in default;
// and the secret store's lookup neither hangs nor starts anything when no
// secret service runs.
#include <QElapsedTimer>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <condition_variable>
#include <mutex>

#include "imports/patientsources.h"
#include "imports/secretstore.h"
#include "testenv.h"

namespace {
// Sets an environment variable for one scope (removed when it was not set).
class EnvVar {
public:
    EnvVar(const char* name, const QByteArray* value) : m_name(name), m_had(qEnvironmentVariableIsSet(name)) {
        m_old = qgetenv(name);
        if (value) qputenv(name, *value);
        else qunsetenv(name);
    }
    ~EnvVar() {
        if (m_had) qputenv(m_name, m_old);
        else qunsetenv(m_name);
    }

private:
    const char* m_name;
    bool m_had;
    QByteArray m_old;
};
}  // namespace

class TestSecretStore : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

private slots:
    void init() { env = std::make_unique<TestEnv>(TestEnv::Db::None); }
    void cleanup() {
        secretstore::setLookupHandler({});
        env.reset();
    }

    void awdPasswordOrder_data() {
        QTest::addColumn<QString>("stored");  // "-": nothing in the secret store
        QTest::addColumn<QString>("clear");   // "-": no AWDPassword in the settings file
        QTest::addColumn<QString>("password");
        QTest::newRow("nothing anywhere: the default") << "-" << "-" << "plumtrees";
        QTest::newRow("secret store") << "St0red pw" << "-" << "St0red pw";
        QTest::newRow("secret store wins over the file") << "St0red pw" << "old-clear" << "St0red pw";
        QTest::newRow("an empty stored password is a password") << "" << "old-clear" << "";
        QTest::newRow("older setup: clear value still read") << "-" << "old-clear" << "old-clear";
        QTest::newRow("not trimmed") << " sp ace " << "-" << " sp ace ";
    }
    void awdPasswordOrder() {
        QFETCH(QString, stored);
        QFETCH(QString, clear);
        QFETCH(QString, password);
        QStringList asked;
        secretstore::setLookupHandler([&](const QString& setting) -> std::optional<QString> {
            asked << setting;
            if (stored == "-") return std::nullopt;
            return stored;
        });
        env->settings.insert("Import/AWDHost", "dbhost");
        if (clear != "-") env->settings.insert("Import/AWDPassword", clear);
        const QMap<QString, QString> before = env->settings;

        const patients::AwdConnection how = patients::AwdSettings();
        QCOMPARE(how.password, password);
        QCOMPARE(asked, QStringList({"AWDPassword"}));
        QCOMPARE(how.host, QString("dbhost"));
        QCOMPARE(how.user, QString("SYSDBA"));
        // The password is never written to the settings file, not even the default.
        QCOMPARE(env->settings, before);
    }

    // No session bus: nothing found at once, and no bus is launched to ask.
    void noSessionBus_data() {
        QTest::addColumn<QString>("address");
        QTest::newRow("no address, no bus socket") << QString();
        QTest::newRow("address of a bus that is gone") << "unix:path=%1/gone-bus";
    }
    void noSessionBus() {
        QFETCH(QString, address);
        QTemporaryDir runtime;
        const QByteArray addr = QString(address).replace("%1", runtime.path()).toUtf8(), dir = QFile::encodeName(runtime.path());
        EnvVar a("DBUS_SESSION_BUS_ADDRESS", address.isEmpty() ? nullptr : &addr);
        EnvVar r("XDG_RUNTIME_DIR", &dir);
        EnvVar d("DISPLAY", nullptr);
        QElapsedTimer t;
        t.start();
        QCOMPARE(secretstore::Lookup("AWDPassword"), std::optional<QString>());
        QVERIFY2(t.elapsed() < 2000, qPrintable(QString::number(t.elapsed()) + " ms"));
        QVERIFY(!QFile::exists(runtime.path() + "/bus"));
        QCOMPARE(patients::AwdSettings().password, QString("plumtrees"));
    }

    // A session bus on which no secret service runs: not found, without waiting.
    void busWithoutSecretService() {
        const QString daemon = QStandardPaths::findExecutable("dbus-daemon");
        if (daemon.isEmpty()) QSKIP("dbus-daemon is not installed: no private session bus to ask");
        QTemporaryDir dir;
        QFile conf(dir.path() + "/bus.conf");
        QVERIFY(conf.open(QIODevice::WriteOnly));
        // A bare session bus: no activatable services at all.
        conf.write(("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\""
                    " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                    "<busconfig><type>session</type><listen>unix:path=" + dir.path() + "/bus</listen>"
                    "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                    "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy>"
                    "</busconfig>\n").toUtf8());
        conf.close();
        QProcess bus;
        bus.start(daemon, {"--config-file=" + conf.fileName(), "--nofork", "--print-address"});
        QVERIFY(bus.waitForStarted());
        QVERIFY(bus.waitForReadyRead(5000));
        const QByteArray addr = bus.readLine().trimmed();
        QVERIFY(addr.startsWith("unix:"));
        {
            EnvVar a("DBUS_SESSION_BUS_ADDRESS", &addr);
            QElapsedTimer t;
            t.start();
            QCOMPARE(secretstore::Lookup("AWDPassword"), std::optional<QString>());
            QVERIFY2(t.elapsed() < 5000, qPrintable(QString::number(t.elapsed()) + " ms"));
        }
        bus.terminate();
        QVERIFY(bus.waitForFinished(5000));
    }

    // A service that does not answer is given up after the time limit, and its call is cancelled.
    void timeLimit() {
        auto state = std::make_shared<std::pair<std::mutex, std::condition_variable>>();
        auto cancelled = std::make_shared<std::atomic<bool>>(false);
        auto finished = std::make_shared<std::atomic<bool>>(false);
        QElapsedTimer t;
        t.start();
        const std::optional<QString> v = secretstore::RunWithin(
            std::chrono::milliseconds(300),
            [state, cancelled, finished]() -> std::optional<QString> {
                std::unique_lock<std::mutex> lock(state->first);
                state->second.wait(lock, [&] { return cancelled->load(); });
                finished->store(true);
                return QString("too late");
            },
            [state, cancelled] {
                std::lock_guard<std::mutex> lock(state->first);
                cancelled->store(true);
                state->second.notify_all();
            });
        QCOMPARE(v, std::optional<QString>());
        QVERIFY(t.elapsed() >= 290);
        QVERIFY(t.elapsed() < 3000);
        QVERIFY(cancelled->load());
        QTRY_VERIFY(finished->load());  // the cancelled call ends on its own

        // An answer in time is returned, and nothing is cancelled.
        bool cancelCalled = false;
        QCOMPARE(secretstore::RunWithin(std::chrono::milliseconds(5000), [] { return std::optional<QString>("pw"); },
                                        [&] { cancelCalled = true; }),
                 std::optional<QString>("pw"));
        QVERIFY(!cancelCalled);
    }
};

QTEST_MAIN(TestSecretStore)
#include "tst_secretstore.moc"
