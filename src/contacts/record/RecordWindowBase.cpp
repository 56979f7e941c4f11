#include "contacts/record/RecordWindowBase.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QTabBar>
#include <QTreeWidget>
#include <QHash>
#include <QPlainTextEdit>
#include <QPointer>

#include "contacts/lists/frmDelete.h"
#include "contacts/record/modRecordParts.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "screens/screens.h"
#include "widgets/reportlist.h"
#include "widgets/twips.h"

namespace {
int deletedType(linkedrows::Kind kind) {
    switch (kind) {
    case linkedrows::Kind::Project: return frmDelete::Project;
    case linkedrows::Kind::Consultant: return frmDelete::Consultant;
    case linkedrows::Kind::Contact: break;
    }
    return frmDelete::Contact;
}

// The window of each record type, by its class name (which is also its object name).
QHash<QString, QPointer<RecordWindowBase>>& windows() {
    static QHash<QString, QPointer<RecordWindowBase>> open;
    return open;
}
}  // namespace

RecordWindowBase::RecordWindowBase(const QString& name, const QString& title, long key, QWidget* parent)
    : QWidget(parent), m_lngShownID(key) {
    setObjectName(name);
    setWindowTitle(title);
    resize(twips::px(12000), twips::px(9000));
    windows()[name] = this;
}

RecordWindowBase::~RecordWindowBase() {
    auto it = windows().find(objectName());
    if (it != windows().end() && it.value() == this) windows().erase(it);
}

RecordWindowBase* RecordWindowBase::openWindow(const char* className) {
    RecordWindowBase* w = windows().value(QString::fromLatin1(className)).data();
    return w && !w->m_blnUnloaded ? w : nullptr;
}

void RecordWindowBase::buildBannerStrip(const BannerLook& look) {
    picBanner = new QWidget(this);
    picBanner->setObjectName("picBanner");
    modRecordParts::setBack(picBanner, look.back);
    twips::place(picBanner, 0, 0, 12000, look.height);
    picBanner->installEventFilter(this);
    Image4 = modRecordParts::label(picBanner, QString(), 0, 0, look.pictureWidth, look.height, look.back);
    Image1 = modRecordParts::label(picBanner, QString(), look.iconLeft, look.iconTop, look.iconSize, look.iconSize);
    lblBanner = modRecordParts::label(picBanner, look.caption, 450, 75, look.captionWidth, look.captionHeight, QColor(),
                                      true);
    lblBanner->setObjectName("lblBanner");
    lblBanner->setStyleSheet("color: white;");
}

QTabBar* RecordWindowBase::buildRecordTabs(const QStringList& tabs, const QString& padding, double width,
                                           std::function<void(int)> show) {
    auto* bar = new QTabBar(picBanner);
    bar->setObjectName("tbsMain");
    for (const QString& t : tabs) bar->addTab(t);
    bar->setFocusPolicy(Qt::StrongFocus);  // a click on a tab takes the focus, as leaving a box should
    bar->setDrawBase(false);
    bar->setExpanding(false);
    bar->setUsesScrollButtons(false);
    bar->setStyleSheet(QString("QTabBar::tab { padding: %1; }").arg(padding));
    twips::place(bar, 12000 - width, 150, width, 315);
    connect(bar, &QTabBar::tabBarClicked, this, [bar, show](int i) {
        if (i < 0) return;
        bar->setCurrentIndex(i);
        show(i + 1);
    });
    m_tabs = bar;
    return bar;
}

void RecordWindowBase::onMouseRelease(QTreeWidget* list, std::function<void(QMouseEvent*)> released) {
    list->viewport()->installEventFilter(this);
    m_releaseWatches.append({list->viewport(), std::move(released)});
}

void RecordWindowBase::setColumnWidths(QTreeWidget* list, std::initializer_list<double> widths) {
    int c = 0;
    for (double w : widths) {
        if (w >= 0 && c < list->columnCount()) list->setColumnWidth(c, twips::px(w));
        ++c;
    }
}

