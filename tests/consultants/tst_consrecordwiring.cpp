// The consultant record as the program opens it: from the consultant list and
// from the new-consultant dialog through the main window's commands, and its
// layout with this platform's fonts (banner caption, weekly schedule).
#include <QComboBox>
#include "vktest.h"
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollBar>

#include "consrecordfixture.h"
#include "consultants/frmNewConsultant.h"
#include "widgets/twips.h"

using namespace modGeneral;

namespace {

ReportList* consultantList() {
    for (QWidget* w : OpenForms())
        if (w->objectName() == screens::kConsultants.toString() && screens::IsOpen(w)) return w->findChild<ReportList*>();
    return nullptr;
}

// Whether a list shows every row at its full height, with no scroll bar.
bool showsEveryRow(ReportList* lv) {
    if (lv->verticalScrollBar()->isVisible() || lv->horizontalScrollBar()->isVisible()) return false;
    const int height = lv->viewport()->height();
    for (int r = 0; r < lv->rowCount(); ++r) {
        const QRect row = lv->visualItemRect(lv->row(r));
        if (row.isEmpty() || row.top() < 0 || row.bottom() >= height) return false;
    }
    return true;
}

}  // namespace

class TestConsRecordWiring : public QObject {
    Q_OBJECT

private slots:
    void listDoubleClickOpensTheRecord() {
        TestEnv env;
        cx::Screen s;
        cx::addConsultant(3, "Berg, Anna");
        cx::addConsultant(4, "Cole, Ben");
        s.main.mnuViewConsultants->trigger();
        QApplication::processEvents();
        ReportList* list = consultantList();
        QVERIFY(list);
        const int row = list->findKey("ID4");
        QVERIFY(row >= 0);
        // A double click as it arrives: press, release, the second press and its release.
        QPointer<QWidget> viewport = list->viewport();
        const QPoint at = list->visualItemRect(list->row(row)).center();
        QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
        if (viewport) QTest::mouseDClick(viewport, Qt::LeftButton, Qt::NoModifier, at);
        if (viewport) QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, at);
        QApplication::processEvents();
        frmConsultantEntry* f = frmConsultantEntry::instance();
        QVERIFY(f);
        QCOMPARE(frmConsultantEntry::instance()->recordKey(), 4L);
        QCOMPARE(f->boxText(1), QString("Cole, Ben"));
        QVERIFY(!consultantList());  // the record is the only screen
        QCOMPARE(g_strActiveForm, QString("TEnt"));
        QCOMPARE(env.boxes.size(), 0);
    }

    void newConsultantOpensTheRecord() {
        TestEnv env;
        cx::Screen s;
        cx::addConsultant(3, "Berg, Anna");
        s.main.mnuEditNewConsultant->trigger();
        QApplication::processEvents();
        frmNewConsultant* d = frmNewConsultant::instance();
        QVERIFY(d);
        QTest::keyClicks(d->txtName, "Dana Fox");
        QTest::mouseClick(d->cmdOpt[0], Qt::LeftButton);
        QApplication::processEvents();
        frmConsultantEntry* f = frmConsultantEntry::instance();
        QVERIFY(f);
        QCOMPARE(frmConsultantEntry::instance()->recordKey(), 4L);
        QCOMPARE(f->boxText(0), QString("Dana Fox"));
        QCOMPARE(f->boxText(1), QString("Fox, Dana"));
        QCOMPARE(f->boxText(17), QString("Default"));
        QCOMPARE(f->cboContList->currentText(), QString("Fox, Dana"));
        // Its dialogs are reached through the registry: their buttons are live.
        for (int b : {0, 1, 7}) QVERIFY(f->picPop[b]->isEnabled());
        QVERIFY(f->cmdUserFld->isEnabled());
    }

    // Maximised on the screen the program starts on by default: the banner's
    // caption is whole and every weekday of the schedule shows without scrolling.
    void bannerAndScheduleReadable_data() {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1600x1000") << QSize(1600, 1000);
        QTest::newRow("1280x900") << QSize(1280, 900);
    }
    void bannerAndScheduleReadable() {
        QFETCH(QSize, size);
        TestEnv env;
        cx::Screen s;
        s.main.resize(size);
        cx::addConsultant(3, "Berg, Anna");
        g_dbLocal.execute("INSERT INTO ConsSchedule (fkContID, Wed1, Wed2, Sun1, Sun2) "
                          "VALUES (3, '09:00 AM', '05:00 PM', '10:00 AM', '12:00 PM')");
        frmConsultantEntry* f = cx::open(3);
        QVERIFY(f);
        QApplication::processEvents();
        f->lvConsSchedule->layoutRows();

        const QLabel* caption = f->lblBanner;
        const int textEnd = caption->x() + caption->fontMetrics().horizontalAdvance(caption->text());
        QVERIFY2(textEnd <= f->cboContList->x(), qPrintable(QString("caption ends at %1, switcher starts at %2")
                                                                 .arg(textEnd)
                                                                 .arg(f->cboContList->x())));
        QVERIFY(caption->width() >= caption->fontMetrics().horizontalAdvance(caption->text()));
        QVERIFY(f->cboContList->geometry().right() < f->SkypeCall[0]->x());

        QCOMPARE(f->lvConsSchedule->rowCount(), 7);
        QCOMPARE(f->lvConsSchedule->cell(6, 0), QString("Sunday"));
        QVERIFY(showsEveryRow(f->lvConsSchedule));
        QVERIFY(twips::H(f->lvConsSchedule) >= 1800);  // never lower than drawn
        QCOMPARE(twips::W(f->lvConsSchedule), twips::W(f->picProfile));
        // Inside the record's client area: nothing of it below the bottom edge.
        QVERIFY(f->lvConsSchedule->geometry().bottom() < f->height());
        // Each column shows its longest text whole.
        const QFontMetrics fm(f->lvConsSchedule->font());
        QVERIFY(f->lvConsSchedule->columnWidth(0) > fm.horizontalAdvance("Wednesday"));
        QVERIFY(f->lvConsSchedule->columnWidth(1) > fm.horizontalAdvance("10:00 AM"));
        QVERIFY(f->lvConsSchedule->columnWidth(2) > fm.horizontalAdvance("12:00 PM"));
    }
};

VK_TEST_MAIN(TestConsRecordWiring)
#include "tst_consrecordwiring.moc"
