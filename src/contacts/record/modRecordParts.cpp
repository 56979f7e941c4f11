/*
 * Builds the profile panel of a contact record and supplies the widgets and layout helpers used
 * around it. buildPersonProfile walks kPersonRows and makes a caption, a box and, where the row
 * has one, a button, storing boxes by row index and buttons by button number. Edits return through
 * the changed callback and clicks through clicked, whose button number is the one PersonRowButton
 * turns into a dialog or a deletion. SwitcherBox stands apart: it reports a choice only when the
 * user picks a row in its open list. Positions are mostly in twips, 15 to a pixel, while font
 * measurements are in pixels.
 */
#include "contacts/record/modRecordParts.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QEvent>
#include <QFontMetrics>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPlainTextEdit>
#include <cmath>
#include <QTextCursor>
#include <QPushButton>
#include <QScrollArea>

#include "contacts/lists/modChildRows.h"
#include "foundation/characters.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "widgets/columnfit.h"
#include "widgets/reportlist.h"
#include "widgets/twips.h"

namespace modRecordParts {

// Sets both the Window and the Button role so that one helper serves panels, labels and push
// buttons. Without autoFillBackground a plain child widget would go on showing its parent's
// background.
void setBack(QWidget* w, const QColor& c) {
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    p.setColor(QPalette::Button, c);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

QLabel* label(QWidget* parent, const QString& text, double l, double t, double w, double h, const QColor& back,
              bool bold) {
    auto* lb = new QLabel(parent);
    // Plain text keeps a caption or a stored value containing angle brackets from being read as
    // markup.
    lb->setTextFormat(Qt::PlainText);
    lb->setText(text);
    twips::place(lb, l, t, w, h);
    // An invalid colour means that the parent's background shows through.
    if (back.isValid()) setBack(lb, back);
    if (bold) {
        QFont f = lb->font();
        f.setBold(true);
        lb->setFont(f);
    }
    return lb;
}

QPushButton* button(QWidget* parent, const QString& text, double l, double t, double w, double h) {
    auto* b = new QPushButton(text, parent);
    twips::place(b, l, t, w, h);
    return b;
}

QFrame* shape(QWidget* parent) {
    auto* f = new QFrame(parent);
    f->setFrameShape(QFrame::Box);
    f->setStyleSheet("QFrame { border: 1px solid rgb(180,204,204); background: transparent; }");
    // Goes beneath its siblings, so a frame made after the controls it surrounds does not cover
    // them or take their clicks.
    f->lower();
    return f;
}

// Moves the record's existing child widgets onto a page inside a scroll area. Call it once they
// have been created: a later call finds the area by name and returns it at once, so widgets added
// to the record since then are not moved.
QScrollArea* recordScrollArea(QWidget* record) {
    static const QString kName = QStringLiteral("recordScroll");
    if (auto* s = record->findChild<QScrollArea*>(kName, Qt::FindDirectChildrenOnly)) return s;
    auto* scroll = new QScrollArea(record);
    scroll->setObjectName(kName);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->viewport()->setAutoFillBackground(false);  // the window's own background shows
    auto* page = new QWidget(scroll->viewport());
    page->setObjectName("recordPage");
    // Remembered because changing a widget's parent takes the focus from it; it is given back once
    // the page is in place.
    QWidget* focus = QApplication::focusWidget();
    const QObjectList children = record->children();  // a copy: each move changes the list
    for (QObject* o : children) {
        auto* w = qobject_cast<QWidget*>(o);
        // The new area must not be moved into itself, and child windows such as dialogs stay with
        // the record.
        if (!w || w == scroll || w->isWindow()) continue;
        // setParent hides a widget, so those not hidden before are shown again. isHidden is asked
        // and not isVisible, which would be false for every child while the record itself is not
        // yet on screen.
        const bool shown = !w->isHidden();
        w->setParent(page);
        if (shown) w->show();
    }
    scroll->setWidget(page);
    scroll->setGeometry(record->rect());
    scroll->show();
    if (focus && page->isAncestorOf(focus)) focus->setFocus();
    // Whole, not only its current line or row.
    QObject* area = scroll;
    QObject::connect(qApp, &QApplication::focusChanged, scroll, [area](QWidget*, QWidget* now) {
        // The focus also moves while the area is being destroyed: it is no scroll area then.
        auto* scroll = qobject_cast<QScrollArea*>(area);
        if (!scroll) return;
        QWidget* page = scroll->widget();
        if (!now || !page || !page->isAncestorOf(now)) return;
        const QRect r(now->mapTo(page, QPoint(0, 0)), now->size());
        // ensureVisible takes a point and margins, so the centre with half the size covers the
        // whole widget. One of 200 by 40 pixels gives margins of 105 and 25, which leaves 5 pixels
        // around it where the area is large enough.
        scroll->ensureVisible(r.center().x(), r.center().y(), r.width() / 2 + 5, r.height() / 2 + 5);
    });
    return scroll;
}

// Returns the widths in column order, the first taking what the due and time columns leave, less
// 285. With a list of 6000 and columns of 1500 and 900 it gets 3315; with a list of 2500 the rest
// would be -185, so the floor of 600 applies and the three together are wider than the list.
std::array<double, 3> toDoColumns(const ReportList* lv, double dueShare, double timeShare) {
    const double lw = twips::W(lv);
    const double due = lv->formatColumnTwips("ddd dd mmm yyyy", lw * dueShare);
    const double time = lv->formatColumnTwips("hh:nn AMPM", lw * timeShare);
    return {qMax(600.0, lw - due - time - 285), due, time};
}

QIcon popMark(bool deletes) {
    const qreal dpr = qApp->devicePixelRatio();
    // The bitmap is made in device pixels but drawn in a 12 by 12 space: at a ratio of 2 it holds
    // 24 by 24 pixels and the mark stays sharp.
    QPixmap pm(QSize(12, 12) * dpr);
    pm.setDevicePixelRatio(dpr);
    // A new pixmap has undefined contents, and the rounded corners leave some of it unpainted.
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 160, 0));
    p.drawRoundedRect(QRectF(0, 0, 12, 12), 2, 2);
    p.setPen(QPen(Qt::white, 1.8, Qt::SolidLine, Qt::RoundCap));
    if (deletes) {
        p.drawLine(QPointF(3.5, 3.5), QPointF(8.5, 8.5));
        p.drawLine(QPointF(8.5, 3.5), QPointF(3.5, 8.5));
    } else {
        p.drawLine(QPointF(3, 9), QPointF(8.5, 3.5));  // the pen's shaft
        p.setPen(QPen(Qt::white, 1.2));
        p.drawLine(QPointF(2.5, 9.5), QPointF(4.5, 9.5));  // and the line it draws
    }
    p.end();
    QIcon icon;
    icon.addPixmap(pm, QIcon::Normal);
    // Giving the same picture for the disabled state keeps Qt from deriving a greyed one.
    icon.addPixmap(pm, QIcon::Disabled);
    return icon;
}

