/*
 * Builds the Quick Add panel and turns what is entered there into one appointment row. The host
 * runs prepare before fillNames and fillTimes, so that the blank items come first in the name and
 * project lists. Changes in the combos arrive in Combo1_Click, which keeps the contact and project
 * keys and moves the end time behind the start. The button runs add, that is ValidateQuickAdd and
 * then PostEntry, which writes through the host's record set, clears the panel and calls the
 * host's redraw. A failed post leaves the entry as typed.
 */
#include "calendar/quickadd.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QResizeEvent>
#include <QSignalBlocker>

#include "calendar/calappts.h"
#include "calendar/calgeometry.h"
#include "widgets/focusframe.h"
#include "widgets/twips.h"
#include "widgets/lookups.h"
#include "foundation/linkedrows.h"
#include "widgets/columnfit.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "widgets/pickers.h"
#include "widgets/winutil.h"

using namespace modGeneral;

namespace {
constexpr int kRows[6] = {300, 675, 1050, 1425, 1800, 2250};
constexpr int kFieldHeight = 315;

// Gives an invalid QTime when nothing is selected or the text does not parse.
QTime itemTime(const QComboBox* c) {
    if (c->currentIndex() < 0) return QTime();
    bool ok = false;
    const QDateTime t = dao::parseDateText(c->currentText(), &ok);
    return ok ? t.time() : QTime();
}
}  // namespace

QuickAddPanel::QuickAddPanel(Host host, QWidget* parent) : QWidget(parent), m_host(std::move(host)) {
    setObjectName("picQckAdd");
    focusframe::follow(this);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(VbColor(0xCAD9DB)));
    setPalette(pal);
    setAutoFillBackground(true);

    lblQckAdd = new QLabel("Quick Add - New Appointment", this);
    lblQckAdd->setObjectName("lblQckAdd");
    lblQckAdd->setAlignment(Qt::AlignCenter);
    QFont bold = font();
    bold.setBold(true);
    lblQckAdd->setFont(bold);
    QPalette tp = lblQckAdd->palette();
    tp.setColor(QPalette::Window, QColor(VbColor(0x4A4A4A)));
    tp.setColor(QPalette::WindowText, Qt::white);
    lblQckAdd->setPalette(tp);
    lblQckAdd->setAutoFillBackground(true);
    twips::place(lblQckAdd, 0, 0, 11330, 240);

    const char* captions[7] = {"Appt:", "Date:", "To:", "Time:", "To:", "Name:", "Project:"};
    const int labelRows[7] = {0, 1, 1, 2, 2, 3, 4};
    for (int i = 0; i < 7; ++i) {
        Label1[i] = new QLabel(captions[i], this);
        Label1[i]->setObjectName(QString("Label1(%1)").arg(i));
        const bool to = i == 2 || i == 4;
        twips::place(Label1[i], to ? 0 : 75, kRows[labelRows[i]] + 30, to ? calgeom::kQckToLabelWidth : 660, 255);
    }
    Text1 = new QLineEdit(this);
    Text1->setObjectName("Text1");
    columnfit::limit(Text1, 255);
    twips::place(Text1, calgeom::kQckFieldLeft, kRows[0], 10490, kFieldHeight);
    // Both date pickers get the same place here, as do the two time combos below; resizeEvent
    // moves the second of each pair to the right.
    for (int i = 0; i < 2; ++i) {
        dtpDate[i] = new DatePicker(this);
        dtpDate[i]->setObjectName(QString("dtpDate(%1)").arg(i));
        dtpDate[i]->setCalendarPopup(true);
        dtpDate[i]->setDisplayFormat("ddd dd MMM yyyy");
        twips::place(dtpDate[i], calgeom::kQckFieldLeft, kRows[1], 2500, kFieldHeight);
    }
    const int comboRows[4] = {2, 2, 3, 4};
    for (int i = 0; i < 4; ++i) {
        Combo1[i] = new QComboBox(this);
        Combo1[i]->setObjectName(QString("Combo1(%1)").arg(i));
        twips::place(Combo1[i], calgeom::kQckFieldLeft, kRows[comboRows[i]], 2500, kFieldHeight);
    }
    // The time lists as designed: every half hour of the day.
    for (int i = 0; i < 2; ++i) {
        const QSignalBlocker b(Combo1[i]);
        // Gives 48 items, so an item's index is twice the hour, plus one for the half hour. Hour 0
        // reads "12:00 AM" (index 0), hour 8 "8:00 AM" (index 16), and 13 with 30 minutes "1:30
        // PM" (index 27).
        for (int h = 0; h < 24; ++h)
            for (int m : {0, 30})
                Combo1[i]->addItem(QString("%1:%2 %3")
                                       .arg(h % 12 == 0 ? 12 : h % 12)
                                       .arg(m, 2, 10, QChar('0'))
                                       .arg(h < 12 ? "AM" : "PM"));
        // A combo selects its first item as soon as one is added, so the selection is taken away
        // again.
        Combo1[i]->setCurrentIndex(-1);
    }
    cmdAdd = new QPushButton("&Add It", this);
    cmdAdd->setObjectName("cmdAdd");
    twips::place(cmdAdd, 5057, kRows[5], 1215, 375);

    for (int i = 0; i < 4; ++i)
        connect(Combo1[i], &QComboBox::currentIndexChanged, this, [this, i] { Combo1_Click(i); });
    connect(Text1, &QLineEdit::textChanged, this, [this] { Text1_Change(); });
    connect(cmdAdd, &QPushButton::clicked, this, [this] { cmdAdd_Click(); });
}

