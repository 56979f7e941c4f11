// Handing e-mail to the desktop's mail program.
#include <QtTest>

#include "integrations/mailclient.h"
#include "testenv.h"

namespace {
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

    void mailtoFallback() {
        mail::MailMessage m{"ann@b.c", "From: A&B", "Hi there\r\n", QString()};
        QCOMPARE(mail::DesktopMailClient::mailtoUrl(m),
                 QString("mailto:ann@b.c?subject=From%3A%20A%26B&body=Hi%20there%0D%0A"));
    }
};

QTEST_MAIN(TestMail)
#include "tst_mail.moc"