void RecordWindowBase::reloadAfterDialogs(const QString& screenCode, std::function<void()> toDos,
                                          std::function<void()> notes, std::function<void()> appts) {
    screens::registerRefresh(screenCode, this, [toDos, notes, appts](screens::Refresh what, long) {
        switch (what) {
        case screens::Refresh::ToDoClosed: toDos(); break;
        case screens::Refresh::NoteClosed: notes(); break;
        case screens::Refresh::ApptClosed:
        case screens::Refresh::ApptDeleted: appts(); break;
        default: break;
        }
    });
}

void RecordWindowBase::loadShowingStatus(const QString& status, const QColor& stripColour,
                                         const std::function<void()>& load) {
    try {
        modGeneral::SetBusyCursor(true);
        modGeneral::ShowStatus(status, true);
        if (modGeneral::MainWindowLink* m = modGeneral::MainWindow()) m->setStatusColor(stripColour);
        m_opening = std::make_unique<modGeneral::Opening>();
        load();
        modGeneral::SetBusyCursor(false);
        modGeneral::ShowStatus(QString(), false);
    } catch (...) {
        m_opening.reset();
        m_blnLoadFailed = true;
        modGeneral::SetBusyCursor(false);
        modGeneral::ShowStatus(QString(), false);
        // A part unread: the window does not open, and the user is told why.
        modGeneral::ReportCurrentError(objectName() + ".Form_Load",
                                       modGeneral::Apology("An un-known error occurred loading the information!"));
    }
}

bool RecordWindowBase::readPart(const QString& source, const QList<QWidget*>& shows,
                                const std::function<void()>& read) {
    try {
        read();
    } catch (...) {
        const bool was = m_blnFilling;
        m_blnFilling = false;
        // Goes on while the window opens; said unless the record is known gone or closing.
        if (m_blnGone || m_blnUnloaded) modGeneral::PartUnread(source, modGeneral::LogOnly());
        else modGeneral::PartUnread(source);
        m_blnFilling = was;
        if (!m_unreadParts.contains(source)) {
            m_unreadParts.insert(source);
            for (QWidget* w : shows)
                if (w && m_unreadShows[w]++ == 0) markUnread(w, true);
        }
        return false;
    }
    if (m_unreadParts.remove(source))
        for (QWidget* w : shows)
            if (w && --m_unreadShows[w] == 0) {
                m_unreadShows.remove(w);
                markUnread(w, false);
            }
    return true;
}

bool RecordWindowBase::boxUnread(int index) const { return m_unreadShows.value(box(index)) > 0; }

void RecordWindowBase::markUnread(QWidget* w, bool unread) {
    auto* le = qobject_cast<QLineEdit*>(w);
    auto* te = qobject_cast<QPlainTextEdit*>(w);
    if (!le && !te) {
        w->setEnabled(!unread);
        return;
    }
    const int index = m_boxes.indexOf(w);
    if (unread) {
        m_lockedBefore.insert(w, le ? le->isReadOnly() : te->isReadOnly());
        // What the file held is not known now; typing it did not take stays in view.
        if (index < 0 || boxText(index) == storedText(index)) {
            const bool was = m_blnFilling;
            m_blnFilling = true;
            if (le) le->clear();
            if (te) te->clear();
            m_blnFilling = was;
            if (index >= 0) boxStored(index);
        }
    }
    const QString says = unread ? QStringLiteral("Could not be read") : QString();
    if (le) {
        le->setReadOnly(unread || m_lockedBefore.value(w));
        le->setPlaceholderText(says);
    }
    if (te) {
        te->setReadOnly(unread || m_lockedBefore.value(w));
        te->setPlaceholderText(says);
    }
    if (!unread) m_lockedBefore.remove(w);
}