// Buttons only grow, and to the right, as the position is kept. With a caption of 70 pixels and a
// margin of 16, a button 80 wide becomes 86 and one 100 wide stays. The ampersand is taken out
// before measuring because it marks the shortcut letter and is not drawn.
void widenButtonsToCaptions(QWidget* window, int margin) {
    for (QPushButton* b : window->findChildren<QPushButton*>()) {
        const int need = b->fontMetrics().horizontalAdvance(QString(b->text()).remove('&')) + margin;
        if (!b->text().isEmpty() && b->width() < need) b->resize(need, b->height());
    }
}

QFont bannerFont() {
    QFont f("Tahoma");
    f.setPointSizeF(9);
    f.setBold(true);
    return f;
}

// Fits the caption to its text and moves the switcher right only if the text reaches past
// designLeft. A 100 pixel text at 75 ends at 75 + 15 * 106 = 1665; with designLeft 1500 the
// switcher starts at 1665, and with width 3000 and rightLimit 4000 it is cut to 2335.
void placeAfterCaption(QLabel* caption, QWidget* switcher, double designLeft, double top, double width,
                       double height, double rightLimit) {
    const double left = twips::L(caption);
    const double end = left + 15.0 * (caption->fontMetrics().horizontalAdvance(caption->text()) + 6);
    twips::place(caption, left, twips::T(caption), end - left, twips::H(caption));
    const double switcherLeft = qMax(designLeft, end);
    twips::place(switcher, switcherLeft, top, qMin(width, rightLimit - switcherLeft), height);
}

// ---- SwitcherBox ----

SwitcherBox::SwitcherBox(QWidget* parent) : QComboBox(parent) {
    // Qt also emits activated when a key or the wheel changes the row of a closed box. Only a
    // signal that follows armPick counts, and the flag is lowered before the callback so that
    // another signal raised while it runs is no second pick.
    connect(this, &QComboBox::activated, this, [this](int index) {
        if (!m_blnPicking) return;
        m_blnPicking = false;
        if (picked) picked(index);
    });
}

