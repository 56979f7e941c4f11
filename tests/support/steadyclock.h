#pragma once
// The program's steady clock held still while it lives: time passes only when the test
// moves it on, or by the program's own sleeps, which move it on at once (each noted).
// Budgets and waits then come out the same however fast the machine runs.
#include <QList>
#include <QMutex>
#include <atomic>

#include "foundation/seams.h"

class HeldSteadyClock {
public:
    HeldSteadyClock() {
        seams::setSteadyClock([this] { return m_now.load(); },
                              [this](qint64 ms) {
                                  {
                                      const QMutexLocker lock(&m_mutex);
                                      m_sleeps << ms;
                                  }
                                  m_now += ms;
                              });
    }
    ~HeldSteadyClock() { seams::setSteadyClock({}, {}); }
    HeldSteadyClock(const HeldSteadyClock&) = delete;
    HeldSteadyClock& operator=(const HeldSteadyClock&) = delete;

    void advance(qint64 ms) { m_now += ms; }
    qint64 now() const { return m_now; }
    // The sleeps of the program since the last call, in milliseconds each.
    QList<qint64> takeSleeps() {
        const QMutexLocker lock(&m_mutex);
        return std::exchange(m_sleeps, {});
    }

private:
    std::atomic<qint64> m_now{1000000};
    QMutex m_mutex;
    QList<qint64> m_sleeps;
};
