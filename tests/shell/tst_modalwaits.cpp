// Every modal wait goes through one door: inside a piece of work (a window's opening's
// read, a write) no dialog is shown and no loop runs; the wait is reported and raised to
// its caller, who is never handed an answer the user did not give.
#include <QtTest>
#include "vktest.h"

#include <QDialog>
#include <QEventLoop>
#include <QPrinter>
#include <QTimer>
#include <functional>

#include "appointments/frmReminder2.h"
#include "contacts/lists/frmSwtContact.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "foundation/vberror.h"
#include "foundation/work.h"
#include "screens/screens.h"
#include "settle.h"
#include "shell/frmAbout.h"
#include "shell/frmBackRest.h"
#include "shell/frmCompany.h"
#include "testenv.h"
#include "widgets/cmprinter.h"
#include "widgets/winutil.h"

using namespace modGeneral;

namespace {
using Wait = std::function<void()>;
}
Q_DECLARE_METATYPE(Wait)

class TestModalWaits : public QObject {
    Q_OBJECT

private slots:
    void refusedInsideWork_data() {
        QTest::addColumn<Wait>("wait");
        // Whether the caller gets the refusal (false: its own trap logs it and says so).
        QTest::addColumn<bool>("raised");
        QTest::newRow("a question") << Wait([] { MsgBox("Delete it?", vbYesNo | vbQuestion); }) << true;
        QTest::newRow("a modal window") << Wait([] {
            QDialog d;
            ExecModal(d);
        }) << true;
        QTest::newRow("an event loop") << Wait([] {
            QEventLoop loop;
            QTimer::singleShot(0, &loop, &QEventLoop::quit);
            RunEventLoop(loop);
        }) << true;
        QTest::newRow("a pause") << Wait([] { Pause(0.05); }) << true;
        QTest::newRow("company details") << Wait([] { frmCompany::showModal(); }) << true;
        QTest::newRow("about") << Wait([] { frmAbout::showAbout(); }) << true;
        QTest::newRow("consultant link search")
            << Wait([] { (void)screens::runLinkSearch(screens::kNewLinkConsultant); }) << true;
        QTest::newRow("load-or-unlink choice") << Wait([] { frmSwtContact::Ask(1); }) << true;
        QTest::newRow("reminder window") << Wait([] {
            screens::ReminderRequest r;
            r.remindID = 1;
            frmReminder2::ShowReminder(r);
        }) << true;
        QTest::newRow("print dialog") << Wait([] {
            QPrinter printer;
            cmprint::ShowPrintDialog(printer, nullptr);
        }) << true;
        QTest::newRow("backup folder chooser") << Wait([] { frmBackRest::mnuFileBackupDB_Click(); }) << false;
    }
    void refusedInsideWork() {
        QFETCH(Wait, wait);
        QFETCH(bool, raised);
        TestEnv env;
        env.breachFails = false;
        cmprint::setPrintDialogHandler({});
        // Anything that turns the event loop meanwhile is seen here; a window it shows is closed.
        int turns = 0;
        QTimer watch;
        watch.setInterval(0);
        connect(&watch, &QTimer::timeout, [&] {
            ++turns;
            if (QWidget* w = QApplication::activeModalWidget()) w->close();
        });
        watch.start();
        int number = 0;
        {
            const Opening opening;
            try {
                wait();
            } catch (const VbError& e) {
                number = e.number;
            }
            QCOMPARE(turns, 0);
            QVERIFY(!QApplication::activeModalWidget());
        }
        watch.stop();
        settle();
        QCOMPARE(number, raised ? int(vberr::InsideWork) : 0);
        QVERIFY(!env.breaches.isEmpty());
        for (const QString& b : env.breaches) QVERIFY2(!b.contains("the event loop ran"), qPrintable(b));
        // Nothing asked the user.
        for (const MsgBoxRequest& box : env.boxes) QCOMPARE(box.buttons(), int(vbOKOnly));
        QVERIFY(env.fileDialogs.isEmpty());
    }
};

VK_TEST_MAIN(TestModalWaits)
#include "tst_modalwaits.moc"
