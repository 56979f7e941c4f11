// Window utilities: apostrophes, whole-text selection, flat borders, drop-down
// height, the responsive wait and the notification icon.
#include <QComboBox>
#include <QDateEdit>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "foundation/systray.h"
#include "foundation/winutil.h"
#include "errorlog.h"
#include "testenv.h"

using namespace modGeneral;

namespace {
struct Form {
    QWidget w;
    QLineEdit* edit = new QLineEdit("hello world");
    QComboBox* combo = new QComboBox;
    QDateEdit* date = new QDateEdit(QDate(2026, 3, 9));
    QTextEdit* memo = new QTextEdit;
    Form() {
        auto* l = new QVBoxLayout(&w);
        memo->setPlainText("two\nlines");
        combo->setEditable(true);
        combo->setEditText("combo text");
        for (QWidget* c : {static_cast<QWidget*>(edit), static_cast<QWidget*>(combo), static_cast<QWidget*>(date),
                           static_cast<QWidget*>(memo)})
            l->addWidget(c);
        w.show();
        w.activateWindow();
    }
};
}  // namespace

class TestWinUtil : public QObject {
    Q_OBJECT
private slots:
    void fixQuotes_data() {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::newRow("none") << "Smith" << "Smith";
        QTest::newRow("one") << "O'Brien" << "O''Brien";
        QTest::newRow("two") << "D'Arcy O'Neil" << "D''Arcy O''Neil";
        QTest::newRow("adjacent") << "''" << "''''";
        QTest::newRow("edges") << "'x'" << "''x''";
        QTest::newRow("empty") << "" << "";
        QTest::newRow("double quote untouched") << "say \"hi\"" << "say \"hi\"";
    }
    void fixQuotes() {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QCOMPARE(FixQuotes(in), out);
    }

