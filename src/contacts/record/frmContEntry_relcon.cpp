#include "contacts/record/frmContEntry_relcon.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "contacts/lists/frmNameSrchContactResult.h"
#include "contacts/lists/frmNewLinkCont.h"
#include "contacts/lists/frmNewLinkContact.h"
#include "contacts/lists/frmSwtContact.h"
#include "contacts/record/ContHistory.h"
#include "contacts/record/pagedreport.h"
#include "contacts/lists/RecordWindow.h"
#include "foundation/linkedrows.h"
#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "widgets/pagedlist.h"

using namespace modGeneral;

namespace {
// A refused write of the panel: the record says a gone contact its own way.
void reportSaveError(QObject* panel, const char* source, const std::exception& e, const QString& failText) {
    if (linkedrows::rowGone(e)) ReportRecordSaveError(RecordWindowOf(panel), source, e, failText);
    else ReportError(source, e, Apology(failText, "\r\n"));
}

// A link listed: it has a contact and a stored name, and no link to the same contact
// comes before it in the list's order (a second link to a contact is listed once).
const char* const kListedLink =
    "r.SubContID IS NOT NULL AND r.SubContShowName IS NOT NULL AND NOT EXISTS (SELECT 1 FROM RelateCont AS d "
    "WHERE d.SubContID = r.SubContID AND +d.MasterContID = r.MasterContID AND d.SubContShowName IS NOT NULL "
    "AND (d.SubContShowName, d.RefNum) < (r.SubContShowName, r.RefNum))";

// The contact's links in stored name order, ties in the order linked, from the index that
// holds them so. Cells: the linked contact's key, name, memo, home phone, personal e-mail.
std::shared_ptr<paged::PagedList> relatedContactsList(long contact) {
    paged::Source s;
    s.from = QStringLiteral("RelateCont AS r");
    s.where = QStringLiteral("r.MasterContID = ? AND ") + QLatin1String(kListedLink);
    s.params = {qlonglong(contact)};
    s.sort = QStringLiteral("r.SubContShowName");
    s.key = QStringLiteral("r.RefNum");
    s.table = QStringLiteral("RelateCont");
    s.alsoTables = {QStringLiteral("CPhone"), QStringLiteral("CEMail")};  // the phone and e-mail shown
    s.countAfterShown = true;
    s.countedAsRead = true;
    auto cells = [](const QVector<qlonglong>& keys) {
        QHash<qlonglong, QStringList> out;
        if (keys.isEmpty()) return out;
        // The home phone and personal e-mail come with the link, the first of each as
        // GetPhoneNum and GetEMail find them (the lowest key): one query for the rows.
        dao::Recordset rs = g_dbLocal.openRecordset(
            "SELECT r.RefNum, r.SubContID, r.SubContShowName, r.LinkMemo, "
            "(SELECT TOP 1 PhoneNum FROM CPhone WHERE CPhone.fkContID = r.SubContID "
            "AND CPhone.fkLookup = 'Home' ORDER BY CPhone.RefNum) AS HomePhone, "
            "(SELECT TOP 1 Email FROM CEMail WHERE CEMail.fkContID = r.SubContID "
            "AND CEMail.fkLookup = 'Personal' ORDER BY CEMail.RefNum) AS PersonalEmail "
            "FROM RelateCont AS r WHERE r.RefNum IN (" + dao::keyList(keys.constData(), keys.size()) + ")");
        out.reserve(keys.size());
        for (; !rs.eof(); rs.moveNext())
            out.insert(rs.toLong("RefNum"), {QString::number(rs.toLong("SubContID")), rs.text("SubContShowName"),
                                             rs.text("LinkMemo"), rs.text("HomePhone"), rs.text("PersonalEmail")});
        rs.close();
        return out;
    };
    return std::make_shared<paged::PagedList>(g_dbLocal, s, cells, "frmContEntry.LoadRelContactInfo");
}
}  // namespace