void QuickAddPanel::prepare(const QDate& resetDate) {
    for (QDateEdit* d : dtpDate) d->setDate(resetDate);
    modAPI::FlatBorder(Text1);
    for (QDateEdit* d : dtpDate) modAPI::FlatBorder(d);
    for (QComboBox* c : Combo1) modAPI::FlatBorder(c);
    // The blank item carries key 0, the value Combo1_Click also keeps when nothing is selected. It
    // must be added before fillNames for ClearQuickAdd to find it at index 0, and only once, as
    // each call adds another.
    for (int i : {2, 3}) {
        const QSignalBlocker b(Combo1[i]);
        Combo1[i]->addItem(" ", 0);
        Combo1[i]->setCurrentIndex(-1);
    }
}

void QuickAddPanel::fillNames() {
    LoadAllNames(Combo1[2]);
    LoadAllProjects(Combo1[3]);
}

void QuickAddPanel::fillTimes() {
    LoadApptTimes(Combo1[0]);
    LoadApptTimes(Combo1[1]);
    // The start goes first: a changed start makes Combo1_Click move the end, and the next line
    // then settles the end at 9:00 AM.
    selectText(Combo1[0], "8:00 AM");
    selectText(Combo1[1], "9:00 AM");
}

// The match is exact and case-sensitive; a text that is not in the list leaves the selection as it
// was.
void QuickAddPanel::selectText(QComboBox* c, const QString& text) {
    const int i = c->findText(text);
    if (i >= 0) c->setCurrentIndex(i);
}

void QuickAddPanel::Combo1_Click(int index) {
    try {
        QComboBox* c = Combo1[index];
        switch (index) {
        case 0: {
            if (c->currentIndex() < 0) return;
            // Two places are one hour in a half-hour list: "8:00 AM" at 16 gives 18, "9:00 AM".
            // From "11:00 PM" at 46 the result is 48, equal to the count, and the error raised for
            // it ends in the log below.
            const int end = c->currentIndex() + 2;
            // The last two start times have no end two places further: the end stays.
            if (end >= Combo1[1]->count()) RaiseError(380, "Invalid property value");
            Combo1[1]->setCurrentIndex(end);
            break;
        }
        case 2: m_lngQckContID = c->currentIndex() < 0 ? 0 : long(c->currentData().toLongLong()); break;
        case 3: m_lngQckProjID = c->currentIndex() < 0 ? 0 : long(c->currentData().toLongLong()); break;
        default: break;
        }
    } catch (const std::exception& e) {
        ReportError(m_host.window + ".Combo1_Click", e, LogOnly());
    }
}

// Runs on each change of the subject, clear() included. The combo signals only when its index
// really changes, so the end time follows only if the start was not already 8:00 AM.
void QuickAddPanel::Text1_Change() { selectText(Combo1[0], "8:00 AM"); }

void QuickAddPanel::cmdAdd_Click() { (void)add(); }

