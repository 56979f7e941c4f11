// The note and call dialog: presets, what a save writes and keeps, e-mail rows,
// deleting, the single copy, the reload of the shown screen and the printout.
#include <QCheckBox>
#include "vktest.h"
#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QtTest>

#include "widgets/cmprinter.h"
#include "foundation/modGeneral.h"
#include "pdfwords.h"
#include "screens/screens.h"
#include "tasks/frmNotes.h"
#include "testenv.h"
#include "widgets/lookups.h"
#include "namescut.h"
#include "foundation/locks.h"

using namespace modGeneral;

namespace {
// Chooses an entry as a user would. setCurrentIndex does not emit activated, which Qt keeps for a
// choice by the user, so it is emitted by hand afterwards. A text that is not in the list fails
// the test, but QVERIFY2 only returns from this function, so the caller runs on.
void pick(QComboBox* c, const QString& text) {
    const int i = c->findText(text, Qt::MatchExactly);
    QVERIFY2(i >= 0, qPrintable(text));
    c->setCurrentIndex(i);
    emit c->activated(i);
}
QString value(const QString& sql, const QVariantList& params = {}) {
    dao::Recordset rs = g_dbLocal.openRecordset(sql, params);
    if (rs.eof()) return "<none>";
    const QString col = rs.fieldNames().first();
    return rs.isNull(col) ? QString("<null>") : rs.text(col);
}
int rows(const QString& sql, const QVariantList& params = {}) {
    dao::Recordset rs = g_dbLocal.openRecordset(sql, params);
    return rs.recordCount();
}
// A mouse click on the box's square, as the user ticks it.
void clickBox(QCheckBox* box) {
    // The style decides where the square sits, so it is asked for the rectangle. initFrom hands it
    // the box's size and state to measure from; the middle of the whole widget could lie on the
    // label instead.
    QStyleOptionButton opt;
    opt.initFrom(box);
    const QRect square = box->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &opt, box);
    QTest::mouseClick(box, Qt::LeftButton, {}, square.center());
}
}  // namespace

// QtTest runs init before and cleanup after each test, so every test starts with its own database,
// screen and refresh list. The tests drive the dialog through its control arrays: cmdOpts 0 to 4
// are New, Delete, Print, OK and Cancel; Combo1 holds contact and project; Check1 holds Favorite
// and Private.
class TestFrmNotes : public QObject {
    Q_OBJECT
    std::unique_ptr<TestEnv> env;
    // Owner widget for the registrations made in init; it has to outlive them.
    std::unique_ptr<QWidget> screen;
    // One entry for each reload asked for, such as "CEnt:note", in the order they came.
    QStringList refreshes;
    QString m_pdf;

