/*
 * Fills a message from a template for one contact, sends it as SMS or e-mail, stores the attempts
 * in SMSHistory and lists them. Picking a template puts its text in the box and replaces its
 * fields; sending reads the box back and asks first. Sending an SMS and switching Skype end in
 * callbacks, with m_sending and m_switching holding the buttons off in between. The constructor
 * registers the pane for status reports and template reloads, and the destructor undoes both. The
 * loaders read m_lngContactID, so it must be set before they run.
 */
#include "contacts/record/ContSmsPane.h"

#include "contacts/lists/RecordWindow.h"
#include "foundation/linkedrows.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QPointer>
#include <QResizeEvent>

#include "widgets/fillguard.h"
#include "widgets/pagedlist.h"
#include "contacts/record/pagedreport.h"
#include "widgets/lookups.h"
#include "foundation/modGeneral.h"
#include "widgets/winutil.h"
#include "foundation/seams.h"
#include "foundation/vbformat.h"
#include "integrations/frmTemplate.h"
#include "integrations/mailclient.h"
#include "integrations/smsfields.h"

using namespace modGeneral;

const QColor ContSmsPane::kOkColour = QColor(0, 128, 0);
const QColor ContSmsPane::kFailColour = QColor(255, 0, 0);

namespace {
const QColor kGreyText(0x69, 0x69, 0x69);
const QColor kGroupTitle(180, 204, 204);

// Gives the first column of the first row found, or an empty text when there is none. The column's
// name is taken from the record set, so the SELECT may name a different one; its two parameters
// must be the contact key and the kind, in that order.
QString storedValue(const QString& sql, long contact, const QString& kind) {
    dao::Recordset rs = g_dbLocal.openRecordset(sql, {qlonglong(contact), kind});
    const QString v = rs.eof() ? QString() : rs.text(rs.fieldNames().value(0));
    rs.close();
    return v;
}

// Whole-number division drops the rest: 1140 twips give 76 pixels, 200 give 13.
int px(int twips) { return twips / 15; }

void setLabelColours(QLabel* l, const QColor& back, const QColor& fore) {
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, back);
    p.setColor(QPalette::WindowText, fore);
    l->setPalette(p);
}
}  // namespace

// Removes blanks and nothing else, so line breaks and tabs at the ends stay, unlike with
// QString::trimmed. For "  ab " a stops at 2 and b at 4, and mid(2, 2) gives "ab"; in a text of
// blanks a meets b and the result is empty.
QString TrimBlanks(const QString& s) {
    int a = 0, b = s.size();
    while (a < b && s.at(a) == QLatin1Char(' ')) ++a;
    while (b > a && s.at(b - 1) == QLatin1Char(' ')) --b;
    return s.mid(a, b - a);
}

