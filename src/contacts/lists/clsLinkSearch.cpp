/*
 * Finds an existing contact by the beginning of its shown name, in two steps. The search dialog
 * counts the matches and leaves the result in pickedKey(); when there are several, the pick list
 * runs the same match again, shows the contacts and returns the clicked one. The steps share
 * g_strNameSearchSQL, which GetNamesList must have filled before a pick list is constructed,
 * because its constructor loads the rows at once.
 */
#include "contacts/lists/clsLinkSearch.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "contacts/lists/modContactLists.h"
#include "widgets/modListLayout.h"
#include "widgets/listclick.h"
#include "widgets/columnfit.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "widgets/winutil.h"

using namespace modGeneral;

// The Side is copied, but its texts are plain pointers, so the strings behind them must outlive
// the dialog.
clsLinkSearch::clsLinkSearch(const Side& side, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_side(side) {
    modListLayout::SetupFixedDialog(this, side.objectName, side.caption);
    const QFont f = font();

    auto* lay = new QVBoxLayout(this);
    auto* head = ShadedBanner(this, " Name", kBannerBand);
    txtName = new QLineEdit(this);
    txtName->setObjectName("txtName");
    columnfit::limit(txtName, 90);
    txtName->setToolTip(side.tooltip);
    auto* example = new QLabel(side.example, this);
    example->setStyleSheet("color: #800000;");
    QFont small = f;
    small.setPointSizeF(7);
    example->setFont(small);
    lay->addWidget(head);
    lay->addWidget(txtName);
    lay->addWidget(example);
    auto* buttons = new QHBoxLayout();
    buttons->addStretch();
    cmdOpt[0] = new QPushButton("&Search", this);
    cmdOpt[1] = new QPushButton("&Cancel", this);
    for (int i = 0; i < 2; ++i) {
        cmdOpt[i]->setObjectName(QString("cmdOpt%1").arg(i));
        buttons->addWidget(cmdOpt[i]);
        connect(cmdOpt[i], &QPushButton::clicked, this, [this, i] { cmdOpt_Click(i); });
    }
    cmdOpt[0]->setDefault(true);  // Enter in the name box presses it: one search
    lay->addLayout(buttons);
    // Sizes are given in twips, 15 to a pixel. The larger of hint and given size wins in each
    // direction: 4500 twips make 300 pixels, but a hint 320 wide gives 320. The hint is known only
    // once the layout is filled, so this follows it.
    setFixedSize(sizeHint().expandedTo(QSize(side.widthTwips / 15, side.heightTwips / 15)));
    RegisterForm(this);
}

void clsLinkSearch::showEvent(QShowEvent* e) {
    QDialog::showEvent(e);
    // Each showing puts the cursor in the name box, ready for typing.
    txtName->setFocus();
}

void clsLinkSearch::cmdOpt_Click(int index) {
    if (index == 1) {
        reject();  // Esc and the close box end here too: no result
        return;
    }
    // Search with an empty box does nothing, and the dialog stays open.
    if (!txtName->text().isEmpty()) GetNamesList();
}

void clsLinkSearch::GetNamesList() {
    const QString text = txtName->text();
    // Tested again because the method is public: an empty text would become the pattern "*", which
    // matches any name.
    if (text.isEmpty()) return;
    try {
        // The typed text is bound, never spliced: apostrophes and the like need no escaping.
        dao::Recordset rs = g_dbLocal.openRecordset(
            "SELECT ContID, ShownName, JobTitle FROM Contacts WHERE ShownName LIKE ?", {text + "*"});
        // Kept without the star, since the pick list adds its own, and only after the query has
        // opened, so a failed search leaves the earlier text.
        g_strNameSearchSQL = text;
        m_lngResult = 0;
        // With "Ber" typed, one match with ContID 42 gives 42, two or more give -1 and none gives
        // 0.
        const int n = rs.recordCount();
        if (n == 0)
            MsgBox("No names match your criteria.", vbOKOnly, kAppTitle);
        else if (n == 1)
            m_lngResult = long(rs.toLong("ContID"));
        else
            m_lngResult = -1;
        rs.close();
        // Accepts even when nothing was found, so the caller has to look at pickedKey(); the
        // dialog's result code does not tell a hit from a miss.
        accept();
    } catch (const std::exception& e) {
        // The window stays open: Search tries again.
        ReportError(QString(m_side.objectName) + ".GetNamesList", e,
                    Apology("An un-known error occurred while setting the Related Contact screen!", "\r\n"));
    }
}

// ---- the pick list ----------------------------------------------------------

clsLinkPickList::clsLinkPickList(const Side& side, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint | Qt::WindowMaximizeButtonHint),
      m_side(side) {
    setObjectName(side.objectName);
    // The window deletes itself once closed; pickedKey() has to be read before that, for example
    // in a slot on finished().
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle("Name Search Results");
    QFont f("Tahoma");
    f.setPointSizeF(8.25);
    setFont(f);
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(1, 0, 1, 1);
    lay->setSpacing(1);
    picBanner = new QWidget(this);
    // 465 twips at 15 to a pixel: 31 pixels.
    picBanner->setFixedHeight(465 / 15);
    picBanner->setAutoFillBackground(true);
    QPalette pal = picBanner->palette();
    pal.setColor(QPalette::Window, QColor(0xC0, 0x00, 0xC0));
    picBanner->setPalette(pal);
    lblBanner = new QLabel(side.banner, picBanner);
    QFont bold = f;
    bold.setBold(true);
    lblBanner->setFont(bold);
    // The transparent background lets the banner's own colour show behind the text.
    lblBanner->setStyleSheet("color: white; background: transparent;");
    lblBanner->move(28, 8);
    lblBanner->adjustSize();
    lay->addWidget(picBanner);
    lvResult = new ReportList(this);
    lvResult->setObjectName("lvResult");
    lvResult->setStripeColor(QColor(0xE5, 0xDF, 0xED));  // the swatch &HEDDFE5
    lvResult->setStyleSheet("QTreeView#lvResult { border: 1px solid #E5DFED; }");
    for (const QString& h : modContactLists::ContactHeaders()) lvResult->addColumn(h, 1500);
    lay->addWidget(lvResult, 1);
    connect(lvResult, &QTreeWidget::itemClicked, this, [this] { lvResult_Click(); });
    // A click beside the rows takes the same path as one on a row, and brings the "nothing to
    // select" message when no row is current.
    listclick::OnBlankClick(lvResult, [this] { lvResult_Click(); });
    RegisterForm(this);
    Form_Load();
    if (side.maximised) {
        setWindowState(windowState() | Qt::WindowMaximized);
    } else {
        // The size is set before centring, because the position depends on it.
        resize(side.widthTwips / 15, side.heightTwips / 15);
        modListLayout::CentreOnOwner(this);
    }
}

QString clsLinkPickList::source(const char* procedure) const {
    return QString(m_side.objectName) + "." + procedure;
}

// On success the status line is left alone, so that the "Found" count from LoadContactInfo stays
// readable; the handler here clears it.
void clsLinkPickList::Form_Load() {
    try {
        SetBusyCursor(true);
        ShowStatus(" Loading Name Search Results", true);
        LoadContactInfo();
        // The record window stays the current screen: its screen code and the status strip stay.
        lvResult->setGridLines(g_blnGridLines);
        SetBusyCursor(false);
    } catch (const std::exception& e) {
        LogErrors(source("Form_Load"), ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
        SetBusyCursor(false);
        ShowStatus(QString(), false);
    }
}

// One query for the whole list: the contacts with their home phone, personal
// e-mail and home address, as the contact list shows them.
void clsLinkPickList::LoadContactInfo() {
    try {
        // The helpers' texts are joined without added blanks, so they must end in one themselves.
        // ContID as second sort key gives contacts of the same name a fixed order.
        dao::Recordset rs = g_dbLocal.openRecordset(
            "SELECT " + modContactLists::ContactColumnsSelect() + "FROM Contacts AS c " +
                modContactLists::ContactColumnsJoins() + "WHERE c.ShownName LIKE ? ORDER BY c.ShownName, c.ContID",
            {g_strNameSearchSQL + "*"});
        lvResult->clearRows();
        QVector<ReportList::Row> rows;
        for (; !rs.eof(); rs.moveNext()) rows << modContactLists::ContactRowFrom(rs);
        rs.close();
        // The rows are gathered first and handed over in one call, after the recordset is closed.
        lvResult->addRows(rows);
        ShowStatus("Found: " + QString::number(rows.size()) + " Records", false);
        lvResult->finishFill();
    } catch (const std::exception& e) {
        LogErrors(source("LoadContactInfo"), ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
    }
}

void clsLinkPickList::lvResult_Click() {
    try {
        if (lvResult->currentRow() < 0) {
            MsgBox("There is nothing from the list to select", vbOKOnly, kAppTitle);
            return;
        }
        // Until this line the result is -1, which is what a window closed without a pick reports.
        m_lngResult = long(ReportList::idOf(lvResult->currentKey()));
        accept();
    } catch (const std::exception& e) {
        ReportError(source("lvResult_Click"), e,
                    Apology("An un-known error occurred while opening the Contacts screen!", "\r\n"));
    }
}

// accept() and reject() both pass through here, so the status line is put back after a pick as
// well as after a cancel.
void clsLinkPickList::done(int r) {
    if (m_side.readyOnClose) ShowStatus(QString(), false);
    QDialog::done(r);
}

void clsLinkPickList::resizeEvent(QResizeEvent* e) {
    QDialog::resizeEvent(e);
    // Shares the width among the columns again at each change of size; the 1500 given in the
    // constructor is a starting value.
    modListLayout::SizeColumns(lvResult, modContactLists::kContactColumnShares, 8);
}
