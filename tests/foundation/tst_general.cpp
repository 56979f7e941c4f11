// The one-screen rule: closing every window but the main one, newest first.
#include <QtTest>
#include "vktest.h"

#include "foundation/modGeneral.h"
#include "shell/frmMain.h"
#include "testenv.h"

using namespace modGeneral;

namespace {
// A window that records the order in which windows close.
class Recorder : public QWidget {
public:
    Recorder(const QString& name, QStringList* log, bool refuse = false) : m_name(name), m_log(log), m_refuse(refuse) {
        // An accepted close also deletes the window, so the tests must not touch such a pointer
        // afterwards.
        setAttribute(Qt::WA_DeleteOnClose);
        RegisterForm(this);
    }
protected:
    void closeEvent(QCloseEvent* e) override {
        // A refusal returns before the name is logged, so the list holds only windows that
        // accepted their close.
        if (m_refuse) {
            e->ignore();
            return;
        }
        *m_log << m_name;
        e->accept();
    }
private:
    QString m_name;
    // Borrowed from the test, so the list must outlive any window that can still close.
    QStringList* m_log;
    bool m_refuse;
};
}  // namespace

class TestGeneral : public QObject {
    Q_OBJECT
private slots:
    void unloadClosesNewestFirstAndKeepsMain() {
        TestEnv env(TestEnv::Db::None);
        frmMain main;
        main.show();
        QStringList log;
        auto* screen = new Recorder("screen", &log);
        main.showMainScreen(screen);
        auto* dialog = new Recorder("dialog", &log);
        dialog->show();
        auto* stubborn = new Recorder("stubborn", &log, true);
        stubborn->show();
        auto* last = new Recorder("last", &log);
        last->show();
        UnloadAllForms();
        // Creation order is screen, dialog, stubborn, last; going backwards, stubborn refuses
        // without stopping the walk, which leaves last, dialog, screen.
        QCOMPARE(log, (QStringList{"last", "dialog", "screen"}));
        QVERIFY(main.isVisible());
        QVERIFY(stubborn->isVisible());
        // Its ignored close never triggered the delete-on-close attribute, and it has no parent,
        // so it is freed by hand.
        delete stubborn;
    }

    void recordCommandsDisabled() {
        TestEnv env(TestEnv::Db::None);
        frmMain main;
        // Enabled first, so that the checks below can't pass merely because the commands started
        // out disabled.
        main.setRecordCommandsEnabled(true);
        DisablePrintDelete();
        QVERIFY(!main.mnuFilePrint->isEnabled());
        QVERIFY(!main.mnuEditDelete->isEnabled());
        QVERIFY(!main.tbrPrint->isEnabled());
    }

    void closeProgramClosesDatabase() {
        TestEnv env;
        frmMain main;
        QVERIFY(g_dbLocal.isOpen());
        CloseProgram();
        QVERIFY(!g_dbLocal.isOpen());
        try {
            // The statement must throw; returning normally reaches the QFAIL, and an exception of
            // another type escapes the catch.
            g_dbLocal.execute("DELETE * FROM Contacts");
            QFAIL("a closed database took a statement");
        } catch (const VbError& e) {
            QCOMPARE(e.number, 91);
        }
    }
};

VK_TEST_MAIN(TestGeneral)
#include "tst_general.moc"
