// The small entry dialogs laid out as drawn (twips, 15 to a pixel): the one-box
// entry dialogs with OK above Cancel on the right, the group picker's buttons and
// rule, the visibility dialog's rule, the address dialog's button column.
#include <QApplication>
#include <QFontDatabase>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include "vktest.h"
#include <QtTest>

#include "consultants/frmNewConsultant.h"
#include "consultants/frmSetPrefixConsultant.h"
#include "contacts/lists/frmAddGroup.h"
#include "contacts/lists/frmAddrDetail.h"
#include "contacts/lists/frmSelectGrp.h"
#include "contacts/lists/frmSetJobTitle.h"
#include "contacts/lists/frmSetPrefix.h"
#include "contacts/lists/frmSetSuffix.h"
#include "contacts/lists/frmSetting.h"
#include "contacts/lists/frmSwtContactLoad.h"
#include "listsfixtures.h"
#include "projects/frmNewProject.h"
#include "projects/frmSetProjStatus.h"
#include "testenv.h"
#include "widgets/twips.h"

using namespace modGeneral;

namespace {
// Gives the dialogs a window and a record key and nothing more. Reloading does nothing, since
// these tests look at geometry, focus and stored values and not at refreshes.
class FakeRecord : public QWidget, public RecordWindow {
public:
    // The record the fake window shows, as a test sets it before opening a dialog.
    static inline long shownKey = 0;
    QWidget* recordWidget() override { return this; }
    long recordKey() const override { return shownKey; }
    void LoadMainInfo() override {}
};
// Converts each of the four numbers by itself, so position and size are rounded separately. At 15
// twips to a pixel, tw(3525, 150, 1215, 390) is a rectangle at 235, 10 that is 81 wide and 26
// high.
QRect tw(int left, int top, int width, int height) {
    return QRect(twips::px(left), twips::px(top), twips::px(width), twips::px(height));
}
// Searches nested children too and compares the raw caption, so the ampersand of the shortcut
// belongs to the text: "&OK" matches and "OK" does not. Gives nullptr when no button has the
// caption.
QPushButton* button(QWidget* d, const QString& caption) {
    for (QPushButton* b : d->findChildren<QPushButton*>())
        if (b->text() == caption) return b;
    return nullptr;
}
// processEvents() can leave deleteLater() requests from the current loop level pending, so these
// are sent explicitly. After this call, closed dialogs waiting for deletion are gone.
void flush() {
    QApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}
}  // namespace

// The fixture members are rebuilt by init() and dropped by cleanup() around each test and each
// data row, so no window or database row is carried from one to the next. Tests can leave dialogs
// open, because cleanup() unloads them.
class TestListsLayouts : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Built after the environment and dropped before it.
    std::unique_ptr<fx::FakeMain> main;
    // Owned here; the dialogs receive only the plain pointer, so the record must stay alive until
    // they are unloaded.
    std::unique_ptr<FakeRecord> record;

    // Maps a dialog's name to an open dialog, so that one data-driven test can cover them all. The
    // new-group dialog is reached as a user would reach it, through the picker's first button.
    QDialog* openEntry(const QString& which) {
        if (which == "frmSetPrefix") return frmSetPrefix::Open(nullptr);
        if (which == "frmSetSuffix") return frmSetSuffix::Open(nullptr);
        if (which == "frmSetJobTitle") return frmSetJobTitle::Open(record.get());
        if (which == "frmSetPrefixConsultant") return frmSetPrefixConsultant::Open(nullptr);
        if (which == "frmSetSuffixConsultant") return frmSetSuffixConsultant::Open(nullptr);
        if (which == "frmSetJobTitleConsultant") return frmSetJobTitleConsultant::Open(record.get());
        if (which == "frmSetProjStatus") return frmSetProjStatus::Open(nullptr);
        if (which == "frmSetProjType") return frmSetProjType::Open(nullptr);
        // Any name not matched above ends here too. A misspelled name in the data table would
        // therefore open frmAddGroup, and the objectName compare in the entry dialog test would
        // fail on it.
        frmSelectGrp* picker = frmSelectGrp::Open(record.get());
        picker->cmdOpts[0]->click();
        return frmAddGroup::instance();
    }

