// The contact record's SMS/Email pane, call buttons and time-saver, driven as a user would.
#include <QtTest>
#include "vktest.h"

#include "contacts/record/ContSkypeCallBar.h"
#include "contacts/record/ContSmsPane.h"
#include "contacts/record/ContTimeSaver.h"
#include "foundation/modGeneral.h"
#include "integrations/mailclient.h"
#include "integrations/modSkypeCall.h"
#include "fillpace.h"
#include "otherprogram.h"
#include "skypesim.h"
#include "testenv.h"

using namespace modGeneral;
using skype::SimulatedSkype;

namespace {
// Stands in for the mail program. A message is kept before ok is returned, so a refused hand-over
// still counts in sent; tests that set ok to false must include it in their totals.
struct RecordingMail : mail::MailClient {
    QList<mail::MailMessage> sent;
    bool ok = true;
    bool handOver(const mail::MailMessage& m) override {
        sent << m;
        return ok;
    }
};

// One stored attempt. The type is 1 for an SMS and 2 for an e-mail, as the send tests check. The
// status stays a QVariant, and the tests turn it into a bool themselves.
struct HistRow {
    QString text;
    QDateTime when;
    QVariant status;
    int type;
};
}  // namespace

// Drives ContSmsPane, ContTimeSaver and ContSkypeCallBar by clicking their buttons, with a
// simulated Skype client and a recording mail client behind them. Answers to message boxes are
// queued in env before the click that needs them, and the boxes shown are kept there for
// comparison. Results are then checked in three places: the widgets, the clients' records and the
// database. The slow-client tests also use a SimulatedTime, which moves only when the test
// advances it.
class TestContSmsPane : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Kept by the test as well as handed to install(), so a test can uninstall the client and
    // later install the same one again with its state.
    std::shared_ptr<SimulatedSkype> sim;
    std::shared_ptr<RecordingMail> mailer;

    // The template text is a QVariant so that a Null can be stored. Default is in brackets because
    // it is a reserved word in SQL.
    void addTemplate(const QString& d, const QVariant& t, bool dflt = false) {
        g_dbLocal.execute("INSERT INTO SMSTemplates (Description, Template, [Default]) VALUES (?, ?, ?)", {d, t, dflt});
    }
    // Reads the attempts of every contact, not just the one shown. The send tests take last() as
    // the newest attempt.
    QList<HistRow> history() {
        QList<HistRow> out;
        auto rs = g_dbLocal.openRecordset("SELECT * FROM SMSHistory");
        for (; !rs.eof(); rs.moveNext())
            out << HistRow{rs.text("smstext"), rs.dateTime("DateTimeSent"), rs.field("Status"), int(rs.toLong("Type"))};
        return out;
    }
    // Shows whom the attempts were stored for, which HistRow leaves out. It matters when the pane
    // has moved on to another contact before the send ends.
    QList<int> storedContacts() {
        QList<int> out;
        auto rs = g_dbLocal.openRecordset("SELECT ContID FROM SMSHistory");
        for (; !rs.eof(); rs.moveNext()) out << int(rs.toLong("ContID"));
        return out;
    }
    // Returns the names instead of a yes or no, so that a second template still flagged as default
    // shows up in the comparison.
    QStringList defaults() {
        QStringList out;
        auto rs = g_dbLocal.openRecordset("SELECT Description FROM SMSTemplates WHERE [Default] = True");
        for (; !rs.eof(); rs.moveNext()) out << rs.text("Description");
        return out;
    }
    // Makes the template current without clicking it, which is what the two default buttons work
    // from. A failed QVERIFY leaves only this helper; the calling test goes on.
    void selectTemplate(ContSmsPane& p, const QString& d) {
        auto items = p.LvSMSTemplates->findItems(d, Qt::MatchExactly);
        QVERIFY(!items.isEmpty());
        p.LvSMSTemplates->setCurrentItem(items.first());
    }
    // setCurrentItem() does not emit itemClicked, so the signal is sent by hand; it is what makes
    // the pane apply the template to the message box.
    void clickTemplate(ContSmsPane& p, const QString& d) {
        selectTemplate(p, d);
        emit p.LvSMSTemplates->itemClicked(p.LvSMSTemplates->currentItem(), 0);
    }
    static QString number(ContSmsPane&) { return QString(); }

