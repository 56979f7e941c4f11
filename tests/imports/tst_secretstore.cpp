// The AWD connection's password: the desktop's secret store first, then a clear
// value an older setup left in the settings file, then the built-in default;
// and the secret store's lookup neither hangs nor starts anything when no
// secret service runs; a stored item is found the way secret-tool stores it.
#include <gio/gio.h>  // before Qt: GLib's headers use names that Qt's keywords replace
#include "vktest.h"

#include "steadyclock.h"
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <future>
#include <mutex>
#include <thread>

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

// Holds the program's steady clock still, so that a lookup's time limit never passes
// however slow the machine: only the lookup's own end ends it. Should the test still
// wait after a minute of real time, the clock is moved an hour on: a lookup waiting for
// its time limit then ends, and the test fails, instead of hanging.
class HeldClockWithWatchdog {
public:
    HeldClockWithWatchdog()
        : m_thread([this] {
              std::unique_lock<std::mutex> lock(m_mutex);
              if (m_stopped.wait_for(lock, std::chrono::minutes(1), [this] { return m_stop; })) return;
              m_fired = true;
              m_clock.advance(3600 * 1000);
          }) {}
    ~HeldClockWithWatchdog() {
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_stop = true;
        }
        m_stopped.notify_all();
        m_thread.join();
    }
    // Whether a minute passed: something waited for its time limit.
    bool fired() const { return m_fired; }

private:
    HeldSteadyClock m_clock;
    std::mutex m_mutex;
    std::condition_variable m_stopped;
    bool m_stop = false;
    std::atomic<bool> m_fired{false};
    std::thread m_thread;
};

// A small Secret Service on a session bus, with one item as secret-tool stores it
// (the generic schema's name among its attributes) and the "plain" session only.
class FakeSecretService {
public:
    FakeSecretService(const QByteArray& address, const QByteArray& secret) : m_secret(secret) {
        std::promise<bool> ready;
        std::future<bool> started = ready.get_future();
        m_thread = std::thread([this, address, &ready] { run(address, ready); });
        m_ok = started.get();
    }
    ~FakeSecretService() {
        if (m_loop) {
            g_main_context_invoke(m_context, [](gpointer loop) -> gboolean {
                g_main_loop_quit(static_cast<GMainLoop*>(loop));
                return G_SOURCE_REMOVE;
            }, m_loop);
        }
        m_thread.join();
    }
    bool ok() const { return m_ok; }
    // The attributes of each search, "key=value" sorted and joined by ",".
    QStringList searches() {
        std::lock_guard<std::mutex> lock(m_m);
        return m_searches;
    }

private:
    static constexpr const char* kItem = "/org/freedesktop/secrets/collection/login/1";
    static constexpr const char* kSession = "/org/freedesktop/secrets/session/1";

