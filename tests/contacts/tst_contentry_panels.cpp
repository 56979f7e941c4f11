// The contact record with its hosted panels: history, to-dos, appointments,
// picture, SMS/Email tab, call buttons, time-saver, switcher and the sheet.
#include <QAbstractItemView>
#include <QComboBox>
#include "vktest.h"
#include <QLineEdit>
#include <QMenu>
#include <QRadioButton>
#include <QTabBar>
#include <QtTest>

#include "contacts/record/ContHistory.h"
#include "contacts/record/ContProfileImage.h"
#include "contacts/record/ContSmsPane.h"
#include "contacts/record/ContTimeSaver.h"
#include "contacts/record/ContToDoAppts.h"
#include "contacts/record/frmPrintContact.h"
#include "contactfixture.h"
#include "errorlog.h"
#include "contacts/lists/frmSwtContactLoad.h"
#include "widgets/cmprinter.h"
#include "widgets/reportlist.h"
#include "skypesim.h"
#include "screens/screens.h"

using namespace modGeneral;

// Each test opens a contact record on a fresh database seeded in init and checks the panels the
// record hosts against the stored rows. The record is driven through its own buttons, lists and
// tabs. Answers to message and file boxes are queued in env before the click that raises the box,
// and env keeps the boxes shown for later checks. env has to exist before anything else is set up,
// and it has to outlive the record windows and the screen.
class TestContEntryPanels : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Holds the main window the menu test looks in. It is built after env and reset before it.
    std::unique_ptr<fx::Screen> screen;

    // Runs one statement on the local database; the values in p stand in for the question marks,
    // in order.
    static void exec(const QString& sql, const QVariantList& p = {}) { g_dbLocal.execute(sql, p); }

