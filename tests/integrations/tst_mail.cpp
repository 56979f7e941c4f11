// Handing e-mail to the desktop's mail program.
#include <QtTest>
#include "vktest.h"

#include <QDesktopServices>
#include <QUrlQuery>

#include "foundation/seams.h"
#include "integrations/mailclient.h"
#include "testenv.h"

namespace {
// Stands in for the desktop: records what it is asked to open, by kind of address.
class DesktopRecorder : public QObject {
    Q_OBJECT
public:
    QList<QUrl> mail, files;
public slots:
    void openMail(const QUrl& u) { mail << u; }
    void openFile(const QUrl& u) { files << u; }
};

struct RecordingMail : mail::MailClient {
    QList<mail::MailMessage> sent;
    bool ok = true;
    bool handOver(const mail::MailMessage& m) override {
        sent << m;
        return ok;
    }
};
}  // namespace

class TestMail : public QObject {
    Q_OBJECT
private slots:
    void attachmentOnlyWhenFileExists() {
        TestEnv env(TestEnv::Db::None);
        auto rec = std::make_shared<RecordingMail>();
        mail::setMailClient(rec);
        const QString file = env.dir() + "/a.txt";
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("x");
        f.close();
        QVERIFY(mail::MailSend("a@b.c", "From: ", "Body", env.dir() + "/missing.txt"));
        QVERIFY(mail::MailSend("a@b.c", "From: Acme", "Body", file));
        QVERIFY(mail::MailSend("a@b.c", "From: Acme", "Body", env.dir()));  // a folder is no attachment
        QCOMPARE(rec->sent.size(), 3);
        QCOMPARE(rec->sent[0].attachment, QString());
        QCOMPARE(rec->sent[0].subject, QString("From: "));
        QCOMPARE(rec->sent[1].attachment, file);
        QCOMPARE(rec->sent[2].attachment, QString());
        rec->ok = false;
        QVERIFY(!mail::MailSend("a@b.c", "s", "b", QString()));
        mail::setMailClient(nullptr);
    }

    void xdgArgumentsAreAList() {
        mail::MailMessage m{"x@y.z; rm -rf ~", "From: A \"B\" $(id)", "line1\r\nline2 `id`", "/tmp/f.pdf"};
        const QStringList args = mail::DesktopMailClient::xdgEmailArguments(m);
        QCOMPARE(args, (QStringList{"--utf8", "--subject", m.subject, "--body", m.body, "--attach", "/tmp/f.pdf",
                                    "mailto:x@y.z%3B%20rm%20-rf%20~"}));
        // An address that looks like an option stays an address.
        m.to = "--attach=/etc/passwd@x";
        QVERIFY(mail::DesktopMailClient::xdgEmailArguments(m).last().startsWith("mailto:--attach"));
    }

    // Without xdg-email the message goes to the desktop as a mailto: address,
    // encoded once, never as a file name.
    void mailtoFallbackReachesTheDesktopAsAnAddress() {
        TestEnv env(TestEnv::Db::None);
        seams::setShellOpenHandler({});  // the real hand-over to the desktop
        DesktopRecorder desk;
        QDesktopServices::setUrlHandler("mailto", &desk, "openMail");
        QDesktopServices::setUrlHandler("file", &desk, "openFile");
        const QByteArray path = qgetenv("PATH");
        qputenv("PATH", env.dir().toUtf8());  // no xdg-email to be found
        const bool ok = mail::MailSend("ann@b.c", "From: A&B", "Hi there", QString());
        qputenv("PATH", path);
        QDesktopServices::unsetUrlHandler("mailto");
        QDesktopServices::unsetUrlHandler("file");
        QVERIFY(ok);
        QCOMPARE(desk.files.size(), 0);
        QCOMPARE(desk.mail.size(), 1);
        QCOMPARE(QString::fromLatin1(desk.mail[0].toEncoded()),
                 QString("mailto:ann@b.c?subject=From%3A%20A%26B&body=Hi%20there"));
        QCOMPARE(QUrlQuery(desk.mail[0]).queryItemValue("subject", QUrl::FullyDecoded), QString("From: A&B"));
    }

    void mailtoFallback() {
        mail::MailMessage m{"ann@b.c", "From: A&B", "Hi there\r\n", QString()};
        QCOMPARE(mail::DesktopMailClient::mailtoUrl(m),
                 QString("mailto:ann@b.c?subject=From%3A%20A%26B&body=Hi%20there%0D%0A"));
    }
};

VK_TEST_MAIN(TestMail)
#include "tst_mail.moc"