ContSmsPane::ContSmsPane(QWidget* parent) : QWidget(parent) {
    setObjectName("PicPane4");
    // Both sources run when a send starts, so they read the contact of that moment and not the one
    // at construction.
    smsNumberSource = [this] {
        return storedValue("SELECT PhoneNum FROM CPhone WHERE fkContID = ? AND fkLookup = ?", m_lngContactID, "Other");
    };
    personalEmailSource = [this] { return GetEMail(m_lngContactID); };

    auto title = [this](const QString& text) {
        auto* l = new QLabel(text, this);
        setLabelColours(l, kGroupTitle, Qt::black);
        QFont f = l->font();
        f.setBold(true);
        l->setFont(f);
        return l;
    };
    LblSMSHistory = title("SMS Contact History");
    lblSMSTemplates = title("SMS Templates");
    lblSMSTemplates->setToolTip("Select a template and persons details are entered into the template fields.");
    lblSMSTextEntry = title("SMS Text Entry");
    lblSMSTextEntry->setToolTip(
        "This is the text message that can be sent to the person. Created using templates above.");

    LvSMSPane = new ReportList(this);
    LvSMSPane->setObjectName("LvSMSPane");
    LvSMSPane->setStripeColor(kStripeContacts);
    // The cells built in addHistoryRow and LoadSMSHistory follow this order, and layoutPane shares
    // out the width for exactly five columns; a change here must be made there too.
    for (const char* c : {"Message", "Date Sent", "Time Sent", "Status", "Type"}) LvSMSPane->addColumn(c, 1440);

    LvSMSTemplates = new ReportList(this);
    LvSMSTemplates->setObjectName("LvSMSTemplates");
    LvSMSTemplates->setStripeColor(kStripeContacts);
    LvSMSTemplates->addColumn("Date", 2400);
    LvSMSTemplates->setToolTip(lblSMSTemplates->toolTip());

    lbl_CurrentTemplate = new QLabel("Current Template:", this);
    TxtNewSMS = new QPlainTextEdit(this);
    TxtNewSMS->setObjectName("TxtNewSMS");
    TxtNewSMS->setTabChangesFocus(true);
    TxtNewSMS->setToolTip(lblSMSTextEntry->toolTip());
    lblSMSTextInfo = new QLabel(this);
    lblSMSTextInfo->setWordWrap(true);
    setLabelColours(lblSMSTextInfo, palette().color(QPalette::Window), kGreyText);
    // setLabelColours has switched the fill on; this label needs just the text colour from it.
    lblSMSTextInfo->setAutoFillBackground(false);

    auto button = [this](const QString& caption, const QString& tip) {
        auto* b = new QPushButton(caption, this);
        b->setToolTip(tip);
        b->setAutoDefault(false);
        return b;
    };
    cmd_SendSMS = button("Send SMS Now", "Send SMS text message to this person now.");
    cmd_SendEmail = button("Send Email Now", "Send Email message to this person now.");
    cmd_DefaultSMS = button("Set Global Default", "Set currently selected SMS template as default for ALL contacts "
                                                  "that have no local default template.");
    cmd_LocalDefault = button("Set Local Default", "Set currently selected SMS template as default for this contact only.");
    btnNewTemplate = button("New / Edit Template", QString());

    frm_SkypeStatus = new QGroupBox("SMS Status", this);
    ToggleSkype = new QPushButton("On / Off", frm_SkypeStatus);
    ToggleSkype->setAutoDefault(false);
    lblSkypeStatus = new QLabel("UNKNOWN", frm_SkypeStatus);
    lblSkypeStatus->setAlignment(Qt::AlignCenter);
    lblSkypeStatus->setFrameShape(QFrame::Box);
    setLabelColours(lblSkypeStatus, QColor(0x80, 0x80, 0x80), Qt::white);
    ToggleSkype->setGeometry(px(120), px(240), px(900), px(300));
    lblSkypeStatus->setGeometry(px(1140), px(255), px(1800), px(270));
    frm_SkypeStatus->resize(px(3100), px(600));

    SkypeTimer = new QTimer(this);
    // Milliseconds: the connection is checked every three seconds while the timer runs.
    SkypeTimer->setInterval(3000);

    connect(cmd_SendSMS, &QPushButton::clicked, this, [this] { cmd_SendSMS_Click(); });
    connect(cmd_SendEmail, &QPushButton::clicked, this, [this] { cmd_SendEmail_Click(); });
    connect(cmd_DefaultSMS, &QPushButton::clicked, this, [this] { cmd_DefaultSMS_Click(); });
    connect(cmd_LocalDefault, &QPushButton::clicked, this, [this] { cmd_LocalDefault_Click(); });
    connect(btnNewTemplate, &QPushButton::clicked, this, [this] { btnNewTemplate_Click(); });
    connect(ToggleSkype, &QPushButton::clicked, this, [this] { ToggleSkype_Click(); });
    connect(SkypeTimer, &QTimer::timeout, this, [this] { SkypeTimer_Timer(); });
    // A click loads the template even when its row is already the current one, replacing what was
    // typed in the box.
    connect(LvSMSTemplates, &QTreeWidget::itemClicked, this,
            [this](QTreeWidgetItem* item, int) { txtNewSMS(item ? item->text(0) : QString()); });
    // Runs for text set by code as well as for typing, so the length line follows setMessageText
    // too.
    connect(TxtNewSMS, &QPlainTextEdit::textChanged, this, [this] { TxtNewSMS_Change(); });

    // Registered at the end, when the label and lists that the callbacks write to exist.
    modSkypeSMS::SetStatusView(this, this);
    frmTemplate::setRecordReload(this, [this] { LoadActiveSMSTemplates(); });
    SkypeTimer->start();
}

// Both registrations lead back to this pane, one of them through a lambda holding its pointer, so
// they must end before the pane does.
ContSmsPane::~ContSmsPane() {
    modSkypeSMS::ClearStatusView(this);
    frmTemplate::clearRecordReload(this);
}