void SwitcherBox::showPopup() {
    use();
    // Watched ahead of the list's own handling, which reports the pick.
    view()->installEventFilter(this);
    // Mouse events arrive at the viewport and keys at the view, so both are watched. Installing
    // the same filter again on each opening moves it to the front and does not add a second one.
    view()->viewport()->installEventFilter(this);
    QComboBox::showPopup();
}

// The list reports the row in the same event; what it does not report is no pick later.
void SwitcherBox::armPick() {
    m_blnPicking = true;
    QTimer::singleShot(0, this, [this] { m_blnPicking = false; });
}

// Call it after the box has been made editable, because there is no line edit to watch before
// that.
void SwitcherBox::watchEditor() {
    if (lineEdit()) lineEdit()->installEventFilter(this);
}

// beforeUse runs ahead of the base class here and in wheelEvent, so it sees the box before the key
// or the wheel can change the row.
void SwitcherBox::keyPressEvent(QKeyEvent* e) {
    use();
    QComboBox::keyPressEvent(e);
}

void SwitcherBox::wheelEvent(QWheelEvent* e) {
    use();
    QComboBox::wheelEvent(e);
}

// Watches without consuming: every event goes on to the base class. Typing in the editor counts as
// use, whereas a mouse release or Enter arms a pick only while the list is open.
bool SwitcherBox::eventFilter(QObject* o, QEvent* e) {
    if (o == lineEdit() && (e->type() == QEvent::KeyPress || e->type() == QEvent::InputMethod)) use();
    if (view()->isVisible()) {
        if (o == view()->viewport() && e->type() == QEvent::MouseButtonRelease) {
            const auto* me = static_cast<QMouseEvent*>(e);
            // A release beside the rows or with another button chooses nothing and must not arm.
            if (me->button() == Qt::LeftButton && view()->indexAt(me->position().toPoint()).isValid()) armPick();
        } else if (o == view() && (e->type() == QEvent::KeyPress || e->type() == QEvent::ShortcutOverride)) {
            // The list takes Enter as early as its shortcut check.
            const int key = static_cast<QKeyEvent*>(e)->key();
            if ((key == Qt::Key_Return || key == Qt::Key_Enter) && view()->currentIndex().isValid()) armPick();
        }
    }
    return QComboBox::eventFilter(o, e);
}

void SwitcherBox::use() {
    if (beforeUse) beforeUse();
}

// ---- The person profile ----

const PersonRow kPersonRows[kPersonBoxes] = {
    {0, "Name", 255, 240, 0, 100},
    {1, "Shown As", 510, 240, -1, 100},
    {2, "Groups", 765, 240, 1, 150},
    {17, "Setting", 1020, 240, 7, 50},
    {3, "Company", 1275, 240, -1, 100},
    {4, "Job Title", 1530, 240, 2, 100},
    {5, "Address : Home", 1785, 440, 3, 170},
    {6, "Address : Work", 2235, 440, 4, 170},
    {7, "Address : Bill To", 2685, 440, 5, 170},
    {8, "Address : Ship To", 3135, 440, 6, 170},
    {9, "Phone : Home", 3585, 240, 8, 25},
    {10, "Phone : Work", 3840, 240, 9, 25},
    {11, "Phone : Mobile", 4095, 240, 10, 25},
    {12, "Skype: Mobile SMS", 4350, 240, 11, 25},
    {18, "Skype : Voice Call", 4600, 240, 16, 50},
    {13, "Phone : Fax", 4855, 240, 12, 25},
    {14, "E-Mail : Personal", 5110, 240, 13, 50},
    {15, "E-Mail : Work", 5365, 240, 14, 50},
    {16, "E-Mail : Other", 5620, 240, 15, 50},
};

// Indexed by button number, the fifth value in kPersonRows, and not by row order: Setting is the
// fourth row but owns entry 7. Entries from 8 on are deletions, the same boundary that popMark's
// argument and PersonRowButton use.
const char* const kPersonPopTips[kPersonRowButtons] = {
    "Modify this Name entry",
    "Add or remove Group settings for this Contact",
    "Add a Job Title to this record",
    "Modify this Address Record",
    "Modify this Address Record",
    "Modify this Address Record",
    "Modify this Address Record",
    "Modify the setting attribute of this record",
    "Delete this Phone Number Record",
    "Delete this Phone Number Record",
    "Delete this Phone Number Record",
    "Delete this SMS Mobile Number Record",
    "Delete this Phone Number Record",
    "Delete this E-Mail Record",
    "Delete this E-Mail Record",
    "Delete this E-Mail Record",
    "Delete this Skype voice Sall number?",
};

