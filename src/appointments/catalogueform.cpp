/*
 * Runs a dialog that edits one catalogue table, with the table, texts and sizes taken from
 * CatalogueTexts. The constructor builds the widgets, registers the form and fills the list
 * through Form_Load and Populate. An empty descColumn leaves Text2 null, and later code tests that
 * pointer to tell the two layouts apart. EditButton_Click changes g_dbLocal at once and then the
 * list, so closing has nothing left to save. OK, Cancel and Escape meet in close(), whose event
 * calls Form_Unload to refresh the home page's filter.
 */
#include "appointments/catalogueform.h"
#include "widgets/columnfit.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>

#include "widgets/twips.h"
#include "foundation/modGeneral.h"
#include "foundation/unsavedtyping.h"
#include "widgets/reportlist.h"
#include "foundation/seams.h"
#include "widgets/winutil.h"

using namespace modGeneral;

namespace {
const QColor kEntryBack(255, 255, 234);  // &H00EAFFFF
const QString kKeyPrefix = QStringLiteral("Ref:");

void setBack(QWidget* w) {
    QPalette p = w->palette();
    p.setColor(QPalette::Base, kEntryBack);
    w->setPalette(p);
}
}  // namespace

CatalogueForm::CatalogueForm(const CatalogueTexts& texts, QWidget* parent) : QDialog(parent), m_t(texts) {
    setObjectName(m_t.formName);
    setWindowTitle(m_t.title);
    // A tool window: no task-bar button, whether shown from the menu or from the appointment dialog.
    setWindowFlags(Qt::Tool | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setFixedSize(twips::px(m_t.widthTw), twips::px(m_t.heightTw));
    const bool withDesc = !m_t.descColumn.isEmpty();

    // The list fills the upper left; OK and Cancel stand at the upper right.
    const double listW = m_t.widthTw - 1800, listH = withDesc ? 2700 : m_t.heightTw - 1560;
    ListView1 = new ReportList(this);
    ListView1->setObjectName("ListView1");
    ListView1->addColumn(m_t.nameColumn, m_t.nameColumnTw > 0 ? m_t.nameColumnTw : int(listW) - 90);
    if (withDesc) ListView1->addColumn(m_t.descColumn, m_t.descColumnTw);
    twips::place(ListView1, 120, 120, listW, listH);
    OKButton = new QPushButton("OK", this);
    OKButton->setObjectName("OKButton");
    CancelButton = new QPushButton("Cancel", this);
    CancelButton->setObjectName("CancelButton");
    // Sizes are in twips. With a width of 7200 the list is 5400 wide, bx is 5640 and bw is 7200 -
    // 5640 - 120 = 1440; bw comes out as 1440 for other widths too.
    const double bx = 120 + listW + 120, bw = m_t.widthTw - bx - 120;
    twips::place(OKButton, bx, 120, bw, 375);
    twips::place(CancelButton, bx, 600, bw, 375);
    // QDialog lets Enter press an auto-default button; switched off here and for the edit buttons,
    // Enter in the name box does not close the window or add an entry.
    for (QPushButton* b : {OKButton, CancelButton}) b->setAutoDefault(false);

    // The boxes below the list, the add and delete buttons beside them.
    const double top = 120 + listH + 150, boxW = 5000, editX = 120 + boxW + 180;
    auto* nameLabel = new QLabel(m_t.nameLabel, this);
    twips::place(nameLabel, 120, top, boxW, 255);
    Text1 = new QLineEdit(this);
    Text1->setObjectName("Text1");
    columnfit::limit(Text1, 100);
    columnfit::limitTo(Text1, m_t.table->table, m_t.table->nameField);
    setBack(Text1);
    twips::place(Text1, 120, top + 255, boxW, 315);
    HighLightOnFocus(Text1);
    EditButton[0] = new QPushButton("Add To List", this);
    EditButton[1] = new QPushButton("Delete Selected", this);
    for (int i = 0; i < 2; ++i) {
        EditButton[i]->setObjectName(QString("EditButton_%1").arg(i));
        EditButton[i]->setAutoDefault(false);
        connect(EditButton[i], &QPushButton::clicked, this, [this, i] { EditButton_Click(i); });
    }
    EditButton[0]->setToolTip(m_t.addTip);
    EditButton[1]->setToolTip(m_t.deleteTip);
    const double editW = m_t.widthTw - editX - 120;
    if (withDesc) {
        auto* descLabel = new QLabel(m_t.descLabel, this);
        twips::place(descLabel, 120, top + 660, boxW, 255);
        Text2 = new QPlainTextEdit(this);
        Text2->setObjectName("Text2");
        Text2->setTabChangesFocus(true);
        // With a description, top is 120 + 2700 + 150 = 2970 and this box starts at 3885. It takes
        // the height left above a margin of 120: a form 6000 high gives it 1995.
        twips::place(Text2, 120, top + 915, boxW, m_t.heightTw - (top + 915) - 120);
        twips::place(EditButton[0], editX, top + 225, editW, 375);
        twips::place(EditButton[1], editX, top + 915, editW, 375);
    } else {
        twips::place(EditButton[0], editX, top - 60, editW, 375);
        twips::place(EditButton[1], editX, top + 375, editW, 375);
    }

    // The boxes come before the button that adds what they hold.
    QWidget* order[] = {Text1, Text2, EditButton[0], EditButton[1]};
    QWidget* previous = nullptr;
    for (QWidget* w : order) {
        // Without a description Text2 is null, and the chain goes from Text1 straight to the add
        // button.
        if (!w) continue;
        if (previous) setTabOrder(previous, w);
        previous = w;
    }

    connect(OKButton, &QPushButton::clicked, this, [this] { OKButton_Click(); });
    connect(CancelButton, &QPushButton::clicked, this, [this] { close(); });
    RegisterForm(this);
    Form_Load();
    // A name (or description) typed and not yet added: Yes adds it, as "Add To List" does.
    unsavedtyping::watch(this, m_t.nameLabel.toLower(), [this] {
        EditButton_Click(0);
        // Empty boxes are the sign of success: EditButton_Click clears them only after the row is
        // stored, while a refused blank name or a database error leaves the typing in place.
        return Text1->text().isEmpty() && (!Text2 || Text2->toPlainText().isEmpty());
    });
}

CatalogueForm::~CatalogueForm() {
    Form_Unload();
    UnregisterForm(this);
}

void CatalogueForm::trouble(const QString& procedure, const QString& message, const std::exception& e) {
    ReportError(source(procedure), e, Apology(message, "\r\n"));
}

void CatalogueForm::Form_Load() {
    try {
        m_blnChanged = false;
        Populate();
    } catch (const std::exception& e) {
        trouble("Form_Load", m_t.loadMessage, e);
    }
}

void CatalogueForm::Populate() {
    try {
        // The list is emptied before the table is read, so a failed read leaves it empty. The
        // error is reported here, under populateName, and does not reach Form_Load.
        ListView1->clearRows();
        const QList<modCatalogue::Item> items = modCatalogue::Items(g_dbLocal, *m_t.table);
        QVector<ReportList::Row> rows;
        rows.reserve(items.size());
        for (const modCatalogue::Item& it : items) {
            ReportList::Row r{kKeyPrefix + QString::number(it.key), {it.name}};
            if (Text2) r.cells << it.description;
            rows << r;
        }
        ListView1->addRows(rows);
        ListView1->finishFill();
    } catch (const std::exception& e) {
        trouble(m_t.populateName, m_t.populateMessage, e);
    }
}

void CatalogueForm::EditButton_Click(int index) {
    try {
        // Set before any check: a refused blank name, or a delete with no row selected, also
        // counts as a change and leads to a filter refill on closing.
        m_blnChanged = true;
        if (index == 0) {
            const QString name = Text1->text();
            // Only the test trims; the name goes to the table as typed. With an empty blankMessage
            // the test is skipped and blank names are accepted.
            if (!m_t.blankMessage.isEmpty() && name.trimmed().isEmpty()) {
                MsgBox(m_t.blankMessage, vbInformation | vbOKOnly, m_t.blankTitle);
                Text1->setFocus();
                return;
            }
            const QString desc = Text2 ? Text2->toPlainText() : QString();
            // Stored first: the list shows only what the table holds.
            const long key = modCatalogue::Add(g_dbLocal, *m_t.table, name, desc);
            QStringList cells{name};
            if (Text2) cells << desc;
            ListView1->addRow(kKeyPrefix + QString::number(key), cells);
            Text1->clear();
            if (Text2) Text2->clear();
            // The next entry is typed at once; left on the button, Enter would add an empty one.
            Text1->setFocus(Qt::OtherFocusReason);
            return;
        }
        const int row = ListView1->currentRow();
        if (ListView1->rowCount() == 0 || row < 0) return;
        // Row keys carry the prefix from Populate: "Ref:12" loses its four leading characters and
        // gives 12.
        const long key = ListView1->key(row).mid(kKeyPrefix.size()).toLong();
        if (modCatalogue::UseCount(g_dbLocal, *m_t.table, key) > 0) {
            MsgBox(m_t.inUseMessage, vbOKOnly | vbExclamation, kAppTitle);
            return;
        }
        // The table comes first here too: if the removal throws, the row stays in the list.
        modCatalogue::Remove(g_dbLocal, *m_t.table, key);
        ListView1->removeRow(row);
    } catch (const std::exception& e) {
        trouble("EditButton_Click", m_t.editMessage, e);
    }
}

void CatalogueForm::OKButton_Click() {
    try {
        close();
    } catch (const std::exception& e) {
        trouble("OKButton_Click", m_t.okMessage, e);
    }
}

// Sends Escape through close(), so that closeEvent and Form_Unload run as they do for Cancel.
void CatalogueForm::reject() { close(); }

void CatalogueForm::keyPressEvent(QKeyEvent* e) {
    // With auto-default off, QDialog would not press the focused button on Enter, so it is clicked
    // here. Other keys go on to QDialog, which turns Escape into reject().
    auto* button = qobject_cast<QPushButton*>(focusWidget());
    if (button && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) && e->modifiers() == Qt::NoModifier) {
        button->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

void CatalogueForm::closeEvent(QCloseEvent* e) {
    Form_Unload();
    // QDialog's own closeEvent would call reject(), which here calls close() again, so the event
    // is accepted directly.
    e->accept();
}

void CatalogueForm::Form_Unload() {
    // Both closeEvent and the destructor come here; the flag, set before the work starts, lets
    // only the first call through. A form destroyed without being closed is still handled by the
    // destructor's call.
    if (m_blnUnloaded) return;
    m_blnUnloaded = true;
    // The changes are stored already; only the home page's filter follows them.
    if (!m_blnChanged) return;
    try {
        screens::refillHomeFilter(m_t.homeFilter);
    } catch (...) {
        ReportCurrentError(source("Form_Unload"), LogOnly());
    }
}
