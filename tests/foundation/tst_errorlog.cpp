// The error log's line format and size limit, the error box, the status line,
// and opening the database.
#include <QtTest>
#include "vktest.h"

#include <cerrno>

#include "foundation/modGeneral.h"
#include "shell/frmMain.h"
#include "testenv.h"

using namespace modGeneral;

class TestErrorLog : public QObject {
    Q_OBJECT
    QString logPath(const TestEnv& env) const { return env.dir() + "/velkor_errors.log"; }
    QString olderPath(const TestEnv& env) const { return env.dir() + "/velkor_errors.log.1"; }
    static QByteArray readFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QByteArray readLog(const TestEnv& env) const { return readFile(logPath(env)); }

private slots:
    void lineFormat_data() {
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("positive number has a leading blank")
            << 91 << "Object variable or With block variable not set"
            << QByteArray("\"09 Mar 2026\",\"07:05:09\",\"modGeneral.OpenLocalDB\",\" 91\",\"Object variable or With block variable not set\"\r\n");
        QTest::newRow("negative number has none")
            << -2147467259 << "Unspecified error"
            << QByteArray("\"09 Mar 2026\",\"07:05:09\",\"modGeneral.OpenLocalDB\",\"-2147467259\",\"Unspecified error\"\r\n");
        QTest::newRow("zero") << 0 << "" << QByteArray("\"09 Mar 2026\",\"07:05:09\",\"modGeneral.OpenLocalDB\",\" 0\",\"\"\r\n");
        QTest::newRow("quotes kept as they are")
            << 3075 << "Syntax error in \"x\""
            << QByteArray("\"09 Mar 2026\",\"07:05:09\",\"modGeneral.OpenLocalDB\",\" 3075\",\"Syntax error in \"x\"\"\r\n");
    }
    void lineFormat() {
        QFETCH(int, number);
        QFETCH(QString, description);
        QFETCH(QByteArray, expected);
        TestEnv env(TestEnv::Db::None);
        env.now = QDateTime(QDate(2026, 3, 9), QTime(7, 5, 9));
        LogErrors("modGeneral.OpenLocalDB", number, description);
        QCOMPARE(readLog(env), expected);
        LogErrors("modGeneral.OpenLocalDB", number, description);
        QCOMPARE(readLog(env), expected + expected);
    }