// The box works with plain line breaks and messages carry CR LF; this and setMessageText are the
// two places where the form changes.
QString ContSmsPane::messageText() const { return smsfields::ToCrLf(TxtNewSMS->toPlainText()); }

void ContSmsPane::setMessageText(const QString& text) { TxtNewSMS->setPlainText(smsfields::FromCrLf(text)); }

void ContSmsPane::TxtNewSMS_Change() { lblSMSTextInfo->setText(smsfields::LengthCaption(TxtNewSMS->toPlainText())); }

// Refills the template list and then loads the default template into the message box, so a reload
// from the template editor also replaces the text there.
void ContSmsPane::LoadActiveSMSTemplates() {
    try {
        // Guards the fill: yield() below lets events run between rows and ends this fill once the
        // list is no longer its own.
        modGeneral::ListFill fill(LvSMSTemplates);
        LvSMSTemplates->clearRows();
        QString globalDefault;
        bool haveGlobal = false;
        // Read whole before the list fills: events run between its rows, and nothing of the
        // file is held then.
        QStringList names;
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT * FROM SMSTemplates");
        for (; !rs.eof(); rs.moveNext()) {
            names << rs.text("Description");
            // When several templates are marked as default, the last one read counts.
            if (rs.flag("Default")) {
                globalDefault = rs.text("Description");
                haveGlobal = true;
            }
        }
        rs.close();
        dao::Recordset c = g_dbLocal.openRecordset("SELECT DefaultTemplate FROM Contacts WHERE ContID = ?",
                                                   {qlonglong(m_lngContactID)});
        const QString local = c.eof() ? QString() : c.text("DefaultTemplate");
        c.close();
        for (const QString& name : std::as_const(names)) {
            if (!fill.yield()) return;  // the record closed, or a reload owns the list
            LvSMSTemplates->addRow(QString(), {name});
        }
        // The contact's own default goes before the global one; with neither, the message box
        // keeps its text.
        if (!local.isEmpty())
            txtNewSMS(local);
        else if (haveGlobal)
            txtNewSMS(globalDefault);
    } catch (...) {
        PartUnread("frmContEntry.LoadActiveSMSTemplates", LogOnly());
    }
}

void ContSmsPane::txtNewSMS(const QString& description) {
    try {
        // Emptied first, so that an unknown description or a Null template does not leave the text
        // of another template standing.
        setMessageText(QString());
        dao::Recordset rs =
            g_dbLocal.openRecordset("SELECT * FROM SMSTemplates WHERE Description = ?", {description});
        // The editor keeps descriptions that differ in letter case apart: take the exact one when there is one.
        bool found = false;
        QVariant templ;
        while (!rs.eof()) {
            // The first row serves as a fallback and an exact match replaces it: for "Hello", with
            // rows "HELLO" and "Hello", the first is taken, then the second, and the loop ends.
            if (!found || rs.text("Description") == description) {
                templ = rs.field("Template");
                found = true;
                if (rs.text("Description") == description) break;
            }
            rs.moveNext();
        }
        rs.close();
        if (found && !templ.isNull()) {
            setMessageText(templ.toString());
            // Works on the text in the box, so the template must have been put there by the line
            // above.
            ReplaceSMSFields();
            lbl_CurrentTemplate->setText("Current Template:  " + description);
        }
    } catch (const std::exception& e) {
        LogCaught("frmContEntry.txtNewSMS", e);
    }
}

// Reads the message from the box, has its placeholders filled for the contact and today's date,
// and writes the result back. Unknown fields bring a message, missing values a warning in the
// length line; the two are independent and may both occur.
void ContSmsPane::ReplaceSMSFields() {
    SetBusyCursor(true);
    try {
        const smsfields::FillResult r = smsfields::FillPlaceholders(messageText(), m_lngContactID, Date());
        setMessageText(r.text);
        if (r.unknown) MsgBox(smsfields::kUnknownFieldMessage, vbOKOnly, kAppTitle);
        QString caption = smsfields::LengthCaption(r.text);
        QColor colour = kGreyText;
        if (r.missing) {
            caption += smsfields::kMissingWarning;
            colour = kFailColour;
        }
        // Set after setMessageText, whose change signal writes the plain length caption; the other
        // way round the warning would be overwritten at once.
        lblSMSTextInfo->setText(caption);
        QPalette p = lblSMSTextInfo->palette();
        p.setColor(QPalette::WindowText, colour);
        lblSMSTextInfo->setPalette(p);
    } catch (const std::exception& e) {
        LogCaught("frmContEntry.ReplaceSMSFields", e);
    }
    // Stands after the try block, so the busy cursor also ends when an exception was caught.
    SetBusyCursor(false);
}