private slots:
    void init() {
        env = std::make_unique<TestEnv>();
        // Drops a client left over from before, so that the simulated one installed next is the
        // one the module picks up.
        modSkypeCall::ReleaseClient();
        sim = std::make_shared<SimulatedSkype>();
        SimulatedSkype::install(sim);
        // Pauses end at once, so the plain send and call tests need no real waiting.
        skype::setPauseHandler([](double) {});
        mailer = std::make_shared<RecordingMail>();
        mail::setMailClient(mailer);
        g_strCompanyName = "Acme Dental";
        g_blnAltColors = false;
        g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, FullName, ShownName, Prefix, FName, Middle, LName) "
                          "VALUES (7, 'I', 'Ms. Jo Bloggs', 'Jo Bloggs', 'Ms.', 'Jo', Null, 'Bloggs')");
        // The blanks around this number are deliberate: the confirmation and the client must get
        // it without them. The 'Other' phone serves for SMS, while the 'Skype' phone below is the
        // one the call buttons dial.
        g_dbLocal.execute("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (7, 'Other', ' +61491570156 ')");
        g_dbLocal.execute("INSERT INTO CPhone (fkContID, fkLookup, PhoneNum) VALUES (7, 'Skype', '+61 3 9555 1234')");
        g_dbLocal.execute("INSERT INTO CEMail (fkContID, fkLookup, Email) VALUES (7, 'Personal', 'jo@example.com')");
    }
    // Undoes the settings that outlive a test: mail client, Skype client, pause handler and
    // company name. The environment goes last, after the things that were set up on top of it.
    void cleanup() {
        mail::setMailClient(nullptr);
        modSkypeCall::ReleaseClient();
        SimulatedSkype::uninstall();
        skype::setPauseHandler({});
        g_strCompanyName.clear();
        env.reset();
    }

    // Which template the message box opens with.
    void defaultTemplateChoice_data() {
        QTest::addColumn<QVariant>("local");
        QTest::addColumn<QString>("expected");
        QTest::newRow("local wins") << QVariant("Local") << "local text";
        QTest::newRow("empty local") << QVariant("") << "global text";
        QTest::newRow("null local") << QVariant() << "global text";
        QTest::newRow("local deleted") << QVariant("Gone") << "";
    }
    void defaultTemplateChoice() {
        QFETCH(QVariant, local);
        QFETCH(QString, expected);
        addTemplate("Global", "global text", true);
        addTemplate("Local", "local text");
        g_dbLocal.execute("UPDATE Contacts SET DefaultTemplate = ? WHERE ContID = 7", {local});
        ContSmsPane p;
        p.setContact(7);
        p.LoadActiveSMSTemplates();
        QCOMPARE(p.LvSMSTemplates->topLevelItemCount(), 2);
        QCOMPARE(p.TxtNewSMS->toPlainText(), expected);
        // With no template applied the label holds just its caption, without the two blanks and
        // the name that otherwise follow.
        if (expected.isEmpty()) QCOMPARE(p.lbl_CurrentTemplate->text(), QString("Current Template:"));
    }

    // The templates' list lets window events run as it fills, holding nothing of the file
    // then: another program that waits for no lock writes there, and every template is listed.
    void anotherProgramWritesWhileTheTemplatesFill() {
        for (int i = 0; i < 5; ++i) addTemplate("T" + QString::number(i), "Text");
        const EveryYieldRunsEvents everyYield;
        WriterAtEveryTurn other(env->dbPath());
        QVERIFY(other.opened);
        {
            ContSmsPane p;
            p.setContact(7);
            p.LoadActiveSMSTemplates();
            other.stop();
            QStringList listed;
            for (int i = 0; i < p.LvSMSTemplates->topLevelItemCount(); ++i)
                listed << p.LvSMSTemplates->topLevelItem(i)->text(0);
            QCOMPARE(listed, (QStringList{"T0", "T1", "T2", "T3", "T4"}));
        }
        // Without this check the two below would also pass if the other program had never had a
        // turn while the list was filling.
        QVERIFY(other.turns > 0);
        QCOMPARE(other.refused, 0);
        QCOMPARE(other.held, 0);
    }

    // Starts with no templates at all: the list, the box and the length line stay empty. Then two
    // templates are both flagged as default, and the one listed later is applied, so a doubled
    // flag does not stop the pane from opening with a text.
    void lastGlobalWinsAndNoneLeavesBox() {
        {
            ContSmsPane p;
            p.setContact(7);
            p.LoadActiveSMSTemplates();
            QCOMPARE(p.LvSMSTemplates->topLevelItemCount(), 0);
            QVERIFY(p.TxtNewSMS->toPlainText().isEmpty());
            QVERIFY(p.lblSMSTextInfo->text().isEmpty());
        }
        addTemplate("One", "first", true);
        addTemplate("Two", "second", true);
        ContSmsPane p;
        p.setContact(7);
        p.LoadActiveSMSTemplates();
        QCOMPARE(p.TxtNewSMS->toPlainText(), QString("second"));
        QCOMPARE(p.lbl_CurrentTemplate->text(), QString("Current Template:  Two"));
    }

    void applyingFillsFields() {
        // «Salutation» is filled from the contact's prefix. «Middle Name» is Null for this
        // contact, so it becomes nothing and sets off the warning. The blanks at the end are there
        // to be cut.
        addTemplate("It's me", QString::fromUtf8("Dear «Salutation» «Last Name»,\r\n«Middle Name»see you   "));
        addTemplate("Odd", QString::fromUtf8("Hi «Frist Name»"));
        addTemplate("Null", QVariant());
        ContSmsPane p;
        p.setContact(7);
        p.LoadActiveSMSTemplates();
        clickTemplate(p, "It's me");
        QCOMPARE(p.messageText(), QString("Dear Ms. Bloggs,\r\nsee you"));
        // The 25 are 16 for "Dear Ms. Bloggs,", 2 for the line break and 7 for "see you". The
        // three blanks at the end are already gone.
        QCOMPARE(p.lblSMSTextInfo->text(), QString("Message length:  25  characters. Including spaces(=1) and line "
                                                   "feeds(=2) WARNING: SOME CONTACT FIELDS WERE NOT INCLUDED."));
        QCOMPARE(p.lblSMSTextInfo->palette().color(QPalette::WindowText), QColor(255, 0, 0));
        QCOMPARE(p.lbl_CurrentTemplate->text(), QString("Current Template:  It's me"));
        // Typing keeps the colour and updates the count.
        p.TxtNewSMS->moveCursor(QTextCursor::End);
        QTest::keyClicks(p.TxtNewSMS, "!!");
        // Two characters more than 25, which also shows that the template's closing blanks did not
        // stay in the box. The warning about missing fields is dropped as soon as the text is
        // edited.
        QCOMPARE(p.lblSMSTextInfo->text(),
                 QString("Message length:  27  characters. Including spaces(=1) and line feeds(=2)"));
        QVERIFY(env->boxes.isEmpty());
        // The misspelt field is not one the pane can fill, so this template raises a message box.
        // The Null middle name above raised none: an empty field and an unknown one are told
        // apart.
        clickTemplate(p, "Odd");
        QCOMPARE(env->boxTexts(), QStringList{QString::fromUtf8(
                                      "Unknown « datafields » in SMS. Verify correctness and edit as neccessary.")});
        // A Null template empties the message box but leaves the label naming the template applied
        // before it.
        clickTemplate(p, "Null");
        QVERIFY(p.TxtNewSMS->toPlainText().isEmpty());
        QCOMPARE(p.lbl_CurrentTemplate->text(), QString("Current Template:  Odd"));
    }

    void sendSmsRecordsEachAttempt() {
        sim->running = true;
        ContSmsPane p;
        p.setContact(7);
        p.TxtNewSMS->setPlainText("  Hello Jo  ");
        // No answer is queued for the Yes/No box and the send still goes ahead, so tests that want
        // a refusal must queue vbNo themselves.
        p.cmd_SendSMS->click();
        QCOMPARE(env->boxes.size(), 1);
        QCOMPARE(env->boxes[0].prompt, QString("Send SMS message to +61491570156 now?"));
        QCOMPARE(env->boxes[0].title, QString("Send SMS Message Confirmation?"));
        QCOMPARE(env->boxes[0].buttons(), int(vbYesNo));
        // The client gets the text without its outer blanks, and the history stores the same
        // trimmed form, while the message box keeps what was typed.
        QCOMPARE(sim->smsBodies, QStringList{"Hello Jo"});
        QCOMPARE(sim->smsNumbers, QStringList{"+61491570156"});
        QCOMPARE(p.LvSMSPane->topLevelItemCount(), 1);
        auto* row = p.LvSMSPane->topLevelItem(0);
        QCOMPARE(row->text(0), QString("Hello Jo"));
        QCOMPARE(row->text(1), QString("09 Mar 2026"));
        QCOMPARE(row->text(2), QString("10:30 AM"));
        QCOMPARE(row->text(3), QString("OK"));
        QCOMPARE(row->text(4), QString("sms"));
        QCOMPARE(row->foreground(3).color(), QColor(0, 128, 0));
        const auto h = history();
        QCOMPARE(h.size(), 1);
        QCOMPARE(h[0].text, QString("Hello Jo"));
        QCOMPARE(h[0].status.toBool(), true);
        QCOMPARE(h[0].type, 1);
        QCOMPARE(h[0].when, env->now);
        QCOMPARE(p.TxtNewSMS->toPlainText(), QString("  Hello Jo  "));  // kept for sending again

        // A failed send is recorded as FAIL.
        sim->smsResults = {9407};
        p.cmd_SendSMS->click();
        QCOMPARE(env->boxTexts().last(), QString("Check sufficient funds available to send SMS."));
        auto* fail = p.LvSMSPane->topLevelItem(1);
        QCOMPARE(fail->text(3), QString("FAIL"));
        QCOMPARE(fail->foreground(0).color(), QColor(255, 0, 0));
        QCOMPARE(history().last().status.toBool(), false);
    }

    // The client takes a second a part: the record answers the user meanwhile, Send SMS
    // and On / Off wait, and the attempt is stored as it was sent, when the send ends.
    void sendWhileTheClientAnswersLate() {
        // Works on the address of env->now, so advancing it moves both the waits inside the send
        // and the time the attempt is stamped with.
        skype::SimulatedTime time(&env->now);
        sim->running = true;
        ContSmsPane p;
        p.setContact(7);
        p.show();
        // 200 characters are sent as two parts, 160 and 40. Different letters show where the cut
        // falls and that the parts go out in order.
        const QString text = QString(160, 'a') + QString(40, 'b');
        p.TxtNewSMS->setPlainText(text);
        // Taken now because env->now moves on with the simulated clock before the stamp is
        // compared.
        const QDateTime clicked = env->now;
        QTest::mouseClick(p.cmd_SendSMS, Qt::LeftButton);
        // The first part goes out during the click itself; the second waits for the client's
        // answer, one simulated second later. Until both are through nothing is stored, and both
        // buttons stay disabled so that a second send or a shutdown cannot cut in.
        QCOMPARE(sim->smsBodies.size(), 1);
        QVERIFY(!p.cmd_SendSMS->isEnabled());
        QVERIFY(!p.ToggleSkype->isEnabled());
        QVERIFY(history().isEmpty());
        // Meanwhile a key typed in the message box lands, a timer of the window runs,
        // and a second click on Send SMS sends nothing.
        p.TxtNewSMS->setFocus();
        p.TxtNewSMS->moveCursor(QTextCursor::End);
        QTest::keyClicks(p.TxtNewSMS, "!");
        bool ticked = false;
        QTimer::singleShot(0, &p, [&ticked] { ticked = true; });
        QTRY_VERIFY(ticked);
        // The button is disabled, so this click must not even bring up the confirmation: the count
        // of boxes stays at one.
        QTest::mouseClick(p.cmd_SendSMS, Qt::LeftButton);
        QCOMPARE(env->boxes.size(), 1);
        time.advance(1);
        QCOMPARE(sim->smsBodies, (QStringList{QString(160, 'a'), QString(40, 'b')}));
        QVERIFY(history().isEmpty());
        time.advance(1);
        const auto h = history();
        QCOMPARE(h.size(), 1);
        // The "!" typed during the send is missing here but present in the box further down. The
        // send has to keep the text it had at the click and not read the box again at the end.
        QCOMPARE(h[0].text, text);
        QCOMPARE(h[0].status.toBool(), true);
        QCOMPARE(h[0].type, 1);
        QCOMPARE(h[0].when, clicked.addSecs(2));  // when the attempt ended
        QCOMPARE(p.LvSMSPane->topLevelItemCount(), 1);
        QCOMPARE(p.LvSMSPane->topLevelItem(0)->text(3), QString("OK"));
        QCOMPARE(p.TxtNewSMS->toPlainText(), text + "!");
        QVERIFY(p.cmd_SendSMS->isEnabled());
        QVERIFY(p.ToggleSkype->isEnabled());
        QVERIFY(!QApplication::overrideCursor());
    }

    // The record closes, or shows another contact, while the parts go out: the send
    // ends, and its attempt is stored for the contact it was made for.
    void sendOutlivesTheRecord_data() {
        QTest::addColumn<bool>("closed");
        QTest::newRow("record closed") << true;
        QTest::newRow("another contact shown") << false;
    }
    void sendOutlivesTheRecord() {
        QFETCH(bool, closed);
        skype::SimulatedTime time(&env->now);
        sim->running = true;
        // One result for each of the two parts. After the first the send goes on to the second,
        // whose result brings the login message and makes the whole attempt a failed one.
        sim->smsResults = {2, 66};
        auto* p = new ContSmsPane;
        p->setContact(7);
        p->show();
        p->TxtNewSMS->setPlainText(QString(200, 'z'));
        QTest::mouseClick(p->cmd_SendSMS, Qt::LeftButton);
        // Becomes null by itself when the pane is deleted, so the checks after the send can ask
        // whether there is still a pane to look at.
        QPointer<ContSmsPane> pane(p);
        if (closed) {
            p->close();
            // Deleted with the second part still to come. From here on the send must not rely on
            // the pane, yet it must still report the failure and store the attempt.
            delete p;
        } else {
            p->setContact(8);
        }
        time.advance(3);
        QCOMPARE(sim->smsBodies.size(), 2);
        QCOMPARE(env->boxTexts().last(), QString("Skype not logged in. Please login to send SMS."));
        const auto h = history();
        QCOMPARE(h.size(), 1);
        QCOMPARE(h[0].status.toBool(), false);
        // The contact is the one the send began with. Reading it from the pane at the end would
        // give 8 in one row and nothing to read in the other.
        QCOMPARE(storedContacts(), QList<int>{7});
        QCOMPARE(bool(pane), !closed);
        if (pane) {
            QCOMPARE(pane->LvSMSPane->topLevelItemCount(), 0);  // not the shown contact's attempt
            QVERIFY(pane->cmd_SendSMS->isEnabled());
            delete pane;
        }
        // The finished send leaves no wait behind that could fire later against objects already
        // gone.
        QCOMPARE(time.pending(), 0);
    }

    // On / Off with a client that comes up late, or never (the failure box after the wait
    // limit): all on the simulated clock, the button waiting until the answer.
    void clientStartedFromOnOff_data() {
        QTest::addColumn<int>("delay");
        QTest::addColumn<double>("silentFor");
        QTest::addColumn<double>("answerAfter");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QStringList>("laterBoxes");
        // Silent for 5 seconds, then connected within the sixth. The row below stays silent until
        // one second before kStartWaitLimit, and its last second brings the failure box, so the
        // limit is tested from both sides.
        QTest::newRow("comes up late") << 3 << 5.0 << 1.0 << "CONNECTED" << QStringList();
        QTest::newRow("never comes") << 100000 << double(modSkypeSMS::kStartWaitLimit - 1) << 1.0 << "DISCONNECTED"
                                     << QStringList{"Check Skype has started..."};
    }
    void clientStartedFromOnOff() {
        QFETCH(int, delay);
        QFETCH(double, silentFor);
        QFETCH(double, answerAfter);
        QFETCH(QString, label);
        QFETCH(QStringList, laterBoxes);
        skype::SimulatedTime time(&env->now);
        sim->startDelay = delay;
        ContSmsPane p;
        p.setContact(7);
        p.show();
        QTest::mouseClick(p.ToggleSkype, Qt::LeftButton);
        const QString starting = "Skype not started yet.\nInitial startup will take a short time.\nStarting Skype and log in.";
        QCOMPARE(env->boxTexts(), QStringList{starting});
        time.advance(silentFor);
        // Halfway through the wait nothing is decided: there is only the opening box, the status
        // is still UNKNOWN, the button is off and the wait cursor is on. All of this must be
        // undone in either outcome.
        QCOMPARE(env->boxes.size(), 1);
        QCOMPARE(p.lblSkypeStatus->text(), QString("UNKNOWN"));
        QVERIFY(!p.ToggleSkype->isEnabled());
        QVERIFY(QApplication::overrideCursor());
        time.advance(answerAfter);
        QCOMPARE(env->boxTexts(), QStringList{starting} + laterBoxes);
        if (!laterBoxes.isEmpty()) QCOMPARE(env->boxes.last().title, QString("Skype Error"));
        // The client's window is minimized once it is up, and not at all when it never came.
        QCOMPARE(sim->minimizeCount, laterBoxes.isEmpty() ? 1 : 0);
        QCOMPARE(p.lblSkypeStatus->text(), label);
        QVERIFY(p.ToggleSkype->isEnabled());
        QVERIFY(!QApplication::overrideCursor());
    }

    void recordClosedWhileTheClientStarts() {
        skype::SimulatedTime time(&env->now);
        sim->startDelay = 100000;
        auto* p = new ContSmsPane;
        p->setContact(7);
        p->show();
        QTest::mouseClick(p->ToggleSkype, Qt::LeftButton);
        delete p;
        // Goes well past the limit at which the failure box would otherwise appear. Unlike a send,
        // which still reports and stores after its pane is gone, a start has nothing left to do,
        // and it must still give back the wait cursor.
        time.advance(modSkypeSMS::kStartWaitLimit + 5);
        QCOMPARE(env->boxes.size(), 1);  // nobody is left to tell
        QVERIFY(!QApplication::overrideCursor());
        QCOMPARE(time.pending(), 0);
    }

    void notRunningClientFails() {
        // Undoes what init() installed. The message has its confirmation first and fails
        // afterwards, and the attempt is recorded as FAIL although there was no client to take it.
        SimulatedSkype::uninstall();  // the platform's default: no client
        ContSmsPane p;
        p.setContact(7);
        p.TxtNewSMS->setPlainText("Hi");
        p.cmd_SendSMS->click();
        QCOMPARE(env->boxTexts(), (QStringList{"Send SMS message to +61491570156 now?",
                                               "Skype is not running. Start Skype before sending SMS."}));
        QCOMPARE(p.LvSMSPane->topLevelItem(0)->text(3), QString("FAIL"));
        QCOMPARE(history().size(), 1);
    }

    void confirmationMentionsSegments_data() {
        QTest::addColumn<int>("length");
        QTest::addColumn<bool>("second");
        // 160 characters still fit one message, so the warning about segments begins at 161. The
        // prompt is only inspected here, and the queued No then ends the command.
        QTest::newRow("160") << 160 << false;
        QTest::newRow("161") << 161 << true;
    }
    void confirmationMentionsSegments() {
        QFETCH(int, length);
        QFETCH(bool, second);
        ContSmsPane p;
        p.setContact(7);
        p.TxtNewSMS->setPlainText(QString(length, 'x'));
        env->answers = {vbNo};
        p.cmd_SendSMS->click();
        QCOMPARE(env->boxes.size(), 1);
        QCOMPARE(env->boxes[0].prompt.contains("\nMESSAGE IS LONGER THAN 160 CHARACTERS AND WILL BE SENT IN SEGMENTS OF "
                                               "MORE THAN ONE MESSAGE."),
                 second);
        QVERIFY(history().isEmpty());  // No stops the command
        QVERIFY(sim->smsBodies.isEmpty());
    }

    void over800IsRefusedAndRecorded() {
        sim->running = true;
        ContSmsPane p;
        p.setContact(7);
        // One character over the limit. Once the number and the text have passed their checks, a
        // refusal for length counts as an attempt and is stored as FAIL.
        p.TxtNewSMS->setPlainText(QString(801, 'x'));
        p.cmd_SendSMS->click();
        QCOMPARE(env->boxTexts().last(), QString("SMS text exceeds limit of 800 characters. Message not sent"));
        QCOMPARE(p.LvSMSPane->topLevelItem(0)->text(3), QString("FAIL"));
        QCOMPARE(history().size(), 1);
    }

    void wrongNumberOrEmptyText_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("box");
        const QString noNumber = "No correct SMS mobile number for this person. Cannot send SMS message. Format is "
                                 "'+(plus sign)' then 'country code prefix(eg. 61)' then 'mobile number with leading "
                                 "zero(0) removed' (eg. +61491570156 ). Click on the 'Info' tab to enter phone numbers "
                                 "for current contact person.";
        // A number of blanks and one without the leading plus get the same message. The last row
        // has a good number, so it reaches the check on the text, where blanks count as no text.
        // In these cases the command stops before the confirmation and stores nothing.
        QTest::newRow("empty") << "   " << "Hi" << noNumber;
        QTest::newRow("no plus") << "0491570156" << "Hi" << noNumber;
        QTest::newRow("no text") << "+61491570156" << "   " << "No SMS Message to send.";
    }
    void wrongNumberOrEmptyText() {
        QFETCH(QString, number);
        QFETCH(QString, text);
        QFETCH(QString, box);
        ContSmsPane p;
        p.setContact(7);
        // Replaces the number stored for the contact. The lambda holds its own copy, since the
        // pane keeps it and calls it at the click.
        p.smsNumberSource = [number] { return number; };
        p.TxtNewSMS->setPlainText(text);
        p.cmd_SendSMS->click();
        QCOMPARE(env->boxTexts(), QStringList{box});
        QVERIFY(history().isEmpty());
    }

    void plusAloneIsHandedOn() {
        sim->running = true;
        ContSmsPane p;
        p.setContact(7);
        // The pane asks only for a leading plus. Whether the rest is a usable number is left to
        // the client, which gets it unchanged.
        p.smsNumberSource = [] { return QString("+"); };
        p.TxtNewSMS->setPlainText("Hi");
        p.cmd_SendSMS->click();
        QCOMPARE(sim->smsNumbers, QStringList{"+"});
    }

    void sendEmail() {
        // init() sets a company name; clearing it shows that the subject keeps its "From: " with
        // nothing after it.
        g_strCompanyName.clear();
        ContSmsPane p;
        p.setContact(7);
        p.TxtNewSMS->setPlainText(" Hello\nJo ");
        p.cmd_SendEmail->click();
        QCOMPARE(env->boxes[0].prompt, QString("Send EMAIL message to jo@example.com now?"));
        QCOMPARE(env->boxes[0].title, QString("Send Email Message Confirmation?"));
        QCOMPARE(mailer->sent.size(), 1);
        QCOMPARE(mailer->sent[0].to, QString("jo@example.com"));
        QCOMPARE(mailer->sent[0].subject, QString("From: "));
        // Outer blanks are cut and the line feed becomes a carriage return with line feed, the
        // form mail bodies use.
        QCOMPARE(mailer->sent[0].body, QString("Hello\r\nJo"));
        QCOMPARE(p.LvSMSPane->topLevelItem(0)->text(4), QString("email"));
        QCOMPARE(history().last().type, 2);
        QCOMPARE(history().last().status.toBool(), true);
        QCOMPARE(env->boxes.size(), 1);

        // The same message again, now refused by the mail client. A good send shows nothing beyond
        // its confirmation, while a failed one adds a box; both are stored as type 2.
        mailer->ok = false;
        p.cmd_SendEmail->click();
        QCOMPARE(env->boxTexts().last(), QString("E-mail failed to send."));
        QCOMPARE(env->boxes.last().icon(), int(vbExclamation));
        QCOMPARE(history().size(), 2);
        QCOMPARE(history().last().status.toBool(), false);
        QCOMPARE(p.LvSMSPane->topLevelItem(1)->text(3), QString("FAIL"));
    }

    void emailNeedsAtSign() {
        ContSmsPane p;
        p.setContact(7);
        p.personalEmailSource = [] { return QString("jo.example.com"); };
        p.TxtNewSMS->setPlainText("Hi");
        p.cmd_SendEmail->click();
        QCOMPARE(env->boxTexts(), QStringList{"No personal e-mail address for this contact person. Cannot send e-mail"});
        QVERIFY(mailer->sent.isEmpty());
        QVERIFY(history().isEmpty());
        // An @ anywhere is enough: "jo@" passes and is handed over, whereas the address without
        // one stopped before the confirmation and was not recorded.
        p.personalEmailSource = [] { return QString("jo@"); };
        p.cmd_SendEmail->click();
        QCOMPARE(mailer->sent.size(), 1);
    }

    void globalDefault() {
        ContSmsPane p;
        p.setContact(7);
        p.LoadActiveSMSTemplates();
        p.cmd_DefaultSMS->click();
        QCOMPARE(env->boxTexts().last(), QString("No SMS templates exist. Create a template then make it the default."));
        addTemplate("A", "a", true);
        addTemplate("B", "b");
        // Differs from "B" only in case. A command that compared the descriptions without regard
        // to case would flag both.
        addTemplate("b", "lower b");
        p.LoadActiveSMSTemplates();
        // Both the current item and the selection are cleared, so that the click finds a filled
        // list with nothing chosen in it.
        p.LvSMSTemplates->setCurrentItem(nullptr);
        p.LvSMSTemplates->clearSelection();
        p.cmd_DefaultSMS->click();
        QCOMPARE(env->boxTexts().last(),
                 QString("No SMS template selected. Please select a template by clicking on the description."));
        selectTemplate(p, "B");
        p.cmd_DefaultSMS->click();
        QCOMPARE(env->boxTexts().last(), QString("'B' has been set as the default template for ALL contacts. But not "
                                                 "those contacts with a local default template."));
        QCOMPARE(defaults(), QStringList{"B"});  // not "b" too
        selectTemplate(p, "A");
        p.cmd_DefaultSMS->click();
        QCOMPARE(defaults(), QStringList{"A"});
        // The selected template was deleted meanwhile: nothing changes and no success is reported.
        g_dbLocal.execute("DELETE * FROM SMSTemplates WHERE Description = 'B' AND Template = 'b'");
        selectTemplate(p, "B");
        p.cmd_DefaultSMS->click();
        QVERIFY(!env->boxTexts().last().contains("has been set"));
        // The old default must survive: clearing its flag without having a template to flag in its
        // place would leave the contacts with no default at all.
        QCOMPARE(defaults(), QStringList{"A"});
    }

    void localDefaultOutlivesGlobal() {
        addTemplate("A", "text a");
        addTemplate("B", "text b");
        {
            ContSmsPane p;
            p.setContact(7);
            p.LoadActiveSMSTemplates();
            selectTemplate(p, "A");
            p.cmd_LocalDefault->click();
            QCOMPARE(env->boxTexts().last(), QString("'A' has been set as the template for the this current contact "
                                                     "person only. It will over-ride any global default template."));
            // The global default is set after the local one, so the result cannot depend on which
            // was chosen last.
            selectTemplate(p, "B");
            p.cmd_DefaultSMS->click();
        }
        // A new pane has to read the choice from the database, where the first pane could still
        // have had it in memory.
        ContSmsPane again;
        again.setContact(7);
        again.LoadActiveSMSTemplates();
        QCOMPARE(again.TxtNewSMS->toPlainText(), QString("text a"));
    }

    void historyOfTheLastYear() {
        auto add = [](const QVariant& text, const QDateTime& when, const QVariant& status, int type, int cont = 7) {
            g_dbLocal.execute("INSERT INTO SMSHistory (smstext, DateTimeSent, Status, Type, ContID) VALUES (?, ?, ?, ?, ?)",
                              {text, when, status, type, cont});
        };
        const QDate today = env->now.date();
        // The limit goes by whole days: with the clock at 10:30, this entry is 365 days and some
        // ten hours old and still listed. The next one, late in the evening of the day before, is
        // left out.
        add("edge", QDateTime(today.addDays(-365), QTime(0, 0, 1)), true, 1);
        add("too old", QDateTime(today.addDays(-366), QTime(23, 59)), true, 1);
        // An attempt without a text is not listed, while the unknown type 3 below is listed with
        // an empty type column.
        add(QVariant(), env->now, true, 1);
        add("failed", env->now, false, 2);  // Booleans are never Null here
        add("odd type", env->now, true, 3);
        g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, ShownName) VALUES (8, 'I', 'Other, Ann')");
        add("other contact", env->now, true, 1, 8);
        g_blnAltColors = true;
        ContSmsPane p;
        p.setContact(7);
        p.LoadSMSHistory();
        QVERIFY(p.LvSMSPane->striped());
        QStringList texts;
        for (int i = 0; i < p.LvSMSPane->topLevelItemCount(); ++i) texts << p.LvSMSPane->topLevelItem(i)->text(0);
        // Sorted because the order of the list is not what is tested here.
        texts.sort();
        QCOMPARE(texts, (QStringList{"edge", "failed", "odd type"}));
        for (int i = 0; i < p.LvSMSPane->topLevelItemCount(); ++i) {
            auto* row = p.LvSMSPane->topLevelItem(i);
            if (row->text(0) == "failed") {
                QCOMPARE(row->text(3), QString("FAIL"));
                QCOMPARE(row->foreground(4).color(), QColor(255, 0, 0));
                QCOMPARE(row->text(4), QString("email"));
            }
            if (row->text(0) == "odd type") QCOMPARE(row->text(4), QString());
            if (row->text(0) == "edge") QCOMPARE(row->foreground(4).color(), QColor(0, 128, 0));
        }
    }

    void statusLabelAndTimer() {
        // Without a client library the first check ends the timer, since asking every three
        // seconds could not change the answer. No box appears, because the user has not asked for
        // anything.
        SimulatedSkype::uninstall();
        ContSmsPane p;
        p.setContact(7);
        QCOMPARE(p.lblSkypeStatus->text(), QString("UNKNOWN"));
        QVERIFY(p.SkypeTimer->isActive());
        QCOMPARE(p.SkypeTimer->interval(), 3000);
        p.ShowSkypeStatus();
        QCOMPARE(p.lblSkypeStatus->text(), QString("DISCONNECTED"));
        QCOMPARE(p.lblSkypeStatus->palette().color(QPalette::Window), QColor(255, 0, 0));
        QVERIFY(!p.SkypeTimer->isActive());  // no client library: no more checks
        QVERIFY(env->boxes.isEmpty());
        SimulatedSkype::install(sim);
        sim->running = true;
        // Called directly, because the timer was stopped above and would not fire by itself. It
        // shows that a check works again once a client is there.
        p.SkypeTimer_Timer();
        QCOMPARE(p.lblSkypeStatus->text(), QString("CONNECTED"));
        QCOMPARE(p.lblSkypeStatus->palette().color(QPalette::Window), QColor(0, 128, 0));
    }

    // One button, three outcomes: with the client running it asks and shuts it down, with the
    // client stopped it starts it, and when the start fails it shows the error box.
    void toggle() {
        sim->running = true;
        ContSmsPane p;
        p.setContact(7);
        env->answers = {vbNo};
        p.ToggleSkype->click();
        QCOMPARE(env->boxes.last().title, QString("Shut down Skype"));
        QCOMPARE(p.lblSkypeStatus->text(), QString("UNKNOWN"));  // No: not refreshed
        QCOMPARE(sim->shutdownCount, 0);
        env->answers = {vbYes};
        p.ToggleSkype->click();
        QCOMPARE(sim->shutdownCount, 1);
        QCOMPARE(p.lblSkypeStatus->text(), QString("DISCONNECTED"));
        p.ToggleSkype->click();  // starts it again
        QCOMPARE(sim->startCount, 1);
        QCOMPARE(p.lblSkypeStatus->text(), QString("CONNECTED"));
        // Changed behind the pane's back while its label still says CONNECTED. The click must go
        // by the client's real state, and so tries to start it instead of asking about a shutdown.
        sim->running = false;
        sim->startError = 70;
        p.ToggleSkype->click();
        QCOMPARE(env->boxTexts().last(), QString("Check Skype has started..."));
        QCOMPARE(env->boxes.last().title, QString("Skype Error"));
    }

    void unexpectedStatusErrorStopsTimerUntilUserActs() {
        ContSmsPane p;
        p.setContact(7);
        // One failing answer is queued for the next check. It brings a single box and stops the
        // timer; otherwise the same error could come up again every three seconds.
        sim->runningErrors = {1001};
        p.SkypeTimer_Timer();
        QVERIFY(!p.SkypeTimer->isActive());
        QCOMPARE(env->boxes.size(), 1);
        QCOMPARE(p.lblSkypeStatus->text(), QString("DISCONNECTED"));
        sim->running = true;
        // The shutdown is declined, so it is the click alone, and not a change in the client, that
        // sets the timer going again.
        env->answers = {vbNo};
        p.ToggleSkype->click();  // the user acts: the timer runs again
        QVERIFY(p.SkypeTimer->isActive());
        // With the timer running again, a new failure is reported again: the earlier one does not
        // silence it for good.
        sim->runningErrors = {1001};
        p.SkypeTimer_Timer();
        QCOMPARE(env->boxTexts().last(), QString("1001: The client did not answer"));
    }

    void timeSaverEmail() {
        ContTimeSaver ts;
        ts.setContact(7);
        QString selection;
        // Captured by reference, so each later assignment to selection changes what the next click
        // reads, as if the user had marked other text.
        ts.selectedTextSource = [&selection] { return selection; };
        ts.lblHyper_Click(1);
        QCOMPARE(env->boxTexts().last(),
                 QString("Please select text from Contact Comments. Then perform action required."));
        selection = "  call about the bill ";
        ts.lblHyper_Click(1);
        QCOMPARE(mailer->sent.size(), 1);
        // The e-mail carries the selection exactly as marked, blanks included, while the note
        // recorded below holds it trimmed.
        QCOMPARE(mailer->sent[0].body, selection);
        QCOMPARE(mailer->sent[0].subject, QString("From: Acme Dental"));
        auto rs = g_dbLocal.openRecordset("SELECT * FROM Attach WHERE fkContID = 7");
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.text("NType"), QString("E"));
        QCOMPARE(rs.text("TextBody"), QString("call about the bill"));
        QCOMPARE(rs.dateTime("DateStamp"), env->now);
        rs.close();
        // A failed hand-over records nothing.
        mailer->ok = false;
        ts.lblHyper_Click(1);
        QCOMPARE(env->boxTexts().last(),
                 QString("E-mail failed to send. Ensure your e-mail application is set up and working correctly."));
        QCOMPARE(g_dbLocal.openRecordset("SELECT * FROM Attach").recordCount(), 1);
        // Blanks only: e-mailed, not recorded.
        mailer->ok = true;
        selection = "   ";
        ts.lblHyper_Click(1);
        // Three messages handed over, the refused one among them, against one note recorded.
        // Blanks are enough to send, but trimmed they leave nothing to record.
        QCOMPARE(mailer->sent.size(), 3);
        QCOMPARE(g_dbLocal.openRecordset("SELECT * FROM Attach").recordCount(), 1);
        // No address.
        ts.personalEmailSource = [] { return QString("none"); };
        selection = "x";
        ts.lblHyper_Click(1);
        QCOMPARE(env->boxTexts().last(), QString("No personal e-mail address for this contact person. Cannot send e-mail"));
        QCOMPARE(mailer->sent.size(), 3);
    }

    void timeSaverOpeners() {
        ContTimeSaver ts;
        ts.setContact(7);
        // An opener link is off as long as nothing has been set to handle it. The e-mail link
        // needs no such handler and is on from the start.
        QVERIFY(!ts.lblHyper[0]->isEnabled());
        QVERIFY(ts.lblHyper[1]->isEnabled());
        QString got;
        ts.openNewNote = [&got](const QString& t) { got = t; };
        // Setting the handler does not enable its link by itself; the links look again at what is
        // set only when asked to.
        ts.updateLinks();
        QVERIFY(ts.lblHyper[4]->isEnabled());
        ts.selectedTextSource = [] { return QString("note this"); };
        QTest::mouseClick(ts.lblHyper[4], Qt::LeftButton);
        QCOMPARE(got, QString("note this"));
    }

    void callButtonsOfTheBanner() {
        sim->running = true;
        sim->callStates = {SimulatedSkype::Refused};
        QWidget banner;
        QPushButton call("Call Now", &banner), hang("Hang Up", &banner), mute("Mute Call", &banner);
        QLabel status(&banner);
        call.setEnabled(false);
        // The bar works on buttons and a label it is given. It is declared after banner and them,
        // so it is destroyed before the widgets it points to and before the parent it was built
        // with.
        ContSkypeCallBar bar(&call, &hang, &mute, &status, &banner);
        bar.setContact(7);
        // The button was switched off above; setting a contact is what makes it available.
        QVERIFY(call.isEnabled());
        call.click();
        QCOMPARE(status.text(), QString("Call refused"));
        hang.click();
        QVERIFY(!modSkypeCall::HasCurrentCall());
    }

    void callButtons() {
        sim->running = true;
        // The call goes through both states during the one click, and the label ends on the last,
        // Busy.
        sim->callStates = {SimulatedSkype::Ringing, SimulatedSkype::Busy};
        // Built without widgets, the bar provides its own: button 0 calls, 1 hangs up and 2 mutes.
        ContSkypeCallBar bar;
        bar.setContact(7);
        bar.SkypeCall[0]->click();
        QCOMPARE(sim->calledNumbers, QStringList{"+61 3 9555 1234"});
        QCOMPARE(bar.SkypeCallStatus->text(), QString("Busy"));
        bar.SkypeCall[2]->click();
        QCOMPARE(bar.SkypeCall[2]->text(), QString("UnMute Call"));
        QCOMPARE(bar.SkypeCallStatus->text(), QString("MUTE ON"));
        bar.SkypeCall[1]->click();
        QCOMPARE(bar.SkypeCallStatus->text(), QString("Call finished"));
        QVERIFY(!modSkypeCall::HasCurrentCall());
        // An empty number stops the command with a message. The list compared below holds that one
        // box, so the earlier call, mute and hang-up showed none.
        bar.voiceNumberSource = [] { return QString(); };
        bar.SkypeCall[0]->click();
        QCOMPARE(env->boxTexts(), QStringList{"No Skype voice call phone for current contact."});
    }
};

VK_TEST_MAIN(TestContSmsPane)
#include "tst_contsmspane.moc"
