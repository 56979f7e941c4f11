// The SMS template editor, driven as a user would.
#include <QtTest>
#include "vktest.h"


#include "errorlog.h"
#include "fillpace.h"
#include "otherprogram.h"
#include "foundation/modGeneral.h"
#include "integrations/frmTemplate.h"
#include "settle.h"
#include "testenv.h"

using namespace modGeneral;

// Drives the SMS template window through its own controls on a local database, then checks both
// what the controls show and which rows SMSTemplates holds. A test that needs rows adds them
// before it builds the form, because the list is expected to be filled as soon as the form exists.
// Replies to message and input boxes are queued in env before the click that raises them, and env
// keeps the boxes for checking afterwards. Saving and deleting are also expected to run the reload
// callback that init registers and reloads counts.
class TestFrmTemplate : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Raised by the callback set in init, so a test can tell how often the form asked for a
    // reload; a refused action must leave it alone.
    int reloads = 0;
    // Key under which the reload callback is registered; cleanup has to pass the same address to
    // take it off again.
    QObject recordOwner;

    // The values go in as parameters, so a description with an apostrophe such as O'Brien's needs
    // no quoting.
    void addTemplate(const QString& d, const QString& t) {
        g_dbLocal.execute("INSERT INTO SMSTemplates (Description, Template, [Default]) VALUES (?, ?, False)", {d, t});
    }
    // Rows are compared here with ==, not in a WHERE clause, so "Reminder" and "REMINDER" stay
    // apart however the database compares text. An empty list means no such row, and a duplicate
    // would show as a second entry.
    QStringList templates(const QString& desc) {
        QStringList out;
        auto rs = g_dbLocal.openRecordset("SELECT Description, Template FROM SMSTemplates");
        for (; !rs.eof(); rs.moveNext())
            if (rs.text("Description") == desc) out << rs.text("Template");
        return out;
    }
    int rows() { return g_dbLocal.openRecordset("SELECT * FROM SMSTemplates").recordCount(); }
    void choose(frmTemplate& f, const QString& text) {
        const int i = f.Combo1->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive);
        // A failed check returns from this helper only; the calling test goes on to its next line.
        QVERIFY(i >= 0);
        f.Combo1->setCurrentIndex(i);
        // Qt sends activated only when a user picks an item, not for setCurrentIndex, so the
        // signal is sent by hand. The combo box therefore already shows the new item when the
        // form's handler runs.
        emit f.Combo1->activated(i);
    }
    QStringList comboItems(frmTemplate& f) {
        QStringList out;
        for (int i = 0; i < f.Combo1->count(); ++i) out << f.Combo1->itemText(i);
        return out;
    }
    void clickField(frmTemplate& f, const QString& caption) {
        auto items = f.ListView1->findItems(caption, Qt::MatchExactly);
        QVERIFY(!items.isEmpty());
        f.ListView1->setCurrentItem(items.first());
        // setCurrentItem alone does not count as a click, so itemClicked has to be sent as well.
        emit f.ListView1->itemClicked(items.first());
    }