// Shows one message just stored, without reading the table again. Type 1 is an SMS and 2 an
// e-mail, another value leaves the cell empty. With colourType off the loop stops after four
// cells, and the Type cell keeps the list's own colour.
void ContSmsPane::addHistoryRow(const QString& text, const QDateTime& when, bool ok, int type, bool colourType) {
    // A list not read to its end shows the message with its last rows.
    if (!PagedReport::of(LvSMSPane)->atEnd()) return;
    const int r = LvSMSPane->addRow(QString(), {text, vb::Format(when, "dd mmm yyyy"), vb::Format(when, "hh:nn AMPM"),
                                                 ok ? "OK" : "FAIL",
                                                 type == 1 ? "sms" : type == 2 ? "email" : QString()});
    QTreeWidgetItem* item = LvSMSPane->row(r);
    const QColor colour = ok ? kOkColour : kFailColour;
    for (int c = 0; c < (colourType ? 5 : 4); ++c) item->setForeground(c, colour);
}

// The contact's messages of the last 365 days in the order sent, read as they are shown
// (the first page now, the rest as the list is scrolled to its end).
void ContSmsPane::LoadSMSHistory() {
    SetBusyCursor(true);
    try {
        // The source says which rows belong to the list and in what order; the cells function
        // below fetches the texts for the keys it is given.
        paged::Source s;
        s.from = QStringLiteral("SMSHistory");
        s.where = QStringLiteral("ContID = ? AND smstext IS NOT NULL");
        s.params = {qlonglong(m_lngContactID)};
        s.sort = QStringLiteral("DateTimeSent");
        s.sortLowest = Date().addDays(-365);
        // The table has no key column of its own.
        s.key = QStringLiteral("rowid");
        s.table = QStringLiteral("SMSHistory");
        s.countAfterShown = true;
        s.countedAsRead = true;
        // The IN query sets no order, so the cells are returned by rowid and the order of the list
        // has to come from the keys. Without keys it returns early, as the IN list would be empty.
        auto cells = [](const QVector<qlonglong>& keys) {
            QHash<qlonglong, QStringList> out;
            if (keys.isEmpty()) return out;
            dao::Recordset rs = g_dbLocal.openRecordset(
                "SELECT rowid AS K, smstext, DateTimeSent, Status, Type FROM SMSHistory WHERE rowid IN (" +
                dao::keyList(keys.constData(), keys.size()) + ")");
            for (; !rs.eof(); rs.moveNext()) {
                const QDateTime when = rs.dateTime("DateTimeSent");
                const int type = int(rs.toLong("Type"));
                // The same texts and formats as in addHistoryRow; if the two differed, a row would
                // change its look at the next load.
                out.insert(rs.toLong("K"), {rs.text("smstext"), vb::Format(when, "dd mmm yyyy"),
                                            vb::Format(when, "hh:nn AMPM"), rs.flag("Status") ? "OK" : "FAIL",
                                            type == 1 ? "sms" : type == 2 ? "email" : QString()});
            }
            rs.close();
            return out;
        };
        PagedReport* rows = PagedReport::of(LvSMSPane);
        rows->clear();
        rows->add(std::make_shared<paged::PagedList>(g_dbLocal, s, cells, "frmContEntry.LoadSMSHistory"),
                  [](qlonglong, const QStringList& c) {
                      ReportList::Row row{QString(), c};
                      // The row builder gets just the texts, so the colour is read from the Status
                      // cell, number 3. Changing the word "OK" above means changing it here.
                      row.foreground = c.value(3) == "OK" ? kOkColour : kFailColour;
                      return row;
                  });
        rows->fillFirstPage();
    } catch (...) {
        PartUnread("frmContEntry.LoadSMSHistory", LogOnly());
    }
    SetBusyCursor(false);
}