private slots:
    // The environment comes first, then the windows, then the rows for contact 1. shownKey has to
    // match that contact's key before a dialog is opened on the record.
    void init() {
        env = std::make_unique<TestEnv>();
        main = std::make_unique<fx::FakeMain>();
        main->setGeometry(0, 0, 1600, 1000);
        record = std::make_unique<FakeRecord>();
        FakeRecord::shownKey = 1;
        fx::contact(1, "Hale, Nora");
        // The address dialog tests open the entry named Home, so this row must exist for them.
        fx::address(1, "Home", "1 Elm St", "Springfield", "IL", "62701", "USA");
    }
    // Runs after a failed check as well, so dialogs that a test never got round to closing are
    // still removed. The forms go while the record and main windows exist, and then the members go
    // in the reverse order of init().
    void cleanup() {
        // A global outlives the test that set it, and visibilityDialogFocusesTheTickedOption()
        // leaves "CEnt" in it.
        g_strActiveForm.clear();
        UnloadAllForms();
        // Unloading may only schedule the deletion, so the dialogs are finished off here, before
        // the windows they were opened with are destroyed.
        flush();
        record.reset();
        main.reset();
        env.reset();
    }

    // The three numbers are in twips. The narrow dialogs are 4830 wide, or 322 pixels, and the
    // wide ones 5115, or 341. In both sizes the box, 2565 wide, ends 135 twips, or 9 pixels, short
    // of the buttons.
    void entryDialogsHaveOkAboveCancelOnTheRight_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("boxLeft");
        QTest::addColumn<int>("buttonsLeft");
        // The project status and type dialogs' table; the others are drawn the same,
        // the job titles as wide as the project type.
        QTest::newRow("project status") << "frmSetProjStatus" << 4830 << 825 << 3525;
        QTest::newRow("project type") << "frmSetProjType" << 5115 << 1125 << 3825;
        QTest::newRow("prefix") << "frmSetPrefix" << 4830 << 825 << 3525;
        QTest::newRow("suffix") << "frmSetSuffix" << 4830 << 825 << 3525;
        QTest::newRow("job title") << "frmSetJobTitle" << 5115 << 1125 << 3825;
        QTest::newRow("consultant prefix") << "frmSetPrefixConsultant" << 4830 << 825 << 3525;
        QTest::newRow("consultant suffix") << "frmSetSuffixConsultant" << 4830 << 825 << 3525;
        QTest::newRow("consultant job title") << "frmSetJobTitleConsultant" << 5115 << 1125 << 3825;
        QTest::newRow("new group") << "frmAddGroup" << 4830 << 825 << 3525;
    }
    void entryDialogsHaveOkAboveCancelOnTheRight() {
        QFETCH(QString, dialog);
        QFETCH(int, width);
        QFETCH(int, boxLeft);
        QFETCH(int, buttonsLeft);
        QDialog* d = openEntry(dialog);
        QVERIFY(d);
        // Shows that openEntry() gave the dialog asked for and not its fallback.
        QCOMPARE(d->objectName(), dialog);
        // As drawn, or wider where the window manager needs room for the whole caption.
        QCOMPARE(d->height(), twips::px(1215));
        QVERIFY(d->width() >= twips::px(width));
        QPushButton* ok = button(d, "&OK");
        QPushButton* cancel = button(d, "&Cancel");
        QVERIFY(ok && cancel);
        // In pixels, OK covers rows 10 to 35 and Cancel starts at row 45, so 9 empty rows lie
        // between them.
        QCOMPARE(ok->geometry(), tw(buttonsLeft, 150, 1215, 390));
        QCOMPARE(cancel->geometry(), tw(buttonsLeft, 675, 1215, 390));
        auto* box = d->findChild<QLineEdit*>("Text1");
        QVERIFY(box);
        // The box as drawn; where this platform's wider face needs it, a few pixels
        // to the right to make room for its caption, still clear of the buttons.
        const QRect drawn = tw(boxLeft, 225, 2565, 285);
        QCOMPARE(box->size(), drawn.size());
        QCOMPARE(box->y(), drawn.y());
        // Up to 8 pixels of shift still fit. In the narrow dialogs the box is drawn at x 55 and is
        // 171 wide, so its last column is 225; moved by 8 it is 233, still left of the buttons at
        // 235.
        QVERIFY(box->x() >= drawn.x() && box->x() <= drawn.x() + 8);
        QVERIFY(box->geometry().right() < ok->x());
        // As the default button, OK answers Enter while the text box has the focus.
        QVERIFY(ok->isDefault());
        // Every caption is whole inside the dialog.
        for (QLabel* l : d->findChildren<QLabel*>()) {
            QVERIFY2(l->geometry().right() < d->width(), qPrintable(l->text()));
            // A label narrower than its text would cut the caption without any error, so the
            // measured text is held against the label's width.
            QVERIFY2(l->fontMetrics().horizontalAdvance(l->text()) <= l->width(), qPrintable(l->text()));
            QVERIFY2(!l->geometry().intersects(box->geometry()), qPrintable(l->text()));
        }
    }

    void groupPickerButtonsAndRule() {
        fx::lookup("GRP", "Golf");
        frmSelectGrp* p = frmSelectGrp::Open(record.get());
        // The positions are read only once the window is on screen, as a layout may still move its
        // widgets while the dialog is being shown.
        QVERIFY(QTest::qWaitForWindowExposed(p));
        const QRect list = p->lstGroup->geometry();
        QPushButton* add = p->cmdOpts[0];
        QPushButton* remove = p->cmdOpts[1];
        QPushButton* ok = p->cmdOpts[2];
        QPushButton* cancel = p->cmdOpts[3];
        // New above Remove, right of the list's lower end.
        QVERIFY(add->x() > list.right() && remove->x() == add->x());
        QVERIFY(add->geometry().bottom() < remove->y());
        // Remove ends level with the list, give or take 2 pixels for frames and rounding.
        QVERIFY(qAbs(remove->geometry().bottom() - list.bottom()) <= 2);
        QVERIFY(add->y() > list.center().y());
        // The etched rule under the list, then OK left of Cancel at the bottom right.
        auto* rule = p->findChild<QWidget*>("Line1");
        QVERIFY(rule && rule->isVisible());
        QVERIFY(rule->y() > list.bottom() && rule->geometry().bottom() < ok->y());
        QCOMPARE(ok->y(), cancel->y());
        QVERIFY(ok->geometry().right() < cancel->x());
        // right() is the last column inside the button, so this leaves less than 20 pixels between
        // Cancel and the dialog's edge.
        QVERIFY(p->width() - cancel->geometry().right() < 20);
        p->close();
    }

    void visibilityDialogHasItsRuleAboveTheButtons() {
        frmSetting* d = frmSetting::Open(record.get());
        QVERIFY(QTest::qWaitForWindowExposed(d));
        auto* rule = d->findChild<QWidget*>("Line1");
        QVERIFY(rule && rule->isVisible());
        // The rule is placed by comparison with its neighbours and not by fixed numbers, so fonts
        // of another size do not break the test.
        QVERIFY(rule->y() > d->optSet[2]->geometry().bottom());
        QVERIFY(rule->geometry().bottom() < button(d, "&OK")->y());
        QVERIFY(rule->width() > d->width() / 2);
    }

    // The ticked option has the focus: the arrow keys move the choice, Enter stores it.
    void visibilityDialogFocusesTheTickedOption() {
        // Has to be set before the dialog is opened; cleanup() clears it again.
        g_strActiveForm = "CEnt";
        frmSetting* d = frmSetting::Open(record.get());
        d->activateWindow();
        // Being exposed is not enough here: focusWidget() reports a widget only while one of the
        // application's windows is active.
        QVERIFY(QTest::qWaitForWindowActive(d));
        QCOMPARE(QApplication::focusWidget(), d->optSet[1]);
        // In a group of radio buttons the Down key moves both the focus and the tick, here from
        // option 1 to option 2.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Down);
        QVERIFY(d->optSet[2]->isChecked());
        // The focus widget is asked for again, because the arrow key has just moved it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        flush();
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT Setting FROM Contacts WHERE ContID = 1");
        QCOMPARE(rs.text("Setting"), QString("Private"));
    }

    // Every small dialog is wide enough for the window manager to show its whole caption.
    void dialogsAreWideEnoughForTheirCaption_data() {
        QTest::addColumn<QString>("dialog");
        for (const char* d : {"frmSetting", "frmSelectGrp", "frmAddrDetail", "frmSwtContactLoad", "frmSetProjStatus",
                              "frmSetJobTitleConsultant", "frmAddGroup", "frmNewConsultant", "frmNewProject"})
            QTest::newRow(d) << d;
    }
    void dialogsAreWideEnoughForTheirCaption() {
        QFETCH(QString, dialog);
        QWidget* d = nullptr;
        if (dialog == "frmSetting") d = frmSetting::Open(record.get());
        else if (dialog == "frmSelectGrp") d = frmSelectGrp::Open(record.get());
        else if (dialog == "frmAddrDetail") d = frmAddrDetail::Open(record.get(), "Home");
        else if (dialog == "frmSwtContactLoad") d = frmSwtContactLoad::Open(1);
        else if (dialog == "frmNewProject") d = frmNewProject::Open();
        else if (dialog == "frmNewConsultant") {
            // This dialog is built and shown by hand, where the others come from their Open()
            // functions.
            d = new frmNewConsultant(main.get());
            d->show();
        } else d = openEntry(dialog);
        QVERIFY(d);
        QVERIFY(QTest::qWaitForWindowExposed(d));
        QVERIFY(!d->windowTitle().isEmpty());
        // The caption in the desktop's bold title font, with room for the title bar's icon and buttons.
        QFont bold = QFontDatabase::systemFont(QFontDatabase::TitleFont);
        bold.setBold(true);
        // The 100 pixels are the allowance for icon and buttons. A caption that measures 150
        // pixels in bold would need a dialog at least 250 wide.
        const int need = QFontMetrics(bold).horizontalAdvance(d->windowTitle()) + 100;
        QVERIFY2(d->width() >= need, qPrintable(QString("%1: %2 < %3").arg(d->windowTitle()).arg(d->width()).arg(need)));
    }

    void addressDialogStacksItsButtonsOnTheRight() {
        frmAddrDetail* d = frmAddrDetail::Open(record.get(), "Home");
        QVERIFY(QTest::qWaitForWindowExposed(d));
        QPushButton* ok = d->cmdOpts[0];
        QPushButton* cancel = d->cmdOpts[1];
        QPushButton* del = d->cmdOpts[2];
        QCOMPARE(cancel->x(), ok->x());
        QCOMPARE(del->x(), ok->x());
        QVERIFY(ok->geometry().bottom() < cancel->y() && cancel->geometry().bottom() < del->y());
        int boxesRight = d->txtStreet->geometry().right();
        // The street box gives the starting value and the other four address boxes can only raise
        // it, so the buttons are compared with the widest reach of all five.
        for (int i = 1; i < 5; ++i) boxesRight = qMax(boxesRight, d->Text1[i]->geometry().right());
        QVERIFY(ok->x() > boxesRight);
        QVERIFY(ok->y() <= d->txtStreet->y() + 2);
    }

    void switchPromptTextStandsInFromTheEdge() {
        frmSwtContactLoad* d = frmSwtContactLoad::Open(1);
        QVERIFY(QTest::qWaitForWindowExposed(d));
        auto* question = d->findChild<QLabel*>("Label1");
        QVERIFY(question);
        // contentsRect() already leaves out the label's margins and frame. indent() is negative
        // when it was never set, and qMax turns that into 0 so that the text is not moved to the
        // left.
        const QRect text = question->contentsRect().adjusted(qMax(0, question->indent()), 0, 0, 0);
        // The label may sit inside another widget, so its text position is converted to the
        // dialog's own coordinates before it is measured against the edge.
        const int left = question->mapTo(d, text.topLeft()).x();
        QVERIFY2(left >= 4, qPrintable(QString::number(left)));
        // And the question is whole.
        QVERIFY(left + question->fontMetrics().horizontalAdvance(question->text()) <= d->width());
        d->close();
    }

    void addressDialogGivesStreetTheKeyboardWhenActivatedAgain() {
        frmAddrDetail* d = frmAddrDetail::Open(record.get(), "Home");
        QVERIFY(QTest::qWaitForWindowActive(d));
        // Moves the focus off the street box first, so finding it there at the end can only come
        // from the second activation.
        d->Text1[1]->setFocus();
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d->Text1[1]));
        // Another window takes the keyboard, then the dialog is activated again.
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        // Makes sure the dialog has really lost the keyboard; otherwise activateWindow() would
        // change nothing and the test would prove nothing.
        QVERIFY(!d->isActiveWindow());
        d->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(d));
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(d->txtStreet));
    }
};

VK_TEST_MAIN(TestListsLayouts)
#include "tst_lists_layouts.moc"
