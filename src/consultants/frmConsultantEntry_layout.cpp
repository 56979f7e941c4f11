// The layout pass: the panes right of the profile follow the window's width,
// their heights are shares of its height; placed in twips from the window's
// inner size. A placement with a negative size is skipped (the control keeps
// its place), and the steps after it still run. A window lower than the profile
// and the schedule scrolls: the panes are then as high as those need.
#include <QFrame>
#include <QHeaderView>
#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>

#include "consultants/frmConsultantEntry.h"
#include "consultants/consultantrows.h"
#include "contacts/record/modRecordParts.h"
#include "widgets/twips.h"

using namespace twips;

namespace {
// Column widths in twips; a negative width is skipped.
void columns(ReportList* lv, std::initializer_list<double> widths) {
    int c = 0;
    for (double w : widths) {
        if (w >= 0 && c < lv->columnCount()) lv->setColumnWidth(c, px(w));
        ++c;
    }
}

void columns(ConsultantListView* lv, std::initializer_list<double> widths) {
    int c = 0;
    for (double w : widths) {
        if (w >= 0 && c < lv->model()->columnCount()) lv->setColumnWidth(c, px(w));
        ++c;
    }
}

// The schedule was drawn 1800 twips high for the header and the seven days in
// a smaller face than this platform's: it is as high as they need, never lower
// than drawn, so that no day hides behind a scroll bar.
double scheduleHeight(ReportList* lv) {
    if (lv->rowCount() == 0) return std::max(1800.0, H(lv));
    const int headerPx = lv->isHeaderHidden() ? 0 : lv->header()->sizeHint().height();
    const int rowsPx = lv->rowCount() * lv->sizeHintForRow(0);
    return std::max(1800.0, 15.0 * (headerPx + rowsPx + 2 * lv->frameWidth()));
}

}  // namespace

void frmConsultantEntry::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Form_Resize();
}

