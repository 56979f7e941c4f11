#pragma once
// E-mail through the desktop's mail client. The message is handed over, not
// sent silently: it opens in the user's mail program, ready to send.
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace mail {

struct MailMessage {
    QString to;
    QString subject;
    QString body;
    QString attachment;  // full path of an existing file, or empty
};

class MailClient {
public:
    virtual ~MailClient() = default;
    // True when the message was handed to the mail program.
    virtual bool handOver(const MailMessage& msg) = 0;
};

// The desktop's mail program through xdg-email (arguments as a list, never a shell);
// without xdg-email, a mailto: address opened with the desktop's handler.
class DesktopMailClient : public MailClient {
public:
    bool handOver(const MailMessage& msg) override;
    // The argument list given to xdg-email.
    static QStringList xdgEmailArguments(const MailMessage& msg);
    // The mailto: address used when xdg-email is missing.
    static QString mailtoUrl(const MailMessage& msg);
};

// Replaces the mail client (nullptr restores the desktop's).
void setMailClient(std::shared_ptr<MailClient> client);

// Hands one message to the mail client; the attachment only when it names an existing file.
// False on any failure; logs and shows nothing.
bool MailSend(const QString& sSendTo, const QString& sSubject, const QString& sText, const QString& sAttachFile);

}  // namespace mail