// Stores and lists an attempt whose result is already known, as with e-mail. The time is taken
// once, so the stored row and the listed one agree.
void ContSmsPane::recordAttempt(const QString& text, bool ok, int type) {
    const QDateTime when = Now();
    // Listed once stored: a refused one is said, not shown as history.
    try {
        storeAttempt(m_lngContactID, text, when, ok, type);
    } catch (const std::exception& e) {
        ReportRecordSaveError(RecordWindowOf(this), "frmContEntry.recordAttempt", e,
                              "An un-known error occurred while saving the message to the History!");
        return;
    }
    addHistoryRow(text, when, ok, type, false);
}

// Must stay static and use nothing of the pane: the SMS callback calls it when the pane may
// already be gone. The contact is a parameter because the pane may show another one by then.
void ContSmsPane::storeAttempt(long contact, const QString& text, const QDateTime& when, bool ok, int type) {
    dao::Recordset t = g_dbLocal.openTable("SMSHistory");
    t.addNew();
    t.set("smstext", text);
    t.set("DateTimeSent", when);
    t.set("Status", ok);
    t.set("Type", type);
    t.set("ContID", qlonglong(contact));
    t.update();
    t.close();
}

// Skype cannot be switched from here while a message is going out, since its button also waits for
// m_sending. Call this after each change of either flag.
void ContSmsPane::updateButtons() {
    cmd_SendSMS->setEnabled(!m_sending);
    ToggleSkype->setEnabled(!m_sending && !m_switching);
}

// Checks the number, then the text, then asks; up to the user's Yes, each way out leaves the flags
// and the history untouched.
void ContSmsPane::cmd_SendSMS_Click() {
    try {
        const QString number = TrimBlanks(smsNumberSource ? smsNumberSource() : QString());
        if (number.isEmpty() || !number.startsWith('+')) {
            MsgBox("No correct SMS mobile number for this person. Cannot send SMS message. Format is '+(plus sign)' "
                   "then 'country code prefix(eg. 61)' then 'mobile number with leading zero(0) removed' (eg. "
                   "+61491570156 ). Click on the 'Info' tab to enter phone numbers for current contact person.",
                   vbOKOnly, kAppTitle);
            return;
        }
        // The trimmed text is what is sent, stored and listed, so the three agree.
        const QString text = TrimBlanks(messageText());
        if (text.isEmpty()) {
            MsgBox("No SMS Message to send.", vbOKOnly, kAppTitle);
            return;
        }
        QString prompt = "Send SMS message to " + number + " now?";
        // A text of exactly 160 characters brings no warning, one of 161 does. A line break counts
        // as two, because messageText gives CR LF.
        if (text.length() > 160)
            prompt += "\nMESSAGE IS LONGER THAN 160 CHARACTERS AND WILL BE SENT IN SEGMENTS OF MORE THAN ONE MESSAGE.";
        if (MsgBox(prompt, vbYesNo, "Send SMS Message Confirmation?") != vbYes) return;
        // The parts go out a second apart while the window keeps running. The attempt
        // belongs to the contact it was made for, also when the record has closed or
        // shows another contact by the time the send ends.
        const long contact = m_lngContactID;
        // Becomes null when the pane is destroyed; the callback captures this in place of the bare
        // pointer and must test it before each use.
        QPointer<ContSmsPane> pane(this);
        // Set before the call, so that the callback, whenever it comes, finds the flag set and
        // clears it.
        m_sending = true;
        updateButtons();
        modSkypeSMS::SendSMS(number, text, nullptr, [pane, contact, text](bool ok) {
            try {
                const QDateTime when = Now();
                // The button is released before the attempt is stored, so a failed save does not
                // leave it disabled.
                if (pane) {
                    pane->m_sending = false;
                    pane->updateButtons();
                }
                try {
                    storeAttempt(contact, text, when, ok, 1);
                } catch (const std::exception& e) {
                    // The failed save is reported even when the pane has closed, then without a
                    // record window.
                    ReportRecordSaveError(pane ? RecordWindowOf(pane.data()) : nullptr, "frmContEntry.cmd_SendSMS_Click",
                                          e, "An un-known error occurred while saving the message to the History!");
                    return;
                }
                // Listed when the pane still shows the contact the message went to; otherwise the
                // attempt is just stored, and that contact's list picks it up at its next load.
                if (pane && pane->m_lngContactID == contact) pane->addHistoryRow(text, when, ok, 1, false);
            } catch (const std::exception& e) {
                LogCaught("frmContEntry.cmd_SendSMS_Click", e);
                ShowError(ErrNumber(e), ErrDescription(e));
            }
        });
    } catch (const std::exception& e) {
        LogCaught("frmContEntry.cmd_SendSMS_Click", e);
        ShowError(ErrNumber(e), ErrDescription(e));
    }
}

