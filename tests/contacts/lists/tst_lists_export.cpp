// The comma-separated export: the bytes of the file and the steps around it.
#include <QApplication>
#include "vktest.h"
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include "widgets/reportlist.h"
#include "contacts/lists/modContactLists.h"
#include "contacts/lists/modListExport.h"
#include "listsfixtures.h"
#include "errorlog.h"
#include "steadyclock.h"
#include "testenv.h"

// Checks the comma-separated export from the quoting of one field up to whole runs that pass
// through the file dialog, the replace question, the progress bar and the closing message. The run
// tests build a ReportList, queue a path in env.fileAnswers, call an export function, then compare
// the file's bytes with the boxes and dialogs TestEnv recorded. A timer plays the user wherever a
// modal window holds the call, since the export returns only once that window is gone. The export
// remembers its last path between calls, so that path is reset before each test.
class TestListExport : public QObject {
    Q_OBJECT
private:
    QByteArray readAll(const QString& path) {
        QFile f(path);
        // A file that can't be opened reads as empty bytes, so a missing export shows up as a
        // failed comparison with the expected content.
        if (!f.open(QIODevice::ReadOnly)) return {};
        return f.readAll();
    }
private slots:
    // QtTest runs this before each test function and each data row. Without it a path left by an
    // earlier test would replace the Templates start folder that writesHeaderAndRowsAsShown
    // expects, and cancelWritesAndSaysNothing would not find an empty path.
    void init() { modListExport::ResetLastExportPath(); }

