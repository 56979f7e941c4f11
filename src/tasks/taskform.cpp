/*
 * Lays out and runs the common part of small entry dialogs: helpers place and fit the controls,
 * and TaskDialog handles buttons, links, saving and unloading. A click goes through cmdOpts_Click
 * to runButton, which calls back into the derived dialog's virtual steps inside one error handler.
 * postAndClose and deleteAndClose keep the dialog open on failure and close it on success. Closing
 * leads to Form_Unload, where m_blnCancelled decides whether a screen is reloaded and
 * m_blnUnloaded stops a second pass.
 */
#include "tasks/taskform.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QPushButton>
#include <QFrame>
#include <QStyleOptionComboBox>
#include <QGuiApplication>
#include <QScreen>

#include "widgets/cmprinter.h"
#include "widgets/focusframe.h"
#include "widgets/lookups.h"
#include "widgets/namesbox.h"
#include "widgets/winutil.h"
#include "foundation/linkedrows.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "foundation/vberror.h"

namespace taskform {

namespace {
// Integer division drops the remainder: 1215 twips become 81 pixels, and 100 become 6.
int px(int twips) { return twips / 15; }
}  // namespace

void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(px(left), px(top), px(width), px(height));
}

void setupDialog(QDialog* d, const char* objectName, const QString& caption, int width, int height) {
    d->setObjectName(objectName);
    d->setWindowTitle(caption);
    d->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                      Qt::WindowCloseButtonHint | Qt::CustomizeWindowHint);
    d->setFixedSize(px(width), px(height));
    d->setFont(QFont("Tahoma", 8));
    // Qt deletes the dialog after it closes, so it must be created with new, and a pointer kept
    // longer must be a guarded one such as QPointer.
    d->setAttribute(Qt::WA_DeleteOnClose);
    modGeneral::RegisterForm(d);
    focusframe::follow(d);
}

QLabel* banner(QWidget* parent, const QString& text) { return modGeneral::ShadedBanner(parent, text, modGeneral::kBannerBand); }

void etchedRule(QWidget* parent, int left, int right, int yGrey, int yWhite) {
    auto* grey = new QFrame(parent);
    grey->setAutoFillBackground(true);
    QPalette p = grey->palette();
    p.setColor(QPalette::Window, QColor(modGeneral::VbColor(0x00808080)));
    grey->setPalette(p);
    grey->setGeometry(px(left), px(yGrey), px(right - left), 1);
    auto* white = new QFrame(parent);
    white->setAutoFillBackground(true);
    p.setColor(QPalette::Window, Qt::white);
    white->setPalette(p);
    // Two twip heights can fall on the same pixel; white then goes one below grey. With yGrey 3000
    // and yWhite 3010 both give 200, so white starts at 201.
    white->setGeometry(px(left), qMax(px(yWhite), px(yGrey) + 1), px(right - left), 2);
}

void setBackColour(QComboBox* combo, const QColor& colour) {
    // The sheet found on the first call is kept as the base, so repeated calls do not pile up
    // colour rules. A sheet set on the combo after that is lost at the next call.
    if (!combo->property("vkBaseSheet").isValid()) combo->setProperty("vkBaseSheet", combo->styleSheet());
    combo->setProperty("vkBackColour", colour);
    combo->setStyleSheet(combo->property("vkBaseSheet").toString() +
                         QString(" QComboBox { background-color: %1; }").arg(colour.name()));
}

QColor backColour(const QComboBox* combo) {
    const QVariant v = combo->property("vkBackColour");
    return v.isValid() ? v.value<QColor>() : QColor(Qt::white);
}

QWidget* owner() {
    auto* link = modGeneral::MainWindow();
    return link ? link->mainWidget() : nullptr;
}

void showCentred(QDialog* d) {
    d->show();
    const QWidget* o = d->parentWidget() ? d->parentWidget()->window() : nullptr;
    const QRect area = o ? o->frameGeometry()
                         : (QGuiApplication::primaryScreen() ? QGuiApplication::primaryScreen()->availableGeometry()
                                                             : QRect());
    // An area centred at (960, 540) puts a 400 by 300 dialog at (760, 390). Without a parent
    // window or a screen the dialog is not moved.
    if (area.isValid()) d->move(area.center() - QPoint(d->width() / 2, d->height() / 2));
    d->raise();
    d->activateWindow();
}

