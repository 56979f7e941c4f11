// The project record's layout: three columns on the Info tab (the profile with
// the related contacts under it, then two columns of panels and the user-field
// band across both), the panes stretched below the banner, and the lists'
// column widths, all in twips from the window's inner size. A placement whose
// computed size is negative (a very small window) is skipped.
#include <QCalendarWidget>
#include <QComboBox>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QTabBar>

#include "foundation/seams.h"
#include "widgets/twips.h"
#include "projects/frmProjEntry.h"

using namespace twips;

namespace {
// A date column as wide as its design, or as its widest text needs with this platform's fonts
// (an icon before the text when the rows carry one).
double dateColumn(const ReportList* lv, double design, const QString& sample, bool icon) {
    const int need = lv->fontMetrics().horizontalAdvance(sample) + (icon ? 22 : 0) + 14;
    return qMax(design, 15.0 * need);
}
// A button at the right end of its section label, 75 twips in from the label's right edge.
// Never over the label's own text, which a wider face may have lengthened.
void atRightOf(QPushButton* b, const QLabel* lbl) {
    const double textEnd = L(lbl) + 15.0 * (lbl->fontMetrics().horizontalAdvance(lbl->text()) + 4);
    place(b, qMax(R(lbl) - 75 - W(b), textEnd), T(lbl));
}
}  // namespace