    void fixQuotesInAQuery() {
        TestEnv env;
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName) VALUES (1, ?)", {"O'Brien, Pat"});
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName) VALUES (2, ?)", {"Obrien, Al"});
        auto rs = g_dbLocal.openRecordset("SELECT ContID FROM Contacts WHERE ShownName LIKE '" + FixQuotes("O'Br") + "*'");
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.toLong("ContID"), 1);
    }

    void highLightSelectsTextBoxesOnly() {
        Form f;
        QVERIFY(QTest::qWaitForWindowActive(&f.w));

        f.edit->setFocus();
        f.edit->deselect();
        QVERIFY(f.edit->hasFocus());
        highLight();
        QCOMPARE(f.edit->selectedText(), QString("hello world"));

        f.memo->setFocus();
        highLight();
        QCOMPARE(f.memo->textCursor().selectedText(), QString("two\u2029lines"));

        f.combo->setFocus();
        f.combo->lineEdit()->deselect();
        highLight();
        QCOMPARE(f.combo->lineEdit()->selectedText(), QString(""));

        f.date->setFocus();
        f.date->setSelectedSection(QDateTimeEdit::NoSection);
        const QString before = f.date->findChild<QLineEdit*>()->selectedText();
        highLight();
        QCOMPARE(f.date->findChild<QLineEdit*>()->selectedText(), before);
    }

    void highLightOnFocus() {
        Form f;
        QVERIFY(QTest::qWaitForWindowActive(&f.w));
        HighLightOnFocus(f.edit);
        HighLightOnFocus(f.edit);  // once is enough
        f.combo->setFocus();
        f.edit->deselect();
        QCOMPARE(f.edit->selectedText(), QString(""));
        QTest::mouseClick(f.edit, Qt::LeftButton, {}, QPoint(5, f.edit->height() / 2));
        QTRY_COMPARE(f.edit->selectedText(), QString("hello world"));
    }

    void flatBorder() {
        TestEnv env(TestEnv::Db::None);
        QLineEdit edit;
        modAPI::FlatBorder(&edit);
        const QString sheet = edit.styleSheet();
        QVERIFY(sheet.contains("border: 1px solid"));
        modAPI::FlatBorder(&edit);
        QCOMPARE(edit.styleSheet(), sheet);  // twice is the same as once

        QTreeWidget list;
        QCOMPARE(list.frameShadow(), QFrame::Sunken);
        modAPI::FlatBorder(&list);
        QCOMPARE(list.frameShape(), QFrame::Box);
        QCOMPARE(list.frameShadow(), QFrame::Plain);
        QCOMPARE(list.lineWidth(), 1);

        QComboBox combo;
        modAPI::FlatBorder(&combo);
        QVERIFY(combo.styleSheet().contains("QComboBox"));
        QDateEdit date;
        modAPI::FlatBorder(&date);
        QVERIFY(date.styleSheet().contains("border"));

        QVERIFY(errorLog(env).isEmpty());
        modAPI::FlatBorder(nullptr);
        QVERIFY(errorLog(env).contains("\"modAPI.FlatBorder\",\" 91\""));
        QVERIFY(env.boxes.isEmpty());
    }

    void dropDownHeight_data() {
        QTest::addColumn<int>("height");
        QTest::newRow("record switcher") << 450;
        QTest::newRow("import source") << 250;
    }
    void dropDownHeight() {
        QFETCH(int, height);
        QWidget w;
        auto* combo = new QComboBox(&w);
        for (int i = 0; i < 200; ++i) combo->addItem(QString("Name %1").arg(i));
        w.resize(300, 100);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        SetDropDownHeight(combo, height);
        combo->showPopup();
        QWidget* popup = combo->view()->window();
        QTRY_VERIFY(popup->isVisible());
        const int row = combo->view()->sizeHintForRow(0);
        QVERIFY2(popup->height() <= height + 2 && popup->height() > height - 2 * row,
                 qPrintable(QString("popup %1 px, rows %2 px").arg(popup->height()).arg(row)));
        combo->hidePopup();
    }

    void pauseKeepsEventsRunning() {
        QElapsedTimer t;
        t.start();
        Pause(0);
        Pause(-1);
        QVERIFY(t.elapsed() < 50);

        bool fired = false;
        QTimer::singleShot(50, [&fired]() { fired = true; });
        t.restart();
        Pause(0.3);
        const qint64 ms = t.elapsed();
        QVERIFY2(ms >= 300 && ms < 1500, qPrintable(QString::number(ms)));
        QVERIFY(fired);
    }

    void trayIcon() {
        // Works the same whether or not the desktop has a notification area.
        QVERIFY(!modSysTray::TrayIconShown());
        modSysTray::RemoveTrayIcon();  // not shown: nothing happens
        QVERIFY(!modSysTray::TrayIconShown());

        modSysTray::AddTrayIcon();
        QVERIFY(modSysTray::TrayIconShown());
        QSystemTrayIcon* icon = modSysTray::TrayIcon();
        QCOMPARE(icon->toolTip(), QString("Velkor Contact Manager\nAppointment / To Do Reminder"));
        QVERIFY(!icon->icon().isNull());
        modSysTray::AddTrayIcon();  // again: the same one icon
        QCOMPARE(modSysTray::TrayIcon(), icon);
        QVERIFY(modSysTray::TrayIconShown());

        modSysTray::RemoveTrayIcon();
        QVERIFY(!modSysTray::TrayIconShown());
        QVERIFY(!icon->isVisible());
        modSysTray::RemoveTrayIcon();
        QVERIFY(!modSysTray::TrayIconShown());

        // A picture given by the main window is kept.
        QPixmap pm(16, 16);
        pm.fill(Qt::red);
        icon->setIcon(QIcon(pm));
        modSysTray::AddTrayIcon();
        QCOMPARE(icon->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
        modSysTray::RemoveTrayIcon();
    }
};

QTEST_MAIN(TestWinUtil)
#include "tst_winutil.moc"