namespace {
constexpr double kSmallestPoints = 6.5;

// Shrinks the widget's font until `fits` says the font is large enough no more.
template <class Fits>
void shrinkUntil(QWidget* w, Fits fits) {
    // The loop goes down by a quarter point and ends at 6.5 even if the text still does not fit:
    // from 8 points, at most six steps. A font sized in pixels reports -1 points and is not
    // shrunk.
    QFont f = w->font();
    if (fits(f)) return;
    while (f.pointSizeF() > kSmallestPoints && !fits(f)) f.setPointSizeF(f.pointSizeF() - 0.25);
    w->setFont(f);
}

}  // namespace

void fitCaptions(QWidget* dialog) {
    for (QAbstractButton* b : dialog->findChildren<QAbstractButton*>()) {
        if (b->text().isEmpty() || b->inherits("QPushButton")) continue;
        modGeneral::WidenForCaption(b, b->sizeHint().width());
        shrinkUntil(b, [b](const QFont& f) {
            // sizeHint() measures with the button's own font, so the trial font is put on and the
            // old one put back; shrinkUntil sets the final choice.
            const QFont keep = b->font();
            b->setFont(f);
            const bool whole = b->sizeHint().width() <= b->width();
            b->setFont(keep);
            return whole;
        });
    }
    for (QLabel* l : dialog->findChildren<QLabel*>()) {
        if (l->text().isEmpty() || l->wordWrap()) continue;
        modGeneral::WidenForCaption(l, l->fontMetrics().horizontalAdvance(l->text()));
        shrinkUntil(l, [l](const QFont& f) { return QFontMetrics(f).horizontalAdvance(l->text()) <= l->width(); });
    }
}

// Call this after the list is filled, since it measures the entries present now. The style adds
// the frame and arrow to the widest text, so the whole control is compared.
void fitEntries(QComboBox* combo) {
    shrinkUntil(combo, [combo](const QFont& f) {
        const QFontMetrics fm(f);
        int widest = 0;
        for (int i = 0; i < combo->count(); ++i) widest = qMax(widest, fm.horizontalAdvance(combo->itemText(i)));
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        const QSize need = combo->style()->sizeFromContents(QStyle::CT_ComboBox, &opt, QSize(widest, fm.height()), combo);
        return need.width() <= combo->width();
    });
}

void failBox(const QString& text) { MsgBox(text + "\nSorry for the inconvenience", vbOKOnly, kAppTitle); }

void runButton(int index, const QString& source, const Buttons& buttons) {
    try {
        switch (index) {
        case 0: buttons.clear(); break;
        case 1: buttons.remove(); break;
        case 2: {
            const int answer = MsgBox(buttons.printPrompt + " on printer " + cmprint::DefaultPrinterName(),
                                      vbQuestion | vbYesNo, "Confirm Print Record");
            if (answer != vbYes) return;
            CmPrinter p;
            p.startDefault(buttons.documentName());
            // The callback draws on the page startDefault opened and leaves the ending to endDoc.
            // If it throws, p's destructor ends the painter before the handler below reports the
            // error.
            buttons.print(p);
            p.endDoc();
            break;
        }
        case 3:
            if (buttons.validate()) buttons.post();
            break;
        case 4: buttons.cancel(); break;
        default: break;
        }
    } catch (const std::exception& e) {
        modGeneral::ReportError(source, e, modGeneral::Apology("An un-known error occurred!"));
    }
}

bool confirmDelete(long editMode, const QString& item) {
    if (editMode == 0) {
        MsgBox("There is no current record to delete.", vbOKOnly, kAppTitle);
        return false;
    }
    return MsgBox("Are you sure you want to DELETE this " + item + " item?", vbCritical | vbYesNo,
                  "Warning : Record Deletion") == vbYes;
}

bool registerOpeners(screens::Window window, screens::KeyedOpener keyed, screens::TextOpener text) {
    screens::registerKeyedOpener(window, std::move(keyed));
    screens::registerTextOpener(window, std::move(text));
    return true;
}

void setStoredText(QPlainTextEdit* box, const QString& stored) {
    QString t = stored;
    t.replace("\r\n", "\n");
    box->setPlainText(t);
}

QString storedText(const QPlainTextEdit* box) {
    QString t = box->toPlainText();
    // CR LF text survives the round trip unchanged, while a lone LF in the stored text comes back
    // as CR LF.
    t.replace('\n', "\r\n");
    return t;
}

