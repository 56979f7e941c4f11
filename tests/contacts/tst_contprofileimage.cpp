// The contact's profile picture: stored by path, shown shrunk to fit, removed.
#include <QtTest>
#include "vktest.h"

#include "contacts/record/ContProfileImage.h"
#include "foundation/characters.h"
#include "foundation/modGeneral.h"
#include "testenv.h"

using namespace modGeneral;

// Each test gets its own TestEnv, a 400 x 400 host widget and a picture control set to contact 7.
// The tests then act through the control's own methods or through SQL behind its back, and compare
// what ImgScale and shownFile() show with what the CProfileImage table holds for that contact.
class TestContProfileImage : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    std::unique_ptr<QWidget> host;
    // Not deleted here: it is built with the host widget, and cleanup() resets only host and env.
    // init() points it at a new object before the next test uses it.
    ContProfileImage* pic = nullptr;

    // Writes a picture of one colour into the test's own directory. The suffix in the name picks
    // the file format, because save() is given none, so the same helper serves the jpg and the bmp
    // cases.
    QString image(const QString& name, int w, int h) {
        QImage img(w, h, QImage::Format_RGB32);
        img.fill(Qt::darkCyan);
        const QString path = env->dir() + "/" + name;
        img.save(path);
        return path;
    }
    struct Row {
        QString path;
        bool active;
    };
    // Reads the table itself rather than asking the control, so a test can tell a stored path from
    // one that is only shown. Inactive rows are returned too, with their flag.
    static QList<Row> rows(long cont = 7) {
        QList<Row> out;
        auto rs = g_dbLocal.openRecordset("SELECT * FROM CProfileImage WHERE fkContID = ?", {qlonglong(cont)});
        for (; !rs.eof(); rs.moveNext()) out << Row{rs.text("PathToImage"), rs.flag("Active")};
        return out;
    }