// Steps the size down by a quarter point until each caption fits or 6.5 is reached, so a very long
// caption may still be cut off. A font sized in pixels reports -1 points and comes back unchanged.
QFont fitCaptionFont(QFont font, const QStringList& captions, int widthPx) {
    auto fits = [&]() {
        const QFontMetrics fm(font);
        for (const QString& c : captions)
            if (fm.horizontalAdvance(c) > widthPx) return false;
        return true;
    };
    while (font.pointSizeF() > 6.5 && !fits()) font.setPointSizeF(font.pointSizeF() - 0.25);
    return font;
}

double addressRowHeight(const QFont& boxFont, int documentMargin) {
    // The box lays its lines out a whole pixel apart at least as high as the face's
    // fractional height: with some faces one more pixel than the line spacing says.
    // Three of them must fit, or the box scrolls the street out of view.
    const int line = qMax(QFontMetrics(boxFont).lineSpacing(), int(std::ceil(QFontMetricsF(boxFont).height())));
    // With a line of 13 pixels and a margin of 1 this is 15 * (39 + 2 + 1) = 630 twips; a line of
    // 8 would give 405, so the designed 440 is kept.
    return qMax(440.0, 15.0 * (3 * line + 2 * documentMargin + 1));
}

// Address text is returned with the two-character line breaks that the length check in
// newAddressBox also counts. Null or another kind of widget gives an empty string.
QString boxText(const QWidget* box) {
    if (auto* le = qobject_cast<const QLineEdit*>(box)) return le->text();
    if (auto* te = qobject_cast<const QPlainTextEdit*>(box)) return te->toPlainText().replace("\n", "\r\n");
    return QString();
}

// The box keeps the filling pointer and reads it at each change, so the flag must live as long as
// the box.
QPlainTextEdit* newAddressBox(QWidget* parent, QObject* filter, int margin, bool* filling,
                              std::function<void()> changed, const QString& addressTable) {
    auto* te = new QPlainTextEdit(parent);
    te->setTabChangesFocus(true);
    te->setFrameShape(QFrame::NoFrame);
    te->setLineWrapMode(QPlainTextEdit::NoWrap);
    te->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    te->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    te->document()->setDocumentMargin(margin);
    // The viewport is what receives the mouse events of a text edit, so the filter and the
    // tracking go there and not on the box.
    te->viewport()->installEventFilter(filter);
    te->viewport()->setMouseTracking(true);
    // What is typed keeps to 170 stored characters (a line break two) and its street,
    // city and country lines to their columns.
    columnfit::limit(te, [addressTable](const QString& shown) {
        // Three lines of one letter each count as 7 here: three letters and two breaks of two
        // characters.
        const QString t = QString(shown).replace("\n", "\r\n");
        if (dao::characterCount(t) > 170) return false;
        if (addressTable.isEmpty()) return true;
        try {
            // The text is accepted only if fitting it to the columns changes nothing.
            return modChildRows::FitAddressText(t, addressTable) == t;
        } catch (const std::exception& e) {
            // The sizes unknown for now: the save that follows says what it meets.
            modGeneral::LogErrors("modRecordParts.newAddressBox", modGeneral::ErrNumber(e),
                                  modGeneral::ErrDescription(e));
            return true;
        }
    });
    // textChanged also fires when the program loads a record, and the flag keeps that from being
    // reported as an edit.
    QObject::connect(te, &QPlainTextEdit::textChanged, te, [filling, changed = std::move(changed)]() {
        if (!*filling) changed();
    });
    return te;
}

namespace {
// The column a profile box is saved to; none for a locked box.
std::pair<QString, QString> boxColumn(const PersonProfileStyle& style, int box) {
    // The address boxes get no column here either, as newAddressBox checks their text as a whole.
    // An empty table name tells the caller to leave the column limit out.
    if (box == 3) return {style.table, "CompName"};
    if (box == 4) return {style.table, "JobTitle"};
    if ((box >= 9 && box <= 13) || box == 18) return {style.phoneTable, "PhoneNum"};
    if (box >= 14 && box <= 16) return {style.emailTable, "Email"};
    return {};
}
}  // namespace