RelatedContactsPanel::RelatedContactsPanel(QWidget* parent) : QWidget(parent) {
    setObjectName("RelatedContactsPanel");
    auto* lay = new QVBoxLayout(this);
    lay->setContentsMargins(0, 0, 0, 0);
    lay->setSpacing(2);
    auto* top = new QHBoxLayout();
    lblRelCon = new QLabel(" Related Contacts", this);
    QFont bold = font();
    bold.setBold(true);
    lblRelCon->setFont(bold);
    top->addWidget(lblRelCon, 1);
    cmdRelConExisting = new QPushButton("Add (existing) Contact...", this);
    cmdRelCon = new QPushButton("Add  (new) Contact ...", this);
    top->addWidget(cmdRelConExisting);
    top->addWidget(cmdRelCon);
    lay->addLayout(top);
    lvRelCon = new ReportList(this);
    lvRelCon->addColumn(" Name:", 2000);
    lvRelCon->addColumn(" Memo:", 2000);
    lvRelCon->addColumn(" Phone:", 1300);
    lvRelCon->addColumn(" E-mail:", 1300);
    lay->addWidget(lvRelCon, 1);
    wire();
}

RelatedContactsPanel::RelatedContactsPanel(QWidget* host, const Controls& adopt)
    : QWidget(host), m_ownControls(false) {
    setObjectName("RelatedContactsPanel");
    lblRelCon = adopt.lblRelCon;
    cmdRelConExisting = adopt.cmdRelConExisting;
    cmdRelCon = adopt.cmdRelCon;
    lvRelCon = adopt.lvRelCon;
    hide();
    wire();
}

void RelatedContactsPanel::wire() {
    cmdRelConExisting->setObjectName("cmdRelConExisting");
    cmdRelConExisting->setToolTip("Add an existing contact to relate them to the current contact.");
    cmdRelConExisting->setEnabled(true);
    cmdRelCon->setObjectName("cmdRelCon");
    cmdRelCon->setToolTip(
        "Add a brand new contact to relate to this current contact. They are then set as a hidden contact .");
    cmdRelCon->setEnabled(true);
    lvRelCon->setObjectName("lvRelCon");
    lvRelCon->setStripeColor(QColor(0xED, 0xF3, 0xF3));  // the record's swatch &H00F3F3ED
    lvRelCon->setToolTip(
        "Left click to display or unlinkk  the Contact. Right click to edit the Contact memo.");
    m_listViewport = lvRelCon->viewport();
    m_listViewport->installEventFilter(this);

    mnuRCMemoPop = new QMenu(this);
    QAction* edit = mnuRCMemoPop->addAction("Edit Related Contact Memo ?");
    connect(edit, &QAction::triggered, this, &RelatedContactsPanel::mnuRCMemoPopEdit_Click);

    connect(cmdRelConExisting, &QPushButton::clicked, this, &RelatedContactsPanel::cmdRelConExisting_Click);
    connect(cmdRelCon, &QPushButton::clicked, this, &RelatedContactsPanel::cmdRelCon_Click);
}

bool RelatedContactsPanel::eventFilter(QObject* watched, QEvent* event) {
    // The viewport is compared as it was when watched: the list may be part-way
    // through its destruction (it belongs to the host) when its last events come.
    if (m_listViewport && watched == m_listViewport && event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        // The row under the mouse is selected by the press; act once the button is up.
        const QPoint global = me->globalPosition().toPoint();
        const Qt::MouseButton button = me->button();
        QPointer<RelatedContactsPanel> self(this);
        QMetaObject::invokeMethod(
            this, [self, button, global] { if (self) self->lvRelCon_MouseUp(button, global); }, Qt::QueuedConnection);
    }
    return QWidget::eventFilter(watched, event);
}

void RelatedContactsPanel::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (!m_ownControls) return;
    const int w = lvRelCon->width() * 15;
    lvRelCon->setColumnWidthTwips(0, int(w * 0.3));
    lvRelCon->setColumnWidthTwips(1, int(w * 0.3));
    lvRelCon->setColumnWidthTwips(2, int(w * 0.2));
    lvRelCon->setColumnWidthTwips(3, int(w * 0.2) - 265);
}

