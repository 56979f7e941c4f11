// libsecret first: its GLib headers use names that Qt's keywords would replace.
#include <libsecret/secret.h>

#include "imports/secretstore.h"

#include <QByteArray>
#include <QFileInfo>
#include <algorithm>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <thread>

#include "foundation/seams.h"

namespace secretstore {

namespace {

std::function<bool()>& currentWaiting() {
    static std::function<bool()> fn;
    return fn;
}

std::function<std::optional<QString>(const QString&)>& handler() {
    static std::function<std::optional<QString>(const QString&)> fn;
    return fn;
}

// Matched by attributes only, not by schema name: items stored with secret-tool
// carry the generic schema's name.
const SecretSchema* schema() {
    static const SecretSchema s = {
        "org.velkor.ContactManager.Setting",
        SECRET_SCHEMA_DONT_MATCH_NAME,
        {{"application", SECRET_SCHEMA_ATTRIBUTE_STRING},
         {"setting", SECRET_SCHEMA_ATTRIBUTE_STRING},
         {nullptr, SECRET_SCHEMA_ATTRIBUTE_STRING}},
        0, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    return &s;
}

// Without an address and without the per-user bus socket, GLib would try to
// launch a bus of its own; there is then no secret service to ask.
bool sessionBusKnown() {
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo::exists(runtime + QStringLiteral("/bus"));
}

std::optional<QString> desktopLookup(const QString& setting) {
    if (!sessionBusKnown()) return std::nullopt;
    GCancellable* cancellable = g_cancellable_new();
    const QByteArray name = setting.toUtf8();
    auto work = [cancellable, name]() -> std::optional<QString> {
        GError* error = nullptr;
        GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, cancellable, &error);
        if (!bus) {
            g_error_free(error);
            return std::nullopt;
        }
        // GLib would end the program when the session bus goes away; here it only ends the lookups.
        g_dbus_connection_set_exit_on_close(bus, FALSE);
        g_object_unref(bus);
        gchar* secret = secret_password_lookup_sync(schema(), cancellable, &error, "application", "velkor",
                                                    "setting", name.constData(), nullptr);
        if (error) g_error_free(error);  // no store, no item, locked or cancelled: not found
        if (!secret) return std::nullopt;
        const QString value = QString::fromUtf8(secret);
        secret_password_free(secret);
        return value;
    };
    // The worker keeps its own reference: it may outlive this call.
    g_object_ref(cancellable);
    auto guarded = [work, cancellable]() {
        std::optional<QString> v = work();
        g_object_unref(cancellable);
        return v;
    };
    std::optional<QString> value =
        RunWithin(kLookupTimeout, guarded, [cancellable] { g_cancellable_cancel(cancellable); }, currentWaiting());
    g_object_unref(cancellable);
    return value;
}

}  // namespace

WaitingWith::WaitingWith(std::function<bool()> waiting) : m_previous(std::move(currentWaiting())) {
    currentWaiting() = std::move(waiting);
}
WaitingWith::~WaitingWith() { currentWaiting() = std::move(m_previous); }

std::optional<QString> RunWithin(std::chrono::milliseconds timeout, std::function<std::optional<QString>()> work,
                                 std::function<void()> cancel, std::function<bool()> waiting) {
    struct Shared {
        std::mutex m;
        std::condition_variable cv;
        bool done = false;
        std::optional<QString> value;
    };
    auto shared = std::make_shared<Shared>();
    std::thread([shared, work = std::move(work)] {
        std::optional<QString> v = work();
        std::lock_guard<std::mutex> lock(shared->m);
        shared->value = std::move(v);
        shared->done = true;
        shared->cv.notify_all();
    }).detach();
    // The time limit is read on the steady clock, looked at every 20 ms at least.
    const qint64 until = SteadyMs() + timeout.count();
    std::unique_lock<std::mutex> lock(shared->m);
    for (;;) {
        const qint64 left = until - SteadyMs();
        if (left <= 0) break;
        if (shared->cv.wait_for(lock, std::chrono::milliseconds(std::min<qint64>(left, 20)),
                                [&] { return shared->done; }))
            return std::move(shared->value);
        if (!waiting) continue;
        lock.unlock();
        const bool goOn = waiting();  // events run here, not under the lock
        lock.lock();
        if (shared->done) return std::move(shared->value);
        if (!goOn) break;
    }
    if (shared->done) return std::move(shared->value);
    lock.unlock();
    if (cancel) cancel();
    return std::nullopt;
}

std::optional<QString> Lookup(const QString& setting) {
    return handler() ? handler()(setting) : desktopLookup(setting);
}

void setLookupHandler(std::function<std::optional<QString>(const QString&)> fn) { handler() = std::move(fn); }

}  // namespace secretstore