// The two callbacks count differently: changed receives a box index, 0 to 18, and clicked a button
// number, 0 to 16. Most connections use window as their context, so they end with it.
void buildPersonProfile(QWidget* window, const PersonProfileParts& parts, bool* filling,
                        const PersonProfileStyle& style, std::function<void(int)> changed,
                        std::function<void(int)> clicked, std::function<void(QListWidgetItem*)> jobPicked) {
    const QColor captionText(105, 105, 105);
    const QColor popWhite(255, 255, 255), popPressed(128, 128, 128);
    // An optional override from the style. It is asked with the box index, even for the left edge
    // of a button.
    auto or_ = [](const std::function<double(int)>& f, int i, double d) { return f ? f(i) : d; };
    QWidget* panel = parts.panel = new QWidget(window);
    panel->setObjectName("picProfile");
    setBack(panel, kPersonTitleBack);
    parts.header = label(panel, style.header, 0, 0, 3605, 240, QColor(), true);
    // The rows were drawn for a smaller face than this platform has: the captions take the
    // largest size at which each one is whole, and an address row is as high as three
    // lines of its box need, the rows below it moving down by as much.
    auto caption = [&style](const PersonRow& r) {
        return style.caption ? style.caption(r) : QString::fromLatin1(r.caption);
    };
    QStringList captions;
    for (const PersonRow& r : kPersonRows) captions << caption(r);
    const QFont captionFont = fitCaptionFont(panel->font(), captions, twips::px(1365) - 2);
    const int addressMargin = 1;
    const double addressHeight = addressRowHeight(panel->font(), addressMargin);
    double shift = 0;  // how far the rows below the addresses moved down
    for (const PersonRow& r : kPersonRows) {
        const int i = r.index;
        // Each address row pushes down the rows after it. At a height of 630 each adds 190, so
        // Address : Work moves from 2235 to 2425 and Phone : Home, below all four, from 3585 to
        // 4345.
        const double top = r.top + shift;
        const double height = isAddressBox(i) ? addressHeight : r.height;
        QLabel* cap = parts.captions[i] = label(panel, caption(r), or_(style.captionLeft, i, 15), top, 1365,
                                                 isAddressBox(i) ? height - 5 : r.height, kPersonHeaderBack);
        cap->setFont(captionFont);
        cap->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        QPalette lp = cap->palette();
        lp.setColor(QPalette::WindowText, captionText);
        cap->setPalette(lp);
        QWidget* box = nullptr;
        if (isAddressBox(i)) {
            box = newAddressBox(panel, window, addressMargin, filling, [changed, i]() { changed(i); },
                                style.addressTable);
        } else {
            auto* le = new QLineEdit(panel);
            le->setFrame(false);
            columnfit::limit(le, r.maxLen);
            const auto [table, column] = boxColumn(style, i);
            if (!table.isEmpty()) columnfit::limitTo(le, table, column);
            le->setMouseTracking(true);
            // textEdited fires for the user's typing only, textChanged also for setText. Line
            // boxes do not look at the filling flag, so without typedOnly the callback is called
            // while a record is being loaded too.
            if (style.typedOnly) QObject::connect(le, &QLineEdit::textEdited, window, [changed, i]() { changed(i); });
            else QObject::connect(le, &QLineEdit::textChanged, window, [changed, i]() { changed(i); });
            box = le;
        }
        parts.boxes[i] = box;
        box->setObjectName(QString("Text1_%1").arg(i));
        const double boxLeft = or_(style.boxLeft, i, 1390);
        // A box with a row button ends where the button begins, so its text is never under it.
        double boxWidth = 2190;
        if (r.button >= 0) {
            const int b = r.button;
            const double popLeft = or_(style.buttonLeft, i, 3345);
            QPushButton* pop = parts.buttons[b] = button(panel, QString(), popLeft, top, b == 2 ? 240 : 220, 220);
            pop->setObjectName(QString("picPop_%1").arg(b));
            pop->setToolTip(kPersonPopTips[b]);
            setBack(pop, popWhite);
            pop->setIcon(popMark(b >= 8));
            pop->setIconSize(QSize(12, 12));
            // Borderless, the platform's focus mark is all but gone: one that takes the focus
            // is framed in the highlight colour while it has it.
            QString sheet = "QPushButton { border: none; padding: 0px; }";
            // Without focus of its own a clicked button leaves it where it was, and
            // PersonRowButton then moves it to the row's box.
            if (style.buttonsTakeFocus) sheet += "QPushButton:focus { border: 2px solid palette(highlight); }";
            else pop->setFocusPolicy(Qt::NoFocus);
            pop->setStyleSheet(sheet);
            QObject::connect(pop, &QPushButton::pressed, window, [pop, popPressed]() { setBack(pop, popPressed); });
            QObject::connect(pop, &QPushButton::released, window, [pop, popWhite]() { setBack(pop, popWhite); });
            QObject::connect(pop, &QPushButton::clicked, window, [clicked, b]() { clicked(b); });
            // With the default positions this is 3345 - 1390 - 15 = 1940, against 2190 for a row
            // without a button.
            boxWidth = popLeft - boxLeft - 15;
        }
        twips::place(box, boxLeft, top, boxWidth, height);
        // Added after the row has been placed, so an address row is not moved by its own growth.
        if (isAddressBox(i)) shift += height - r.height;
    }
    // Waits for the loop, as the panel's height includes the final shift: 5885 + 760 at an address
    // height of 630.
    twips::place(panel, style.panelLeft, 600, 3605, 5885 + shift);

    // These show values that are not typed here; names, groups and the setting have dialogs behind
    // their buttons. The cast holds because none of the four is an address box.
    for (int i : {0, 1, 2, 17}) static_cast<QLineEdit*>(parts.boxes[i])->setReadOnly(true);
    parts.captions[12]->setToolTip(style.smsTip);
    parts.boxes[12]->setToolTip(style.smsTip);
    parts.captions[18]->setToolTip(style.callTip);

    QListWidget* jobs = parts.jobList = new QListWidget(panel);
    jobs->setObjectName("lstJobTitle");
    QPalette jp = jobs->palette();
    jp.setColor(QPalette::Text, captionText);
    jobs->setPalette(jp);
    // A negative jobListTop means 15 twips under the Job Title box, which must therefore have been
    // placed already.
    twips::place(jobs, 1390, style.jobListTop >= 0 ? style.jobListTop : twips::B(parts.boxes[4]) + 15, 2115, 2175);
    jobs->hide();
    QObject::connect(jobs, &QListWidget::itemClicked, window, std::move(jobPicked));
}