bool QuickAddPanel::add() { return ValidateQuickAdd() && PostEntry(); }

// Only the user fills the subject (the program only empties it).
bool QuickAddPanel::holdsTyping() const { return !Text1->text().isEmpty(); }

bool QuickAddPanel::ValidateQuickAdd() {
    if (!Text1->text().isEmpty()) return true;
    MsgBox("You Must Enter An Appointment Subject", vbInformation, "Validate : Appointment Subject");
    Text1->setFocus();
    return false;
}

bool QuickAddPanel::PostEntry() {
    try {
        SetBusyCursor(true);
        ShowStatus("Posting Appointment Entry", true);
        // Raised inside the try, so a host without a record set gets the same cleanup and message
        // as a failed write.
        if (!m_host.rsAppts) RaiseError(vberr::ObjectNotSet, "Object variable or With block variable not set");
        calappts::QuickAddEntry e;
        e.subject = Text1->text();
        e.dateFrom = dtpDate[0]->date();
        e.dateTo = dtpDate[1]->date();
        e.contID = m_lngQckContID;
        e.projID = m_lngQckProjID;
        e.timeFrom = itemTime(Combo1[0]);
        e.timeTo = itemTime(Combo1[1]);
        calappts::PostQuickAdd(*m_host.rsAppts, e);
        SetBusyCursor(false);
        ShowStatus("", false);
    } catch (const std::exception& e) {
        // Restored before a message box opens, so that the box does not wait under a busy cursor.
        SetBusyCursor(false);
        ShowStatus("", false);
        // A picked contact or project deleted meanwhile: choose another; the entry stays.
        if (linkedrows::isGone(e)) {
            MsgBox(ErrDescription(e), vbExclamation | vbOKOnly, kAppTitle);
            return false;
        }
        LogCaught(m_host.window + ".PostEntry", e);
        MsgBox("An un-known error occurred while Posting this entry!\nSorry for the inconvenience", vbOKOnly, kAppTitle);
        return false;
    }
    // Outside the try: the row is already written, so trouble while clearing or redrawing is not
    // reported as a failed posting.
    ClearQuickAdd();
    if (m_host.redraw) m_host.redraw();
    return true;
}

void QuickAddPanel::ClearQuickAdd() {
    Text1->clear();
    const QDate reset = m_host.resetDate ? m_host.resetDate() : Date();
    for (QDateEdit* d : dtpDate) d->setDate(reset);
    // Comes after Text1->clear(), and the start before the end, since a changed subject and a
    // changed start both move the times.
    selectText(Combo1[0], "8:00 AM");
    selectText(Combo1[1], "9:00 AM");
    for (int i : {2, 3})
        if (Combo1[i]->count() > 0) Combo1[i]->setCurrentIndex(0);
    m_lngQckContID = 0;
    m_lngQckProjID = 0;
    Text1->setFocus();
}

void QuickAddPanel::resizeEvent(QResizeEvent* ev) {
    QWidget::resizeEvent(ev);
    // Pixels become twips at 15 each (1440 to the inch at 96 dpi): a panel 800 pixels wide counts
    // as 12000. Only widths and left edges follow from it; the rows keep their tops.
    const calgeom::QuickAddLayout q = calgeom::quickAddLayout(width() * 15, int(twips::W(cmdAdd)));
    twips::place(lblQckAdd, twips::keep, twips::keep, q.titleWidth);
    twips::place(Text1, twips::keep, twips::keep, q.textWidth);
    for (QDateEdit* d : dtpDate) twips::place(d, twips::keep, twips::keep, q.dateWidth);
    twips::place(Label1[2], q.toLabelLeft, twips::keep);
    twips::place(dtpDate[1], q.date2Left, twips::keep);
    twips::place(Combo1[0], twips::keep, twips::keep, q.dateWidth);
    twips::place(Label1[4], q.toLabelLeft, twips::keep);
    twips::place(Combo1[1], q.date2Left, twips::keep, q.dateWidth);
    twips::place(Combo1[2], twips::keep, twips::keep, q.textWidth);
    twips::place(Combo1[3], twips::keep, twips::keep, q.textWidth);
    twips::place(cmdAdd, q.buttonLeft, twips::keep);
}