void RecordWindowBase::ReportSaveError(const QString& source, const std::exception& e, const QString& failText) {
    // A box's text longer than its column is refused with its cause once: closing the
    // window does not offer the same text again (it stays in view until then).
    if (modGeneral::ErrNumber(e) == vberr::FieldTooSmall && m_intSavingBox >= 0)
        m_tooLongTexts.insert(m_intSavingBox, boxText(m_intSavingBox));
    // A refusal that something is gone is the record's own only when its row is gone: a
    // link whose other end went, a row another program deleted, is said with its cause
    // and the record goes on. A read that fails leaves it unknown: not gone.
    bool ownRowGone = false;
    if (linkedrows::rowGone(e) && !m_blnGone) {
        try {
            ownRowGone = !linkedrows::exists(modGeneral::g_dbLocal, recordKind(), m_lngShownID);
        } catch (const std::exception& read) {
            modGeneral::LogCaught(source, read);
        }
    }
    if (!m_blnGone && !ownRowGone) {
        if (modGeneral::ErrNumber(e) != vberr::FieldTooSmall) ++m_intRefusals;
        modGeneral::ReportError(source, e, modGeneral::Apology(failText));
        return;
    }
    modGeneral::LogCaught(source, e);
    if (m_blnGone) return;
    m_blnGone = true;
    MsgBox(failText + "\n" + linkedrows::ownerGoneMessage(recordKind()) + "\nSorry for the inconvenience", vbOKOnly,
           kAppTitle);
    // What it shows stays in view, typing included; nothing more is taken for a record
    // that is not there.
    for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) w->setEnabled(false);
    modGeneral::DisablePrintDelete();
}

void RecordWindowBase::showAsRecordScreen(const QString& screenCode, std::initializer_list<ReportList*> lists) {
    modGeneral::g_strActiveForm = screenCode;
    for (ReportList* lv : lists) lv->setGridLines(modGeneral::g_blnGridLines);
    if (modGeneral::MainWindowLink* m = modGeneral::MainWindow()) m->setRecordCommandsEnabled(true);
}

void RecordWindowBase::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (isMinimized() || (parentWidget() && parentWidget()->isMinimized())) return;
    // One repaint per resize, not one per moved control.
    setUpdatesEnabled(false);
    Form_Resize();
    setUpdatesEnabled(true);
}

void RecordWindowBase::finishBuilding(int buttonMargin, double bannerHeight) {
    modRecordParts::widenButtonsToCaptions(this, buttonMargin);
    // The banner's background picture spans the window.
    twips::place(Image4, 0, 0, twips::W(this), bannerHeight);
    modGeneral::RegisterForm(this);
}

void RecordWindowBase::watchBoxList(const QList<QWidget*>& boxes) {
    m_boxes = boxes;
    for (QWidget* b : boxes) b->installEventFilter(this);
}

QString RecordWindowBase::boxText(int index) const { return box(index) ? modRecordParts::boxText(box(index)) : QString(); }

void RecordWindowBase::setBoxText(int index, const QString& text) {
    if (boxText(index) != storedText(index)) {
        // A multi-line box gives its lines back joined by CR LF, whichever break it was filled with.
        QString held = text;
        if (qobject_cast<QPlainTextEdit*>(box(index))) held.replace("\r\n", "\n").replace("\n", "\r\n");
        m_storedTexts.insert(index, held);
        return;
    }
    const bool was = m_blnFilling;
    m_blnFilling = true;
    if (auto* le = qobject_cast<QLineEdit*>(box(index))) le->setText(text);
    if (auto* te = qobject_cast<QPlainTextEdit*>(box(index))) te->setPlainText(QString(text).replace("\r\n", "\n"));
    m_blnFilling = was;
    boxStored(index);
}

void RecordWindowBase::emptyBox(int index, bool deleted) {
    if (deleted) boxStored(index);  // the typing is no longer to be saved
    setBoxText(index, QString());
}