    void restartsAbove32000Bytes_data() {
        QTest::addColumn<int>("size");
        QTest::addColumn<bool>("restarted");
        QTest::newRow("32000 bytes: appended") << 32000 << false;
        QTest::newRow("32001 bytes: started again") << 32001 << true;
    }
    // A log started again keeps what it held beside it, in its older part.
    void restartsAbove32000Bytes() {
        QFETCH(int, size);
        QFETCH(bool, restarted);
        TestEnv env(TestEnv::Db::None);
        QFile f(logPath(env));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(size, 'x'));
        f.close();
        LogErrors("frmX.Proc", 5, "boom");
        const QByteArray log = readLog(env);
        QCOMPARE(log.startsWith("xxx"), !restarted);
        QVERIFY(log.endsWith("\"frmX.Proc\",\" 5\",\"boom\"\r\n"));
        if (restarted) QVERIFY(log.startsWith("\"09 Mar 2026\""));
        QCOMPARE(readFile(olderPath(env)), restarted ? QByteArray(size, 'x') : QByteArray());
        QCOMPARE(QFileInfo::exists(olderPath(env)), restarted);
    }

    // Thousands of lines (an import's unread cards, each named): every one is in the log or
    // in its older part, oldest first, and the log itself stays short.
    void manyLinesAreAllKept() {
        TestEnv env(TestEnv::Db::None);
        const int n = 3000;
        for (int i = 0; i < n; ++i) LogErrors("frmImportContacts.ReadCards", 3163, QString("card %1 unread").arg(i));
        QVERIFY(env.boxes.isEmpty());
        const QByteArray log = readLog(env);
        QVERIFY(log.size() <= 32000 + 200);
        const QList<QByteArray> lines = (readFile(olderPath(env)) + log).split('\n');
        int next = 0;
        for (const QByteArray& line : lines)
            if (line.contains("card " + QByteArray::number(next) + " unread")) ++next;
        QCOMPARE(next, n);
        QCOMPARE(lines.size(), n + 1);  // each once, the last ended
    }

    // A link put in place of the log or of its older part is not followed: the file it names
    // stays as it was, and the log's failure is said once, naming the file.
    void linkInItsPlaceIsNotFollowed_data() {
        QTest::addColumn<bool>("older");
        QTest::newRow("the log") << false;
        QTest::newRow("its older part") << true;
    }
    void linkInItsPlaceIsNotFollowed() {
        QFETCH(bool, older);
        TestEnv env(TestEnv::Db::None);
        const QString target = env.dir() + "/Data/precious.txt";
        QDir().mkpath(env.dir() + "/Data");
        {
            QFile t(target);
            QVERIFY(t.open(QIODevice::WriteOnly));
            t.write("precious\n");
        }
        const QString linked = older ? olderPath(env) : logPath(env);
        if (older) {
            QFile f(logPath(env));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(QByteArray(32001, 'x'));
        }
        QVERIFY(QFile::link(target, linked));
        LogErrors("frmX.Proc", 5, "one");
        LogErrors("frmX.Proc", 5, "two");
        QCOMPARE(readFile(target), QByteArray("precious\n"));
        QVERIFY(QFileInfo(linked).isSymLink());
        QCOMPARE(env.boxes.size(), 1);
        QVERIFY2(env.boxes[0].prompt.contains(QDir::toNativeSeparators(linked)), qPrintable(env.boxes[0].prompt));
        QCOMPARE(env.boxes[0].icon(), int(vbCritical));
        if (older) QCOMPARE(readFile(logPath(env)).left(32001), QByteArray(32001, 'x'));  // nothing lost
    }

    // A log line that cannot be written is said once, with the file and the cause; the
    // windows and the database stay. Said again only for another cause or once a line was
    // written in between.
    void unwritableLogIsSaidOnceAndClosesNothing() {
        TestEnv env;
        frmMain main;
        main.show();
        auto* dialog = new QWidget;
        RegisterForm(dialog);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->show();
        QPointer<QWidget> guard(dialog);
        // A folder where the log file should be makes it unwritable.
        QDir().mkpath(logPath(env));
        LogErrors("frmX.Proc", 5, "lost");
        LogErrors("frmX.Proc", 6, "lost again");
        QCOMPARE(env.boxes.size(), 1);
        QCOMPARE(env.boxes[0].icon(), int(vbCritical));
        // The cause in the system's words.
        const QString said = env.boxes[0].prompt;
        QVERIFY2(said.startsWith("75: Path/File access error while opening '" + QDir::toNativeSeparators(logPath(env)) +
                                 "' (") &&
                     said.endsWith(")") && !said.endsWith("()"),
                 qPrintable(said));
        QCOMPARE(env.boxes[0].title, QString("Velkor Contact Manager"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(guard && guard->isVisible());
        QVERIFY(g_dbLocal.isOpen());
        QVERIFY(main.isVisible());
        // Written again, a later failure is said again.
        QVERIFY(QDir().rmdir(logPath(env)));
        LogErrors("frmX.Proc", 7, "kept");
        QVERIFY(readLog(env).contains("kept"));
        QVERIFY(QFile::remove(logPath(env)));
        QDir().mkpath(logPath(env));
        LogErrors("frmX.Proc", 8, "lost");
        QCOMPARE(env.boxes.size(), 2);
        QVERIFY(guard && guard->isVisible());
        QVERIFY(g_dbLocal.isOpen());
        delete guard.data();
    }

    void fullDiskIsReported_data() {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("error");
        QTest::addColumn<int>("number");
        QTest::addColumn<QString>("says");
        QTest::newRow("full disk") << int(FileStep::Write) << ENOSPC << 61 << "61: Disk full while writing '";
        QTest::newRow("read-only folder") << int(FileStep::Open) << EROFS << 70 << "70: Permission denied while opening '";
    }
    void fullDiskIsReported() {
        QFETCH(int, step);
        QFETCH(int, error);
        QFETCH(int, number);
        QFETCH(QString, says);
        TestEnv env;
        frmMain main;
        main.show();
        seams::setFileFault([&](FileStep at, const QString& path) {
            return int(at) == step && path == logPath(env) ? error : 0;
        });
        LogErrors("frmX.Proc", 5, "lost");
        seams::setFileFault({});
        QCOMPARE(env.boxes.size(), 1);
        QCOMPARE(env.boxes[0].icon(), int(vbCritical));
        QVERIFY2(env.boxes[0].prompt.startsWith(says), qPrintable(env.boxes[0].prompt));
        QVERIFY(env.boxes[0].prompt.contains(QDir::toNativeSeparators(logPath(env))));
        QVERIFY(env.boxes[0].prompt.startsWith(QString::number(number) + ": "));
        // As for any log failure: the database stays open, and so does the main window.
        QVERIFY(g_dbLocal.isOpen());
        QVERIFY(main.isVisible());
    }

    void errorBox() {
        TestEnv env(TestEnv::Db::None);
        ShowError(-5, "Bad thing");
        QCOMPARE(env.boxes.size(), 1);
        QCOMPARE(env.boxes[0].prompt, QString("The following Error occurred:\n\nDescription : Bad thing\nNumber : -5"));
        QCOMPARE(env.boxes[0].icon(), 0);
        QCOMPARE(env.boxes[0].title, QString("Velkor Contact Manager"));
    }

    // A trapped error: one log line under its source, then the box the handler gives.
    void reportError_data() {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("lineBreak");
        // 0 a VbError, 1 a std::exception, 2 something else; a VbError of another program's
        // lock (3 as a statement meets it, 4 as the file is opened), of a full disk (5 from
        // SQLite, 6 from a file write)
        QTest::addColumn<int>("thrown");
        QTest::addColumn<QString>("logged");
        QTest::addColumn<QStringList>("shown");
        const QString apology = "An un-known error occurred while Printing!";
        QTest::newRow("log only") << int(ErrorBox::LogOnly) << "" << "" << 0 << "\" 3021\",\"No current record.\""
                                  << QStringList();
        QTest::newRow("error box")
            << int(ErrorBox::Details) << "" << "" << 0 << "\" 3021\",\"No current record.\""
            << QStringList({"The following Error occurred:\n\nDescription : No current record.\nNumber : 3021"});
        QTest::newRow("apology") << int(ErrorBox::Apology) << apology << "\n" << 0
                                 << "\" 3021\",\"No current record.\""
                                 << QStringList({apology + "\nSorry for the inconvenience"});
        QTest::newRow("apology with CRLF") << int(ErrorBox::Apology) << apology << "\r\n" << 1 << "\" 5\",\"bad pick\""
                                           << QStringList({apology + "\r\nSorry for the inconvenience"});
        QTest::newRow("not a std::exception") << int(ErrorBox::Apology) << apology << "\n" << 2
                                              << "\" 5\",\"Unknown exception\""
                                              << QStringList({apology + "\nSorry for the inconvenience"});
        const QString inUse = "The file is in use by another program.", full = "The disk is full.";
        QTest::newRow("locked: the cause") << int(ErrorBox::Apology) << apology << "\n" << 3
                                           << "\" 3260\",\"Couldn't update; currently locked.\""
                                           << QStringList({apology + "\n" + inUse + "\nSorry for the inconvenience"});
        QTest::newRow("in use: the cause, CRLF")
            << int(ErrorBox::Apology) << apology << "\r\n" << 4 << "\" 3051\",\"in use\""
            << QStringList({apology + "\r\n" + inUse + "\r\nSorry for the inconvenience"});
        QTest::newRow("database full: the cause") << int(ErrorBox::Apology) << apology << "\n" << 5
                                                  << "\" 3000\",\"database or disk is full\""
                                                  << QStringList({apology + "\n" + full + "\nSorry for the inconvenience"});
        QTest::newRow("file write full: the cause") << int(ErrorBox::Apology) << apology << "\n" << 6
                                                    << "\" 61\",\"Disk full while writing 'x'\""
                                                    << QStringList({apology + "\n" + full + "\nSorry for the inconvenience"});
        QTest::newRow("error box: no cause line")
            << int(ErrorBox::Details) << "" << "" << 3 << "\" 3260\",\"Couldn't update; currently locked.\""
            << QStringList({"The following Error occurred:\n\nDescription : Couldn't update; currently locked.\n"
                            "Number : 3260"});
    }
    void reportError() {
        QFETCH(int, kind);
        QFETCH(QString, what);
        QFETCH(QString, lineBreak);
        QFETCH(int, thrown);
        QFETCH(QString, logged);
        QFETCH(QStringList, shown);
        TestEnv env(TestEnv::Db::None);
        const ErrorBox box = kind == ErrorBox::LogOnly  ? LogOnly()
                             : kind == ErrorBox::Details ? Details()
                                                         : Apology(what, lineBreak);
        // Through both entries: the one given the exception, and the one for any catch block.
        for (int entry = 0; entry < 2; ++entry) {
            if (entry == 0 && thrown == 2) continue;
            try {
                if (thrown == 0) throw VbError(3021, "No current record.");
                if (thrown == 1) throw std::invalid_argument("bad pick");
                if (thrown == 3) throw VbError(3260, "Couldn't update; currently locked.");
                if (thrown == 4) throw VbError(3051, "in use");
                if (thrown == 5) throw VbError(3000, "database or disk is full");
                if (thrown == 6) throw VbError(61, "Disk full while writing 'x'");
                throw 42;
            } catch (const std::exception& e) {
                if (entry == 0) ReportError("frmX.cmdGo_Click", e, box);
                else ReportCurrentError("frmX.cmdGo_Click", box);
            } catch (...) {
                ReportCurrentError("frmX.cmdGo_Click", box);
            }
            const QStringList lines = QString::fromUtf8(readLog(env)).split("\r\n", Qt::SkipEmptyParts);
            QCOMPARE(lines.size(), 1);
            QVERIFY2(lines[0].endsWith("\"frmX.cmdGo_Click\"," + logged), qPrintable(lines[0]));
            QCOMPARE(env.boxTexts(), shown);
            for (const MsgBoxRequest& b : env.boxes) QCOMPARE(b.title, QString("Velkor Contact Manager"));
            QFile::remove(logPath(env));
            env.boxes.clear();
        }
    }

    void statusLine() {
        TestEnv env(TestEnv::Db::None);
        frmMain main;
        ShowStatus("Opening Database", true);
        QCOMPARE(main.lblStatus->text(), QString("Opening Database, please wait..."));
        ShowStatus(" Loading Calendar Month View", false);
        QCOMPARE(main.lblStatus->text(), QString(" Loading Calendar Month View"));
        ShowStatus("", true);
        QCOMPARE(main.lblStatus->text(), QString("Ready..."));
    }

    void missingDatabase() {
        TestEnv env(TestEnv::Db::None);
        frmMain main;
        OpenLocalDB();
        QVERIFY(!g_dbLocal.isOpen());
        QCOMPARE(g_strDBPath, env.dir() + "/Data/velkor.mdb");
        const QByteArray log = readLog(env);
        QVERIFY(log.contains("\"modGeneral.OpenLocalDB\",\" 3024\""));
        QCOMPARE(env.boxes.size(), 1);
        QVERIFY(env.boxes[0].prompt.contains("Number : 3024"));
        QCOMPARE(main.lblStatus->text(), QString("Opening Database, please wait..."));
    }

    void openingShowsReadyAfterwards() {
        TestEnv env(TestEnv::Db::Base);
        QVERIFY(g_dbLocal.isOpen());
        frmMain main;
        OpenLocalDB();
        QVERIFY(g_dbLocal.isOpen());
        QCOMPARE(main.lblStatus->text(), QString("Ready..."));
        QVERIFY(env.boxes.isEmpty());
    }
};

VK_TEST_MAIN(TestErrorLog)
#include "tst_errorlog.moc"