void frmConsultantEntry::Form_Resize() {
    if (isMinimized() || (parentWidget() && parentWidget()->isMinimized())) return;
    // One repaint per resize, not one per moved control.
    setUpdatesEnabled(false);
    QScrollArea* scroll = modRecordParts::recordScrollArea(this);
    scroll->setGeometry(rect());
    const double pl = L(picProfile), pt = T(picProfile), pw = W(picProfile), ph = H(picProfile);
    place(ConsSchedHdr, pl, pt + ph + 125, pw);
    place(lvConsSchedule, L(ConsSchedHdr), T(ConsSchedHdr) + H(ConsSchedHdr), W(ConsSchedHdr),
          scheduleHeight(lvConsSchedule));
    // The page is the window's size, or higher, with a scroll bar beside it, when the
    // profile and the schedule need more.
    const double need = T(lvConsSchedule) + H(lvConsSchedule) + 75;
    const bool scrolls = need > H(this);
    const double Wd = W(this) - (scrolls ? 15.0 * scroll->verticalScrollBar()->sizeHint().width() : 0.0);
    const double Ht = scrolls ? need : H(this);
    scroll->widget()->resize(px(Wd), px(Ht));
    place(picBanner, 0, 0, Wd, 470);

    place(lblHist, pl + pw + 150, pt, (Wd - pw - 450) * 0.5);
    if (place(lvHist, L(lblHist), T(lblHist) + 240, W(lblHist), Ht * 0.2)) frame(shpHist, lvHist);
    columns(lvHist, {1000, W(lvHist) - 1285});
    place(lblNewHist, L(lblHist) + W(lblHist) + 150, T(lblHist), (Wd - pw - 450) * 0.5);
    place(cmdHist, L(lblNewHist) + W(lblNewHist) - qMax(1215.0, W(cmdHist) + 75), T(lblNewHist));
    place(optNType[0], L(lblNewHist) + 525, T(lblNewHist));
    place(optNType[1], L(lblNewHist) + 1500, T(lblNewHist));
    if (place(txtNewNote, L(lblNewHist), T(lblNewHist) + 240, W(lblNewHist), H(lvHist))) frame(shpNewHist, txtNewNote);

    place(lblAppts, L(lblHist), T(lvHist) + H(lvHist) + 150, Wd - pw - 300);
    if (place(lvAppts, L(lblAppts), T(lblAppts) + 240, W(lblAppts), H(lvHist) + 240)) frame(shpAppts, lvAppts);
    {
        // The dates and times whole (a start date of another year with its year).
        const double from = ReportList::formatTwips(lvAppts, "ddd dd mmm yyyy", 1125);
        const double to = ReportList::formatTwips(lvAppts, "ddd dd mmm", 1125);
        const double time = ReportList::formatTwips(lvAppts, "hh:nn AMPM", 1125);
        // The contact name and the subject share what is left; the name takes no more than its 2000.
        const double rest = W(lvAppts) - from - to - 2 * time - 50;
        const double name = qMin(2000.0, rest / 2);
        columns(lvAppts, {from, to, time, time, name, rest - name});
    }
    place(cmdAppts, L(lblAppts) + W(lblAppts) - qMax(1140.0, W(cmdAppts) + 75), T(lblAppts));

    place(lblRelCon, L(lvAppts), T(lvAppts) + H(lvAppts) + 150, Wd - pw - 300);
    place(cmdRelCon, L(lblRelCon) + W(lblRelCon) - qMax(1740.0, W(cmdRelCon) + 75), T(lblRelCon));
    const double rw = W(lblRelCon);
    place(lblRelConHdr[0], L(lblRelCon), T(lblRelCon) + 240, rw * 0.3);
    place(lblRelConHdr[1], L(lblRelConHdr[0]) + W(lblRelConHdr[0]), T(lblRelConHdr[0]), rw * 0.3);
    place(lblRelConHdr[2], L(lblRelConHdr[1]) + W(lblRelConHdr[1]), T(lblRelConHdr[0]), rw * 0.2);
    place(lblRelConHdr[3], L(lblRelConHdr[2]) + W(lblRelConHdr[2]), T(lblRelConHdr[2]), rw * 0.2);
    if (place(lvRelCon, L(lblRelCon), T(lblRelConHdr[0]) + 240, rw, Ht * 0.15)) frame(shpRelCon, lvRelCon);
    const double lw = W(lvRelCon);
    columns(lvRelCon, {lw * 0.3, lw * 0.3, lw * 0.2, lw * 0.2 - 265});

    place(lblUserDef, L(lblRelCon), T(lvRelCon) + H(lvRelCon) + 150, W(lblRelCon) / 2);
    place(cmdUserFld, L(lblUserDef) + W(lblUserDef) - qMax(1365.0, W(cmdUserFld) + 75), T(lblUserDef));
    place(lblUserDefHdr1, L(lblUserDef), T(lblUserDef) + 240, W(lblUserDef) * 0.5);
    place(lblUserDefHdr2, L(lblUserDef) + W(lblUserDefHdr1), T(lblUserDefHdr1), W(lblUserDef) * 0.5);
    place(lvUserDef, L(lblUserDef), T(lblUserDefHdr1) + 240, W(lblUserDef), Ht * 0.23);
    // On a low window the list ends 25 twips above the bottom edge (when that leaves it any height).
    if (T(lvUserDef) + H(lvUserDef) > Ht) place(lvUserDef, keep, keep, keep, Ht - T(lvUserDef) - 25);
    frame(shpUserDef, lvUserDef);
    const double uw = W(lvUserDef);
    columns(lvUserDef, {uw * 0.5, uw * 0.5 - 265});

    place(lblToDo, L(lvUserDef) + W(lvUserDef) + 150, T(lvRelCon) + H(lvRelCon) + 150, W(lvUserDef) - 150);
    place(lblToDoHdr, L(lblToDo), T(lblToDo) + 240, W(lblToDo) - 1425);
    if (place(lvToDo, L(lblToDo), T(lblToDoHdr) + 240, W(lblToDo), H(lvUserDef))) frame(shpToDo, lvToDo);
    const auto [subject, due, time] = modRecordParts::toDoColumns(lvToDo, 0.15, 0.15);
    columns(lvToDo, {subject, due, time});
    // The " Due:" caption over the due column.
    const double dueLeft = qMin(L(lblToDo) + W(lblToDo) * 0.6, L(lvToDo) + 15.0 * lvToDo->columnWidth(0));
    place(lblToDoHdrDue, dueLeft, T(lblToDo) + 240, R(lblToDo) - dueLeft);
    place(cmdToDo, L(lblToDo) + W(lblToDo) - qMax(1200.0, W(cmdToDo) + 75), T(lblToDo));

    place(lstJobTitle, L(Text1[4]), T(Text1[4]) + H(Text1[4]) + 15, W(Text1[4]));
    place(Image4, keep, keep, Wd);
    for (QWidget* w : {static_cast<QWidget*>(cmdHist), static_cast<QWidget*>(optNType[0]),
                       static_cast<QWidget*>(optNType[1]), static_cast<QWidget*>(cmdAppts),
                       static_cast<QWidget*>(cmdRelCon), static_cast<QWidget*>(cmdUserFld),
                       static_cast<QWidget*>(cmdToDo)})
        w->raise();
    setUpdatesEnabled(true);
}