void ContSmsPane::cmd_SendEmail_Click() {
    try {
        const QString address = personalEmailSource ? personalEmailSource() : QString();
        // An empty address fails this test as well, so it needs no check of its own.
        if (!address.contains('@')) {
            MsgBox("No personal e-mail address for this contact person. Cannot send e-mail", vbOKOnly | vbExclamation,
                   kAppTitle);
            return;
        }
        const QString text = TrimBlanks(messageText());
        if (text.isEmpty()) {
            MsgBox("No E-mail Message to send.", vbOKOnly | vbExclamation, kAppTitle);
            return;
        }
        const QString to = TrimBlanks(address);
        if (MsgBox("Send EMAIL message to " + to + " now?", vbYesNo, "Send Email Message Confirmation?") != vbYes)
            return;
        const bool ok = mail::MailSend(to, "From: " + g_strCompanyName, text, QString());
        // The result is known as soon as MailSend returns, so no callback or flag is needed. It is
        // recorded before the failure is told, so a mail that was not sent also appears in the
        // history, as "FAIL".
        recordAttempt(text, ok, 2);
        if (!ok) MsgBox("E-mail failed to send.", vbOKOnly | vbExclamation, kAppTitle);
    } catch (const std::exception& e) {
        LogCaught("frmContEntry.cmd_SendEmail_Click", e);
        ShowError(ErrNumber(e), ErrDescription(e));
    }
}

// Returns the description of the selected template. Where there is none, the user has already been
// told why, and callers just leave when *ok is false. ok must not be null.
QString ContSmsPane::selectedTemplate(bool* ok) {
    *ok = false;
    if (LvSMSTemplates->topLevelItemCount() == 0) {
        MsgBox("No SMS templates exist. Create a template then make it the default.", vbOKOnly, kAppTitle);
        return QString();
    }
    QTreeWidgetItem* item = LvSMSTemplates->currentItem();
    // In Qt the current item need not be selected, for instance after the selection was cleared,
    // so both are asked.
    if (!item || !item->isSelected() || item->text(0).isEmpty()) {
        MsgBox("No SMS template selected. Please select a template by clicking on the description.", vbOKOnly,
               kAppTitle);
        return QString();
    }
    *ok = true;
    return item->text(0);
}

void ContSmsPane::cmd_DefaultSMS_Click() {
    try {
        bool ok = false;
        const QString desc = selectedTemplate(&ok);
        if (!ok) return;
        // Clear and mark together: a default is only changed when the chosen template is marked.
        int marked = 0;
        {
            dao::Transaction trans(g_dbLocal);
            // Default is an SQL keyword, hence the brackets.
            g_dbLocal.execute("Update SMSTemplates Set [Default] = False");
            dao::Recordset rs = g_dbLocal.openRecordset("SELECT * FROM SMSTemplates WHERE Description = ?", {desc});
            while (!rs.eof()) {
                // The exact comparison keeps "HELLO" unmarked when "Hello" was chosen, should the
                // query give both.
                if (rs.text("Description") == desc) {
                    rs.edit();
                    rs.set("Default", true);
                    rs.update();
                    ++marked;
                }
                rs.moveNext();
            }
            rs.close();
            // None marked means the template went away after the list was filled, two or more that
            // its description is not unique. Either way the old default comes back with the
            // rollback.
            if (marked == 1) trans.commit();  // otherwise rolled back as it goes out of scope
        }
        // The message waits until the block above has closed the transaction, so the database is
        // not held while the user reads it.
        if (marked == 1)
            MsgBox("'" + desc + "' has been set as the default template for ALL contacts. But not those contacts with "
                   "a local default template.",
                   vbOKOnly, kAppTitle);
        else
            MsgBox("'" + desc + "' could not be set as the default template: the template no longer exists as one "
                   "template. The default template was not changed.",
                   vbOKOnly | vbExclamation, kAppTitle);
    } catch (const std::exception& e) {
        LogCaught("frmContEntry.cmd_DefaultSMS_Click", e);
        ShowError(ErrNumber(e), ErrDescription(e));
    }
}