void RecordWindowBase::pickIntoBox(int index, const QString& text) {
    if (boxUnread(index)) return;
    const bool was = m_blnFilling;
    m_blnFilling = true;
    if (auto* le = qobject_cast<QLineEdit*>(box(index))) le->setText(text);
    if (auto* te = qobject_cast<QPlainTextEdit*>(box(index))) te->setPlainText(QString(text).replace("\r\n", "\n"));
    m_blnFilling = was;
    box(index)->setFocus(Qt::OtherFocusReason);
    boxLeft(index);
}

bool RecordWindowBase::boxLocked(int index) const {
    if (auto* le = qobject_cast<QLineEdit*>(box(index))) return le->isReadOnly();
    if (auto* te = qobject_cast<QPlainTextEdit*>(box(index))) return te->isReadOnly();
    return false;
}

void RecordWindowBase::setBoxLocked(int index, bool locked) {
    if (m_lockedBefore.contains(box(index))) {
        m_lockedBefore.insert(box(index), locked);  // taken up once the box is read
        return;
    }
    if (auto* le = qobject_cast<QLineEdit*>(box(index))) le->setReadOnly(locked);
    if (auto* te = qobject_cast<QPlainTextEdit*>(box(index))) te->setReadOnly(locked);
}

int RecordWindowBase::boxIndexOf(QObject* o) const {
    for (int i = 0; i < m_boxes.size(); ++i) {
        if (m_boxes[i] == o) return i;
        if (auto* te = qobject_cast<QPlainTextEdit*>(m_boxes[i]))
            if (te->viewport() == o) return i;
    }
    return -1;
}

void RecordWindowBase::boxEntered(int index) {
    if (auto* le = qobject_cast<QLineEdit*>(box(index))) le->selectAll();
    if (auto* te = qobject_cast<QPlainTextEdit*>(box(index))) te->selectAll();
    m_intEnteredBox = index;
}

void RecordWindowBase::saveUnstoredBoxes() {
    if (m_blnGone) return;  // said once already: nothing of it can be stored
    for (int i = 0; i < m_boxes.size(); ++i) {
        const QString text = boxText(i);
        if (text == storedText(i) || boxUnread(i)) continue;
        if (const auto refused = m_tooLongTexts.constFind(i); refused != m_tooLongTexts.constEnd() && *refused == text)
            continue;
        saveBox(i);
    }
}

void RecordWindowBase::saveBox(int index) {
    const int was = m_intSavingBox;
    m_intSavingBox = index;
    boxLeft(index);
    m_intSavingBox = was;
}

// The focus given to a box while the window was inactive (behind a message box, say)
// arrives with the window's activation: the box is entered all the same, after the
// box entered before is left. The focus coming back to the box entered is no entry.
void RecordWindowBase::enterBox(int index) {
    if (index == m_intEnteredBox) return;
    if (m_intEnteredBox >= 0) leaveBox(m_intEnteredBox);
    boxEntered(index);
}

void RecordWindowBase::leaveBox(int index) {
    if (index != m_intEnteredBox) return;
    m_intEnteredBox = -1;
    if (boxUnread(index)) return;  // nothing of an unread part is saved
    saveBox(index);
}

bool RecordWindowBase::refuseTypingIntoLocked(int index, QKeyEvent* ke, std::initializer_list<int> locked) {
    const bool typing = (!ke->text().isEmpty() && ke->text().at(0).isPrint()) || ke->key() == Qt::Key_Backspace ||
                        ke->key() == Qt::Key_Delete || ke->key() == Qt::Key_Return || ke->key() == Qt::Key_Enter;
    if (!typing || !boxLocked(index) || std::find(locked.begin(), locked.end(), index) == locked.end()) return false;
    MsgBox("Click on the green button to edit this field.", vbOKOnly, "Editing Fields");
    return true;
}