    void run(const QByteArray& address, std::promise<bool>& ready) {
        m_context = g_main_context_new();
        g_main_context_push_thread_default(m_context);
        GError* error = nullptr;
        GDBusConnection* c = g_dbus_connection_new_for_address_sync(
            address.constData(),
            GDBusConnectionFlags(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT | G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
            nullptr, nullptr, &error);
        bool ok = c != nullptr;
        GDBusNodeInfo* node = nullptr;
        if (ok) {
            g_dbus_connection_set_exit_on_close(c, FALSE);
            node = g_dbus_node_info_new_for_xml(
                "<node><interface name='org.freedesktop.Secret.Service'>"
                "<method name='OpenSession'><arg type='s' direction='in'/><arg type='v' direction='in'/>"
                "<arg type='v' direction='out'/><arg type='o' direction='out'/></method>"
                "<method name='SearchItems'><arg type='a{ss}' direction='in'/><arg type='ao' direction='out'/>"
                "<arg type='ao' direction='out'/></method>"
                "<method name='GetSecrets'><arg type='ao' direction='in'/><arg type='o' direction='in'/>"
                "<arg type='a{o(oayays)}' direction='out'/></method>"
                "</interface></node>",
                &error);
            static const GDBusInterfaceVTable vtable = {&FakeSecretService::call, nullptr, nullptr, {}};
            ok = node && g_dbus_connection_register_object(c, "/org/freedesktop/secrets", node->interfaces[0], &vtable,
                                                           this, nullptr, &error) > 0;
        }
        if (ok) {
            GVariant* r = g_dbus_connection_call_sync(c, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                      "org.freedesktop.DBus", "RequestName",
                                                      g_variant_new("(su)", "org.freedesktop.secrets", 4u), nullptr,
                                                      G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
            ok = r != nullptr;
            if (r) g_variant_unref(r);
        }
        if (error) g_error_free(error);
        if (ok) m_loop = g_main_loop_new(m_context, FALSE);
        ready.set_value(ok);
        if (ok) g_main_loop_run(m_loop);
        if (m_loop) g_main_loop_unref(m_loop);
        if (node) g_dbus_node_info_unref(node);
        if (c) {
            g_dbus_connection_close_sync(c, nullptr, nullptr);
            g_object_unref(c);
        }
        g_main_context_pop_thread_default(m_context);
        g_main_context_unref(m_context);
    }

    static void call(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                     GVariant* params, GDBusMethodInvocation* inv, gpointer self) {
        static_cast<FakeSecretService*>(self)->answer(method, params, inv);
    }

    void answer(const QByteArray& method, GVariant* params, GDBusMethodInvocation* inv) {
        if (method == "OpenSession") {
            const gchar* algorithm = nullptr;
            GVariant* input = nullptr;
            g_variant_get(params, "(&sv)", &algorithm, &input);
            g_variant_unref(input);
            if (QByteArray(algorithm) != "plain") {
                g_dbus_method_invocation_return_dbus_error(inv, "org.freedesktop.DBus.Error.NotSupported", "plain only");
                return;
            }
            g_dbus_method_invocation_return_value(inv, g_variant_new("(vo)", g_variant_new_string(""), kSession));
        } else if (method == "SearchItems") {
            GVariantIter* it = nullptr;
            g_variant_get(params, "(a{ss})", &it);
            const QMap<QString, QString> item{{"application", "velkor"}, {"setting", "AWDPassword"},
                                              {"xdg:schema", "org.freedesktop.Secret.Generic"}};
            QStringList asked;
            bool match = true;
            const gchar *k = nullptr, *v = nullptr;
            while (g_variant_iter_next(it, "{&s&s}", &k, &v)) {
                asked << QString("%1=%2").arg(k, v);
                match = match && item.value(k) == QString(v);
            }
            g_variant_iter_free(it);
            asked.sort();
            {
                std::lock_guard<std::mutex> lock(m_m);
                m_searches << asked.join(",");
            }
            GVariantBuilder unlocked;
            g_variant_builder_init(&unlocked, G_VARIANT_TYPE("ao"));
            if (match) g_variant_builder_add(&unlocked, "o", kItem);
            g_dbus_method_invocation_return_value(inv, g_variant_new("(aoao)", &unlocked, nullptr));
        } else if (method == "GetSecrets") {
            GVariantBuilder secrets;
            g_variant_builder_init(&secrets, G_VARIANT_TYPE("a{o(oayays)}"));
            GVariant* value = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, m_secret.constData(), m_secret.size(), 1);
            GVariant* none = g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, nullptr, 0, 1);
            g_variant_builder_add(&secrets, "{o(o@ay@ays)}", kItem, kSession, none, value, "text/plain");
            g_dbus_method_invocation_return_value(inv, g_variant_new("(a{o(oayays)})", &secrets));
        } else {
            g_dbus_method_invocation_return_dbus_error(inv, "org.freedesktop.DBus.Error.UnknownMethod", "not here");
        }
    }