void ContSmsPane::cmd_LocalDefault_Click() {
    try {
        bool ok = false;
        const QString desc = selectedTemplate(&ok);
        if (!ok) return;
        // The template is stored by its description, which LoadActiveSMSTemplates hands to
        // txtNewSMS at the next load. An update that changes 0 rows means the contact no longer
        // exists, and raiseGone leads to the catch below instead of the success message.
        if (g_dbLocal.execute("UPDATE Contacts SET DefaultTemplate = ? WHERE ContID = ?",
                              {desc, qlonglong(m_lngContactID)}) == 0)
            linkedrows::raiseGone(linkedrows::Kind::Contact);
        MsgBox("'" + desc + "' has been set as the template for the this current contact person only. It will "
               "over-ride any global default template.",
               vbOKOnly, kAppTitle);
    } catch (const std::exception& e) {
        // A contact that is gone is reported through its record window; other errors are logged
        // and shown with their number.
        if (linkedrows::rowGone(e)) {
            ReportRecordSaveError(RecordWindowOf(this), "frmContEntry.cmd_LocalDefault_Click", e,
                                  "An un-known error occurred while setting the local default template!");
            return;
        }
        LogCaught("frmContEntry.cmd_LocalDefault_Click", e);
        ShowError(ErrNumber(e), ErrDescription(e));
    }
}

void ContSmsPane::btnNewTemplate_Click() {
    try {
        frmTemplate::Open();
    } catch (const std::exception& e) {
        LogCaught("frmContEntry.NewTemplate_Click", e);
        // Puts the cursor back in case the failed opening left it busy.
        SetBusyCursor(false);
        MsgBox("An un-known error occurred while setting the New Templates screen!\nSorry for the inconvenience",
               vbOKOnly, kAppTitle);
    }
}

// The status view's answer to the checks started by SkypeTimer_Timer and ShowSkypeStatus. Until
// the first one arrives the label shows the grey "UNKNOWN" from the constructor.
void ContSmsPane::setSkypeStatus(bool connected) {
    lblSkypeStatus->setText(connected ? "CONNECTED" : "DISCONNECTED");
    setLabelColours(lblSkypeStatus, connected ? QColor(0, 128, 0) : QColor(255, 0, 0), Qt::white);
}

// The checks stay off until ToggleSkype_Click starts the timer again.
void ContSmsPane::stopSkypeTimer() { SkypeTimer->stop(); }

void ContSmsPane::ShowSkypeStatus() { modSkypeSMS::ShowSkypeStatus(); }

void ContSmsPane::SkypeTimer_Timer() { modSkypeSMS::ShowSkypeStatus(); }

void ContSmsPane::ToggleSkype_Click() {
    try {
        // The user acted: checks resume, and a new failure is shown again.
        modSkypeSMS::ResumeStatusChecks();
        SkypeTimer->start();
        // The client answers by timed steps; the button waits for the answer.
        auto answered = [this](const QString& failure, const QString& failureTitle) {
            // The texts are copied into the callback, because it may run after this click handler
            // has returned.
            return [this, failure, failureTitle](bool ok) {
                try {
                    // Released before the message box, which waits for the user.
                    m_switching = false;
                    updateButtons();
                    if (!ok) MsgBox(failure, vbOKOnly, failureTitle);
                    SetBusyCursor(false);
                    // Asks for the state at once instead of waiting up to three seconds for the
                    // timer.
                    modSkypeSMS::ShowSkypeStatus();
                } catch (const std::exception& e) {
                    LogCaught("frmContEntry.ToggleSkype", e);
                }
            };
        };
        if (modSkypeSMS::IsSkypeRunning()) {
            // A No leaves before m_switching is set, so there is nothing to undo.
            if (MsgBox("Are you sure you want to stop Skype?", vbYesNo, "Shut down Skype") != vbYes) return;
            m_switching = true;
            updateButtons();
            modSkypeSMS::ShutDownSkype(this, answered("Cannot shutdown Skype.", "Skype Error"));
        } else {
            m_switching = true;
            updateButtons();
            modSkypeSMS::StartSkype(this, answered("Check Skype has started...", "Skype Error"));
        }
    } catch (const std::exception& e) {
        // When the start or stop throws, the callback cannot be counted on to clear the flag, so
        // it is cleared here.
        m_switching = false;
        updateButtons();
        LogCaught("frmContEntry.ToggleSkype", e);
    }
}

void ContSmsPane::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    layoutPane();
}