    // Each value is wrapped in quotes and its inner quotes are doubled. An apostrophe goes in
    // front when the first character after any leading tabs and carriage returns is =, +, - or @,
    // so that a spreadsheet takes the cell as text and not as a formula.
    void field_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << "Hale, Nora" << "\"Hale, Nora\"";
        QTest::newRow("empty") << "" << "\"\"";
        QTest::newRow("quote doubled") << "The \"Boss\"" << "\"The \"\"Boss\"\"\"";
        QTest::newRow("only a quote") << "\"" << "\"\"\"\"";
        QTest::newRow("line break kept") << "1 High St\r\nFlat 2" << "\"1 High St\r\nFlat 2\"";
        QTest::newRow("equals") << "=SUM(A1:A9)" << "\"'=SUM(A1:A9)\"";
        QTest::newRow("plus") << "+44 20 7946 0000" << "\"'+44 20 7946 0000\"";
        QTest::newRow("minus") << "-5" << "\"'-5\"";
        QTest::newRow("at") << "@cmd" << "\"'@cmd\"";
        // Both rules at once: the apostrophe goes before the sign, the two inner quotes become
        // four, and the outer pair encloses it all.
        QTest::newRow("formula with quote") << "=\"x\"" << "\"'=\"\"x\"\"\"";
        QTest::newRow("sign inside stays") << "a=b+c" << "\"a=b+c\"";
        // A leading blank is not skipped as a tab is, so the sign behind it does not count as
        // leading and no apostrophe is added.
        QTest::newRow("leading blank then sign") << " =1" << "\" =1\"";
        QTest::newRow("tab then equals") << "\t=SUM(A1:A9)" << "\"'\t=SUM(A1:A9)\"";
        QTest::newRow("carriage return then plus") << "\r+1" << "\"'\r+1\"";
        QTest::newRow("tab and returns then minus") << "\t\r\t-2" << "\"'\t\r\t-2\"";
        QTest::newRow("carriage return then at") << "\r@cmd" << "\"'\r@cmd\"";
        // Leading tabs alone don't call for the apostrophe; a sign has to follow them.
        QTest::newRow("tab then text") << "\tNote" << "\"\tNote\"";
        QTest::newRow("only a tab") << "\t" << "\"\t\"";
    }
    void field() {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        QCOMPARE(modListExport::CsvField(value), expected);
    }

    // The texts leave as UTF-8 with no byte order mark, and every line ends in a carriage return
    // and line feed, the last one too. The lone "-" shows that a placeholder dash gets the
    // apostrophe as well.
    void bytesOfAFile() {
        const QByteArray got = modListExport::CsvBytes({"Name", "Job Title"}, {{"Émile Zoë", "Chef, \"Head\""}, {"", "-"}});
        const QByteArray want = "\"Name\",\"Job Title\"\r\n"
                                "\"\xC3\x89mile Zo\xC3\xAB\",\"Chef, \"\"Head\"\"\"\r\n"
                                "\"\",\"'-\"\r\n";
        QCOMPARE(got, want);
    }

    void batchRowsKeepOrderKeysAndCells() {
        ReportList lv;
        lv.addColumn("Name", 1500);
        lv.addColumn("Size", 900, Qt::AlignRight);
        lv.addRow("ID1", {"first"});
        // The batch goes after the row already there, in the order given and not by key: ID5
        // becomes row 1 and ID3 row 2. ID3 brings one cell for two columns, and its missing second
        // cell reads as an empty text.
        lv.addRows({{"ID5", {"b", "2"}}, {"ID3", {"a"}}});
        QCOMPARE(lv.rowCount(), 3);
        QCOMPARE(lv.key(1), QString("ID5"));
        QCOMPARE(lv.cell(1, 1), QString("2"));
        QCOMPARE(lv.cell(2, 1), QString());
        QCOMPARE(lv.findKey("ID3"), 2);
        // The mask drops any vertical flag stored with the alignment, so only the horizontal part
        // is compared.
        QCOMPARE(Qt::Alignment(lv.row(1)->textAlignment(1)) & Qt::AlignRight, Qt::AlignRight);
        lv.addRows({});
        QCOMPARE(lv.rowCount(), 3);
    }

    void emptyListSaysSoAndAsksNothing() {
        TestEnv env;
        ReportList view;
        for (const QString& h : modContactLists::ContactHeaders()) view.addColumn(h, 1500);
        // The columns exist but there is no row, so the export gives up before it opens a dialog
        // and returns false.
        QVERIFY(!modListExport::ExportList(&view, modContactLists::ContactHeaders(), "frmNames.lblSaveAs_Click"));
        QCOMPARE(env.boxTexts(), QStringList{"There are no item's in the list to save."});
        QCOMPARE(env.boxes.first().title, kAppTitle);
        QVERIFY(env.fileDialogs.isEmpty());
    }

    void writesHeaderAndRowsAsShown() {
        TestEnv env;
        ReportList view;
        for (const QString& h : modContactLists::ContactHeaders()) view.addColumn(h, 1500);
        // The first row holds the awkward cells: a comma, inner quotes, a bare line feed, a letter
        // beyond ASCII and a formula sign. The second is mostly empty, to show that empty cells
        // still keep their place between the commas.
        view.addRows({{"ID7", {"Hale, Nora", "Chef, \"Head\"", "", "nora@example.org", "1 High St\nFlat 2", "Zürich",
                               "", "=1+1"}},
                          {"ID9", {"Zed, Al", "", "+41 44 000", "", "", "", "", ""}}});
        const QString path = env.dir() + "/out.csv";
        env.fileAnswers << path;
        QVERIFY(modListExport::ExportList(&view, modContactLists::ContactHeaders(), "frmNames.lblSaveAs_Click"));

        // The line feed inside the address stays a bare one; only the ends of rows are written as
        // carriage return and line feed.
        const QByteArray want =
            "\"Name\",\"Job Title\",\"Phone\",\"E-Mail\",\"Address\",\"City\",\"St.\",\"ZIP\"\r\n"
            "\"Hale, Nora\",\"Chef, \"\"Head\"\"\",\"\",\"nora@example.org\",\"1 High St\nFlat 2\",\"Z\xC3\xBCrich\",\"\","
            "\"'=1+1\"\r\n"
            "\"Zed, Al\",\"\",\"'+41 44 000\",\"\",\"\",\"\",\"\",\"\"\r\n";
        QCOMPARE(readAll(path), want);
        QCOMPARE(env.boxTexts(), QStringList{"The File was Sucessfully Created and Saved."});
        // The dialog: title, filter, start folder.
        QCOMPARE(env.fileDialogs.size(), 1);
        QCOMPARE(env.fileDialogs[0].kind, FileDialogRequest::Save);
        QCOMPARE(env.fileDialogs[0].caption, QString("Save file as CSV File"));
        QVERIFY(env.fileDialogs[0].filter.contains("*.csv"));
        QCOMPARE(env.fileDialogs[0].dir, env.dir() + "/Templates");
        // The list stays as it was: no row chosen.
        QCOMPARE(view.currentRow(), -1);
        QVERIFY(view.selectionModel()->selectedRows().isEmpty());
    }

    void secondExportOffersThePathOfTheFirstAndReplacesTheFile() {
        TestEnv env;
        ReportList view;
        view.addColumn("Name", 1500);
        view.addRow("ID1", {"A"});
        const QString path = env.dir() + "/again.csv";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // The old content is 44 bytes and the export 13, so a write that failed to cut the file
        // would leave a visible tail.
        f.write("old content that is longer than the export\r\n");
        f.close();
        // One answer for each of the two exports.
        env.fileAnswers << path << path;
        QVERIFY(modListExport::ExportList(&view, {"Name"}, "x"));
        QVERIFY(modListExport::ExportList(&view, {"Name"}, "x"));
        QCOMPARE(env.fileDialogs[1].dir, path);
        QCOMPARE(readAll(path), QByteArray("\"Name\"\r\n\"A\"\r\n"));
    }

    // Choosing a file that exists asks first, in a box wide enough for its whole title;
    // No goes back to the dialog, Yes replaces the file. The real dialog and boxes.
    void replacingAFileAsksInABoxThatShowsItsTitle() {
        TestEnv env;
        // Empty handlers take TestEnv's recorded answers out of the way, so the driver below has
        // to work the windows itself.
        seams::setFileDialogHandler({});
        seams::setMsgBoxHandler({});
        ReportList view;
        view.addColumn("Name", 1500);
        view.addRow("ID1", {"A"});
        const QString path = env.dir() + "/old.csv";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("old\r\n");
        f.close();
        struct Asked {
            QString title, text;
            int width = 0;
        };
        QList<Asked> asked;
        // The steps run 0 dialog, 1 box answered No, 2 dialog again, 3 box answered Yes, 5 closing
        // box answered Ok, 6 done. Step 4 is skipped because no third dialog comes.
        int step = 0;  // even: the dialog is next; odd: a box
        QTimer driver;
        driver.setInterval(5);
        QObject::connect(&driver, &QTimer::timeout, [&] {
            QWidget* w = QApplication::activeModalWidget();
            // The parity test keeps a later tick from accepting the same dialog twice while the
            // queued accept is still waiting.
            if (auto* fd = qobject_cast<QFileDialog*>(w); fd && step % 2 == 0 && step < 4) {
                fd->selectFile(path);
                // A direct call could hold this slot while the replace question waits for an
                // answer that only this timer gives.
                QMetaObject::invokeMethod(fd, "accept", Qt::QueuedConnection);  // after the driver's turn
                ++step;
            } else if (auto* box = qobject_cast<QMessageBox*>(w); box && step % 2 == 1) {
                // Title, text and width are taken before the click, which closes the box.
                asked << Asked{box->windowTitle(), box->text(), box->width()};
                if (qEnvironmentVariableIsSet("VK_SHOTS") && step == 1)
                    box->grab().save(qEnvironmentVariable("VK_SHOTS") + "/replaceQuestion.png");
                box->button(step == 1 ? QMessageBox::No : step == 3 ? QMessageBox::Yes : QMessageBox::Ok)->click();
                step = step == 5 ? 6 : step + 1;
                if (step == 4) step = 5;  // then the box that says the file was written
            } else if (w && step >= 6) {
                // Any modal window left after the last expected one is closed, so that the test
                // fails on its checks instead of hanging.
                w->close();
            }
        });
        driver.start();
        QVERIFY(modListExport::ExportList(&view, {"Name"}, "x"));
        driver.stop();
        QCOMPARE(asked.size(), 3);
        for (int i = 0; i < 2; ++i) {
            QCOMPARE(asked[i].title, QString("Save file as CSV File"));
            QCOMPARE(asked[i].text, QString("old.csv already exists.\nDo you want to replace it?"));
            QVERIFY2(asked[i].width >= CaptionFitWidth(asked[i].title),
                     qPrintable(QString("%1 < %2").arg(asked[i].width).arg(CaptionFitWidth(asked[i].title))));
        }
        QCOMPARE(asked[2].text, QString("The File was Sucessfully Created and Saved."));
        QCOMPARE(readAll(path), QByteArray("\"Name\"\r\n\"A\"\r\n"));
    }

    void cancelWritesAndSaysNothing() {
        TestEnv env;
        ReportList view;
        view.addColumn("Name", 1500);
        view.addRow("ID1", {"A"});
        // No answer was queued in env.fileAnswers, which stands for a cancelled dialog. The export
        // returns false and must not remember a path.
        QVERIFY(!modListExport::ExportList(&view, {"Name"}, "x"));
        QCOMPARE(env.fileDialogs.size(), 1);
        QVERIFY(env.boxes.isEmpty());
        QVERIFY(errorLog(env).isEmpty());
        QCOMPARE(modListExport::LastExportPath(), QString());
    }

    // A long list: written in slices under a progress bar, every row in order.
    void longListWithProgress() {
        TestEnv env;
        ReportList view;
        view.addColumn("Name", 1500);
        const QString path = env.dir() + "/long.csv";
        env.fileAnswers << path;
        int progressSeen = 0, maximum = 0, reads = 0;
        QTimer look;
        connect(&look, &QTimer::timeout, [&] {
            if (auto* d = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget())) {
                ++progressSeen;
                maximum = d->maximum();
            }
        });
        look.start(0);
        // The reader is asked for count rows starting at from, and the rows it returns carry their
        // own number, so a skipped or repeated slice would show in the file.
        QVERIFY(modListExport::ExportRows(&view, {"Name"}, 1800, [&](int from, int count) {
            ++reads;
            QVector<QStringList> rows;
            for (int r = from; r < from + count; ++r) rows << QStringList{"Row " + QString::number(r)};
            return rows;
        }, "x"));
        look.stop();
        QVERIFY(progressSeen > 0);
        // The bar counts rows, not slices: its maximum is the 1800 rows, while the reader is
        // called only four times.
        QCOMPARE(maximum, 1800);
        QCOMPARE(reads, 4);
        const QList<QByteArray> lines = readAll(path).split('\n');
        QCOMPARE(lines.size(), 1802);  // header, 1800 rows, and nothing after the last line end
        QCOMPARE(lines[1], QByteArray("\"Row 0\"\r"));
        QCOMPARE(lines[1800], QByteArray("\"Row 1799\"\r"));
        QCOMPARE(env.boxTexts(), QStringList{"The File was Sucessfully Created and Saved."});
        QVERIFY(!QApplication::activeModalWidget());
    }

    // A slice's time is told by the program's steady clock: slices that take long (here
    // each row 3 ms) stay at the first slice's size, never growing.
    void slowSlicesStayShortByTheSteadyClock() {
        TestEnv env;
        HeldSteadyClock clock;
        ReportList view;
        view.addColumn("Name", 1500);
        const QString path = env.dir() + "/timed.csv";
        env.fileAnswers << path;
        const int first = modListExport::ExportLinesFirstSlice();
        const int rows = 50 * first;
        QVector<int> asked;
        // The callback appends finished lines itself and returns how many rows it wrote; the next
        // call goes on from there, and a return of 0 ends the export.
        QVERIFY(modListExport::ExportLines(
            &view, {"Name"}, rows,
            [&](int from, int count, const modListExport::SliceEnd& until, QByteArray& lines) {
                asked << count;
                int n = 0;
                while (from + n < rows && n < count) {
                    lines += "\"Row " + QByteArray::number(from + n) + "\"\r\n";
                    ++n;
                    // The held clock moves only here, so the slice's time depends on the rows
                    // written and not on the speed of the machine.
                    clock.advance(3);
                    // The time limit is looked at only after the first slice's number of rows, so
                    // each call makes progress even when its time has already run out.
                    if (n >= first && until.hasExpired()) break;
                }
                return n;
            },
            "x"));
        // 50 * first rows at first rows a call take 50 calls. The 51st starts at from == rows,
        // skips the loop and returns 0.
        QCOMPARE(asked, QVector<int>(51, first));  // the last finds no row left
        const QList<QByteArray> lines = readAll(path).split('\n');
        QCOMPARE(lines.size(), rows + 2);
        QCOMPARE(lines[rows], "\"Row " + QByteArray::number(rows - 1) + "\"\r");
    }

    // Cancel on the progress bar: no file under the chosen name (one there before stays
    // as it was), no message, nothing logged.
    void cancelledLongExportLeavesNoFile_data() {
        QTest::addColumn<bool>("existing");
        QTest::newRow("new file") << false;
        QTest::newRow("file there before") << true;
    }
    void cancelledLongExportLeavesNoFile() {
        QFETCH(bool, existing);
        TestEnv env;
        ReportList view;
        view.addColumn("Name", 1500);
        const QString path = env.dir() + "/cancelled.csv";
        // The file object ends with this block, which closes it and puts its bytes on disk before
        // the export starts.
        if (existing) {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("kept\r\n");
        }
        env.fileAnswers << path;
        int reads = 0;
        QTimer press;
        connect(&press, &QTimer::timeout, [&] {
            if (auto* d = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget())) {
                if (auto* b = d->findChild<QPushButton*>()) QTest::mouseClick(b, Qt::LeftButton);
            }
        });
        press.start(0);
        // So many rows leave the zero-interval timer ample turns to press Cancel before the reader
        // comes to the end.
        QVERIFY(!modListExport::ExportRows(&view, {"Name"}, 100000, [&](int from, int count) {
            ++reads;
            QVector<QStringList> rows;
            for (int r = from; r < from + count; ++r) rows << QStringList{"Row " + QString::number(r)};
            return rows;
        }, "x"));
        press.stop();
        QVERIFY(reads < 200);  // stopped long before the end
        if (existing) QCOMPARE(readAll(path), QByteArray("kept\r\n"));
        else QVERIFY(!QFile::exists(path));
        // The pattern also catches a partly written file left beside the target under a name that
        // begins the same way.
        QCOMPARE(QDir(env.dir()).entryList({"cancelled*"}, QDir::Files), existing ? QStringList{"cancelled.csv"} : QStringList{});
        QVERIFY(env.boxes.isEmpty());
        QVERIFY(errorLog(env).isEmpty());
        QVERIFY(!QApplication::activeModalWidget());
    }

    void aFileThatCannotBeWrittenIsLoggedAndShown() {
        TestEnv env;
        ReportList view;
        view.addColumn("Name", 1500);
        view.addRow("ID1", {"A"});
        // The parent folder does not exist, so the file can't be created there.
        env.fileAnswers << env.dir() + "/no such folder/out.csv";
        QVERIFY(!modListExport::ExportList(&view, {"Name"}, "frmContQry.lblSaveAs_Click"));
        QCOMPARE(env.boxes.size(), 1);
        QVERIFY(env.boxes[0].prompt.startsWith("The following Error occurred:"));
        // The text given as the last argument of ExportList lands in the log, in quotes, and tells
        // which screen's action failed.
        QVERIFY(errorLog(env).contains("\"frmContQry.lblSaveAs_Click\""));
        QVERIFY(!QFile::exists(env.dir() + "/no such folder/out.csv"));
    }
};

VK_TEST_MAIN(TestListExport)
#include "tst_lists_export.moc"
