#include "integrations/mailclient.h"

#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QUrl>

#include "foundation/modGeneral.h"
#include "foundation/seams.h"

namespace mail {

namespace {
std::shared_ptr<MailClient> g_client;
// How long a hand-over may hold the window thread before it counts as done.
constexpr int kHandOverWaitMs = 3000;

QString encodedAddress(const QString& to) {
    return QString::fromLatin1(QUrl::toPercentEncoding(to, "@+"));
}
}  // namespace

QStringList DesktopMailClient::xdgEmailArguments(const MailMessage& msg) {
    QStringList args{"--utf8", "--subject", msg.subject, "--body", msg.body};
    if (!msg.attachment.isEmpty()) args << "--attach" << msg.attachment;
    // The address as a mailto: URI, so that no text of it can be read as an option.
    args << "mailto:" + encodedAddress(msg.to);
    return args;
}

QString DesktopMailClient::mailtoUrl(const MailMessage& msg) {
    return "mailto:" + encodedAddress(msg.to) + "?subject=" + QString::fromLatin1(QUrl::toPercentEncoding(msg.subject)) +
           "&body=" + QString::fromLatin1(QUrl::toPercentEncoding(msg.body));
}

bool DesktopMailClient::handOver(const MailMessage& msg) {
    const QString xdg = QStandardPaths::findExecutable("xdg-email");
    if (xdg.isEmpty()) {
        // A mailto: address cannot carry an attachment.
        if (!msg.attachment.isEmpty()) return false;
        return ShellOpen(mailtoUrl(msg));
    }
    auto* proc = new QProcess;
    proc->setProgram(xdg);
    proc->setArguments(xdgEmailArguments(msg));
    proc->start();
    if (!proc->waitForStarted(5000)) {
        delete proc;
        return false;
    }
    // xdg-email returns once the mail program has the message; some mail programs keep it waiting
    // while their window is open, so after a short while the hand-over counts as done. The wait
    // lets no window event run: the caller's window cannot go while it waits.
    if (!proc->waitForFinished(kHandOverWaitMs) && proc->state() != QProcess::NotRunning) {
        QObject::connect(proc, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), proc,
                         [proc](int code, QProcess::ExitStatus status) {
                             if (status != QProcess::NormalExit || code != 0)
                                 modGeneral::LogErrors("mail.handOver", code, "xdg-email failed after the hand-over");
                             proc->deleteLater();
                         });
        return true;
    }
    const bool ok = proc->exitStatus() == QProcess::NormalExit && proc->exitCode() == 0;
    delete proc;
    return ok;
}

void setMailClient(std::shared_ptr<MailClient> client) { g_client = std::move(client); }

bool MailSend(const QString& sSendTo, const QString& sSubject, const QString& sText, const QString& sAttachFile) {
    try {
        MailMessage msg{sSendTo, sSubject, sText, QString()};
        if (!sAttachFile.isEmpty() && QFileInfo(sAttachFile).isFile()) msg.attachment = sAttachFile;
        if (!g_client) g_client = std::make_shared<DesktopMailClient>();
        return g_client->handOver(msg);
    } catch (...) {
        modGeneral::ReportCurrentError("mail.MailSend", modGeneral::LogOnly());
        return false;
    }
}

}  // namespace mail