void ContSmsPane::layoutPane() {
    // Twips, as the record's layout gives them; each placement stands alone.
    const int PW = width() * 15;
    const int PH = height() * 15;
    // A negative size leaves the widget where it was: a pane 60 pixels high gives a list height of
    // 900 - 1155 = -255, and the list is not moved.
    auto place = [](QWidget* w, int l, int t, int wd, int ht) {
        if (wd < 0 || ht < 0) return;
        w->setGeometry(px(l), px(t), px(wd), px(ht));
    };
    const int titleH = 315;
    place(LblSMSHistory, 225, 225, PW * 7 / 10, titleH);
    const int listTop = 225 + titleH + 20;
    const int listW = PW * 7 / 10;
    // In a pane of 1000 x 600 pixels, PW is 15000 and PH 9000: the list is 10500 wide and 7845
    // high, from 560 to 8405, and the 595 twips below it are left for the buttons.
    const int listH = PH - 1155;
    place(LvSMSPane, 225, listTop, listW, listH);
    const int right = 225 + listW + 150;
    // With PW 15000 the right column starts at 225 + 10500 + 150 = 10875 and is 4050 wide, ending
    // at 14925, just inside the pane.
    const int colW = PW * 27 / 100;
    const int curH = m_firstLayout ? 375 : 200;
    m_firstLayout = false;
    // Half the list's height less two titles, the current-template line and 175 for gaps: 7845 / 2
    // = 3922 leaves 2917, or 2742 at the first layout, where curH is 375.
    const int tplH = listH / 2 - titleH - titleH - curH - 175;
    place(LvSMSTemplates, right, listTop + 20, colW, tplH);
    place(lbl_CurrentTemplate, right, listTop + 20 + tplH + 400, colW, 200);
    place(lblSMSTemplates, right, listTop + 20 - titleH - 25, colW, titleH);
    // Buttons keep their designed widths unless their captions need more in this font.
    const int newW = qMax(1425, btnNewTemplate->sizeHint().width() * 15);
    const int dfltW = qMax(1425, cmd_DefaultSMS->sizeHint().width() * 15);
    const int localW = qMax(1425, cmd_LocalDefault->sizeHint().width() * 15);
    const int sendW = qMax(1455, qMax(cmd_SendSMS->sizeHint().width(), cmd_SendEmail->sizeHint().width()) * 15);
    // Right-aligned on the line of the "SMS Templates" title. It lies on top of that label because
    // it was created later, and its width is at least 1425, so it needs no test for a negative
    // size.
    btnNewTemplate->setGeometry(px(right + colW - newW - 20), px(listTop + 20 - titleH - 25 + 10), px(newW), px(285));
    place(cmd_DefaultSMS, right, listTop + 20 + tplH + 75, dfltW, 315);
    place(cmd_LocalDefault, right + dfltW + 100, listTop + 20 + tplH + 75, localW, 315);
    // The message box takes the lower half of the list's height: for 7845 it starts at 4482 and is
    // 3922 high, ending level with the list but for one twip of rounding.
    const int txtTop = listTop + listH / 2;
    place(TxtNewSMS, right, txtTop, colW, listH / 2);
    place(lblSMSTextEntry, right, txtTop - titleH - 20, colW, titleH);
    place(lblSMSTextInfo, right, txtTop + listH / 2 + 100, colW, 480);
    // Laid out from the right: "Send SMS Now" ends at the list's right edge and the e-mail button
    // stands 100 twips to its left, both as wide as the longer caption needs.
    place(cmd_SendSMS, 225 + listW - sendW, listTop + listH + 100, sendW, 375);
    place(cmd_SendEmail, 225 + listW - sendW - sendW - 100, listTop + listH + 100, sendW, 375);
    // Moved but not resized; the group keeps the size the constructor gave it.
    frm_SkypeStatus->move(px(225), px(listTop + listH));
    if (LvSMSPane->columnCount() == 5 && listW > 0) {
        // Six tenths for the message and one tenth for each of the other four fill the list: 10500
        // gives 6300 and four times 1050.
        LvSMSPane->setColumnWidthTwips(0, listW * 6 / 10);
        for (int c = 1; c < 5; ++c) LvSMSPane->setColumnWidthTwips(c, listW / 10);
    }
    // The viewport excludes a vertical scroll bar, and one pixel less than its width keeps the
    // single column from needing a horizontal one.
    LvSMSTemplates->setColumnWidth(0, qMax(0, LvSMSTemplates->viewport()->width() - 1));
}