private slots:
    void init() {
        env = std::make_unique<TestEnv>();
        reloads = 0;
        frmTemplate::setRecordReload(&recordOwner, [this] { ++reloads; });
    }
    void cleanup() {
        frmTemplate::clearRecordReload(&recordOwner);
        env.reset();
    }

    void opensEmpty() {
        frmTemplate f;
        QCOMPARE(f.windowTitle(), QString("New / Edit SMS Templates"));
        QCOMPARE(comboItems(f), QStringList{"<no templates>"});
        QVERIFY(f.txtTemplate->toPlainText().startsWith("Example:\n\nDear {Salutation}"));
        QVERIFY(!f.m_blnTemplateDirty);
        QCOMPARE(f.ListView1->count(), 10);
        // Picking the placeholder again must bring back the example and raise no question, since
        // nothing was edited.
        choose(f, "<no templates>");
        QVERIFY(f.txtTemplate->toPlainText().startsWith("Example:"));
        QVERIFY(env->boxes.isEmpty());
    }

    // The list of templates lets window events run as it fills, holding nothing of the file
    // then: another program that waits for no lock writes there, and every template is listed.
    void anotherProgramWritesWhileTheListFills() {
        for (int i = 0; i < 5; ++i) addTemplate("T" + QString::number(i), "Text");
        const EveryYieldRunsEvents everyYield;
        WriterAtEveryTurn other(env->dbPath());
        QVERIFY(other.opened);
        {
            frmTemplate f;
            // The writer stops before the list is compared, and the inner block closes the form
            // before the writer's counters are read.
            other.stop();
            QCOMPARE(comboItems(f), (QStringList{"<select template>", "T0", "T1", "T2", "T3", "T4"}));
        }
        // Without at least one turn of the writer, the two zeros below would prove nothing.
        QVERIFY(other.turns > 0);
        QCOMPARE(other.refused, 0);
        QCOMPARE(other.held, 0);
    }

    void choosingShowsTemplate() {
        addTemplate("Reminder", "See you «Next Appointment»");
        addTemplate("O'Brien's", "Hi\r\nthere");
        frmTemplate f;
        // The templates follow the placeholder in the order they were added, not in alphabetical
        // order.
        QCOMPARE(comboItems(f), (QStringList{"<select template>", "Reminder", "O'Brien's"}));
        choose(f, "O'Brien's");
        // The text box gives one \n per line break, so the stored \r\n comes back shorter. Loading
        // a template must not count as an edit either.
        QCOMPARE(f.txtTemplate->toPlainText(), QString("Hi\nthere"));
        QVERIFY(!f.m_blnTemplateDirty);
    }

    void insertsAtCaret() {
        frmTemplate f;
        f.txtTemplate->setPlainText("Hello");
        QTextCursor c = f.txtTemplate->textCursor();
        c.setPosition(0);
        f.txtTemplate->setTextCursor(c);
        clickField(f, "First Name");
        QCOMPARE(f.txtTemplate->toPlainText(), QString::fromUtf8("«First Name»Hello"));
        // "First Name" has 10 characters and the two guillemets make 12, so the caret ends just
        // behind the inserted field and typing can go on there.
        QCOMPARE(f.txtTemplate->textCursor().position(), 12);
        QVERIFY(f.m_blnTemplateDirty);
    }

    // Tab leaves the template's text for the next control; no tab character is typed or saved.
    void tabLeavesTheTemplateText() {
        frmTemplate f;
        f.show();
        // Keyboard focus is reported only for the active window, so the form is made active before
        // the Tab key is tried.
        QApplication::setActiveWindow(&f);
        env->inputAnswers = {"Visit"};
        f.cmdOpts[0]->click();
        f.txtTemplate->setFocus();
        QTest::keyClicks(f.txtTemplate, "Hi there");
        QTest::keyClick(f.txtTemplate, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(f.cmdOpts[0]));
        // Saving proves that the Tab key left nothing in the stored text, not just that the focus
        // moved.
        f.cmdOpts[2]->click();
        QCOMPARE(templates("Visit"), QStringList{"Hi there"});
    }

    void lengthLimits() {
        frmTemplate f;
        // «Last Name» is 11 characters long. With 2097 already there the sum is 2108, which is
        // accepted without a box and leaves 2048 characters; with 2098 the sum is 2109, and the
        // insertion is refused with the text left as it was.
        f.txtTemplate->setPlainText(QString(2097, 'a'));
        clickField(f, "Last Name");
        QCOMPARE(f.txtTemplate->toPlainText().length(), 2048);
        QVERIFY(env->boxes.isEmpty());
        f.txtTemplate->setPlainText(QString(2098, 'a'));
        clickField(f, "Last Name");
        QCOMPARE(env->boxTexts(), QStringList{"Message too long."});
        QCOMPARE(f.txtTemplate->toPlainText(), QString(2098, 'a'));
    }

    void newAndSave() {
        addTemplate("Reminder", "x");
        frmTemplate f;
        // The name is taken, so the form must say so and start no new template.
        env->inputAnswers = {"Reminder"};
        f.cmdOpts[0]->click();
        QCOMPARE(env->boxTexts(), QStringList{"Template description already exists. Please create a unique description "
                                              "for the new template."});
        QCOMPARE(env->inputs.first().prompt, QString("Enter the new template description."));
        QCOMPARE(env->inputs.first().title, QString("New Template"));
        env->inputAnswers = {"REMINDER"};  // another letter case is another template
        f.cmdOpts[0]->click();
        QVERIFY(f.m_blnNewTemplate);
        QCOMPARE(f.Combo1->currentText(), QString("REMINDER"));
        QVERIFY(f.txtTemplate->toPlainText().isEmpty());
        f.cmdOpts[2]->click();  // empty text: a single blank
        QCOMPARE(templates("REMINDER"), QStringList{" "});
        QCOMPARE(templates("Reminder"), QStringList{"x"});
        QVERIFY(!f.m_blnNewTemplate);
        // One reload for the one save; neither the refused name nor the new, still unsaved one
        // asked for a reload.
        QCOMPARE(reloads, 1);
        // Saving again updates only the exact description.
        f.txtTemplate->setPlainText("Line 1\nLine 2");
        f.cmdOpts[2]->click();
        // The \n of the text box is stored as \r\n, the reverse of what happens on loading.
        QCOMPARE(templates("REMINDER"), QStringList{"Line 1\r\nLine 2"});
        QCOMPARE(templates("Reminder"), QStringList{"x"});
        // Still two rows: the second save updated the row that the first one had inserted.
        QCOMPARE(rows(), 2);
    }

    void deleteComparesExactly() {
        addTemplate("Reminder", "a");
        addTemplate("REMINDER", "b");
        frmTemplate f;
        choose(f, "REMINDER");
        // The reply must be waiting before the click, because the question is asked while the
        // click is handled.
        env->answers = {vbYes};
        f.cmdOpts[1]->click();
        QCOMPARE(env->boxes.first().title, QString("Warning : Record Deletion"));
        QCOMPARE(env->boxes.first().style, int(vbYesNo | vbCritical));
        QVERIFY(templates("REMINDER").isEmpty());
        QCOMPARE(templates("Reminder"), QStringList{"a"});
        QCOMPARE(comboItems(f), (QStringList{"<select template>", "Reminder"}));
        QCOMPARE(reloads, 1);
    }

    void saveOnSwitchGoesToTheEditedTemplate() {
        addTemplate("A", "text a");
        addTemplate("B", "text b");
        frmTemplate f;
        choose(f, "A");
        f.txtTemplate->setPlainText("changed a");
        env->answers = {vbYes};
        // The combo box already stands on B when the question comes up, so the form has to
        // remember that the typed text belongs to A. Saving under the current item would overwrite
        // B.
        choose(f, "B");
        QCOMPARE(env->boxes.size(), 1);
        QCOMPARE(env->boxes.first().prompt, QString("Current template changes not saved yet. Do you wish to save?"));
        QCOMPARE(env->boxes.first().title, QString("Save Template"));
        QCOMPARE(templates("A"), QStringList{"changed a"});
        QCOMPARE(templates("B"), QStringList{"text b"});
        QCOMPARE(f.txtTemplate->toPlainText(), QString("text b"));
        QVERIFY(!f.m_blnTemplateDirty);
    }

    // The save question refused inside a piece of work answers nothing: the typed template
    // stays shown and unsaved, the other one is not loaded over it, and the refusal is logged.
    void refusedSaveQuestionKeepsTheTyping() {
        addTemplate("A", "text a");
        addTemplate("B", "text b");
        frmTemplate f;
        choose(f, "A");
        f.txtTemplate->setPlainText("changed a");
        // The breach is the expected outcome here and is counted below, so it must not fail the
        // test by itself.
        env->breachFails = false;
        {
            const Opening opening;
            choose(f, "B");
        }
        settle();
        QCOMPARE(env->breaches.size(), 1);
        QCOMPARE(f.txtTemplate->toPlainText(), QString("changed a"));
        // choose had already moved the combo box to B, so the form must have put it back on A to
        // match the text still shown.
        QCOMPARE(f.Combo1->currentText(), QString("A"));
        QVERIFY(f.m_blnTemplateDirty);
        QCOMPARE(templates("A"), QStringList{"text a"});
        // Only plain OK boxes may appear, as a Yes/No box would mean the save question was asked
        // after all. The loop also passes when there is no box.
        for (const MsgBoxRequest& box : env->boxes) QCOMPARE(box.buttons(), int(vbOKOnly));
        QVERIFY(errorLog(*env).contains("\"frmTemplate.Combo1_Change\",\" 3246\""));
    }

    void saveWithPlaceholderStoresNothing() {
        addTemplate("A", "text a");
        frmTemplate f;
        // The combo box still stands on its placeholder, so there is no template for this text to
        // go to. The save adds and changes no row, yet it reloads once and clears the dirty mark.
        f.txtTemplate->setPlainText("new words");
        f.cmdOpts[2]->click();
        QCOMPARE(rows(), 1);
        QCOMPARE(templates("A"), QStringList{"text a"});
        QCOMPARE(reloads, 1);
        QVERIFY(!f.m_blnTemplateDirty);
    }

    void pendingNewIsDroppedWhenLeft() {
        addTemplate("A", "text a");
        frmTemplate f;
        env->inputAnswers = {"Fresh"};
        f.cmdOpts[0]->click();
        f.txtTemplate->setPlainText("draft");
        // No to the save question abandons the draft, and with it the "Fresh" entry that the combo
        // box had gained.
        env->answers = {vbNo};
        choose(f, "A");
        QVERIFY(!f.m_blnNewTemplate);
        QCOMPARE(comboItems(f), (QStringList{"<select template>", "A"}));
        f.txtTemplate->setPlainText("edited a");
        f.cmdOpts[2]->click();
        QCOMPARE(rows(), 1);  // no second row, no row for the abandoned draft
        QCOMPARE(templates("A"), QStringList{"edited a"});
    }

    void okSavesWithoutAsking() {
        addTemplate("A", "text a");
        // The window deletes itself once OK closes it, so it lives on the heap and the test never
        // deletes it. The QPointer turns null when that has happened.
        auto* f = new frmTemplate;
        QPointer<frmTemplate> guard(f);
        f->show();
        choose(*f, "A");
        f->txtTemplate->setPlainText("ok text");
        f->cmdOpts[3]->click();
        QVERIFY(env->boxes.isEmpty());
        QCOMPARE(templates("A"), QStringList{"ok text"});
        // The deletion may come only when events run, so this check keeps running them until the
        // window is gone.
        QTRY_VERIFY(guard.isNull());
    }

    void cancelAsksTwiceOnNo() {
        addTemplate("A", "text a");
        auto* f = new frmTemplate;
        QPointer<frmTemplate> guard(f);
        f->show();
        choose(*f, "A");
        f->txtTemplate->setPlainText("unsaved");
        // Cancel asks again after the first No, so two replies are queued. After the second the
        // window closes and the stored text is unchanged.
        env->answers = {vbNo, vbNo};
        f->cmdOpts[4]->click();
        QCOMPARE(env->boxes.size(), 2);
        QCOMPARE(templates("A"), QStringList{"text a"});
        QTRY_VERIFY(guard.isNull());
    }
};

VK_TEST_MAIN(TestFrmTemplate)
#include "tst_frmtemplate.moc"