void RelatedContactsPanel::LoadRelContactInfo() {
    PagedReport* rows = PagedReport::of(lvRelCon);
    rows->clear();
    try {
        // A contact may have thousands of links: they are read as they are shown.
        rows->add(relatedContactsList(m_lngContactID), [](qlonglong, const QStringList& c) {
            return ReportList::Row{ReportList::idKey(c.value(0).toLongLong()), c.mid(1), {}, 0, {}, {}};
        });
        rows->fillFirstPage();
    } catch (...) {
        // The rows read before a failure still show.
        PartUnread("frmContEntry.LoadRelContactInfo", LogOnly());
    }
}

void RelatedContactsPanel::writeRelatedContact(long contactKey) {
    try {
        dao::Transaction tx(g_dbLocal);
        // Picked from a list read earlier: another program may have deleted the contact since.
        linkedrows::require(g_dbLocal, linkedrows::Kind::Contact, contactKey);
        // A company has no full name: it is linked under its shown name.
        QString name = ConvertContactName(contactKey, true);
        if (name.isEmpty()) name = ConvertContactName(contactKey, false);
        dao::Recordset rs = g_dbLocal.openTable("RelateCont");
        rs.addNew();
        rs.set("MasterContID", qlonglong(m_lngContactID));
        rs.set("LinkMemo", QString(""));
        rs.set("SubContID", qlonglong(contactKey));
        rs.set("SubContShowName", name);
        rs.update();
        rs.close();
        tx.commit();
    } catch (const std::exception& e) {
        // The contact picked is gone: another may be chosen. This record gone: said as the record says it.
        if (linkedrows::isGone(e) && !linkedrows::isOwnerGoneMessage(ErrDescription(e))) {
            MsgBox(ErrDescription(e), vbExclamation | vbOKOnly, kAppTitle);
            return;
        }
        reportSaveError(this, "frmContEntry.writeRelatedContact", e,
                        "An un-known error occurred while setting the Related Contact screen!");
    }
}

void RelatedContactsPanel::unlink_Contact(long lng_Contact_Unlink) {
    const int row = lvRelCon->currentRow();
    if (row < 0 || lvRelCon->key(row) != ReportList::idKey(lng_Contact_Unlink)) return;
    try {
        g_dbLocal.execute("DELETE * FROM RelateCont WHERE MasterContID = ? AND SubContID = ?",
                          {qlonglong(m_lngContactID), qlonglong(lng_Contact_Unlink)});
    } catch (const std::exception& e) {
        // Still linked: the row stays, and the user is told why.
        ReportRecordSaveError(RecordWindowOf(this), "frmContEntry.unlink_Contact", e,
                              "An un-known error occurred while unlinking the Related Contact!");
        return;
    }
    lvRelCon->removeRow(row);
}

void RelatedContactsPanel::lvRelCon_MouseUp(Qt::MouseButton button, const QPoint& globalPos) {
    try {
        if (button == Qt::LeftButton) {
            m_unlink_Contact = false;
            if (lvRelCon->currentRow() < 0) {
                MsgBox("There is nothing from the list to select", vbOKOnly, kAppTitle);
                return;
            }
            const long id = long(ReportList::idOf(lvRelCon->currentKey()));
            QPointer<RelatedContactsPanel> self(this);
            const int choice = frmSwtContact::Ask(id);
            // "Load Contact" closed the record window: nothing more to do here.
            if (!self || choice == frmSwtContact::LoadContact) return;
            if (choice == frmSwtContact::Unlink) m_unlink_Contact = true;
            if (m_unlink_Contact) unlink_Contact(id);
        } else if (button == Qt::RightButton && lvRelCon->rowCount() > 0) {
            if (lvRelCon->currentRow() < 0) {
                MsgBox("There is nothing from the list to select", vbOKOnly, kAppTitle);
                return;
            }
            m_lngRelContID = long(ReportList::idOf(lvRelCon->currentKey()));
            m_strOldRCMemo = lvRelCon->cell(lvRelCon->currentRow(), 1);
            mnuRCMemoPop->popup(globalPos.isNull() ? QCursor::pos() : globalPos);
        }
    } catch (const std::exception& e) {
        LogErrors("frmContEntry.lvRelCon_MouseUp", ErrNumber(e), ErrDescription(e));
    }
}