void frmProjEntry::Form_Resize() {
    const double Wd = W(this), Ht = H(this);
    const double PL = L(picProfile), PT = T(picProfile), PW = W(picProfile), PH = H(picProfile);
    const double C = (Wd - PW - 450) / 2;
    const double Q = Ht / 4;

    // Left column: related contacts.
    place(lblRelCon, PL, PT + PH + 225, PW);
    place(lblRelConNameHdr, L(lblRelCon), T(lblRelCon) + 240);
    place(lblRelConPhoneHdr, R(lblRelConNameHdr), T(lblRelConNameHdr), W(lblRelCon) - W(lblRelConNameHdr));
    place(lvRelCon, L(lblRelCon), T(lblRelConNameHdr) + 240, W(lblRelCon), Ht - PH - 1415);
    frame(shpRelCon, lvRelCon);
    atRightOf(cmdRelCon, lblRelCon);
    setColumnWidths(lvRelCon, {2040, 1300});

    // Top band: history and the quick entry.
    place(lblHist, PL + PW + 150, PT, C);
    place(lvHist, L(lblHist), T(lblHist) + 240, W(lblHist), Q);
    frame(shpHist, lvHist);
    place(lblNewHist, R(lblHist) + 150, T(lblHist), C);
    atRightOf(cmdHist, lblNewHist);
    place(optNType[0], L(lblNewHist) + 525, T(lblNewHist));
    place(optNType[1], L(lblNewHist) + 1500, T(lblNewHist));
    place(txtNewNote, L(lblNewHist), T(lblNewHist) + 240, W(lblNewHist), H(lvHist));
    frame(shpNewHist, txtNewNote);
    const double histDate = dateColumn(lvHist, 1000, "00 May", true);
    setColumnWidths(lvHist, {histDate, W(lvHist) - histDate - 285});

    // Second band: to-dos and appointments, ending on the same line.
    place(lblToDo, L(lblHist), B(lvHist) + 150, W(lblHist));
    place(lblToDoHdrDue, L(lblToDo) + W(lblToDo) - 1440, T(lblToDo) + 240, 1435);
    place(lblToDoHdr, L(lblToDo), T(lblToDo) + 240, W(lblToDo) - 1425);
    place(lvToDo, L(lblToDo), T(lblToDoHdr) + 240, W(lblToDo), Q);
    frame(shpToDo, lvToDo);
    place(lblAppts, L(lblNewHist), T(lblToDo), W(lblNewHist));
    place(lvAppts, L(lblAppts), T(lblAppts) + 240, W(lblAppts), H(lvToDo) + 240);
    frame(shpAppts, lvAppts);
    atRightOf(cmdAppts, lblAppts);
    const double due = dateColumn(lvToDo, 1140, SystemLocale().toString(QDate(2026, 12, 30), QLocale::ShortFormat), false);
    setColumnWidths(lvToDo, {W(lvToDo) - due - 285, due});
    const double apptDate = dateColumn(lvAppts, 940, "Wed 30 May", false);
    setColumnWidths(lvAppts, {apptDate, W(lvAppts) - apptDate - 285});

    // Bottom band across both columns: user fields, down to 80 twips above the bottom edge.
    place(lblUserDef, L(lblToDo), B(lvAppts) + 150, Wd - PW - 300);
    atRightOf(cmdUserFld, lblUserDef);
    place(lblUserDefHdr1, L(lblUserDef), T(lblUserDef) + 240, W(lblUserDef) / 2);
    place(lblUserDefHdr2, L(lblUserDef) + W(lblUserDefHdr1), T(lblUserDefHdr1), W(lblUserDef) / 2);
    const double rest = Ht - (T(lblUserDefHdr1) + 80 + 240);
    place(lvUserDef, L(lblUserDef), T(lblUserDefHdr1) + 240, W(lblUserDef), rest > 300 ? rest : Q);
    frame(shpUserDef, lvUserDef);
    setColumnWidths(lvUserDef, {W(lvUserDef) / 2, W(lvUserDef) / 2 - 265});

    // Pickers: the lists under their boxes (as wide as box and button), the calendars right of the profile.
    place(lstStatus, L(Text1[Status]), T(Text1[Status]) + 255, R(picPop[0]) - L(Text1[Status]));
    place(lstPrjType, L(Text1[PrjType]), T(Text1[PrjType]) + 255, R(picPop[1]) - L(Text1[PrjType]));
    place(mnvStart, PL + PW, keep);
    place(mnvEnd, PL + PW, keep);

    // Comments pane.
    place(picPane2, 0, 465, Wd, Ht - 465);
    {
        const double S = W(picPane2), T2 = H(picPane2);
        place(lblCommentBanner, 225, 225, S - 450);
        place(txtComments, 225, T(lblCommentBanner) + H(lblCommentBanner) + 225, S * 0.75, T2 - 1350);
        place(lblMsg[0], R(txtComments) + 225, T(txtComments));
        place(lblMsg[1], R(lblMsg[0]), T(lblMsg[0]));
        place(lblMsg[2], L(lblMsg[0]), T(lblMsg[0]) + 240);
        place(lblMsg[3], L(lblMsg[0]), T(lblMsg[2]) + 240);
        place(picTimeSaver, L(lblMsg[0]), keep);
    }

    // History pane.
    place(picPane3, 0, 465, Wd, Ht - 465);
    {
        const double S = W(picPane3), T3 = H(picPane3);
        place(lblHistBanner, 225, 225, S - 450);
        const double bl = L(lblHistBanner), bt = T(lblHistBanner), bw = W(lblHistBanner);
        // "View :" and the filter after the banner's own text, at their design places or later.
        const double bannerText = bl + 15.0 * (lblHistBanner->fontMetrics().horizontalAdvance(lblHistBanner->text()) + 12);
        place(lblHistView, qMax(bl + 825, bannerText), bt, 15.0 * (lblHistView->fontMetrics().horizontalAdvance("View :") + 8));
        place(cboHistFilter, qMax(bl + 1350, R(lblHistView) + 60), bt);
        place(cmdAddFile, bl + bw - 75 - W(cmdAddFile), bt + 37);
        place(lblHistHdr1, bl, bt + 540, bw * 0.12);
        place(lblHistHdr2, R(lblHistHdr1), T(lblHistHdr1), W(lblHistHdr1));
        place(lblHistHdr3, R(lblHistHdr2), T(lblHistHdr2), bw * 0.76 + 15);
        place(lvHistPane, bl, T(lblHistHdr1) + 240, bw, T3 - 1155);
        frame(shpHistPane, lvHistPane);
        const double lw = W(lvHistPane);
        setColumnWidths(lvHistPane, {lw * 0.12, lw * 0.12, lw * 0.76 - 265});
    }

    const double outer = parentWidget() ? W(parentWidget()) : Wd;
    place(Image4, 0, 0, qMax(outer, Wd), 465);
    place(picBanner, 0, 0, Wd, 465);
    place(tbsMain, W(picBanner) - W(tbsMain), keep);  // picBanner_Resize (a hidden window gets no resize event)
}