private slots:
    // Contact 7 gets one row for each panel, while contact 8 stays without any so that its lists
    // are empty. Everything is stored before a test opens a record, because the panels fill on
    // opening.
    void init() {
        env = std::make_unique<TestEnv>();
        skype::SimulatedSkype::install(std::make_shared<skype::SimulatedSkype>());
        g_blnAltColors = false;
        g_varApptDaysBack = 30;
        screen = std::make_unique<fx::Screen>();
        fx::addContact(7, "I", "Lee, Ann", "Default", "Ann Lee");
        fx::addContact(8, "I", "Lee, Bob", "Default", "Bob Lee");
        exec("INSERT INTO Attach (fkContID, NType, TextBody, DateStamp) VALUES (7, 'N', 'first', #03/01/2026#)");
        // Dated one day after the note, so the call must come out as the top row. Its Null text
        // must be shown as an empty cell rather than make the row vanish.
        exec("INSERT INTO Attach (fkContID, NType, TextBody, DateStamp) VALUES (7, 'C', Null, #03/02/2026#)");
        exec("INSERT INTO ToDo (fkContID, Subject, DueDate, Completed) VALUES (7, 'Send forms', #03/20/2026#, False)");
        exec("INSERT INTO Appts (fkContID, Subject, DateFrom, DateTo, TimeFrom, TimeTo) "
             "VALUES (7, 'Check-up', #03/05/2026#, #03/05/2026#, #9:00 AM#, #9:30 AM#)");
        // Twice as wide as it is high, so the opening test can check that the scaled picture still
        // fits the width of its frame. The file must exist on disk, since the table stores only
        // its path.
        QImage img(600, 300, QImage::Format_RGB32);
        img.fill(Qt::darkGreen);
        img.save(env->dir() + "/ann.jpg");
        exec("INSERT INTO CProfileImage (fkContID, PathToImage, Active) VALUES (7, ?, True)", {env->dir() + "/ann.jpg"});
    }
    // The windows go first, then the deletions they have posted are carried out by hand, because
    // no event loop runs here to do it. Only then may the screen and the environment with its
    // database go.
    void cleanup() {
        UnloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        screen.reset();
        // The print handler is global, so it is emptied here to keep one test's setting from
        // reaching the next.
        cmprint::setPrintDialogHandler({});
        env.reset();
    }

    // Opens the seeded record and does nothing more, so whatever is checked here was filled by the
    // opening itself.
    void panelsFilledWhenTheRecordOpens() {
        frmContEntry* f = fx::open(7);
        QVERIFY(f);
        QCOMPARE(f->lvHist->topLevelItemCount(), 2);
        QCOMPARE(f->lvHist->topLevelItem(0)->text(1), QString(""));  // the call without text still shows
        QCOMPARE(f->lvHist->topLevelItem(1)->text(1), QString("first"));
        QCOMPARE(f->lvToDo->topLevelItemCount(), 1);
        QCOMPARE(f->lvAppts->topLevelItemCount(), 1);
        QCOMPARE(f->lvAppts->topLevelItem(0)->foreground(0).color(), QColor(128, 128, 128));
        QCOMPARE(f->m_picture->shownFile(), env->dir() + "/ann.jpg");
        QVERIFY(f->m_picture->ImgScale->width() <= f->m_picture->recordedFrame().width());
        // Activation shows every history item on the History tab.
        QCOMPARE(f->cboHistFilter->currentText(), QString("All Items"));
        // One note, one call, one to-do and one appointment make the four rows.
        QCOMPARE(f->lvHistPane->topLevelItemCount(), 4);
        QVERIFY(f->m_history->m_blnAllHistoryItems);
        // The to-do and appointment dialogs are part of the program.
        QVERIFY(f->cmdToDo->isEnabled() && f->cmdAppts->isEnabled());
        QVERIFY(f->cmdHist->isEnabled() && f->optNType[1]->isEnabled());
        QVERIFY(f->SkypeCall[0]->isEnabled());
    }

    void addToHistoryAndUnsavedNoteOnClose() {
        frmContEntry* f = fx::open(7);
        // The type is chosen before the text is added, since the button stores the row under the
        // type chosen at that moment, here 'C'.
        f->optNType[1]->click();
        QTest::keyClicks(f->txtNewNote, "rang about forms");
        f->cmdHist->click();
        QCOMPARE(fx::count("SELECT * FROM Attach WHERE NType = 'C' AND TextBody = 'rang about forms'"), 1);
        QCOMPARE(f->lvHist->topLevelItem(0)->text(1), QString("rang about forms"));
        // Adding puts the choice back to the first type. That is why the left-over text below is
        // stored as 'N' and not as another call.
        QVERIFY(f->optNType[0]->isChecked());
        // A note typed but not added is kept when the record closes.
        QTest::keyClicks(f->txtNewNote, "left over");
        UnloadAllForms();
        QCOMPARE(fx::count("SELECT * FROM Attach WHERE NType = 'N' AND TextBody = 'left over'"), 1);
    }

    // A click on an empty list says there is nothing to pick, and opens nothing.
    void clickOnAnEmptyListSaysSo_data() {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("tab");  // the tab that shows the list (0: the first)
        QTest::newRow("notes and calls") << "lvHist" << 0;
        QTest::newRow("to-dos") << "lvToDo" << 0;
        QTest::newRow("appointments") << "lvAppts" << 0;
        QTest::newRow("related projects") << "lvRelPrj" << 0;
        QTest::newRow("history tab") << "lvHistPane" << 2;
    }
    // Contact 8 has no history, to-dos, appointments or projects, so the same click can be tried
    // on each of the lists.
    void clickOnAnEmptyListSaysSo() {
        QFETCH(QString, list);
        QFETCH(int, tab);
        frmContEntry* f = fx::open(8);
        // A real click needs a visible list, so the tab is changed first; 0 means the list is
        // already in view.
        if (tab) QTest::mouseClick(f->tbsMain, Qt::LeftButton, {}, f->tbsMain->tabRect(tab).center());
        QApplication::processEvents();
        auto* lv = f->findChild<ReportList*>(list);
        QVERIFY(lv && lv->isVisible());
        QCOMPARE(lv->rowCount(), 0);
        // Noted before the click, to prove afterwards that the click made no other form the active
        // one.
        const QString active = g_strActiveForm;
        // Item views take their mouse events on the viewport, so the click has to be sent there
        // and not to the list itself.
        QTest::mouseClick(lv->viewport(), Qt::LeftButton, {}, QPoint(10, 10));
        // Retries for a while, so it also passes when the box comes up only after the click has
        // returned. Comparing the whole list proves there was exactly one box.
        QTRY_COMPARE(env->boxTexts(), QStringList{"There is nothing from the list to select"});
        QCOMPARE(env->boxes.last().title, QString("Velkor Contact Manager"));
        QCOMPARE(env->boxes.last().buttons(), int(vbOKOnly));
        QCOMPARE(frmContEntry::instance(), f);
        QCOMPARE(g_strActiveForm, active);
        QCOMPARE(errorLog(*env), QString());
    }

    void historyFilterOnTheHistoryTab() {
        frmContEntry* f = fx::open(7);
        QTest::mouseClick(f->tbsMain, Qt::LeftButton, {}, f->tbsMain->tabRect(2).center());
        QVERIFY(f->picPane3->isVisible());
        const int i = f->cboHistFilter->findText("To Do's");
        f->cboHistFilter->setCurrentIndex(i);
        // Setting the index from code does not emit activated in Qt, only a user's pick does, so
        // the signal is sent by hand.
        emit f->cboHistFilter->activated(i);
        QCOMPARE(f->lvHistPane->topLevelItemCount(), 1);
        QCOMPARE(f->lvHistPane->topLevelItem(0)->text(1), QString("To Do"));
    }

    // Follows the stored picture through removal, a cancelled choice and a new choice, counting
    // the table's rows after each step.
    void pictureButtons() {
        frmContEntry* f = fx::open(7);
        // Queued before the click, because the question is asked and answered while the click is
        // being handled.
        env->answers << vbYes;
        f->picPop[17]->click();
        QCOMPARE(fx::count("SELECT * FROM CProfileImage"), 0);
        env->fileAnswers << "";  // Cancel
        f->picPop[18]->click();
        QCOMPARE(fx::count("SELECT * FROM CProfileImage"), 0);
        env->fileAnswers << env->dir() + "/ann.jpg";
        f->picPop[18]->click();
        QCOMPARE(fx::count("SELECT * FROM CProfileImage WHERE fkContID = 7 AND Active = True"), 1);
    }

    void smsPaneAndTimeSaverHosted() {
        // Added before the record opens, so that the SMS pane finds a number to offer.
        fx::addChild("CPhone", "PhoneNum", 7, "Other", "+61491570156");
        frmContEntry* f = fx::open(7);
        QVERIFY(f->m_smsPane->parentWidget() == f->PicPane4);
        QTest::mouseClick(f->tbsMain, Qt::LeftButton, {}, f->tbsMain->tabRect(3).center());
        QApplication::processEvents();
        QVERIFY(f->m_smsPane->isVisible());
        // The pane is all there is on the tab.
        QCOMPARE(f->PicPane4->findChildren<QWidget*>(Qt::FindDirectChildrenOnly), QList<QWidget*>{f->m_smsPane});
        QCOMPARE(f->m_smsPane->size(), f->PicPane4->size());
        QCOMPARE(f->m_smsPane->smsNumberSource(), QString("+61491570156"));
        // Compares pointers: the record's label must be the very one the time-saver panel owns,
        // not a second label that looks alike.
        QVERIFY(f->lblHyper[1] == f->m_timeSaver->lblHyper[1]);
        QVERIFY(f->m_timeSaver->lblHyper[0]->isEnabled());  // the to-do dialog
        QVERIFY(f->m_timeSaver->lblHyper[4]->isEnabled());  // the note dialog
    }

    // Prints to a PDF in the test's folder and reads the text back. The value typed but not saved
    // must be on the sheet, which proves that it is made from the open record and not from the
    // stored row.
    void printCommandPrintsTheShownProfile() {
        const QString pdf = env->dir() + "/sheet.pdf";
        // The sheet goes to the default printer.
        cmprint::setDefaultPrinterHandler([pdf](QPrinter& pr) {
            pr.setOutputFormat(QPrinter::PdfFormat);
            pr.setOutputFileName(pdf);
        });
        // A failed check returns from the test at once. The guard takes the handler away on that
        // path too, which cleanup does not do.
        const auto restore = qScopeGuard([] { cmprint::setDefaultPrinterHandler({}); });
        frmContEntry* f = fx::open(7);
        fx::type(f, 3, "Typed Co");  // not yet saved
        QVERIFY(screens::hasOpener(screens::kPrintContact));
        QVERIFY(screens::openWithKey(screens::kPrintContact, f->recordKey()));
        frmPrintContact* dlg = frmPrintContact::instance();
        QVERIFY(dlg && dlg->isVisible());
        QCOMPARE(dlg->txtTitle->text(), QString("Ann Lee"));
        dlg->cmdOpts[0]->click();
        QProcess p;
        // Needs the pdftotext program on the search path. The final dash sends the text to
        // standard output, where it is read below.
        p.start("pdftotext", {"-layout", pdf, "-"});
        QVERIFY(p.waitForFinished(30000));
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY(text.contains("Typed Co"));
        QVERIFY(text.contains("Lee, Ann"));
    }

    // Opening a menu while the switcher has the focus is no pick: nothing is asked.
    void menuOverTheSwitcherAsksNothing_data() {
        QTest::addColumn<QString>("menu");
        QTest::newRow("File") << "mnuFile";
        QTest::newRow("Edit") << "mnuEdit";
    }
    void menuOverTheSwitcherAsksNothing() {
        QFETCH(QString, menu);
        frmContEntry* f = fx::open(7);
        f->cboContList->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        QVERIFY(f->cboContList->lineEdit()->hasFocus());
        auto* m = screen->main.findChild<QMenu*>(menu);
        QVERIFY(m);
        // popup returns at once, unlike exec, so the test can go on while the menu is open.
        m->popup(screen->main.mapToGlobal(QPoint(20, 20)));
        QTRY_VERIFY(m->isVisible());
        QApplication::processEvents();
        QVERIFY(!frmSwtContactLoad::instance());
        // Closing the menu can move the focus again, so the same check is made a second time.
        m->close();
        QApplication::processEvents();
        QVERIFY(!frmSwtContactLoad::instance());
        QCOMPARE(frmContEntry::instance(), f);
    }

    // The list is read late: opening the record shows the name but leaves the list empty until the
    // box is used.
    void switcherReadsItsListWhenFirstTypedInto() {
        frmContEntry* f = fx::open(7);
        QCOMPARE(f->cboContList->count(), 0);
        // End changes no text, so it counts as use of the box without altering the shown name.
        QTest::keyClick(f->cboContList->lineEdit(), Qt::Key_End);
        QCOMPARE(f->cboContList->count(), 2);
        QCOMPARE(f->cboContList->currentText(), QString("Lee, Ann"));
        // A refill asked for meanwhile is read at the next use, not at once.
        fx::addContact(9, "I", "Lee, Cy", "Default", "Cy Lee");
        // Only asks for the refill. The count stays at 2 until the popup is shown, then becomes 3.
        f->LoadContactCombo();
        QCOMPARE(f->cboContList->count(), 2);
        f->cboContList->showPopup();
        f->cboContList->hidePopup();
        QCOMPARE(f->cboContList->count(), 3);
        // Each item carries its contact's key. By name the order is Ann, Bob, Cy, so index 2 holds
        // key 9.
        QCOMPARE(f->cboContList->itemData(2).toLongLong(), 9LL);
        QCOMPARE(f->cboContList->currentText(), QString("Lee, Ann"));
    }

    void switcherAsksBeforeLoading() {
        frmContEntry* f = fx::open(7);
        QCOMPARE(f->cboContList->currentText(), QString("Lee, Ann"));
        // Leaving the switcher's box is no choice.
        f->cboContList->setFocus(Qt::MouseFocusReason);
        QApplication::processEvents();
        fx::focus(f, 3);
        QVERIFY(!frmSwtContactLoad::instance());
        // A pick in the switcher asks first.
        QTest::keyClick(f->cboContList->lineEdit(), Qt::Key_End);
        const int i = f->cboContList->findText("Lee, Bob");
        QVERIFY(i >= 0);
        // Its row clicked in the dropped list.
        f->cboContList->setFocus(Qt::MouseFocusReason);
        f->cboContList->showPopup();
        QApplication::processEvents();
        QAbstractItemView* view = f->cboContList->view();
        // The row's place is worked out from the view's own model, because the click must land on
        // the row that shows item i.
        const QRect row = view->visualRect(view->model()->index(i, f->cboContList->modelColumn(), view->rootIndex()));
        QTest::mouseMove(view->viewport(), row.center());
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
        QApplication::processEvents();
        QVERIFY(frmSwtContactLoad::instance());
        // The question must be about the contact picked, 8, while the record below still shows 7.
        QCOMPARE(frmSwtContactLoad::instance()->m_lngContactID, 8L);
        // Nothing is loaded without the confirmation.
        QCOMPARE(frmContEntry::instance(), f);
        QCOMPARE(frmContEntry::instance()->recordKey(), 7L);
    }
};

// The moc file is included below because a class with Q_OBJECT is defined in this source file and
// not in a header.
VK_TEST_MAIN(TestContEntryPanels)
#include "tst_contentry_panels.moc"