int findExact(const QComboBox* combo, const QString& text) {
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemText(i) == text) return i;
    return -1;
}

int findKey(const QComboBox* combo, long key) {
    // A names box finds a key in its key list, without reading a row.
    if (qobject_cast<const namesbox::BoxModel*>(combo->model())) return combo->findData(qlonglong(key));
    // An entry without numeric data reads as 0, so key 0 can match it here; among duplicate keys
    // the first entry wins.
    for (int i = 0; i < combo->count(); ++i)
        if (combo->itemData(i).toLongLong() == key) return i;
    return -1;
}

QPlainTextEdit* textBox(QWidget* parent, const char* objectName) {
    auto* box = new QPlainTextEdit(parent);
    box->setObjectName(objectName);
    // Tab moves on to the next control, as in every box of the dialogs.
    box->setTabChangesFocus(true);
    box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette p = box->palette();
    p.setColor(QPalette::Base, kDescriptionBack);
    box->setPalette(p);
    return box;
}

// ---- the frame of the to-do and note dialogs -----------------------------------

TaskDialog::TaskDialog(const Frame& frame, long editMode, screens::Refresh closed, const QString& printPrompt,
                       QWidget* parent)
    : QDialog(parent), m_frame(frame), m_closed(closed), m_printPrompt(printPrompt) {
    // The mode is fixed now: later openers only bring the dialog to the front.
    m_lngEditMode = editMode;
    setupDialog(this, frame.objectName, frame.caption, frame.width, frame.height);
}

TaskDialog::~TaskDialog() = default;

// Reads the name through the pointer copied into m_frame, so the string behind it must live as
// long as the dialog.
QString TaskDialog::source(const char* procedure) const { return QString(m_frame.objectName) + "." + procedure; }

void TaskDialog::cmdOpts_Click(int index) {
    runButton(index, source("cmdOpts_Click"),
              {.clear = [this] { ClearScreen(); },
               .remove = [this] { DeleteCurrentRecord(); },
               .printPrompt = m_printPrompt,
               .documentName = [this] { return printDocumentName(); },
               .print = [this](CmPrinter& p) { PrintRecord(p); },
               .validate = [this] { return ValidateEntry(); },
               .post = [this] { PostEntry(); },
               .cancel =
                   [this] {
                       // Set before close(), because closing runs Form_Unload, which skips the
                       // reload when it finds this flag.
                       m_blnCancelled = true;
                       close();
                   }});
}

// Relies on keepTypedBaseline() having run after the load; without it, loaded text would count as
// typed.
unsavedtyping::Answer TaskDialog::offerToSave() {
    if (m_blnUnloaded ||
        (typedTexts() == m_typedBaseline && !m_choicesBaseline.changedIn(unsavedtyping::Choices(this))))
        return unsavedtyping::Answer::Nothing;
    const QString item = m_closed == screens::Refresh::ToDoClosed ? QStringLiteral("to-do") : QStringLiteral("note");
    // Saved, OK has closed the dialog; a refused or failed save keeps it.
    return unsavedtyping::askToSave(this, item, [this] {
        cmdOpts_Click(3);
        // close() sets m_blnUnloaded at once, while WA_DeleteOnClose deletes the object later from
        // the event loop, so the member can still be read here.
        return m_blnUnloaded;
    });
}

// The array position is the index runButton switches on, so captions, positions and cases must
// keep the same order.
void TaskDialog::addButtons(const int (&pos)[5][2]) {
    const char* captions[5] = {"&New", "&Delete", "&Print", "&OK", "&Cancel"};
    for (int i = 0; i < 5; ++i) {
        cmdOpts[i] = new QPushButton(captions[i], this);
        cmdOpts[i]->setObjectName(QString("cmdOpts_%1").arg(i));
        // Keeps Enter in a field from pressing a button, which QDialog does with an auto-default
        // one.
        cmdOpts[i]->setAutoDefault(false);
        place(cmdOpts[i], pos[i][0], pos[i][1], 1215, 390);
        connect(cmdOpts[i], &QPushButton::clicked, this, [this, i] { cmdOpts_Click(i); });
    }
}

void TaskDialog::fillLinkLists(QComboBox* names, QComboBox* projects) {
    // On the consultants' side the project list is not touched, so it may be null there.
    if (m_frame.consultants) {
        modGeneral::LoadConsultantNames(names);
    } else {
        modGeneral::LoadAllNames(names);
        modGeneral::LoadAllProjects(projects);
    }
}