    QByteArray m_secret;
    std::thread m_thread;
    bool m_ok = false;
    GMainContext* m_context = nullptr;
    GMainLoop* m_loop = nullptr;
    std::mutex m_m;
    QStringList m_searches;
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
        {
            const HeldClockWithWatchdog clock;
            QCOMPARE(secretstore::Lookup("AWDPassword"), std::optional<QString>());
            QVERIFY2(!clock.fired(), "the lookup waited for its time limit");
        }
        QVERIFY(!QFile::exists(runtime.path() + "/bus"));
        QCOMPARE(patients::AwdSettings().password, QString("plumtrees"));
    }

    // A private session bus: first no secret service runs on it (not found, without
    // waiting), then one holding an item stored as secret-tool stores it (found).
    void sessionBus() {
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
            const HeldClockWithWatchdog clock;
            QCOMPARE(secretstore::Lookup("AWDPassword"), std::optional<QString>());
            QVERIFY2(!clock.fired(), "the lookup waited for its time limit");

            FakeSecretService service(addr, "Fr0m keyring \xc3\xa9");
            QVERIFY(service.ok());
            QCOMPARE(secretstore::Lookup("AWDPassword"), std::optional<QString>(QString::fromUtf8("Fr0m keyring \xc3\xa9")));
            // Matched by the program's and the setting's names alone, not by a schema name.
            QCOMPARE(service.searches(), QStringList({"application=velkor,setting=AWDPassword"}));
            QCOMPARE(secretstore::Lookup("AWDUser"), std::optional<QString>());
            // The import's connection takes it over a clear value in the settings file.
            env->settings.insert("Import/AWDPassword", "old-clear");
            QCOMPARE(patients::AwdSettings().password, QString::fromUtf8("Fr0m keyring \xc3\xa9"));
            QCOMPARE(env->settings.value("Import/AWDPassword"), QString("old-clear"));
        }
        bus.terminate();
        QVERIFY(bus.waitForFinished(5000));
    }

    // A service that does not answer is given up after the time limit, and its call is cancelled.
    void timeLimit() {
        auto state = std::make_shared<std::pair<std::mutex, std::condition_variable>>();
        auto cancelled = std::make_shared<std::atomic<bool>>(false);
        auto finished = std::make_shared<std::atomic<bool>>(false);
        HeldSteadyClock clock;
        const qint64 start = clock.now();
        int looks = 0;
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
            },
            [&] {  // time passes only here: 100 ms a look
                clock.advance(100);
                ++looks;
                return true;
            });
        QCOMPARE(v, std::optional<QString>());
        QCOMPARE(looks, 3);  // given up once the limit was reached, not before
        QCOMPARE(clock.now() - start, 300);
        QVERIFY(cancelled->load());
        QTRY_VERIFY(finished->load());  // the cancelled call ends on its own

        // An answer in time is returned, and nothing is cancelled.
        bool cancelCalled = false;
        QCOMPARE(secretstore::RunWithin(std::chrono::milliseconds(5000), [] { return std::optional<QString>("pw"); },
                                        [&] { cancelCalled = true; }),
                 std::optional<QString>("pw"));
        QVERIFY(!cancelCalled);
    }

    // Waiting for the service does not hold the window's thread: events run meanwhile,
    // and a waiter that says stop (the window closed) ends the wait at once.
    void waitingLetsEventsRun() {
        // The work answers only once a timer of the window's thread has run: it can run
        // only while the wait lets events run.
        auto tick = std::make_shared<std::promise<void>>();
        const std::shared_future<void> ticked = tick->get_future().share();
        QTimer::singleShot(0, [tick] { tick->set_value(); });
        const auto slow = [ticked] {
            const bool ran = ticked.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
            return ran ? std::optional<QString>("pw") : std::nullopt;
        };
        const auto events = [] {
            QCoreApplication::processEvents();
            return true;
        };
        {
            const HeldSteadyClock clock;  // the time limit never passes: the work's answer ends the wait
            QCOMPARE(secretstore::RunWithin(std::chrono::milliseconds(5000), slow, {}, events),
                     std::optional<QString>("pw"));
        }
        QVERIFY(ticked.wait_for(std::chrono::seconds(0)) == std::future_status::ready);

        // The wait ends before the slow work does (it goes on in the background): the work
        // ends only once the test lets it, after the wait has ended.
        bool cancelCalled = false;
        auto end = std::make_shared<std::promise<void>>();
        const std::shared_future<void> mayEnd = end->get_future().share();
        auto workDone = std::make_shared<std::atomic<bool>>(false);
        const auto slower = [mayEnd, workDone] {
            mayEnd.wait_for(std::chrono::seconds(10));
            *workDone = true;
            return std::optional<QString>("pw");
        };
        {
            // Held still: a wait for the time limit would never end.
            const HeldSteadyClock clock;
            QCOMPARE(secretstore::RunWithin(std::chrono::milliseconds(5000), slower, [&] { cancelCalled = true; },
                                            [] { return false; }),
                     std::optional<QString>());
        }
        QVERIFY(cancelCalled);
        QVERIFY(!*workDone);
        end->set_value();
        QTRY_VERIFY(*workDone);  // it ends on its own
    }
};

VK_TEST_MAIN(TestSecretStore)
#include "tst_secretstore.moc"