    // The preset follows g_strActiveForm and the records registered in init: "CEnt" gives contact
    // 7 and "PEnt" gives project 3. Returns null when the dialog does not open.
    frmNotes* openNew() {
        // As the main window's New command: for the record shown.
        if (!screens::openNewItem(screens::kNotes, screens::shownRecordPreset())) return nullptr;
        return frmNotes::instance();
    }
    frmNotes* openEdit(long key) {
        if (!screens::openWithKey(screens::kNotes, key)) return nullptr;
        return frmNotes::instance();
    }
    // Writes a note straight into the table, past the dialog, as a favorite that is not private.
    // The fixed stamp, 3 February 2026 at 14:05, is what the printout test looks for.
    long addNote(const QString& text, const QString& type, long cont, long proj) {
        g_dbLocal.execute("INSERT INTO Attach (TextBody, NType, fkContID, fkProjID, Fav, Priv, DateStamp) "
                          "VALUES (?, ?, ?, ?, True, False, ?)",
                          {text, type, qlonglong(cont), qlonglong(proj), QDateTime(QDate(2026, 2, 3), QTime(14, 5))});
        // The highest RefNum is taken as the key of the row just added.
        return long(g_dbLocal.openRecordset("SELECT MAX(RefNum) AS K FROM Attach").toLong("K"));
    }

private slots:
    void init() {
        // Comes first, because the inserts below need its database.
        env = std::make_unique<TestEnv>();
        // A fixed clock, so the date in the printout's footer can be compared word for word.
        env->now = QDateTime(QDate(2026, 3, 9), QTime(10, 30));
        g_strActiveForm = "CEnt";
        // The contact is marked Hidden and the project Private, and the tests still expect both
        // names in the boxes.
        g_dbLocal.execute("INSERT INTO Contacts (ContID, CTYPE, ShownName, Setting) VALUES (7, 'I', 'Lee, Ann', 'Hidden')");
        g_dbLocal.execute("INSERT INTO Projects (ProjID, PName, Setting) VALUES (3, 'Fitout', 'Private')");
        screen = std::make_unique<QWidget>();
        screen->show();
        refreshes.clear();
        // The contact record shows contact 7, the project record project 3.
        screens::registerShownRecord("CEnt", screen.get(), 7);
        screens::registerShownRecord("PEnt", screen.get(), 3);
        // Each code becomes a QString of its own that the lambda copies, so the entry tells which
        // of the two screens was reloaded.
        for (const QString code : {"CEnt", "PEnt"})
            screens::registerRefresh(code, screen.get(), [this, code](screens::Refresh what, long) {
                refreshes << code + (what == screens::Refresh::NoteClosed ? ":note" : ":other");
            });
        m_pdf = env->dir() + "/note.pdf";
        // Sends the print job into a PDF inside the test directory. The question before printing
        // then names this path as the printer.
        cmprint::setDefaultPrinterHandler([this](QPrinter& p) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(m_pdf);
            p.setPageSize(QPageSize(QPageSize::A4));
        });
    }
    void cleanup() {
        // A failed test may leave the dialog open. The cancel flag is set before close, since a
        // plain close would ask for a reload. The dialog goes while the handlers, the screen and
        // the database still exist.
        if (frmNotes* d = frmNotes::instance()) {
            d->m_blnCancelled = true;
            d->close();
        }
        // The handlers are taken out before the screen they were registered with is destroyed.
        screens::registerRefresh("CEnt", nullptr, {});
        screens::registerRefresh("PEnt", nullptr, {});
        screen.reset();
        cmprint::setDefaultPrinterHandler({});
        g_strActiveForm.clear();
        env.reset();
    }

    void newFromContactRecord() {
        frmNotes* d = openNew();
        QVERIFY(d);
        QCOMPARE(d->windowTitle(), QString("New / Edit Contact Note"));
        // 9090 / 15 by 5250 / 15 gives 606 by 350.
        QCOMPARE(d->size(), QSize(9090 / 15, 5250 / 15));
        QCOMPARE(d->Combo1[0]->currentText(), QString("Lee, Ann"));
        // The entry for "no project" is a single blank, not an empty string.
        QCOMPARE(d->Combo1[1]->currentText(), QString(" "));
        QVERIFY(d->optNote->isChecked());
        // A new note has no row yet, so there is nothing to delete or print.
        QVERIFY(!d->cmdOpts[1]->isEnabled() && !d->cmdOpts[2]->isEnabled());
        d->Text1->setPlainText("Asked about\nthe bill");
        d->optCall->click();
        d->cmdOpts[3]->click();
        QVERIFY(!frmNotes::instance());
        QCOMPARE(value("SELECT fkContID FROM Attach"), QString("7"));
        // A note without a project stores 0 here, not Null.
        QCOMPARE(value("SELECT fkProjID FROM Attach"), QString("0"));
        QCOMPARE(value("SELECT NType FROM Attach"), QString("C"));
        // The editor parts lines with a bare line feed; the save turns it into carriage return and
        // line feed.
        QCOMPARE(value("SELECT TextBody FROM Attach"), QString("Asked about\r\nthe bill"));
        QVERIFY(g_dbLocal.openRecordset("SELECT DateStamp FROM Attach").dateTime("DateStamp").isValid());
        // Both screens have a handler, but only the one named by g_strActiveForm is reloaded, and
        // only once.
        QCOMPARE(refreshes, QStringList{"CEnt:note"});
    }

    // A contact far down a list that a lock cut short is the preset, shown and stored.
    void presetAfterALockCutTheContactList() {
        QVERIFY(cutContactListByALock());
        // Takes the place of contact 7, which init registered under the same code.
        screens::registerShownRecord("CEnt", screen.get(), 4000);
        frmNotes* d = openNew();
        QVERIFY(d);
        QCOMPARE(d->Combo1[0]->currentText(), QString("Moss4000, Zed"));
        d->Text1->setPlainText("After the lock");
        d->cmdOpts[3]->click();
        QVERIFY(!frmNotes::instance());
        QCOMPARE(value("SELECT fkContID FROM Attach"), QString("4000"));
    }

    // A row clicked while another program held the file (its name could not be read), the
    // list read once the file is free: the note is stored with the contact the box shows.
    void pickedWhileTheListCouldNotBeRead() {
        addMossContacts();
        g_strActiveForm = "Home";
        frmNotes* d = openNew();
        QVERIFY(d);
        // "Home" gives no preset, so the contact stored at the end can only come from this click.
        QVERIFY(clickRowWhileTheListCannotBeRead(d->Combo1[0], 5));
        const QString shown = d->Combo1[0]->currentText().trimmed();
        d->Text1->setPlainText("Picked");
        d->cmdOpts[3]->click();
        QVERIFY(!frmNotes::instance());
        // The names are compared, not the keys: what counts is that the stored key belongs to the
        // name the user saw.
        QCOMPARE(storedContactName("SELECT fkContID FROM Attach"), shown);
    }

    void newFromProjectRecordAndGeneral() {
        g_strActiveForm = "PEnt";
        frmNotes* d = openNew();
        QCOMPARE(d->Combo1[1]->currentText(), QString("Fitout"));
        QCOMPARE(d->Combo1[0]->currentText(), QString(" "));
        d->Text1->setPlainText("   ");  // blanks pass
        d->cmdOpts[3]->click();
        // The links are the reverse of a note made from the contact record: the project is set and
        // the contact is 0.
        QCOMPARE(value("SELECT fkProjID FROM Attach"), QString("3"));
        QCOMPARE(value("SELECT fkContID FROM Attach"), QString("0"));
        // From another screen: a general note, both keys 0; the consultant record reloads nothing.
        g_strActiveForm = "TEnt";
        d = openNew();
        QCOMPARE(d->Combo1[0]->currentText(), QString(" "));
        d->Text1->setPlainText("General");
        d->cmdOpts[3]->click();
        // The table holds two rows by now; the condition picks out the general note, which is also
        // of the kind Note by default.
        QCOMPARE(rows("SELECT RefNum FROM Attach WHERE fkContID = 0 AND fkProjID = 0 AND NType = 'N'"), 1);
        QCOMPARE(refreshes, QStringList{"PEnt:note"});
    }

    // Favorite and Private each go into their own column, and come back into their own box.
    void marksStoredApart_data() {
        // Each row ticks exactly one mark. With both ticked, a save that swapped the two columns
        // would go unnoticed.
        QTest::addColumn<bool>("favorite");
        QTest::addColumn<bool>("priv");
        QTest::newRow("favorite only") << true << false;
        QTest::newRow("private only") << false << true;
    }
    void marksStoredApart() {
        QFETCH(bool, favorite);
        QFETCH(bool, priv);
        frmNotes* d = openNew();
        QVERIFY(d);
        // Real mouse and key events follow, so the window must be on screen first.
        QVERIFY(QTest::qWaitForWindowExposed(d));
        QCOMPARE(d->Check1[0]->text(), QString("Favorite (*)"));
        QCOMPARE(d->Check1[1]->text(), QString("Private"));
        QTest::keyClicks(d->Text1, "Marked");
        clickBox(d->Check1[favorite ? 0 : 1]);
        QCOMPARE(d->Check1[0]->isChecked(), favorite);
        QCOMPARE(d->Check1[1]->isChecked(), priv);
        QTest::mouseClick(d->cmdOpts[3], Qt::LeftButton);  // OK
        QVERIFY(!frmNotes::instance());
        dao::Recordset rs = g_dbLocal.openRecordset("SELECT RefNum, Fav, Priv FROM Attach");
        QCOMPARE(rs.recordCount(), 1);
        QCOMPARE(rs.flag("Fav"), favorite);
        QCOMPARE(rs.flag("Priv"), priv);
        // Opened again from the stored row, so a swap while loading shows up as well as one while
        // saving.
        d = openEdit(long(rs.toLong("RefNum")));
        QVERIFY(d);
        QCOMPARE(d->Check1[0]->isChecked(), favorite);
        QCOMPARE(d->Check1[1]->isChecked(), priv);
    }

    void emptyTextIsRefused() {
        frmNotes* d = openNew();
        d->cmdOpts[3]->click();
        QCOMPARE(env->boxes.last().prompt, QString("You Must Enter Some Subject Text"));
        QCOMPARE(env->boxes.last().title, QString("Validate : Subject Text"));
        // The refusal keeps the dialog open and writes no row.
        QVERIFY(frmNotes::instance());
        QCOMPARE(rows("SELECT RefNum FROM Attach"), 0);
    }

    // Editing: the blank entries keep the links; an e-mail stays an e-mail unless Note or Call is picked.
    void editKeepsLinksAndKind() {
        const long key = addNote("Sent the quote", "E", 7, 3);
        frmNotes* d = openEdit(key);
        QCOMPARE(d->Text1->toPlainText(), QString("Sent the quote"));
        QCOMPARE(d->Combo1[0]->currentText(), QString("Lee, Ann"));
        QCOMPARE(d->Combo1[1]->currentText(), QString("Fitout"));
        // There is no button for an e-mail, so the kind "E" shows as Note. The button alone cannot
        // tell the two apart.
        QVERIFY(d->optNote->isChecked());
        QVERIFY(d->Check1[0]->isChecked() && !d->Check1[1]->isChecked());
        QVERIFY(d->cmdOpts[1]->isEnabled() && d->cmdOpts[2]->isEnabled());
        pick(d->Combo1[0], " ");
        pick(d->Combo1[1], " ");
        // A change that must be stored; it proves that the save ran although links and kind stay
        // as they were.
        d->Check1[1]->click();
        d->cmdOpts[3]->click();
        QCOMPARE(value("SELECT NType FROM Attach"), QString("E"));
        QCOMPARE(value("SELECT fkContID FROM Attach"), QString("7"));
        QCOMPARE(value("SELECT fkProjID FROM Attach"), QString("3"));
        QCOMPARE(value("SELECT Priv FROM Attach"), QString("True"));
        d = openEdit(key);
        // The button is already checked for an e-mail, so its state does not change. The click
        // itself must count as the choice that turns "E" into "N".
        d->optNote->click();
        d->cmdOpts[3]->click();
        QCOMPARE(value("SELECT NType FROM Attach"), QString("N"));
    }

    void deleteAndNew() {
        const long key = addNote("Old", "N", 7, 0);
        frmNotes* d = openEdit(key);
        // New on a loaded note: OK must now insert a row and leave the loaded one alone.
        d->cmdOpts[0]->click();
        QVERIFY(!d->cmdOpts[1]->isEnabled() && !d->cmdOpts[2]->isEnabled());
        QCOMPARE(d->Combo1[0]->currentText(), QString(" "));
        d->Text1->setPlainText("New one");
        d->cmdOpts[3]->click();
        QCOMPARE(rows("SELECT RefNum FROM Attach"), 2);
        QCOMPARE(value("SELECT TextBody FROM Attach WHERE RefNum = ?", {qlonglong(key)}), QString("Old"));
        // The new note is not linked to the contact of the note shown before New.
        const QString fresh = value("SELECT fkContID FROM Attach WHERE TextBody = 'New one'");
        // Either way of storing "no contact" will do; the 7 of the old note will not.
        QVERIFY2(fresh == "0" || fresh == "<null>", qPrintable(fresh));
        d = openEdit(key);
        // The answer given to the next question. No keeps both rows and leaves the dialog open for
        // the second try.
        env->answers = {vbNo};
        d->cmdOpts[1]->click();
        QCOMPARE(env->boxes.last().prompt, QString("Are you sure you want to DELETE this Call/Notes item?"));
        QCOMPARE(rows("SELECT RefNum FROM Attach"), 2);
        // Yes deletes the row and closes the dialog.
        env->answers = {vbYes};
        d->cmdOpts[1]->click();
        QCOMPARE(rows("SELECT RefNum FROM Attach"), 1);
        QVERIFY(!frmNotes::instance());
    }

    // A note deleted since its list was filled: the load says so, nothing to delete or print.
    void goneNote() {
        // The table is empty, so key 42 finds nothing. The message is waited for, as it may come
        // after the opener has returned.
        frmNotes* d = openEdit(42);
        QTRY_VERIFY(env->boxTexts().contains("An un-known error occurred while Loading the information!\nSorry for the inconvenience"));
        QVERIFY(!d->cmdOpts[1]->isEnabled() && !d->cmdOpts[2]->isEnabled());
        d->Text1->setPlainText("Ghost");
        d->cmdOpts[3]->click();
        QCOMPARE(env->boxes.last().prompt, QString("An un-known error occurred while Posting the information!\n"
                                                    "It was deleted by another program.\nSorry for the inconvenience"));
        // The refused save must not fall back on inserting the text as a new note.
        QCOMPARE(rows("SELECT RefNum FROM Attach"), 0);
    }

    void singleCopyAndText() {
        const long a = addNote("A", "N", 0, 0);
        frmNotes* d = openEdit(a);
        // Returns the dialog already open and replaces its text, without leaving the loaded note.
        QCOMPARE(frmNotes::OpenWithText("selected"), d);
        QCOMPARE(d->Text1->toPlainText(), QString("selected"));
        // The mode is still 2 after the text was replaced, so OK updates the loaded row and the
        // count stays at one.
        QCOMPARE(d->m_lngEditMode, 2);
        d->cmdOpts[3]->click();
        QCOMPARE(value("SELECT TextBody FROM Attach"), QString("selected"));
        QCOMPARE(rows("SELECT RefNum FROM Attach"), 1);
    }

    void cancelAndCloseBox() {
        frmNotes* d = openNew();
        d->Text1->setPlainText("x");
        // Cancel asks for no reload, while closing the window does, even with nothing stored.
        d->cmdOpts[4]->click();
        QCOMPARE(refreshes, QStringList());
        d = openNew();
        d->close();
        QCOMPARE(refreshes, QStringList{"CEnt:note"});
        QCOMPARE(rows("SELECT RefNum FROM Attach"), 0);
    }

    void printout() {
        const long key = addNote("Rang twice", "C", 7, 0);
        frmNotes* d = openEdit(key);
        d->Text1->setPlainText("Rang three times");  // unsaved: printed as shown
        env->answers = {vbYes};
        d->cmdOpts[2]->click();
        QCOMPARE(env->boxes.last().prompt, "Print this Note/Call on printer " + m_pdf);
        // The words come with their places on the page, scaled to centimetres.
        const QList<PdfWord> ws = pdfWords(m_pdf, kCmPerPoint);
        QVERIFY2(!ws.isEmpty(), "no PDF");
        // Finds the first word with this text at or below minY, which lets a footer word be told
        // from the same word higher up. The pointer leads into ws.
        auto find = [&ws](const QString& t, double minY = 0) -> const PdfWord* {
            for (const PdfWord& w : ws)
                if (w.text == t && w.y0 >= minY) return &w;
            return nullptr;
        };
        // The left edge may be off by 0.06; the top may lie from 0.02 above y to 0.25 below it.
        // For y = 3.13 that is 3.11 up to 3.38, short of the next row at 3.61. A word that was not
        // found gives false.
        auto at = [](const PdfWord* w, double x, double y) {
            return w && qAbs(w->x0 - x) < 0.06 && w->y0 >= y - 0.02 && w->y0 < y + 0.25;
        };
        // 14:05 on a twelve-hour clock: the note's own stamp, not the test clock's 10:30.
        QVERIFY(at(find("2:05"), 1.3, 1.5));
        const PdfWord* title = find("Call");
        // The title is centred, so the middle of the word is checked and not its left edge.
        QVERIFY(title && qAbs((title->x0 + title->x1) / 2 - 10.5) < 0.1);
        QVERIFY(at(find("03"), 1.3, 1.9));
        QVERIFY(at(find("Project"), 1.4, 2.65));
        QVERIFY(at(find("Contact"), 1.4, 3.13));
        QVERIFY(at(find("Lee,"), 3.0, 3.13));
        QVERIFY(at(find("Description"), 1.4, 3.61));
        // The label reaches the value column: the text keeps a gap after it.
        const PdfWord* rang = find("Rang");
        // The word's own x0 is passed back in, so at() checks only the height here. The two
        // conditions before it check the column: not left of 3.0, and at least 0.05 clear of the
        // label.
        QVERIFY(rang && rang->x0 >= 3.0 && rang->x0 > find("Description")->x1 + 0.05 && at(rang, rang->x0, 3.61));
        // Found only if the text on screen was printed; the stored note says "twice".
        QVERIFY(find("three"));
        // The day of the test clock, looked for below 20 so that only the footer can match.
        QVERIFY(at(find("09", 20), 1.3, 26.3));
        const PdfWord* page = find("Page");
        QVERIFY(page && qAbs(page->x0 - 18.5) < 0.06 && page->y0 > 26.5 && page->y0 < 26.9);
        QVERIFY(pdfLayout(m_pdf).contains("09 Mar 2026"));
        // Printing leaves the dialog open.
        QVERIFY(frmNotes::instance());
    }
};

VK_TEST_MAIN(TestFrmNotes)
#include "tst_frmnotes.moc"