bool RecordWindowBase::eventFilter(QObject* watched, QEvent* event) {
    if (m_tabs && watched == picBanner && event->type() == QEvent::Resize) {
        twips::place(m_tabs, twips::W(picBanner) - twips::W(m_tabs), twips::keep);
        return false;
    }
    if (event->type() == QEvent::MouseButtonRelease)
        for (const auto& [viewport, released] : m_releaseWatches)
            if (watched == viewport) {
                released(static_cast<QMouseEvent*>(event));
                return false;
            }
    const int i = boxIndexOf(watched);
    if (i < 0 || m_blnUnloaded) return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::FocusIn:
        enterBox(i);
        break;
    case QEvent::FocusOut: {
        // Another window, a menu or a pop-up taking the focus does not leave the box.
        const Qt::FocusReason r = static_cast<QFocusEvent*>(event)->reason();
        if (r == Qt::ActiveWindowFocusReason || r == Qt::PopupFocusReason || r == Qt::MenuBarFocusReason) break;
        leaveBox(i);
        break;
    }
    case QEvent::KeyPress:
        if (boxKeyPressed(i, static_cast<QKeyEvent*>(event))) return true;
        break;
    case QEvent::MouseMove:
    case QEvent::Enter:
        if (m_blnBoxTips) box(i)->setToolTip(boxText(i).replace("\r\n", "  "));
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

bool RecordWindowBase::saveHeld() {
    // A record just deleted has nothing left to save into: writing now would leave rows under
    // a key that is gone. Decided from what the program did, not by reading the file: a read
    // another program's lock refused says nothing. One another program deleted takes nothing
    // more (said once, when a write found it gone).
    if (!m_blnLoaded || m_blnGone || frmDelete::RecordDeleted(deletedType(recordKind()), m_lngShownID)) return true;
    bool stored = true;
    if (noteTyped()) {
        // Added once: a window kept open for another refusal does not add it again.
        if (postTypedNote()) noteAdded();
        else stored = false;
    }
    // The box being typed in, and every box whose save was refused, is saved as leaving it would.
    saveUnstoredBoxes();
    if (m_blnCommentsDirty && !partUnread(objectName() + ".LoadComments")) {
        if (postComments()) m_blnCommentsDirty = false;
        else stored = false;
    }
    return stored;
}

void RecordWindowBase::Form_Unload() {
    if (m_blnUnloaded) return;
    if (!m_blnDropped) saveHeld();
    m_blnUnloaded = true;
    closeRecordTables();
    modGeneral::DisablePrintDelete();
}

bool RecordWindowBase::storeHeld() {
    const int refused = m_intRefusals;
    const bool stored = saveHeld();
    // A record found gone has said so: nothing of it can be stored, and it closes.
    return m_blnGone || (stored && m_intRefusals == refused);
}

unsavedtyping::Answer RecordWindowBase::offerToSave() {
    if (m_blnUnloaded || !m_blnLoaded || m_blnDropped || storeHeld()) return unsavedtyping::Answer::Nothing;
    const QString item = recordKind() == linkedrows::Kind::Contact   ? QStringLiteral("contact")
                         : recordKind() == linkedrows::Kind::Project ? QStringLiteral("project")
                                                                     : QStringLiteral("consultant");
    return unsavedtyping::askToSave(this, item, [this] { return storeHeld(); });
}

void RecordWindowBase::closeEvent(QCloseEvent* e) {
    // What the file refused stays in the window unless the user lets it go.
    const unsavedtyping::Answer answer = offerToSave();
    if (answer == unsavedtyping::Answer::Kept) {
        e->ignore();
        return;
    }
    if (answer == unsavedtyping::Answer::Dropped) m_blnDropped = true;
    Form_Unload();
    e->accept();
}

void RecordWindowBase::closeTables(std::initializer_list<dao::Recordset*> tables) {
    for (dao::Recordset* rs : tables) {
        try {
            if (rs->isOpen()) rs->close();
        } catch (...) {
            modGeneral::ReportCurrentError(objectName() + ".Form_Unload", modGeneral::LogOnly());
        }
    }
}
