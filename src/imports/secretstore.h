#pragma once
// The desktop's secret store (the Secret Service, through libsecret): where the
// import's connection passwords are kept instead of the settings file. Items
// are found by the attributes application=velkor and setting=<the setting's
// name>, so a user stores one with
//     secret-tool store --label="..." application velkor setting AWDPassword
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

namespace secretstore {

// The secret stored for this program under a setting's name; nothing when no
// item is stored, no session bus or secret service runs, or the service does
// not answer within kLookupTimeout. Never starts a session bus of its own.
std::optional<QString> Lookup(const QString& setting);

// Replaces the store (tests); an empty function restores the desktop's.
void setLookupHandler(std::function<std::optional<QString>(const QString&)> fn);

// How long a lookup waits for the secret service: long enough for the user to
// answer the service's own unlock prompt of a locked keyring.
constexpr std::chrono::milliseconds kLookupTimeout{10000};

// Runs a blocking lookup on a thread of its own and waits for it at most
// `timeout`; when the time is up it calls `cancel` and gives up (the thread
// ends on its own). While it waits it calls `waiting` every few milliseconds
// (the window's fill guard lets events run there); when that answers false, it
// gives up at once as well. Used by Lookup; open for tests of the time limit.
std::optional<QString> RunWithin(std::chrono::milliseconds timeout, std::function<std::optional<QString>()> work,
                                 std::function<void()> cancel, std::function<bool()> waiting = {});

// While one is in scope, lookups wait through its function instead of blocking the
// window's thread: a keyring's unlock prompt may take the user seconds.
class WaitingWith {
public:
    explicit WaitingWith(std::function<bool()> waiting);
    ~WaitingWith();
    WaitingWith(const WaitingWith&) = delete;
    WaitingWith& operator=(const WaitingWith&) = delete;

private:
    std::function<bool()> m_previous;
};

}  // namespace secretstore