private slots:
    void init() {
        env = std::make_unique<TestEnv>();
        // The contact the pictures belong to.
        g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, Setting, ShownName) VALUES (7, 'I', 'Default', 'Lee, Ann')");
        host = std::make_unique<QWidget>();
        host->resize(400, 400);
        pic = new ContProfileImage(host.get());
        pic->setContact(7);
        // Set before a picture is written, because the control records the frame size it finds
        // then. The sizes expected by the fitting tests are worked out from these 241 x 241
        // pixels.
        pic->picScale->resize(241, 241);
    }
    // The host goes first, so that the widgets are gone before the environment they were used in.
    void cleanup() {
        host.reset();
        env.reset();
    }

    // The larger side is brought to 241 and the other follows in proportion, with the fraction cut
    // off: 800 x 400 gives 400 * 241 / 800 = 120.5, so 120. The square is exactly twice the frame
    // and halves without a fraction.
    void fitsOrKeeps_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QSize>("natural");
        QTest::addColumn<QSize>("shown");
        QTest::newRow("large landscape fits the width") << "wide.jpg" << QSize(800, 400) << QSize(241, 120);
        QTest::newRow("large portrait fits the height") << "tall.jpg" << QSize(300, 600) << QSize(120, 241);
        QTest::newRow("large square") << "square.bmp" << QSize(482, 482) << QSize(241, 241);
        QTest::newRow("small one is not enlarged") << "small.bmp" << QSize(50, 30) << QSize(50, 30);
    }
    void fitsOrKeeps() {
        QFETCH(QString, file);
        QFETCH(QSize, natural);
        QFETCH(QSize, shown);
        const QString path = image(file, natural.width(), natural.height());
        pic->writeProfileImage(path);
        QCOMPARE(pic->ImgScale->size(), shown);
        QCOMPARE(pic->picScale->size(), shown);  // the frame shrinks around the picture
        QCOMPARE(pic->ImgScale->pos(), QPoint(0, 0));
        QVERIFY(pic->ImgScale->isVisibleTo(host.get()));
        QCOMPARE(pic->shownFile(), path);
        // The recorded frame must keep the full size although picScale has just shrunk to the
        // picture; otherwise each picture would limit the size of the next.
        QCOMPARE(pic->recordedFrame(), QSize(241, 241));
        // The frame size recorded first stays: a second picture is fitted to it again.
        pic->writeProfileImage(image("again.jpg", 1000, 500));
        // The 50 x 30 row shows the difference best: fitted to the shrunken frame, 1000 x 500
        // would come out as 50 x 25 instead of 241 x 120.
        QCOMPARE(pic->ImgScale->size(), QSize(241, 120));
        QCOMPARE(rows().size(), 1);  // the row is updated, not added
        QCOMPARE(rows().first().path, env->dir() + "/again.jpg");
    }

    void loadShowsOnlyActiveRows() {
        const QString path = image("p.jpg", 100, 80);
        g_dbLocal.execute("INSERT INTO CProfileImage (fkContID, PathToImage, Active) VALUES (7, ?, False)", {path});
        pic->LoadProfileImage();
        QVERIFY(pic->shownFile().isEmpty());
        // An inactive row counts as no picture at all. The default picture is kept for an active
        // row whose file cannot be found.
        QVERIFY(!pic->showsDefault());
        g_dbLocal.execute("UPDATE CProfileImage SET Active = True");
        pic->LoadProfileImage();
        QCOMPARE(pic->shownFile(), path);
        QCOMPARE(pic->ImgScale->size(), QSize(100, 80));
    }

    void missingFileShowsTheDefaultPicture() {
        g_dbLocal.execute("INSERT INTO CProfileImage (fkContID, PathToImage, Active) VALUES (7, ?, True)",
                          {env->dir() + "/gone.jpg"});
        pic->LoadProfileImage();
        QVERIFY(pic->showsDefault());
        QCOMPARE(pic->ImgScale->size(), ContProfileImage::DefaultPicture().size());
        // The frame does not shrink around the default picture as it does around a contact's own.
        QCOMPARE(pic->picScale->size(), QSize(241, 241));
    }

    void addThroughTheDialogAndRemove() {
        const QString path = image("face.jpg", 60, 60);
        // Queued before the click, because the click opens the dialog and needs its answer before
        // it returns.
        env->fileAnswers << path;
        pic->AddImage_Click();
        QCOMPARE(env->fileDialogs.size(), 1);
        QCOMPARE(env->fileDialogs[0].caption, QString("Select Profile Image"));
        QVERIFY(env->fileDialogs[0].filter.contains("*.jpg") && env->fileDialogs[0].filter.contains("*.bmp"));
        QCOMPARE(rows().size(), 1);
        QVERIFY(rows().first().active);

        // No must leave the row in place, and the same click answered with Yes then removes it.
        // Both run on one control, so the refusal must not spoil the later removal.
        env->answers << vbNo;
        pic->RemoveImage_Click();
        QCOMPARE(rows().size(), 1);
        QCOMPARE(env->boxes.last().title, QString("Confirm Remove Profile Image"));
        QCOMPARE(env->boxes.last().buttons(), int(vbYesNo));
        QCOMPARE(env->boxes.last().icon(), int(vbQuestion));
        QVERIFY(env->boxes.last().prompt.startsWith("Remove Profile Image for current contact.\n"));
        env->answers << vbYes;
        pic->RemoveImage_Click();
        QVERIFY(rows().isEmpty());
        QVERIFY(!pic->ImgScale->isVisibleTo(host.get()));
        QVERIFY(!pic->showsDefault());
        QVERIFY(QFile::exists(path));  // the file itself stays

        // Cancel in the dialog: the removed picture does not come back.
        pic->AddImage_Click();
        QVERIFY(rows().isEmpty());
        QVERIFY(!pic->ImgScale->isVisibleTo(host.get()));
    }

    void cancelKeepsTheChosenPicture() {
        const QString a = image("a.jpg", 40, 40);
        pic->writeProfileImage(a);
        const QString b = image("b.jpg", 40, 40);
        // The empty answer must not be written as a path: the row and its first file stay. b.jpg
        // exists on disk but is not handed to the dialog.
        env->fileAnswers << "";  // Cancel
        pic->AddImage_Click();
        QCOMPARE(rows().size(), 1);
        QCOMPARE(rows().first().path, a);
        Q_UNUSED(b);
    }

    void tooLongPathIsNotStored() {
        // The directory's name alone has 160 characters, so the path is over the 150 allowed
        // wherever the test directory lies.
        const QString dir = env->dir() + "/" + QString(160, 'x');
        QVERIFY(QDir().mkpath(dir));
        QImage img(10, 10, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(dir + "/p.jpg"));
        pic->writeProfileImage(dir + "/p.jpg");
        QVERIFY(rows().isEmpty());
        QVERIFY(pic->shownFile().isEmpty());
        QFile log(env->dir() + "/velkor_errors.log");
        QVERIFY(log.open(QIODevice::ReadOnly));
        // writeProfileImage() is called directly here, without the dialog, and its refusal is
        // looked for in the error log.
        QVERIFY(log.readAll().contains("frmContEntry.writeProfileImage"));
    }

    // A path is counted as the column counts it (an emoji one character): one that fits is
    // stored, a longer one is refused with why, and the picture kept before stays.
    void pathLongerThanItsColumn_data() {
        QTest::addColumn<int>("characters");
        QTest::addColumn<bool>("kept");
        QTest::newRow("150, an emoji among them") << 150 << true;
        QTest::newRow("151") << 151 << false;
    }
    void pathLongerThanItsColumn() {
        QFETCH(int, characters);
        QFETCH(bool, kept);
        const QString before = image("before.jpg", 20, 20);
        pic->writeProfileImage(before);
        QString path = env->dir() + "/\U0001F600";
        // Pads the name so that the whole path has the wanted count. If the part up to the emoji
        // counts 42, then 150 - 42 - 4 = 104 letters are added, and the 4 characters of ".jpg"
        // make it 150.
        path += QString(characters - dao::characterCount(path) - 4, 'p') + ".jpg";
        QCOMPARE(dao::characterCount(path), characters);
        // The emoji takes two UTF-16 units, so size() is above the character count. A limit tested
        // with size() would wrongly refuse the 150 row.
        QVERIFY(path.size() > characters);  // more UTF-16 units than characters
        QImage img(10, 10, QImage::Format_RGB32);
        img.fill(Qt::red);
        QVERIFY(img.save(path));
        env->fileAnswers << path;
        pic->AddImage_Click();
        if (kept) {
            QVERIFY2(env->boxes.isEmpty(), qPrintable(env->boxTexts().join('|')));
            QCOMPARE(rows().size(), 1);
            QCOMPARE(rows().first().path, path);
            QCOMPARE(pic->shownFile(), path);
            return;
        }
        QCOMPARE(env->boxTexts(), QStringList{"The path of the picture's file is too long. (150 characters max)\n"
                                              "The profile image was not changed."});
        QCOMPARE(env->boxes.first().title, QString("Velkor Contact Manager"));
        QCOMPARE(rows().size(), 1);
        QCOMPARE(rows().first().path, before);
        QVERIFY(rows().first().active);
        // The refusal has to come before anything is changed: the earlier file is still both the
        // stored one and the shown one.
        QCOMPARE(pic->shownFile(), before);
    }

    // The file exists but cannot be decoded, which differs from a missing file: neither a picture
    // nor the default one is shown.
    void notAPictureShowsNothing() {
        QFile f(env->dir() + "/text.jpg");
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("not an image");
        f.close();
        pic->writeProfileImage(f.fileName());
        QVERIFY(!pic->ImgScale->isVisibleTo(host.get()));
        QVERIFY(!pic->showsDefault());
    }
};

VK_TEST_MAIN(TestContProfileImage)
#include "tst_contprofileimage.moc"