void TaskDialog::presetLink(QComboBox* list, long key, long& link, bool evenUnlisted) {
    const int i = findKey(list, key);
    if (i >= 0) list->setCurrentIndex(i);
    // A key the box has not read yet (its list was cut short) is kept, shown by its name.
    const bool unread = i < 0 && namesbox::showUnread(list, key);
    // A key that is neither listed nor accepted by showUnread changes the link only when
    // evenUnlisted is set; otherwise link keeps its old value.
    if (i >= 0 || unread || evenUnlisted) link = key;
}

void TaskDialog::showStoredLinks(QComboBox* names, QComboBox* projects, const QVariant& contID,
                                 const QVariant& projID) {
    const auto show = [](QComboBox* list, const QVariant& stored, long& link) {
        if (!list || stored.toLongLong() <= 0) return;
        // Taken before the list is searched, so a key the list lacks still stays in the member. A
        // null or zero key returns above and leaves the member as it was.
        link = long(stored.toLongLong());
        const int i = findKey(list, link);
        if (i >= 0) list->setCurrentIndex(i);
        else namesbox::showUnread(list, link);
    };
    show(names, contID, m_lngContID);
    show(projects, projID, m_lngProjID);
}

TaskDialog::Posted TaskDialog::postAndClose(const QString& busyText, const QString& failText,
                                            const std::function<bool()>& write) {
    using namespace modGeneral;
    // Runs on each way out before a message box appears, so the busy pointer and status text do
    // not stay behind it.
    const auto restore = [] {
        SetBusyCursor(false);
        ShowStatus(QString(), false);
    };
    try {
        SetBusyCursor(true);
        ShowStatus(busyText, true);
        if (!write()) {
            restore();
            return Posted::Refused;
        }
    } catch (const VbError& e) {
        restore();
        // A linked contact, project or consultant deleted meanwhile: choose another.
        if (linkedrows::isGone(e)) {
            MsgBox(e.description, vbExclamation | vbOKOnly, kAppTitle);
            return Posted::Failed;
        }
        ReportError(source("PostEntry"), e, Apology(failText));
        return Posted::Failed;
    } catch (const std::exception& e) {
        restore();
        ReportError(source("PostEntry"), e, Apology(failText));
        return Posted::Failed;
    }
    restore();
    // Hidden first, so the reload that close() sets off in Form_Unload runs with the dialog
    // already out of sight.
    hide();
    close();
    return Posted::Closed;
}

void TaskDialog::deleteAndClose(const QString& item, const QString& failText, const std::function<void()>& remove) {
    try {
        if (!confirmDelete(m_lngEditMode, item)) return;
        remove();
    } catch (const std::exception& e) {
        modGeneral::ReportError(source("DeleteCurrentRecord"), e, modGeneral::Apology(failText));
        return;
    }
    // Reached only once remove() has succeeded. m_blnCancelled is not set here, so closing goes on
    // to the reload.
    hide();
    close();
}

// The title bar's close button arrives here without passing through Cancel, so it still reloads.
// QDialog's handler would call reject(), which runs Cancel and calls close() again from inside the
// closing. Escape does go through reject() and so reloads nothing.
void TaskDialog::closeEvent(QCloseEvent* e) {
    Form_Unload();
    QWidget::closeEvent(e);  // not QDialog's, which would run reject()
}

void TaskDialog::Form_Unload() {
    if (m_blnUnloaded) return;
    // Set before the reload, so SingleCopy already treats this dialog as closed while the reload
    // runs, and a second close event does nothing.
    m_blnUnloaded = true;
    try {
        // The consultants' side reloads the consultant record, whatever screen is current.
        if (!m_blnCancelled) {
            if (m_frame.consultants) screens::refreshScreen(screens::kCodeConsultantRecord, m_closed);
            // The contacts' and projects' dialogs reload no consultant record: its lists are
            // of the consultants' own to-dos and notes.
            else if (modGeneral::g_strActiveForm != screens::kCodeConsultantRecord) screens::refreshActiveScreen(m_closed);
        }
    } catch (const std::exception& e) {
        // An exception must not pass out through Qt's event handling, so a failed reload is logged
        // and the dialog still closes.
        modGeneral::LogErrors(source("Form_Unload"), modGeneral::ErrNumber(e), modGeneral::ErrDescription(e));
    }
}

}  // namespace taskform
