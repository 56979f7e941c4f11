// The to-do and note dialogs draw every caption in the dialog's own font, whole:
// none is shrunk to squeeze into its box.
#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QPointer>
#include <QRadioButton>
#include "vktest.h"
#include <QtTest>

#include "foundation/modGeneral.h"
#include "tasks/frmNotes.h"
#include "tasks/frmNotesConsult.h"
#include "tasks/frmToDo.h"
#include "tasks/frmToDoConsultants.h"
#include "testenv.h"

using namespace modGeneral;

// Opens each of the four dialogs by name and measures its live widgets. One test compares a
// caption with a named neighbour and checks its width and position, the other sweeps all the
// captions for fonts below the dialog's. Qt Test runs init and cleanup around each data row, so no
// dialog carries over to the next row.
class TestTaskCaptions : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;

    // Opened as a user opens it, for a new item.
    static QDialog* make(const QString& which) {
        // The last return takes whatever the three comparisons let through, so a new dialog name
        // in the data tables needs its own line here.
        if (which == "frmNotes") return frmNotes::Open();
        if (which == "frmNotesConsult") return frmNotesConsult::Open();
        if (which == "frmToDo") return frmToDo::Open();
        return frmToDoConsultants::Open();
    }

private slots:
    void init() {
        env = std::make_unique<TestEnv>();
        g_intApptIncrement = 15;
    }
    void cleanup() {
        // Dialogs go first, while the environment still exists. Deferred deletions normally wait
        // for an event loop, so they are flushed by hand before env is reset.
        UnloadAllForms();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        env.reset();
    }

    void captionsKeepTheDialogFont_data() {
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("besides");
        QTest::newRow("note: Note beside Call") << "frmNotes" << "Note" << "Call";
        QTest::newRow("consultant note: Note beside Call") << "frmNotesConsult" << "Note" << "Call";
        QTest::newRow("to-do: Remind Me beside Private") << "frmToDo" << "Remind Me:" << "Private";
        QTest::newRow("consultant to-do: Remind Me beside Private") << "frmToDoConsultants" << "Remind Me:" << "Private";
    }
    void captionsKeepTheDialogFont() {
        QFETCH(QString, dialog);
        QFETCH(QString, caption);
        QFETCH(QString, besides);
        QPointer<QDialog> d = make(dialog);
        QVERIFY(d);
        // Widths and positions are final only once the window has been shown and laid out. The
        // font sweep below reads no geometry and skips this wait.
        QVERIFY(QTest::qWaitForWindowExposed(d));
        QAbstractButton* a = nullptr;
        QAbstractButton* b = nullptr;
        // Matching is on the exact text, colon included, and the last match wins if a caption
        // occurs twice.
        for (QAbstractButton* x : d->findChildren<QAbstractButton*>()) {
            if (x->text() == caption) a = x;
            if (x->text() == besides) b = x;
        }
        QVERIFY(a && b);
        QCOMPARE(a->font().pointSizeF(), b->font().pointSizeF());
        QCOMPARE(a->font().pointSizeF(), d->font().pointSizeF());
        // Whole, and clear of its neighbours.
        QVERIFY2(a->sizeHint().width() <= a->width(), qPrintable(QString("%1 > %2").arg(a->sizeHint().width()).arg(a->width())));
        // Only visible siblings count. Rectangles that merely touch do not intersect: one covering
        // x 0 to 9 and one starting at x 10 pass.
        for (QWidget* s : a->parentWidget()->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (s != a && s->isVisible()) QVERIFY2(!s->geometry().intersects(a->geometry()), qPrintable(s->objectName()));
    }

    void noCaptionIsShrunk_data() {
        QTest::addColumn<QString>("dialog");
        QTest::newRow("note") << "frmNotes";
        QTest::newRow("consultant note") << "frmNotesConsult";
        QTest::newRow("to-do") << "frmToDo";
        QTest::newRow("consultant to-do") << "frmToDoConsultants";
    }
    void noCaptionIsShrunk() {
        QFETCH(QString, dialog);
        QPointer<QDialog> d = make(dialog);
        QVERIFY(d);
        // Larger fonts pass, as only shrinking is an error. Push buttons are left out.
        for (QAbstractButton* b : d->findChildren<QAbstractButton*>())
            if (!b->text().isEmpty() && !b->inherits("QPushButton"))
                QVERIFY2(b->font().pointSizeF() >= d->font().pointSizeF(), qPrintable(b->text()));
        // Wrapping labels are left out, since they can grow downwards instead of needing one line.
        for (QLabel* l : d->findChildren<QLabel*>())
            if (!l->text().isEmpty() && !l->wordWrap())
                QVERIFY2(l->font().pointSizeF() >= d->font().pointSizeF(), qPrintable(l->text()));
    }
};

VK_TEST_MAIN(TestTaskCaptions)
#include "tst_taskcaptions.moc"