// Takes boxes by row index, as buildPersonProfile stores them. The result says whether the number
// is known, not whether anything was done: an empty box or a declined deletion still returns true.
bool PersonRowButton(int index, QWidget* const* boxes, QListWidget* jobList, const PersonButtonActions& act) {
    auto focusBox = [boxes](int i) { boxes[i]->setFocus(Qt::OtherFocusReason); };
    if (index == 0) {
        focusBox(0);
        act.nameDialog();
    } else if (index == 1) {
        focusBox(2);
        act.groupDialog();
    } else if (index == 2) {
        focusBox(4);
        // The button toggles the list, which is raised on opening because it overlaps the rows
        // below.
        jobList->setVisible(!jobList->isVisible());
        if (jobList->isVisible()) jobList->raise();
    } else if (index >= 3 && index <= 7) {
        // Buttons 3 to 6 belong to boxes 5 to 8 and button 7 to box 17. An empty box opens no
        // dialog: the user gets a message and the focus goes to the box.
        const int box = index == 7 ? 17 : index + 2;
        if (boxText(boxes[box]).isEmpty()) {
            MsgBox(index == 7 ? "Nothing to edit. Please enter the setting into the box."
                              : "Nothing to edit. Please enter the address into the box.",
                   vbOKOnly, kAppTitle);
            focusBox(box);
        } else if (index == 7) {
            act.settingDialog();
        } else {
            static const char* kinds[] = {"Home", "Work", "Bill To", "Ship To"};
            act.addressDialog(kinds[index - 3]);
        }
    } else if (index >= 8 && index <= 16) {
        // Looked up by index - 8. Work and Other occur twice, first as phones and then as e-mails,
        // so the name alone is not enough: 9 deletes the Work phone and 14 the Work e-mail. Skype,
        // 16, comes after the e-mails but is deleted as a phone.
        static const char* kinds[] = {"Home", "Work", "Mobile", "Other", "Fax", "Personal", "Work", "Other", "Skype"};
        if (MsgBox("Are you sure?", vbYesNo | vbQuestion, "Confirm Delete") != vbYes) return true;
        if (index >= 13 && index <= 15) act.deleteEMails(kinds[index - 8]);
        else act.deletePhones(kinds[index - 8]);
    } else {
        return false;
    }
    return true;
}

}  // namespace modRecordParts