bool RelatedContactsPanel::EditMemo(long masterKey, long relatedKey, const QString& shown, QString& typed) {
    typed.clear();
    const QString sql = "SELECT MasterContID, LinkMemo, SubContID FROM RelateCont WHERE MasterContID = ? AND SubContID = ?";
    const QVariantList keys{qlonglong(masterKey), qlonglong(relatedKey)};
    // Read and let go before the memo is asked for: the file is not held while the user types.
    dao::Recordset link = g_dbLocal.openRecordset(sql, keys);
    const bool linked = !link.eof();
    link.close();
    if (!linked) return true;
    const QString memo = InputBox("Enter the new Related Contact Memo", "Edit Related Contact Memo", shown);
    if (memo.isEmpty()) return false;  // Cancel or an emptied box keeps the old memo
    if (!contrecord::LinkMemoFits(memo)) return false;
    typed = memo;
    // A contact another program deleted takes no more memos (the layer refuses the change);
    // the contact at the other end may be gone: the memo is kept.
    dao::Transaction tx(g_dbLocal);
    dao::Recordset rs = g_dbLocal.openRecordset(sql, keys);
    // The link another program removed while the memo was typed.
    if (rs.eof()) RaiseError(vberr::RecordDeleted, "Record is deleted.");
    rs.edit();
    rs.set("LinkMemo", memo);
    rs.update();
    rs.close();
    tx.commit();
    return true;
}

void RelatedContactsPanel::mnuRCMemoPopEdit_Click() {
    QPointer<RelatedContactsPanel> self(this);
    QString shown = m_strOldRCMemo;
    for (;;) {
        QString typed;
        try {
            if (EditMemo(m_lngContactID, m_lngRelContID, shown, typed)) LoadRelContactInfo();
            return;
        } catch (const std::exception& e) {
            reportSaveError(this, "frmMain.mnuRCMemoPopEdit_Click", e,
                            "An un-known error occurred while editing the Related Contact Memo!");
            // A contact that is gone takes no memo, however often it is offered.
            if (linkedrows::rowGone(e)) return;
        }
        // A memo the file refused is offered again, to be stored once the cause has gone.
        if (typed.isEmpty() || !self) return;
        shown = typed;
    }
}

void RelatedContactsPanel::cmdRelConExisting_Click() {
    try {
        QWidget* owner = MainWindow() ? MainWindow()->mainWidget() : nullptr;
        QPointer<RelatedContactsPanel> self(this);
        long picked = 0;
        RefuseModalWaitInsideWork("the contact link search");
        {
            QPointer<frmNewLinkContact> search = new frmNewLinkContact(owner);
            search->setAttribute(Qt::WA_DeleteOnClose, false);  // read what it found first
            ExecModal(*search);
            if (search) picked = search->pickedKey();
            delete search.data();
        }
        if (picked == -1) {
            QPointer<frmNameSrchContactResult> pick = new frmNameSrchContactResult(owner);
            pick->setAttribute(Qt::WA_DeleteOnClose, false);
            ExecModal(*pick);
            picked = pick ? pick->pickedKey() : -1;
            delete pick.data();
            if (picked == -1) return;
        }
        if (picked <= 0 || !self) return;
        writeRelatedContact(picked);
        LoadRelContactInfo();
    } catch (const std::exception& e) {
        ReportError("frmContEntry.cmdRelConExisting_Click", e,
                    Apology("An un-known error occurred while setting the Related Contact screen!", "\r\n"));
    }
}

void RelatedContactsPanel::cmdRelCon_Click() {
    try {
        QPointer<RelatedContactsPanel> self(this);
        const long contact = m_lngContactID;
        auto shownAs = [self, contact]() -> QString {
            if (self && self->m_shownAs) return self->m_shownAs();
            return ConvertContactName(contact, false);
        };
        auto reload = [self]() {
            if (!self) return;
            self->LoadRelContactInfo();
            if (self->m_reloadContactCombo) self->m_reloadContactCombo();
        };
        frmNewLinkCont::Open(contact, shownAs, reload);
    } catch (const std::exception& e) {
        ReportError("frmContEntry.cmdRelCon_Click", e,
                    Apology("An un-known error occurred while setting the Related Contact screen!", "\r\n"));
    }
}
