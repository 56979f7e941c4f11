/*
 * A small dialog that adds one item to the Lookup table and then has its opener reload. The
 * constructor builds the controls through BuildEntry; OK leads through ValidateEntry to PostEntry,
 * while Cancel calls RestoreOpener and closes. m_blnUnloaded, set by closeEvent, also tells the
 * unsaved-typing watch whether its attempt to save went through.
 */
#include "contacts/lists/clsLookupEntry.h"
#include "widgets/columnfit.h"
#include "widgets/modListLayout.h"

#include <QCloseEvent>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "contacts/lists/modContactLists.h"
#include "foundation/modGeneral.h"
#include "foundation/unsavedtyping.h"
#include "widgets/twips.h"
#include "widgets/winutil.h"
#include "foundation/seams.h"

using namespace modGeneral;
using namespace modContactLists;
using namespace modListLayout;

clsLookupEntry::clsLookupEntry(const Texts& texts, QObject* opener, QWidget* parent)
    : QDialog(parent), m_opener(opener), m_texts(texts) {
    setObjectName(texts.objectName);
    SetupDialog(this, texts.caption);
    BuildEntry(this, texts.layout, texts.label, texts.maxLength, texts.example, Text1, cmdOpts,
               [this](int i) { cmdOpts_Click(i); });
    // Named by its label: "Save the prefix you typed?".
    unsavedtyping::watch(this, QString(texts.label).remove(':').toLower(), [this] {
        cmdOpts_Click(0);
        // A successful PostEntry closes the dialog and so sets the flag; an empty text or a failed
        // write leaves it open and the answer false.
        return m_blnUnloaded;
    });
}

// Works from its arguments alone. The box and the buttons are references to the caller's pointers
// and are filled in here, and each button keeps its own copy of onClick.
void clsLookupEntry::BuildEntry(QDialog* dialog, const Layout& at, const QString& label, int maxLength,
                                const QString& example, QLineEdit*& box, QPushButton* (&buttons)[2],
                                const std::function<void(int)>& onClick) {
    UseDialogFont(dialog);
    dialog->setFixedSize(twips::px(at.width), twips::px(1215));
    auto* caption = new QLabel(label, dialog);
    caption->setObjectName("Label1");
    twips::place(caption, 75, 225, at.labelWidth, 255);
    box = new QLineEdit(dialog);
    box->setObjectName("Text1");
    columnfit::limit(box, maxLength);
    columnfit::limitTo(box, "Lookup", "Description");
    modAPI::FlatBorder(box);
    HighLightOnFocus(box);
    twips::place(box, at.textLeft, 225, 2565, 285);
    QWidget* hint = NewExampleLabel(dialog, example);
    hint->setObjectName("Label2_2");
    twips::place(hint, at.exampleLeft, 600, at.exampleWidth, 165);
    const char* captions[2] = {"&OK", "&Cancel"};
    for (int i = 0; i < 2; ++i) {
        buttons[i] = new QPushButton(captions[i], dialog);
        buttons[i]->setObjectName(QString("cmdOpts_%1").arg(i));
        // OK stands at 150 and Cancel at 675 twips; with a height of 390 that leaves 135 between
        // them.
        twips::place(buttons[i], at.buttonsLeft, i == 0 ? 150 : 675, 1215, 390);
        QObject::connect(buttons[i], &QPushButton::clicked, dialog, [onClick, i] { onClick(i); });
    }
    buttons[0]->setDefault(true);
    // This platform's faces are wider than the ones the dialogs were drawn for: a
    // caption takes the room beside it, and only where there is none a smaller size.
    QFont small = hint->font();
    small.setPointSizeF(6.75);
    hint->setFont(small);
    // The cast is unchecked: NewExampleLabel has to return a QLabel.
    for (auto* l : {caption, static_cast<QLabel*>(hint)}) {
        WidenForCaption(l, l->fontMetrics().horizontalAdvance(l->text()));
        QFont f = l->font();
        // Shrinks in quarter points and stops at 6.5 even if the text is still too wide. The
        // example, at 6.75, can take one step; a caption at 8.25 can take seven.
        while (QFontMetrics(f).horizontalAdvance(l->text()) > l->width() && f.pointSizeF() > 6.5)
            f.setPointSizeF(f.pointSizeF() - 0.25);
        l->setFont(f);
    }
    QWidget::setTabOrder(box, buttons[0]);
    QWidget::setTabOrder(buttons[0], buttons[1]);
}

void clsLookupEntry::cmdOpts_Click(int index) {
    try {
        if (index == 0) {
            if (ValidateEntry()) PostEntry();
        } else if (index == 1) {
            RestoreOpener();
            close();
        }
    } catch (const std::exception& e) {
        ReportError(QString(m_texts.objectName) + ".cmdOpts_Click", e, Apology("An un-known error occurred!"));
    }
}

bool clsLookupEntry::ValidateEntry() {
    if (!Text1->text().isEmpty()) return true;
    MsgBox(m_texts.emptyMessage, vbInformation | vbOKOnly, m_texts.emptyTitle);
    Text1->setFocus();
    return false;
}

// Where the texts ask for trimming, " Dr. " is stored as "Dr."; otherwise it is stored as typed.
QString clsLookupEntry::EntryText() const { return m_texts.trimmed ? Text1->text().trimmed() : Text1->text(); }

// A second equal item is allowed.
void clsLookupEntry::PostEntry() {
    try {
        dao::Recordset rs = g_dbLocal.openTable("Lookup");
        rs.addNew();
        // The kind marks which list the new row belongs to, as the table is shared.
        rs.set("ItemID", QString(m_texts.kind));
        rs.set("Description", EntryText());
        rs.update();
        rs.close();
    } catch (const std::exception& e) {
        LogErrors(m_texts.errorSource, ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
        // After a failed write the dialog stays open with the typed text, and the opener is not
        // reloaded.
        return;
    }
    hide();
    // Follows the update, since an earlier reload could not contain the new item. close() is still
    // needed after hide(), which does not run closeEvent.
    ReloadOpener();
    close();
}

void clsLookupEntry::closeEvent(QCloseEvent* e) { QWidget::closeEvent(e);  // not QDialog's, which would run reject()
    // Set however the dialog closes, after a save or a cancel.
    m_blnUnloaded = true; }
