/*
 * Builds the common parts of the list windows and small dialogs, and passes status texts and
 * colours to the main window. A list window's band is put together in a fixed order:
 * NewListBanner, NewBannerRow, one AddBannerPicker for each choice, EndBannerRow, then
 * StackBannerAndList. The widgets made here are children of the band or window handed in, so Qt
 * deletes them with it. Sizes given in twips become pixels at 15 to one. Without a main window the
 * status setters do nothing.
 */
#include "widgets/modListLayout.h"
#include "widgets/focusframe.h"
#include "widgets/gridlines.h"

#include <QComboBox>
#include <QDialog>
#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMetaObject>
#include <QPushButton>
#include <QAbstractItemView>
#include <QHeaderView>
#include <QVBoxLayout>
#include <QWidget>

#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "widgets/twips.h"
#include "widgets/winutil.h"

namespace modListLayout {

namespace {
// Sizes a list's columns whenever the list changes size or shows. The window's own
// resize comes before its layout has given the list its new width, so the sizing
// waits until the pending events are done.
class ColumnSizer : public QObject {
public:
    ColumnSizer(QAbstractItemView* list, const double* shares, int count)
        : QObject(list), m_list(list), m_shares(shares), m_count(count) {
        list->installEventFilter(this);
    }
    bool eventFilter(QObject*, QEvent* e) override {
        // The sizer is the context of the queued call, so a list destroyed before the call runs
        // takes it along.
        if (e->type() == QEvent::Resize || e->type() == QEvent::Show)
            QMetaObject::invokeMethod(this, [this] { size(m_list, m_shares, m_count); }, Qt::QueuedConnection);
        return false;
    }
    static void size(QAbstractItemView* list, const double* shares, int count) {
        const int w = list->viewport()->width() * 15;  // twips
        for (int i = 0; i < count; ++i) {
            int tw = int(w * shares[i]);
            // The last column gives up 265 twips of its share. In a viewport of 400 pixels (6000
            // twips) with two shares of 0.5, the first gets 3000 / 15 = 200 pixels and the last
            // 2735 / 15 = 182.
            if (i == count - 1) tw -= 265;
            // The floor of 150 twips keeps each section at 10 pixels or more, even where a narrow
            // list would make the last width negative.
            ColumnHeader(list)->resizeSection(i, qMax(tw, 150) / 15);
        }
    }
private:
    QAbstractItemView* m_list;
    // Not copied: the caller's array has to live as long as the list, since every later resize
    // reads it again.
    const double* m_shares;
    int m_count;
};
}  // namespace

void SizeColumns(QAbstractItemView* list, const double* shares, int count) {
    // The property marks a list that has its sizer, so repeated calls do not stack filters. The
    // sizer keeps the shares and count of the first call; a later call with others holds only
    // until the next resize or show.
    if (!list->property("vkColumnSizer").toBool()) {
        list->setProperty("vkColumnSizer", true);
        new ColumnSizer(list, shares, count);
    }
    ColumnSizer::size(list, shares, count);
}

QWidget* NewListBanner(QWidget* parent) {
    auto* banner = new QWidget(parent);
    banner->setObjectName("picBanner");
    banner->setFixedHeight(465 / 15);
    // A plain child widget does not paint its palette's Window colour unless this is set. The
    // labels on the band take their white text from the same palette.
    banner->setAutoFillBackground(true);
    QPalette bp = banner->palette();
    bp.setColor(QPalette::Window, QColor(modGeneral::VbColor(0x666633)));
    bp.setColor(QPalette::WindowText, Qt::white);
    banner->setPalette(bp);
    return banner;
}

QFont ListBannerFont() {
    QFont bold("Tahoma", 9);
    bold.setBold(true);
    return bold;
}

QLabel* NewSaveAsLink(QWidget* banner) {
    // The colour stands in the link itself because link text does not follow WindowText. "save" is
    // only the word linkActivated hands over; a QLabel opens no link by itself unless told to.
    auto* link = new QLabel("<a href=\"save\" style=\"color:white\">Save File As ...</a>", banner);
    link->setObjectName("lblSaveAs");
    link->setFont(QFont("Tahoma", 8));
    link->setCursor(Qt::PointingHandCursor);
    return link;
}

QHBoxLayout* NewBannerRow(QWidget* banner, const QString& title) {
    auto* label = new QLabel(title, banner);
    label->setFont(ListBannerFont());
    auto* row = new QHBoxLayout(banner);
    row->setContentsMargins(4, 2, 4, 2);
    row->addWidget(label);
    return row;
}

QComboBox* AddBannerPicker(QHBoxLayout* row, const QString& caption, const char* objectName, const QString& tip,
                           int minChars) {
    // NewBannerRow installed the row on the band, so the layout's parent widget is the band, and
    // the new controls become its children.
    QWidget* banner = row->parentWidget();
    const QFont bold = ListBannerFont();
    auto* label = new QLabel(caption, banner);
    label->setFont(bold);
    auto* combo = new QComboBox(banner);
    combo->setObjectName(objectName);
    combo->setToolTip(tip);
    combo->setFont(bold);
    if (minChars > 0) combo->setMinimumContentsLength(minChars);
    row->addSpacing(12);
    row->addWidget(label);
    row->addWidget(combo);
    return combo;
}

QLabel* EndBannerRow(QHBoxLayout* row) {
    QLabel* link = NewSaveAsLink(row->parentWidget());
    // The stretch takes all spare width and pushes the link to the right edge; a picker added
    // after this would land beyond the link.
    row->addStretch(1);
    row->addWidget(link);
    return link;
}

void StackBannerAndList(QWidget* form, QWidget* banner, QWidget* list) {
    // The band's lists show the focus plainly: their own mark is faint on its dark colour.
    focusframe::follow(banner);
    auto* vl = new QVBoxLayout(form);
    vl->setContentsMargins(1, 0, 1, 1);
    vl->setSpacing(1);
    vl->addWidget(banner);
    vl->addWidget(list, 1);
}

void ListTakesFocus(QWidget* list) { list->setFocus(Qt::OtherFocusReason); }

void ShowListScreen(QWidget* form) {
    modGeneral::ShowMainScreen(form);
}

namespace {
QWidget* mainW() {
    auto* link = modGeneral::MainWindow();
    return link ? link->mainWidget() : nullptr;
}
}  // namespace

QWidget* MainWidget() { return mainW(); }

void SetStatusStripColor(const QColor& color) {
    if (auto* m = modGeneral::MainWindow()) m->setStatusColor(color);
}

void SetStatusCounter(const QString& text) {
    if (auto* m = modGeneral::MainWindow()) m->setStatusCounter(text);
}

QString StatusCounter() {
    auto* m = modGeneral::MainWindow();
    return m ? m->statusCounter() : QString();
}

void CentreOnOwner(QWidget* dialog) {
    QWidget* owner = dialog->parentWidget();
    if (!owner) return;
    const QPoint c = owner->mapToGlobal(owner->rect().center());
    // The move is in screen coordinates, as the dialog is a window of its own. With the owner's
    // centre at (800, 450), a dialog of 300 by 200 goes to (650, 350).
    dialog->move(c - QPoint(dialog->width() / 2, dialog->height() / 2));
}

void ShowCentred(QWidget* dialog) {
    // Shown before it is centred: until then its layout may not have given it the final size that
    // the centring halves.
    dialog->show();
    CentreOnOwner(dialog);
    dialog->raise();
    dialog->activateWindow();
}

void SetupDialog(QWidget* dialog, const QString& caption) {
    dialog->setWindowTitle(caption);
    // CustomizeWindowHint turns off the default title bar buttons, leaving the title and the close
    // button named here. Setting window flags hides a visible widget, so this belongs before
    // show().
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    // Closing deletes the dialog, so it must be created with new, and a pointer kept to it should
    // be a QPointer.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    FitCaption(dialog);
    modGeneral::RegisterForm(dialog);
}

QHBoxLayout* NewOkCancelRow(QWidget* dialog, QPushButton* (&buttons)[2], const std::function<void(int)>& onClick) {
    // The row has no parent yet; the caller has to add it to the dialog's own layout.
    auto* hl = new QHBoxLayout;
    hl->addStretch(1);
    buttons[0] = new QPushButton("&OK", dialog);
    buttons[1] = new QPushButton("&Cancel", dialog);
    buttons[0]->setDefault(true);
    for (int i = 0; i < 2; ++i) {
        hl->addWidget(buttons[i]);
        // onClick is copied into the connection, because the reference passed in may be gone by
        // the time of a click.
        QObject::connect(buttons[i], &QPushButton::clicked, dialog, [onClick, i]() { onClick(i); });
    }
    return hl;
}

QFont UseDialogFont(QWidget* dialog) {
    QFont f("Tahoma");
    f.setPointSizeF(8.25);
    dialog->setFont(f);
    // Made bold only after setFont has taken its copy, so the dialog keeps the regular face and
    // the caller gets the bold one.
    f.setBold(true);
    return f;
}

QFont SetupFixedDialog(QDialog* dialog, const char* objectName, const QString& caption) {
    dialog->setObjectName(objectName);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(caption);
    return UseDialogFont(dialog);
}

void EtchedRule(QWidget* parent, double left, double top, double right) {
    auto* grey = new QFrame(parent);
    grey->setStyleSheet("background: #808080;");
    // 15 twips are one pixel. With top at 3000 the grey line covers 3000 to 3015 and the white one
    // 3015 to 3045.
    twips::place(grey, left, top, right - left, 15);
    auto* white = new QFrame(parent);
    white->setStyleSheet("background: white;");
    twips::place(white, left, top + 15, right - left, 30);
}

QWidget* NewEtchedLine(QWidget* parent) {
    auto* line = new QFrame(parent);
    // The style sheet below selects by this name, so the two must change together. The fixed
    // height of 3 is the sum of its borders, 1 grey and 2 white.
    line->setObjectName("Line1");
    line->setFixedHeight(3);
    line->setStyleSheet("QFrame#Line1 { border: none; border-top: 1px solid #808080; border-bottom: 2px solid white; }");
    return line;
}

QWidget* NewDialogBanner(QWidget* parent, const QString& text) {
    QLabel* l = modGeneral::ShadedBanner(parent, text, QColor(modGeneral::VbColor(0xE6E3DE)));
    l->setMinimumHeight(24);
    return l;
}

QWidget* NewExampleLabel(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    // Scaled from the font the label starts with, so 10 points become 8.5.
    f.setPointSizeF(f.pointSizeF() * 0.85);
    l->setFont(f);
    QPalette p = l->palette();
    p.setColor(QPalette::WindowText, QColor(0x80, 0, 0));
    l->setPalette(p);
    return l;
}

void LockBox(QWidget* box, bool locked) {
    box->setEnabled(!locked);
    QPalette p = box->palette();
    // Only Base is changed, so Button can still be read on the next call. Without a colour group
    // setColor covers the disabled state too, which a locked box is in. Unlocking sets white,
    // whatever Base was before.
    p.setColor(QPalette::Base, locked ? box->palette().color(QPalette::Button) : QColor(Qt::white));
    box->setPalette(p);
}

}  // namespace modListLayout
