// The last-resort barrier of the application object: an exception that
// escapes an event handler is logged and the program goes on.
#include <QPushButton>
#include <QtTest>

#include "errorlog.h"
#include "foundation/vberror.h"
#include "shell/VelkorApplication.h"
#include "testenv.h"

namespace {
// Throws from its handler for one event type, counts the others.
class Thrower : public QObject {
public:
    int handled = 0;
    bool event(QEvent* e) override {
        if (e->type() == QEvent::User) RaiseError(5, "Invalid procedure call or argument");
        if (e->type() == QEvent::User + 1) throw 42;
        if (e->type() == QEvent::User + 2) {
            ++handled;
            return true;
        }
        return QObject::event(e);
    }
};
}  // namespace

class TstBarrier : public QObject {
    Q_OBJECT
private slots:
    void escapedExceptionIsLoggedAndTheProgramGoesOn() {
        TestEnv env;
        Thrower t;
        QCoreApplication::postEvent(&t, new QEvent(QEvent::User));
        QCoreApplication::postEvent(&t, new QEvent(QEvent::Type(QEvent::User + 2)));
        QCoreApplication::processEvents();
        QVERIFY2(errorLog(env).contains("VelkorApplication.notify"), qPrintable(errorLog(env)));
        QVERIFY(errorLog(env).contains("Invalid procedure call or argument"));
        QCOMPARE(t.handled, 1);  // the event after the failed one was still delivered

        // Something that is not an error object is caught too.
        QEvent odd(QEvent::Type(QEvent::User + 1));
        QCoreApplication::sendEvent(&t, &odd);
        QVERIFY(errorLog(env).contains("Unknown exception"));

        // A window still answers a click afterwards.
        QPushButton b("OK");
        int clicks = 0;
        connect(&b, &QPushButton::clicked, [&] { ++clicks; });
        b.show();
        QTest::mouseClick(&b, Qt::LeftButton);
        QCOMPARE(clicks, 1);
    }
};

int main(int argc, char** argv) {
    VelkorApplication app(argc, argv);
    TstBarrier t;
    return QTest::qExec(&t, argc, argv);
}

#include "tst_barrier.moc"
