#include <QElapsedTimer>
#include <QEvent>
#include <QTimer>
#include <cstdio>
#include <cstring>

#include "foundation/largepages.h"
#include "foundation/locks.h"
#include "foundation/readiness.h"
#include "home/frmHome.h"
#include "shell/Main.h"
#include "shell/frmAbout.h"
#include "shell/VelkorApplication.h"
#include "shell/register.h"

namespace {
// How long after start-up's load its last work (the home page's first paints) has surely
// run, in milliseconds.
constexpr int kStartUpWorkMs = 2000;

// "--startup-time": prints the milliseconds from the start of the program to the
// home page's first paint once start-up has ended, and to the splash's closing;
// then, once the program has had nothing to do for a while, to the end of its
// last piece of work (start-up ready), and quits. For measuring start-up.
class FirstPaintProbe : public QObject {
public:
    FirstPaintProbe(QObject* parent, QElapsedTimer clock) : QObject(parent), m_clock(clock) {}
    // Start-up has ended: the next paint of the home page (or of a list on it) counts.
    void arm() {
        m_armed = true;
        if (frmHome* home = frmHome::instance()) home->update();
    }
    bool eventFilter(QObject* watched, QEvent* e) override {
        if (m_splashClosed < 0 && e->type() == QEvent::Hide && qobject_cast<frmAbout*>(watched))
            m_splashClosed = m_clock.nsecsElapsed() / 1e6;
        if (m_armed && !m_done && e->type() == QEvent::Paint && onHomePage(watched)) {
            m_done = true;
            // The rest of the page paints in the same pass.
            QTimer::singleShot(0, this, [this] {
                std::printf("home page painted after %.1f ms (splash closed after %.1f ms)\n",
                            m_clock.nsecsElapsed() / 1e6, m_splashClosed);
                std::fflush(stdout);
                std::printf("ready after %.1f ms\n", modGeneral::untilReady(m_clock, 100));
                std::fflush(stdout);
                QCoreApplication::exit(0);
            });
        }
        return false;
    }

private:
    static bool onHomePage(QObject* o) {
        for (auto* w = qobject_cast<QWidget*>(o); w; w = w->parentWidget())
            if (qobject_cast<frmHome*>(w)) return true;
        return false;
    }
    QElapsedTimer m_clock;
    double m_splashClosed = -1;
    bool m_armed = false;
    bool m_done = false;
};
}  // namespace

int main(int argc, char** argv) {
    QElapsedTimer clock;
    clock.start();
    largepages::keepFreedBlocksWhileStarting();
    VelkorApplication app(argc, argv);
    FirstPaintProbe* probe = nullptr;
    for (int i = 1; i < argc; ++i)
        if (std::strcmp(argv[i], "--startup-time") == 0 && !probe) {
            probe = new FirstPaintProbe(&app, clock);
            app.installEventFilter(probe);
        }
    app.setQuitOnLastWindowClosed(false);
    VelkorApplication::setUpPainting();
    shell::registerAll();
    {
        // Start-up runs before the event loop: an action of its own.
        const dao::ActionScope startUp;
        if (!Main()) return 0;
    }
    if (probe) probe->arm();
    // Start-up's last work (the home page's first paints) runs in the loop's first turns.
    QTimer::singleShot(kStartUpWorkMs, [] { largepages::giveBackAfterStartUp(); });
    return app.exec();
}
