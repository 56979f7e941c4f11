// The layout pass: every movable control placed by its rule from the window's
// inner size, in twips. A placement with a negative size is skipped. A window lower
// than the left column needs (the profile, some rows of the related projects and the
// whole picture) scrolls on the Info tab: its controls are then laid out for that height.
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QResizeEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTreeWidget>
#include <cfenv>
#include <cmath>
#include <functional>

#include "contacts/record/frmContEntry.h"
#include "contacts/record/modRecordParts.h"
#include "widgets/twips.h"

using namespace twips;
using modRecordParts::recordScrollArea;

namespace {
// Runs the record's layout pass when one of its tab panes is shown or hidden: the Info
// tab scrolls, a pane fills the window unscrolled.
class PaneWatch : public QObject {
public:
    static constexpr const char* kName = "vkPaneWatch";
    PaneWatch(QObject* parent, std::function<void()> relayOut) : QObject(parent), m_relayOut(std::move(relayOut)) {
        setObjectName(kName);
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        if ((e->type() == QEvent::ShowToParent || e->type() == QEvent::HideToParent) && m_relayOut) m_relayOut();
        return QObject::eventFilter(o, e);
    }

private:
    std::function<void()> m_relayOut;
};

}  // namespace

void frmContEntry::Form_Resize() {
    QScrollArea* scroll = recordScrollArea(this);
    if (!findChild<QObject*>(PaneWatch::kName, Qt::FindDirectChildrenOnly)) {
        auto* watch = new PaneWatch(this, [this] {
            if (isMinimized() || (parentWidget() && parentWidget()->isMinimized())) return;
            setUpdatesEnabled(false);
            Form_Resize();
            setUpdatesEnabled(true);
        });
        for (QWidget* pane : {picPane2, picPane3, PicPane4}) pane->installEventFilter(watch);
    }
    scroll->setGeometry(rect());
    // The left column's height with a few rows of related projects and the whole picture
    // (the rule of E below, solved for the window's height).
    const double fewRows = 15.0 * (4 * (lvRelPrj->fontMetrics().height() + 4) + 2 * lvRelPrj->frameWidth());
    const double need = H(picProfile) + 1470 + W(lblProfileImageHdr) + H(lblProfileImageHdr) + fewRows;
    const bool paneShown = !picPane2->isHidden() || !picPane3->isHidden() || !PicPane4->isHidden();
    const bool scrolls = !paneShown && need > H(this);
    const double Wd = W(this) - (scrolls ? 15.0 * scroll->verticalScrollBar()->sizeHint().width() : 0.0);
    const double Ht = scrolls ? need : H(this);
    scroll->widget()->resize(px(Wd), px(Ht));
    twips::place(picBanner, 0, 0, Wd, 470);
    const double S = (Ht - H(picProfile) - 1370) / 1.5;
    const double R = Ht - H(picProfile);

    // A. Related projects header
    place(lblRelPrj, L(picProfile), B(picProfile) + 75);
    place(cmdRelProj, twips::R(lblRelPrj) - 1740, T(lblRelPrj));
    place(lblRelPrjHdr, L(lblRelPrj), B(lblRelPrj), W(lblRelPrj));
    // B. Related projects list
    if (R - 1500 > 0) {
        lvRelPrj->setVisible(true);
        shpRelPrj->setVisible(true);
        if (place(lvRelPrj, L(lblRelPrj), T(lblRelPrjHdr) + 240, W(lblRelPrj), (R - 1270) - S)) frame(shpRelPrj, lvRelPrj);
    } else {
        lvRelPrj->setVisible(false);
        shpRelPrj->setVisible(false);
        place(lvRelPrj, keep, keep, keep, 5);
    }
    // C. Profile picture header
    auto pictureHeader = [this](double extra) {
        place(lblProfileImageHdr, L(picProfile),
              T(picProfile) + H(picProfile) + H(lblRelPrj) + H(lblRelPrjHdr) + H(lvRelPrj) + extra);
        place(picPop[18], twips::R(lblProfileImageHdr) - W(picPop[18]) - W(picPop[17]) - 25, T(lblProfileImageHdr));
        place(picPop[17], twips::R(lblProfileImageHdr) - W(picPop[17]), T(lblProfileImageHdr));
    };
    pictureHeader(125);
    // D. Picture box
    auto pictureBox = [this]() {
        return place(picScale, L(lblProfileImageHdr), B(lblProfileImageHdr), W(lblProfileImageHdr),
                     W(lblProfileImageHdr));
    };
    if (R - 1500 > 0) {
        pictureBox();
        picScale->setVisible(true);
    } else {
        picScale->setVisible(false);
    }
    // E. Picture to the bottom: the related projects list takes the room left. A picture
    // that would run past the bottom is brought up too, while the list keeps some room.
    // (Shown: also before the window is, as at its first pass.)
    if (B(picScale) < Ht || (!picScale->isHidden() && Ht - H(picProfile) - 1470 - H(picScale) - H(lblProfileImageHdr) > 240)) {
        if (place(lvRelPrj, L(lblRelPrj), T(lblRelPrjHdr) + 240, W(lblRelPrj),
                  Ht - H(picProfile) - 1470 - H(picScale) - H(lblProfileImageHdr)))
            frame(shpRelPrj, lvRelPrj);
        pictureHeader(175);
        pictureBox();
    }

    // F. History and new note
    const double half = (Wd - W(picProfile) - 450) * 0.5;
    place(lblHist, twips::R(picProfile) + 150, T(picProfile), half);
    if (place(lvHist, L(lblHist), T(lblHist) + 240, W(lblHist), Ht * 0.2)) {
        setColumnWidths(lvHist, {1000, W(lvHist) - 1285});
        frame(shpHist, lvHist);
    }
    place(lblNewHist, twips::R(lblHist) + 150, T(lblHist), half);
    place(cmdHist, twips::R(lblNewHist) - qMax(1215.0, W(cmdHist) + 75), T(lblNewHist));  // whole, when widened
    place(optNType[0], L(lblNewHist) + 525, T(lblNewHist));
    place(optNType[1], L(lblNewHist) + 1500, T(lblNewHist));
    if (place(txtNewNote, L(lblNewHist), T(lblNewHist) + 240, W(lblNewHist), H(lvHist))) frame(shpNewHist, txtNewNote);

    // G. Appointments
    const double wide = Wd - W(picProfile) - 300;
    place(lblAppts, L(lblHist), B(lvHist) + 150, wide);
    if (place(lvAppts, L(lblAppts), T(lblAppts) + 240, W(lblAppts), H(lvHist) + 240)) {
        // The dates and times whole (a start date of another year with its year).
        const double from = lvAppts->formatColumnTwips("ddd dd mmm yyyy", 1125);
        const double to = lvAppts->formatColumnTwips("ddd dd mmm", 1125);
        const double time = lvAppts->formatColumnTwips("hh:nn AMPM", 1125);
        setColumnWidths(lvAppts, {from, to, time, time, W(lvAppts) - from - to - 2 * time - 285});
        frame(shpAppts, lvAppts);
    }
    place(cmdAppts, twips::R(lblAppts) - 1140, T(lblAppts));

    // H. Related contacts
    place(lblRelCon, L(lvAppts), B(lvAppts) + 150, wide);
    place(cmdRelCon, twips::R(lblRelCon) - (W(cmdRelCon) + 100), T(lblRelCon));
    place(cmdRelConExisting, twips::R(lblRelCon) - (W(cmdRelConExisting) + W(cmdRelCon) + 200), T(lblRelCon));
    place(lblRelConHdr[0], L(lblRelCon), T(lblRelCon) + 240, W(lblRelCon) * 0.3);
    place(lblRelConHdr[1], twips::R(lblRelConHdr[0]), T(lblRelConHdr[0]), W(lblRelCon) * 0.3);
    place(lblRelConHdr[2], twips::R(lblRelConHdr[1]), T(lblRelConHdr[0]), W(lblRelCon) * 0.2);
    place(lblRelConHdr[3], twips::R(lblRelConHdr[2]), T(lblRelConHdr[2]), W(lblRelCon) * 0.2);
    if (place(lvRelCon, L(lblRelCon), T(lblRelConHdr[0]) + 240, W(lblRelCon), Ht * 0.15)) {
        const double lw = W(lvRelCon);
        setColumnWidths(lvRelCon, {lw * 0.3, lw * 0.3, lw * 0.2, lw * 0.2 - 265});
        frame(shpRelCon, lvRelCon);
    }

    // I. User defined fields
    place(lblUserDef, L(lblRelCon), B(lvRelCon) + 150, W(lblRelCon) / 2);
    place(cmdUserFld, twips::R(lblUserDef) - (W(cmdUserFld) + 100), T(lblUserDef));
    place(lblUserDefHdr1, L(lblUserDef), T(lblUserDef) + 240, W(lblUserDef) * 0.5);
    place(lblUserDefHdr2, L(lblUserDef) + W(lblUserDefHdr1), T(lblUserDefHdr1), W(lblUserDef) * 0.5);
    place(lvUserDef, L(lblUserDef), T(lblUserDefHdr1) + 240, W(lblUserDef), Ht * 0.23);
    if (B(lvUserDef) > Ht) {
        std::fesetround(FE_TONEAREST);
        const double delta = std::nearbyint(Ht - B(lvUserDef));  // halves to the even number
        place(lvUserDef, L(lvUserDef), T(lvUserDef), W(lvUserDef), Ht * 0.23 + delta - 25);
    }
    setColumnWidths(lvUserDef, {W(lvUserDef) * 0.5, W(lvUserDef) * 0.5 - 265});
    frame(shpUserDef, lvUserDef);

    // J. To do
    place(lblToDo, twips::R(lvUserDef) + 150, B(lvRelCon) + 150, W(lvUserDef) - 150);
    place(lblToDoHdr, L(lblToDo), T(lblToDo) + 240, W(lblToDo) - 1425);
    if (place(lvToDo, L(lblToDo), T(lblToDoHdr) + 240, W(lblToDo), H(lvUserDef))) {
        const auto [subject, due, time] = modRecordParts::toDoColumns(lvToDo, 0.2, 0.1);
        setColumnWidths(lvToDo, {subject, due, time});
        frame(shpToDo, lvToDo);
    }
    // The " Due:" caption over the due column.
    const double dueLeft = qMin(L(lblToDo) + W(lblToDo) * 0.6, L(lvToDo) + 15.0 * lvToDo->columnWidth(0));
    place(lblToDoHdrDue, dueLeft, T(lblToDo) + 240, twips::R(lblToDo) - dueLeft);
    place(cmdToDo, twips::R(lblToDo) - 1200, T(lblToDo));

    // K. Comments pane (the panes fill the window: shown, it does not scroll)
    place(picPane2, 0, 465, W(this), H(this) - 465);
    {
        const double PW = W(picPane2), PH = H(picPane2), PT = 0;
        place(lblCommentBanner, 225, PT + 225, PW - 450);
        place(txtComments, 225, B(lblCommentBanner) + 225, PW * 0.75, PH - 1350);
        place(lblMsg[0], twips::R(txtComments) + 225, T(txtComments));
        place(lblMsg[1], twips::R(lblMsg[0]), T(lblMsg[0]));
        place(lblMsg[2], L(lblMsg[0]), T(lblMsg[0]) + 240);
        place(lblMsg[3], L(lblMsg[0]), T(lblMsg[2]) + 240);
        place(picTimeSaver, L(lblMsg[0]), keep);
    }

    // L. History pane
    place(picPane3, 0, 465, W(this), H(this) - 465);
    {
        const double PH = H(picPane3), PT = 0;
        place(lblHistBanner, 225, PT + 225, W(picPane3) - 450);
        place(lblHistView, L(lblHistBanner) + 825, T(lblHistBanner));
        place(cboHistFilter, L(lblHistBanner) + 1350, T(lblHistBanner));
        place(cmdAddFile, twips::R(lblHistBanner) - 1140, T(lblHistBanner) + 37);
        place(lblHistHdr1, L(lblHistBanner), T(lblHistBanner) + 540, W(lblHistBanner) * 0.12);
        place(lblHistHdr2, twips::R(lblHistHdr1), T(lblHistHdr1), W(lblHistHdr1));
        place(lblHistHdr3, twips::R(lblHistHdr2), T(lblHistHdr2), W(lblHistBanner) * 0.76 + 15);
        if (place(lvHistPane, L(lblHistBanner), T(lblHistHdr1) + 240, W(lblHistBanner), PH - 1155)) {
            const double lw = W(lvHistPane);
            setColumnWidths(lvHistPane, {lw * 0.12, lw * 0.12, lw * 0.76 - 265});
            frame(shpHistPane, lvHistPane);
        }
    }

    // M. Job-title list
    place(lstJobTitle, L(Text1[4]), B(Text1[4]) + 15, W(Text1[4]));

    // N. SMS/Email pane: the hosted pane fills it and lays out its own controls.
    place(PicPane4, 0, 465, W(this), H(this) - 465);

    // The banner's background spans the window's outer width.
    const QWidget* outer = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
    place(Image4, keep, keep, W(outer), keep);
}
