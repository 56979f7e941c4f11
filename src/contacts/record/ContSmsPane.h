#pragma once
// The contact record's "SMS/Email" pane: the SMS templates in use, the message
// box filled from a template, sending it by SMS or e-mail, the history of what
// was sent, the global and local default template and the messenger status.
// It works on the contact given by setContact; the record hosts it as its fourth pane
// and hands it the SMS number and e-mail boxes as they stand.
#include <QGroupBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <functional>

#include "widgets/reportlist.h"
#include "integrations/modSkypeSMS.h"

class ContSmsPane : public QWidget, public modSkypeSMS::StatusView {
    Q_OBJECT
public:
    explicit ContSmsPane(QWidget* parent = nullptr);
    ~ContSmsPane() override;

    // Where the number and the address come from: the record's boxes "Skype: Mobile SMS" and
    // "E-Mail : Personal" as they stand. By default the contact's stored rows.
    std::function<QString()> smsNumberSource;
    std::function<QString()> personalEmailSource;

    // Loaders: the record calls them when it loads (templates, then history, then the status).
    void LoadActiveSMSTemplates();
    void LoadSMSHistory();
    void ShowSkypeStatus();

    // Puts the template of that description into the message box and fills its fields.
    void txtNewSMS(const QString& description);
    void ReplaceSMSFields();

    // Commands.
    void cmd_SendSMS_Click();
    void cmd_SendEmail_Click();
    void cmd_DefaultSMS_Click();
    void cmd_LocalDefault_Click();
    void btnNewTemplate_Click();
    void ToggleSkype_Click();
    void SkypeTimer_Timer();

    // The message box's text as it is sent and counted (line breaks as CR LF).
    QString messageText() const;

    // StatusView
    void setSkypeStatus(bool connected) override;
    void stopSkypeTimer() override;

    // Controls.
    QLabel* LblSMSHistory = nullptr;
    ReportList* LvSMSPane = nullptr;
    QLabel* lblSMSTemplates = nullptr;
    ReportList* LvSMSTemplates = nullptr;
    QLabel* lbl_CurrentTemplate = nullptr;
    QLabel* lblSMSTextEntry = nullptr;
    QPlainTextEdit* TxtNewSMS = nullptr;
    QLabel* lblSMSTextInfo = nullptr;
    QPushButton* cmd_SendSMS = nullptr;
    QPushButton* cmd_SendEmail = nullptr;
    QPushButton* cmd_DefaultSMS = nullptr;
    QPushButton* cmd_LocalDefault = nullptr;
    QPushButton* btnNewTemplate = nullptr;
    QGroupBox* frm_SkypeStatus = nullptr;
    QPushButton* ToggleSkype = nullptr;
    QLabel* lblSkypeStatus = nullptr;
    QTimer* SkypeTimer = nullptr;

    static const QColor kOkColour;
    static const QColor kFailColour;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void TxtNewSMS_Change();
    void setMessageText(const QString& text);
    void addHistoryRow(const QString& text, const QDateTime& when, bool ok, int type, bool colourType);
    void recordAttempt(const QString& text, bool ok, int type);
    static void storeAttempt(long contact, const QString& text, const QDateTime& when, bool ok, int type);
    // Send SMS and On / Off wait while a send or a start or stop of the client is under way.
    void updateButtons();
    bool m_sending = false;
    bool m_switching = false;
    QString selectedTemplate(bool* ok);
    void layoutPane();
    bool m_firstLayout = true;
public:
    // The contact the record shows: everything the pane reads and writes is for it.
    void setContact(long key) { m_lngContactID = key; }
    long contactKey() const { return m_lngContactID; }

private:
    long m_lngContactID = 0;
};

// Blanks removed at both ends (line breaks stay), as the send commands trim.
QString TrimBlanks(const QString& s);
