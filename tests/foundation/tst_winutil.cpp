// Window utilities: apostrophes, whole-text selection, flat borders, drop-down
// height, the responsive wait, the guard of fills that yield and the notification icon.
#include <QComboBox>
#include <QDialog>
#include <QScopeGuard>
#include <QScreen>
#include "vktest.h"
#include <QDateEdit>
#include "steadyclock.h"
#include <QFile>
#include <QFontDatabase>
#include <QInputDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QSystemTrayIcon>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <optional>

#include "widgets/fillguard.h"
#include "widgets/systray.h"
#include "widgets/winutil.h"
#include "errorlog.h"
#include "modalwait.h"
#include "testenv.h"

using namespace modGeneral;

namespace {
// One control of each kind that highLight() may meet, in a shown and activated window. The layout
// makes them children of w, which deletes them.
struct Form {
    QWidget w;
    QLineEdit* edit = new QLineEdit("hello world");
    QComboBox* combo = new QComboBox;
    QDateEdit* date = new QDateEdit(QDate(2026, 3, 9));
    QTextEdit* memo = new QTextEdit;
    Form() {
        auto* l = new QVBoxLayout(&w);
        // Two lines, so that a selection of the whole memo can be told from one of a single line.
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
// The program's own small font, as it sets it at start, for the life of a test.
struct AppFont {
    // Initialised before the constructor's body runs, so it holds the font from before the change.
    QFont old = QApplication::font();
    AppFont() { QApplication::setFont(QFont("Tahoma", 8)); }
    ~AppFont() { QApplication::setFont(old); }
};

// The caption in the desktop's bold title font, with room for the title bar's icon and buttons.
int captionRoom(const QString& title) {
    // This font comes from the desktop, not from the application, so the small font set by AppFont
    // is not what the caption is measured in.
    QFont bold = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(title) + 100;
}
}  // namespace

// Most tests drive real widgets, and several read a box while it is open. Calls such as MsgBox and
// InputBox block until the box is answered, so those tests arm whenModal first and let its
// callback measure and dismiss the box.
class TestWinUtil : public QObject {
    Q_OBJECT
private slots:
    // Stored twips become pixels at 15 to one: 1500 gives 100, 12000 gives 800 and 9000 gives 600.
    // A position off the area is moved back into it, while a size that cannot fit is refused.
    void fitPlacement_data() {
        QTest::addColumn<QList<double>>("stored");  // left, top, width, height in twips
        QTest::addColumn<bool>("fits");
        QTest::addColumn<QRect>("placement");
        // The largest 32-bit integer; a double holds it and its negative counterpart, -huge - 1,
        // exactly.
        const double huge = 2147483647.0;
        QTest::newRow("defaults") << QList<double>{1500, 1500, 12000, 9000} << true << QRect(100, 100, 800, 600);
        // 16800 / 15 is 1120, which is 1920 - 800, and 7200 / 15 is 480, which is 1080 - 600: the
        // last position that needs no moving.
        QTest::newRow("at the far corner") << QList<double>{16800, 7200, 12000, 9000} << true << QRect(1120, 480, 800, 600);
        // 60000 / 15 is 4000, far past the right edge, so the left side comes back to 1120 and the
        // top stays at 100.
        QTest::newRow("off to the right") << QList<double>{60000, 1500, 12000, 9000} << true << QRect(1120, 100, 800, 600);
        QTest::newRow("far off to the left and above")
            << QList<double>{-huge - 1, -huge - 1, 12000, 9000} << true << QRect(0, 0, 800, 600);
        // The top would be 15000 / 15 = 1000 and the bottom 1600, so the window moves up to 480.
        QTest::newRow("partly below") << QList<double>{1500, 15000, 12000, 9000} << true << QRect(100, 480, 800, 600);
        // 400 by 200 is less than the 800 by 600 passed to the function, yet the stored size is
        // kept.
        QTest::newRow("below the minimum keeps its size") << QList<double>{1500, 1500, 6000, 3000} << true
                                                         << QRect(100, 100, 400, 200);
        QTest::newRow("the whole area") << QList<double>{0, 0, 28800, 16200} << true << QRect(0, 0, 1920, 1080);
        // 28815 / 15 is 1921, one pixel more than the area has. The placement is refused, not
        // shrunk.
        QTest::newRow("wider than the area") << QList<double>{0, 0, 28815, 9000} << false << QRect();
        QTest::newRow("width 2147483647") << QList<double>{1500, 1500, huge, 9000} << false << QRect();
        QTest::newRow("height 2147483647") << QList<double>{1500, 1500, 12000, huge} << false << QRect();
        QTest::newRow("no width") << QList<double>{1500, 1500, 0, 9000} << false << QRect();
        QTest::newRow("negative height") << QList<double>{1500, 1500, 12000, -9000} << false << QRect();
        // A NaN in any comparison gives false, so this row makes sure it does not slip through the
        // range checks as a position.
        QTest::newRow("not a number") << QList<double>{qQNaN(), 1500, 12000, 9000} << false << QRect();
    }
    void fitPlacement() {
        QFETCH(QList<double>, stored);
        QFETCH(bool, fits);
        QFETCH(QRect, placement);
        const QRect available(0, 0, 1920, 1080);
        QRect got;
        // The rectangle is compared only for a placement that fits; for a refused one the return
        // value is the whole result.
        QCOMPARE(FitPlacement(stored[0], stored[1], stored[2], stored[3], QSize(800, 600), available, &got), fits);
        if (fits) QCOMPARE(got, placement);
        // A screen with its task bar on top: nothing goes under it.
        if (fits) {
            QRect below;
            // The area starts 40 pixels down and is 40 shorter, so the height drops by 600 twips,
            // which is 40 pixels. The row for the whole area then still fits exactly: 15600 / 15
            // is 1040.
            QVERIFY(FitPlacement(stored[0], stored[1], stored[2], stored[3] - 600, QSize(800, 560),
                                 QRect(0, 40, 1920, 1040), &below));
            QVERIFY(below.top() >= 40);
        }
    }

    // Each apostrophe is doubled wherever it stands, so two adjacent ones become four. Double
    // quotes stay as they are.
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
        // A bound value needs no doubling; the apostrophe reaches the table as typed.
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName) VALUES (1, ?)", {"O'Brien, Pat"});
        g_dbLocal.execute("INSERT INTO Contacts (ContID, ShownName) VALUES (2, ?)", {"Obrien, Al"});
        // Here the name becomes part of the SQL text. Undoubled, the apostrophe in O'Br would end
        // the literal early; doubled, the pattern matches O'Brien and leaves out Obrien.
        auto rs = g_dbLocal.openRecordset("SELECT ContID FROM Contacts WHERE ShownName LIKE '" + FixQuotes("O'Br") + "*'");
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.toLong("ContID"), 1);
    }

    // highLight() works on the control that has the focus, so each part sets the focus, clears any
    // selection, and then looks at what the call selected.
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
        // QTextCursor gives a paragraph break as U+2029, not as a newline.
        QCOMPARE(f.memo->textCursor().selectedText(), QString("two\u2029lines"));

        f.combo->setFocus();
        // An editable combo box has a QLineEdit inside it, which must not be taken for a text box
        // of its own.
        f.combo->lineEdit()->deselect();
        highLight();
        QCOMPARE(f.combo->lineEdit()->selectedText(), QString(""));

        f.date->setFocus();
        f.date->setSelectedSection(QDateTimeEdit::NoSection);
        // The date editor may keep a selection of its own when it gets the focus, so the text is
        // compared before and after the call, not with an empty string.
        const QString before = f.date->findChild<QLineEdit*>()->selectedText();
        highLight();
        QCOMPARE(f.date->findChild<QLineEdit*>()->selectedText(), before);
    }

    void highLightOnFocus() {
        Form f;
        QVERIFY(QTest::qWaitForWindowActive(&f.w));
        HighLightOnFocus(f.edit);
        HighLightOnFocus(f.edit);  // once is enough
        // The focus has to be elsewhere first, or the click would bring no focus change to react
        // to.
        f.combo->setFocus();
        f.edit->deselect();
        QCOMPARE(f.edit->selectedText(), QString(""));
        // A mouse press also places the cursor and drops a selection, so the whole text must end
        // up selected in spite of the click. The check retries while events run, since the
        // selection may come after the press.
        QTest::mouseClick(f.edit, Qt::LeftButton, {}, QPoint(5, f.edit->height() / 2));
        QTRY_COMPARE(f.edit->selectedText(), QString("hello world"));
    }

    // The look is applied by kind of widget: the line edit, combo box and date edit get a style
    // sheet, the tree gets frame properties. A null widget is logged.
    void flatBorder() {
        TestEnv env(TestEnv::Db::None);
        QLineEdit edit;
        modAPI::FlatBorder(&edit);
        const QString sheet = edit.styleSheet();
        QVERIFY(sheet.contains("border: 1px solid"));
        modAPI::FlatBorder(&edit);
        // An exact comparison, so a second call that appended its rule again would fail here.
        QCOMPARE(edit.styleSheet(), sheet);  // twice is the same as once

        QTreeWidget list;
        // Checks the starting state, so that the Plain shadow below is known to come from the
        // call.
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

        // The log is empty up to here, so the entry found next can come only from the call with
        // null.
        QVERIFY(errorLog(env).isEmpty());
        modAPI::FlatBorder(nullptr);
        QVERIFY(errorLog(env).contains("\"modAPI.FlatBorder\",\" 91\""));
        // The error goes to the log alone; the user is shown no box.
        QVERIFY(env.boxes.isEmpty());
    }

    // The input box is wide enough for the window manager to show its whole caption.
    void inputBoxIsWideEnoughForItsCaption_data() {
        QTest::addColumn<QString>("title");
        QTest::newRow("memo") << "Edit Related Contact Memo";
        QTest::newRow("long") << "A caption much longer than any prompt of the box asks for";
    }
    void inputBoxIsWideEnoughForItsCaption() {
        QFETCH(QString, title);
        // Held for the whole test. With a small program font the prompt asks for little width, and
        // the caption in the desktop's font becomes what decides.
        const AppFont appFont;
        int width = 0;
        // Armed before InputBox, which blocks until the box is closed. The width has to be read
        // here, while the dialog exists.
        whenModal<QInputDialog>(this, [&](QInputDialog* d) {
            width = d->width();
            d->reject();
        });
        // Rejecting the box gives an empty result, not the default text "old".
        QCOMPARE(InputBox("Enter the new Related Contact Memo", title, "old"), QString());
        const int need = captionRoom(title);
        QVERIFY2(width >= need, qPrintable(QString("%1 < %2").arg(width).arg(need)));
    }

    // A message box with a short text is still wide enough for its whole caption.
    void messageBoxIsWideEnoughForItsCaption_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("title");
        QTest::newRow("deleted") << "Delete Complete!" << kAppTitle;
        QTest::newRow("compacted") << "The database was sucessfully compacted" << kAppTitle;
        QTest::newRow("question") << "Close Velkor Contact Manager?" << "Confirm Close";
    }
    void messageBoxIsWideEnoughForItsCaption() {
        QFETCH(QString, text);
        QFETCH(QString, title);
        const AppFont appFont;
        int width = 0;
        QString shownTitle;
        // The callback runs while MsgBox waits, reads the size and title, and then clicks OK so
        // that the call can return.
        whenModal<QMessageBox>(this, [&](QMessageBox* box) {
            width = box->width();
            shownTitle = box->windowTitle();
            box->button(QMessageBox::Ok)->click();
        });
        QCOMPARE(MsgBox(text, vbOKOnly | vbInformation, title), int(vbOK));
        // The width is checked against this caption, so the box must really show it unchanged.
        QCOMPARE(shownTitle, title);
        const int need = captionRoom(title);
        QVERIFY2(width >= need, qPrintable(QString("%1 < %2").arg(width).arg(need)));
    }

    // A box is centred on the window that asks; when that one is hidden (a dialog on its way
    // out is still the active window until another is activated) it is centred on the main
    // window, and on the screen when the main window is hidden too (in the tray).
    void boxIsCentredOnAShownWindow_data() {
        QTest::addColumn<bool>("input");
        QTest::addColumn<bool>("askerShown");
        QTest::addColumn<bool>("mainShown");
        QTest::addColumn<QString>("centredOn");
        for (const bool input : {false, true}) {
            const char* kind = input ? "input box, " : "message box, ";
            QTest::newRow(QByteArray(kind) + "asker shown") << input << true << true << "asker";
            QTest::newRow(QByteArray(kind) + "asker hidden") << input << false << true << "main";
            QTest::newRow(QByteArray(kind) + "asker and main hidden") << input << false << false << "screen";
        }
    }
    // Opens a real box and leaves the choice of window to the system's own activation. Asker and
    // main window are both shown first and hidden afterwards, as the row demands.
    void boxIsCentredOnAShownWindow() {
        QFETCH(bool, input);
        QFETCH(bool, askerShown);
        QFETCH(bool, mainShown);
        QFETCH(QString, centredOn);
        // A minimal main window: mainWidget() is what the test needs, and the other overrides do
        // nothing.
        struct Main : MainWindowLink {
            QWidget w;
            QWidget* mainWidget() override { return &w; }
            void setStatusText(const QString&) override {}
            QString statusText() const override { return QString(); }
            void setRecordCommandsEnabled(bool) override {}
            void saveWindowSettings() override {}
        } main;
        SetMainWindowLink(&main);
        // Declared after main, so it runs before main is destroyed and the link does not point at
        // a dead object.
        const auto unlink = qScopeGuard([] { SetMainWindowLink(nullptr); });
        main.w.setGeometry(QRect(20, 30, 400, 300));
        main.w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main.w));
        QDialog asker(&main.w);
        // As set, the two centres lie 330 pixels apart across and 220 down, so a box on the wrong
        // window misses the tolerance of 2 by far.
        asker.setGeometry(QRect(400, 300, 300, 200));
        asker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&asker));
        asker.activateWindow();
        // The asker must be active before anything is hidden, because it is the window the box is
        // to start from.
        QTRY_COMPARE(QApplication::activeWindow(), &asker);
        if (!mainShown) main.w.hide();
        if (!askerShown) asker.hide();
        // What the user meets: a box that really opens and takes the keyboard.
        QRect box;
        bool focused = false;
        // Waits inside the box's own event loop until the box is active, and only then reads its
        // place. The outcome is kept in focused and checked after the box has gone.
        const auto look = [&](QWidget* w) {
            focused = QTest::qWaitFor([w] { return QApplication::activeWindow() == w; });
            box = w->frameGeometry();
        };
        if (input) {
            whenModal<QInputDialog>(this, [&](QInputDialog* d) {
                look(d);
                d->reject();
            });
            QCOMPARE(InputBox("Enter the new Related Contact Memo", "Edit Related Contact Memo"), QString());
        } else {
            whenModal<QMessageBox>(this, [&](QMessageBox* b) {
                look(b);
                b->button(QMessageBox::Ok)->click();
            });
            QCOMPARE(MsgBox("Backup completed", vbOKOnly, "Velkor Database Backup"), int(vbOK));
        }
        QVERIFY(box.isValid());
        const QRect on = centredOn == "asker" ? asker.frameGeometry()
                         : centredOn == "main" ? main.w.frameGeometry()
                                               : QGuiApplication::primaryScreen()->availableGeometry();
        const QPoint off = box.center() - on.center();
        // Two pixels are allowed, since halving odd widths and heights rounds.
        QVERIFY2(qAbs(off.x()) <= 2 && qAbs(off.y()) <= 2,
                 qPrintable(QString("box at %1,%2 %3x%4, %5 off by %6,%7")
                                .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())
                                .arg(centredOn).arg(off.x()).arg(off.y())));
        QVERIFY(focused);
    }

    // The window the system has active may be one just hidden, or shown but not mapped yet
    // (a window manager keeps a dialog on its way out active until it activates another): a
    // box is then centred on the nearest window shown, the one that window belongs to, else
    // the main window; never on a window with no place on the screen.
    void boxIsCentredOnTheNearestShownWindow_data() {
        // Seven cases for each of the two box kinds. The active column picks the window reported
        // as active, centredOn the window the box must end up on.
        QTest::addColumn<bool>("input");
        QTest::addColumn<QString>("active");
        QTest::addColumn<QString>("centredOn");
        for (const bool input : {false, true}) {
            const QByteArray kind = input ? "input box, " : "message box, ";
            QTest::newRow(kind + "asker active") << input << "asker" << "asker";
            QTest::newRow(kind + "a hidden dialog of the main window active") << input << "hidden" << "main";
            QTest::newRow(kind + "a hidden dialog of the asker active") << input << "hidden over asker" << "asker";
            QTest::newRow(kind + "a dialog not mapped yet active") << input << "not mapped" << "main";
            QTest::newRow(kind + "none active") << input << "none" << "main";
            // A progress window without a frame (a delete's) is no window a box belongs
            // to: the box is centred on the window it shows over.
            QTest::newRow(kind + "a progress window active") << input << "progress" << "main";
            QTest::newRow(kind + "a progress window over the asker active") << input << "progress over asker"
                                                                            << "asker";
        }
    }
    // Unlike the test above, the active window is supplied through a seam, so states that depend
    // on a window manager's timing can be set up at will.
    void boxIsCentredOnTheNearestShownWindow() {
        QFETCH(bool, input);
        QFETCH(QString, active);
        QFETCH(QString, centredOn);
        struct Main : MainWindowLink {
            QWidget w;
            QWidget* mainWidget() override { return &w; }
            void setStatusText(const QString&) override {}
            QString statusText() const override { return QString(); }
            void setRecordCommandsEnabled(bool) override {}
            void saveWindowSettings() override {}
        } main;
        SetMainWindowLink(&main);
        main.w.setGeometry(QRect(20, 30, 400, 300));
        main.w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main.w));
        QDialog asker(&main.w);
        asker.setGeometry(QRect(400, 300, 300, 200));
        // The asker stays shown in every row. Where "main" is expected, this also proves that an
        // open dialog does not draw the box to itself just by being there.
        asker.show();
        QVERIFY(QTest::qWaitForWindowExposed(&asker));
        // Shown once where it was, then hidden: still the system's active window.
        QDialog hidden(active == "hidden over asker" ? static_cast<QWidget*>(&asker) : &main.w);
        hidden.setGeometry(QRect(150, 150, 200, 100));
        hidden.show();
        QVERIFY(QTest::qWaitForWindowExposed(&hidden));
        hidden.hide();
        // Shown as far as the program knows, with no place on the screen yet (in the corner).
        QDialog unmapped;
        // With this attribute Qt counts the widget as visible but puts no window on the screen, so
        // a check of isVisible() alone would accept it.
        unmapped.setAttribute(Qt::WA_DontShowOnScreen);
        // A box centred on this one would sit at about 99,49, well away from the main window's
        // centre near 219,179.
        unmapped.setGeometry(QRect(0, 0, 200, 100));
        unmapped.show();
        // A frameless progress window, shown off the centre of the window it belongs to.
        QWidget progress(active == "progress over asker" ? static_cast<QWidget*>(&asker) : &main.w,
                         Qt::Dialog | Qt::FramelessWindowHint);
        if (active.startsWith("progress")) {
            // Its centre is at about 89,59, some 130 and 120 pixels from the main window's, so a
            // box centred on the progress window cannot pass for one on the main window.
            progress.setGeometry(QRect(30, 40, 120, 40));
            progress.show();
            QVERIFY(QTest::qWaitForWindowExposed(&progress));
        }
        // Both "hidden" cases end in the last branch; they differ in the parent given to the
        // hidden dialog. A null pointer means that no window is active.
        QWidget* const activeWindow = active == "asker"           ? static_cast<QWidget*>(&asker)
                                      : active == "not mapped"   ? static_cast<QWidget*>(&unmapped)
                                      : active == "none"         ? nullptr
                                      : active.startsWith("progress") ? &progress
                                                                 : static_cast<QWidget*>(&hidden);
        // Boxes opened from here on get this answer when they ask for the active window. The guard
        // below takes it away again, before the widgets it could name are destroyed.
        seams::setActiveWindow([activeWindow] { return activeWindow; });
        const auto unlink = qScopeGuard([] {
            seams::setActiveWindow({});
            SetMainWindowLink(nullptr);
        });
        QRect box;
        if (input) {
            // Only the place is read here; the focus is not awaited, since the active window is a
            // supplied one.
            whenModal<QInputDialog>(this, [&](QInputDialog* d) {
                box = d->frameGeometry();
                d->reject();
            });
            QCOMPARE(InputBox("Enter the new Related Contact Memo", "Edit Related Contact Memo"), QString());
        } else {
            whenModal<QMessageBox>(this, [&](QMessageBox* b) {
                box = b->frameGeometry();
                b->button(QMessageBox::Ok)->click();
            });
            QCOMPARE(MsgBox("Save the to-do you typed?", vbOKOnly, kAppTitle), int(vbOK));
        }
        QVERIFY(box.isValid());
        const QRect on = centredOn == "asker" ? asker.frameGeometry() : main.w.frameGeometry();
        const QPoint off = box.center() - on.center();
        QVERIFY2(qAbs(off.x()) <= 2 && qAbs(off.y()) <= 2,
                 qPrintable(QString("box at %1,%2 %3x%4, %5 off by %6,%7")
                                .arg(box.x()).arg(box.y()).arg(box.width()).arg(box.height())
                                .arg(centredOn).arg(off.x()).arg(off.y())));
    }

    // The height of the opened list in pixels, one value for each of two uses.
    void dropDownHeight_data() {
        QTest::addColumn<int>("height");
        QTest::newRow("record switcher") << 450;
        QTest::newRow("import source") << 250;
    }
    void dropDownHeight() {
        QFETCH(int, height);
        QWidget w;
        auto* combo = new QComboBox(&w);
        // 200 entries are far more than fit, so the height that was set limits the list, not the
        // number of entries.
        for (int i = 0; i < 200; ++i) combo->addItem(QString("Name %1").arg(i));
        w.resize(300, 100);
        w.show();
        QVERIFY(QTest::qWaitForWindowExposed(&w));
        SetDropDownHeight(combo, height);
        combo->showPopup();
        // The view lies in a popup window of its own, and it is that window whose height is
        // measured.
        QWidget* popup = combo->view()->window();
        QTRY_VERIFY(popup->isVisible());
        const int row = combo->view()->sizeHintForRow(0);
        // Whole rows may leave some space unused. With rows of 18 pixels and a height of 450,
        // popups from 415 to 452 pixels pass.
        QVERIFY2(popup->height() <= height + 2 && popup->height() > height - 2 * row,
                 qPrintable(QString("popup %1 px, rows %2 px").arg(popup->height()).arg(row)));
        combo->hidePopup();
    }

    // The guard's answers, with events let run at every yield (0 ms between them).
    void fillGuardNewerFillAbandonsOlder() {
        // Plain objects will do as lists here, because the guard is tested on their identity and
        // lifetime and nothing is filled.
        QObject list, other, context;
        ListFill older(&list, QEventLoop::AllEvents, 0);
        ListFill elsewhere(&other, QEventLoop::AllEvents, 0);
        QVERIFY(older.current());
        // Kept outside the lambda, so the newer fill is still alive when the checks after the
        // yield look at it.
        std::optional<ListFill> newer;
        // Queued, so it runs in the event loop that older.yield() turns. The newer fill thus
        // starts in the middle of the older one, and that same yield must already return false.
        QMetaObject::invokeMethod(&context, [&] { newer.emplace(&list, QEventLoop::AllEvents, 0); }, Qt::QueuedConnection);
        QVERIFY(!older.yield());
        QVERIFY(newer && newer->current());
        QVERIFY(newer->yield());
        QVERIFY(!older.current());  // stays stale
        QVERIFY(elsewhere.yield());  // a fill of another list goes on
    }

    void fillGuardStopsWhenItsListGoes() {
        QObject context;
        auto* list = new QObject;
        ListFill fill(list, QEventLoop::AllEvents, 0);
        QVERIFY(fill.yield());
        // The list is deleted while yield() runs events, so the fill has to notice that its list
        // is gone before it answers.
        QMetaObject::invokeMethod(&context, [list] { delete list; }, Qt::QueuedConnection);
        QVERIFY(!fill.yield());
        QVERIFY(!fill.current());
        // A fill without a list is told to stop at its first yield.
        ListFill nothing(nullptr, QEventLoop::AllEvents, 0);
        QVERIFY(!nothing.yield());
    }

    void fillGuardStopsWhenItsWindowCloses() {
        QObject list, context;
        bool closing = false;
        ListFill fill(&list, QEventLoop::AllEvents, 0);
        // The condition is asked again after events have run: closing turns true inside the second
        // yield, and that yield already returns false.
        fill.stopWhen([&closing] { return closing; });
        QVERIFY(fill.yield());
        QMetaObject::invokeMethod(&context, [&closing] { closing = true; }, Qt::QueuedConnection);
        QVERIFY(!fill.yield());
    }

    // Two fills block the signals of one combo box at once, one nested in the other. The signals
    // must come back when the outer fill ends, not when the inner one does.
    void fillGuardGivesBackTheListsSignals() {
        QObject context;
        QComboBox list;
        int changes = 0;
        QObject::connect(&list, &QComboBox::currentIndexChanged, &context, [&changes] { ++changes; });
        {
            ListFill older(&list, QEventLoop::AllEvents, 0);
            older.blockSignals();
            // The first entry of an empty combo box becomes its current one, which would count as
            // a change if signals were not blocked.
            list.addItem("quiet");
            // The newer fill begins and ends inside this call, while the older one is still
            // waiting in yield().
            QMetaObject::invokeMethod(&context, [&list] {
                ListFill newer(&list, QEventLoop::AllEvents, 0);
                newer.blockSignals();
                list.clear();
                list.addItem("newer");
            }, Qt::QueuedConnection);
            QVERIFY(!older.yield());
            QVERIFY(list.signalsBlocked());  // until the older fill has ended
        }
        QVERIFY(!list.signalsBlocked());
        QCOMPARE(changes, 0);
        list.addItem("heard");
        // The list now holds "newer" and "heard", so moving from index 0 to 1 is exactly one
        // change, and it is heard.
        list.setCurrentIndex(1);
        QCOMPARE(changes, 1);
        auto* gone = new QComboBox;
        {
            ListFill fill(gone, QEventLoop::AllEvents, 0);
            fill.blockSignals();
            // The combo box goes while its signals are blocked, so the end of the fill must not
            // reach for it to unblock them.
            QMetaObject::invokeMethod(&context, [gone] { delete gone; }, Qt::QueuedConnection);
            QVERIFY(!fill.yield());
        }  // nothing left to give back
    }

    // A long fill lets events run now and then, not after every row; a key typed
    // meanwhile is still handled within ~50 ms of fill. Time is the fill clock's:
    // each row takes a tenth of a millisecond of it.
    void fillGuardYieldsByTime() {
        // The fill's clock in nanoseconds. It moves only where the loop adds to it, so the result
        // does not depend on the speed of the machine.
        qint64 fillNs = 0;
        setFillClock([&fillNs] { return fillNs; });
        QLineEdit edit;
        edit.show();
        QVERIFY(QTest::qWaitForWindowExposed(&edit));
        int turns = 0;
        QTimer turn;  // fires once a turn of the event loop
        turn.setInterval(0);
        QObject::connect(&turn, &QTimer::timeout, [&turns] { ++turns; });
        turn.start();
        qint64 typedAt = -1, keyHandledAt = -1;
        QObject::connect(&edit, &QLineEdit::textEdited, [&] { keyHandledAt = fillNs; });
        // 3000 rows of 0.1 ms make 300 ms of fill.
        constexpr int kRows = 3000;
        {
            // Takes the default events and interval, which are what this test measures.
            ListFill fill(&edit);
            for (int row = 0; row < kRows; ++row) {
                fillNs += 100000;
                if (row == kRows / 2) {
                    typedAt = fillNs;
                    // Posted, not sent: the key waits in the queue until a yield runs events. It
                    // is typed in row 1500, at 150.1 ms on the fill clock. Qt deletes the event
                    // after delivery.
                    QCoreApplication::postEvent(&edit, new QKeyEvent(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a"));
                }
                QVERIFY(fill.yield());
            }
        }
        turn.stop();
        // The clock function refers to a local variable, so it is taken out before the test ends.
        setFillClock(nullptr);
        // 300 ms of fill: events ran about every 30 ms of it.
        QVERIFY2(turns >= 8 && turns <= 11, qPrintable(QString("%1 turns in %2 rows").arg(turns).arg(kRows)));
        QCOMPARE(edit.text(), QString("a"));
        const double waitedMs = (keyHandledAt - typedAt) / 1e6;
        // keyHandledAt starts at -1, so a key that was not handled at all fails here too, not just
        // a late one.
        QVERIFY2(keyHandledAt >= 0 && waitedMs < 50, qPrintable(QString("the key waited %1 ms").arg(waitedMs)));
    }

    void pauseKeepsEventsRunning() {
        // 0 or less returns at once: no event runs.
        bool ran = false;
        // Would run as soon as an event loop turned, so it shows whether Pause(0) or Pause(-1) let
        // events in.
        QMetaObject::invokeMethod(qApp, [&ran] { ran = true; }, Qt::QueuedConnection);
        Pause(0);
        Pause(-1);
        QVERIFY(!ran);
        QTRY_VERIFY(ran);

        // The pause lasts 300 ms of the steady clock, which passes here only by the timers.
        HeldSteadyClock clock;
        const qint64 start = clock.now();
        bool fired = false, second = false;
        // Advances the clock to 200 of the 300 ms, so the pause has to go on waiting.
        QTimer::singleShot(50, [&] {
            fired = true;
            clock.advance(200);
        });
        // Brings the clock to 300 and ends the pause. This timer fires after 400 ms of real time,
        // so a pause measured in real time would be over before it and leave second false.
        QTimer::singleShot(400, [&] {
            second = true;
            clock.advance(100);
        });
        Pause(0.3);
        QVERIFY(fired);
        QVERIFY(second);
        // Exactly the two advances, 200 and 100: the pause returned with no further time needed.
        QCOMPARE(clock.now() - start, 300);
    }

    // Adding and removing may each be repeated without effect, and the icon object stays the same
    // throughout.
    void trayIcon() {
        // Works the same whether or not the desktop has a notification area.
        QVERIFY(!modSysTray::TrayIconShown());
        modSysTray::RemoveTrayIcon();  // not shown: nothing happens
        QVERIFY(!modSysTray::TrayIconShown());

        modSysTray::AddTrayIcon();
        QVERIFY(modSysTray::TrayIconShown());
        // The pointer is used again after the icon has been removed, so removal has to hide the
        // object and not delete it.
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
        // Set while the icon is hidden, so the next AddTrayIcon() must leave an existing picture
        // alone.
        icon->setIcon(QIcon(pm));
        modSysTray::AddTrayIcon();
        // One pixel in the middle is enough to tell the red square from a default picture.
        QCOMPARE(icon->icon().pixmap(16, 16).toImage().pixelColor(8, 8), QColor(Qt::red));
        modSysTray::RemoveTrayIcon();
    }
};

VK_TEST_MAIN(TestWinUtil)
#include "tst_winutil.moc"
