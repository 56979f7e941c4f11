/*
 * Builds the name dialog, fills it from one row of the side's table and writes the edited name
 * back to that row. The constructor lays out the controls and then runs Form_Load, which opens
 * m_rsContacts, seeks the row and copies it into the boxes; the recordset stays open until
 * closeEvent. OK runs ValidateEntry, CombineNames and PostEntry in that order, since PostEntry
 * writes what CombineNames composed from checked boxes. m_strCType, "I" for a person and "C" for a
 * company, decides which boxes are open, checked and stored. m_blnUnloaded marks a dialog that is
 * finished, by closing or by a failed first read.
 */
#include "contacts/lists/clsNameDetail.h"
#include "widgets/columnfit.h"
#include "widgets/modListLayout.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <exception>

#include "contacts/lists/contactnames.h"
#include "contacts/lists/modContactLists.h"
#include "foundation/linkedrows.h"
#include "foundation/modGeneral.h"
#include "foundation/unsavedtyping.h"
#include "foundation/seams.h"
#include "widgets/winutil.h"

using namespace modGeneral;
using namespace modContactLists;
using namespace modListLayout;

// The text is also the mark: Combo1_Click and ListPart know the add entry by comparing with it, so
// the list and both comparisons must use the same constant.
const QString clsNameDetail::kAddPrefix = "<Add new name: prefix";
const QString clsNameDetail::kAddSuffix = "<Add new name: suffix";

namespace {
// One blank, not an empty text. ListPart turns it into an empty string, which partOrNull then
// stores as no value.
const QString kBlank = " ";
}  // namespace

clsNameDetail::clsNameDetail(const Side& side, RecordWindow* opener, QWidget* parent)
    : QDialog(parent), m_opener(opener), m_side(side) {
    setObjectName(side.objectName);
    SetupDialog(this, side.caption);
    auto* vl = new QVBoxLayout(this);
    vl->addWidget(NewDialogBanner(this, side.banner));
    if (side.hasCompany) {
        auto* types = new QGridLayout;
        optType[0] = new QRadioButton("An Individual", this);
        optType[1] = new QRadioButton("A Company", this);
        types->addWidget(optType[0], 0, 0);
        types->addWidget(NewExampleLabel(this, "Example : John Q. Smith"), 0, 1);
        types->addWidget(optType[1], 1, 0);
        types->addWidget(NewExampleLabel(this, "Example : Smith & Sons Ltd."), 1, 1);
        vl->addLayout(types);
        for (int i = 0; i < 2; ++i) {
            optType[i]->setObjectName(QString("optType_%1").arg(i));
            connect(optType[i], &QRadioButton::clicked, this, [this, i]() { optType_Click(i); });
        }
        // setChecked does not emit clicked, so optType_Click does not run here, where the boxes it
        // would lock do not exist yet.
        optType[0]->setChecked(true);
    } else {
        vl->addWidget(NewExampleLabel(this, "Example : John Q. Smith"));
    }

    auto* body = new QHBoxLayout;
    auto* person = new QGridLayout;
    const char* labels[5] = {"Title:", "First:", "Middle:", "Last:", "Suffix:"};
    for (int i = 0; i < 2; ++i) {
        Combo1[i] = new QComboBox(this);
        Combo1[i]->setObjectName(QString("Combo1_%1").arg(i));
        Combo1[i]->setMinimumContentsLength(12);
        modAPI::FlatBorder(Combo1[i]);
        // activated comes from a choice by the user, so filling a list or selecting an entry in
        // code does not open an add dialog.
        connect(Combo1[i], qOverload<int>(&QComboBox::activated), this, [this, i](int) { Combo1_Click(i); });
    }
    // 0 means no fixed length: the company box gets only the limit taken from its column.
    const int lengths[4] = {30, 20, 50, 0};
    // Without companies the loop stops at 3 and Text1[3] stays null, so code that uses the company
    // box must check hasCompany or the pointer first.
    for (int i = 0; i < (side.hasCompany ? 4 : 3); ++i) {
        Text1[i] = new QLineEdit(this);
        Text1[i]->setObjectName(QString("Text1_%1").arg(i));
        if (lengths[i] > 0) columnfit::limit(Text1[i], lengths[i]);
        static const char* const columns[4] = {"FName", "Middle", "LName", "CompName"};
        columnfit::limitTo(Text1[i], side.table, columns[i]);
        modAPI::FlatBorder(Text1[i]);
        HighLightOnFocus(Text1[i]);
    }
    // The order of the grid rows, matching labels: the suffix list is Combo1[1] but stands last,
    // below the three text boxes.
    QWidget* fields[5] = {Combo1[0], Text1[0], Text1[1], Text1[2], Combo1[1]};
    for (int i = 0; i < 5; ++i) {
        person->addWidget(new QLabel(labels[i], this), i, 0);
        person->addWidget(fields[i], i, 1);
    }
    body->addLayout(person, 1);
    if (side.hasCompany) {
        auto* line = new QFrame(this);
        line->setFrameShape(QFrame::VLine);
        body->addWidget(line);
        auto* company = new QGridLayout;
        company->addWidget(new QLabel("Name:", this), 0, 0);
        company->addWidget(Text1[3], 0, 1);
        company->setRowStretch(1, 1);
        body->addLayout(company, 1);
        vl->addLayout(body);
        vl->addLayout(NewOkCancelRow(this, cmdOpts, [this](int i) { cmdOpts_Click(i); }));
    } else {
        // OK at the top right, Cancel under it.
        auto* buttons = new QVBoxLayout;
        QHBoxLayout* row = NewOkCancelRow(this, cmdOpts, [this](int i) { cmdOpts_Click(i); });
        for (QPushButton* b : cmdOpts) {
            row->removeWidget(b);
            buttons->addWidget(b);
        }
        // The row is empty by now and was never added to the dialog's layouts. Deleting a layout
        // leaves the widgets it arranged alive, so the buttons stay.
        delete row;
        buttons->addStretch(1);
        body->addSpacing(12);
        body->addLayout(buttons);
        vl->addLayout(body);
    }
    Form_Load();
    // The callback saves by way of OK and answers whether that worked: m_blnUnloaded turns true
    // when PostEntry reaches close(), and stays false when ValidateEntry refused or the write
    // failed.
    unsavedtyping::watch(this, "name", [this] {
        cmdOpts_Click(0);
        return m_blnUnloaded;
    });
}

QString clsNameDetail::source(const char* procedure) const { return QString(m_side.objectName) + "." + procedure; }

// The record's row and both pick lists are read before the dialog shows: one that
// cannot read them (the file held by another program, the record deleted) does not
// open, since its OK would write blanks. A record found deleted is said as the record
// says a write that found it gone: it then takes no more input.
void clsNameDetail::Form_Load() {
    // Person is the starting type, and it stays so on a side without companies, because ReadFields
    // and optType_Click change it only where hasCompany is set.
    m_strCType = "I";
    m_lngContactID = m_opener.key();
    std::exception_ptr gone;  // the record's row is not there
    const bool read = FirstRead(source("Form_Load"), [this, &gone] {
        // A deleted row is kept in gone and not passed on, so that FirstRead does not treat it as
        // a failed read and it can be reported below through the record window. Without an opener
        // there is no such window, and the error goes on to FirstRead like the others.
        try {
            ReadRecord();
        } catch (const std::exception& e) {
            if (!linkedrows::rowGone(e) || !m_opener) throw;
            gone = std::current_exception();
        }
    });
    if (read && !gone) return;
    if (gone) {
        try {
            std::rethrow_exception(gone);
        } catch (const std::exception& e) {
            ReportRecordSaveError(m_opener.get(), source("Form_Load"), e,
                                  "An un-known error occurred loading the information!");
        }
    }
    // Not shown; it goes at once, and the next opening reads anew.
    m_blnUnloaded = true;
    // The constructor is still running, so the object cannot be deleted on the spot. deleteLater
    // waits for the event loop, and until then setVisible refuses to show the dialog.
    deleteLater();
}

// The lists are read before the row, since ReadFields selects the stored prefix and suffix in
// them. Errors are left to the caller, so that Form_Load can keep the dialog from opening.
void clsNameDetail::ReadRecord() {
    m_rsContacts = g_dbLocal.openTable(m_side.table);
    ReadCombo(0, "PRE", kAddPrefix);
    SetListToBlank(0);
    ReadCombo(1, "SUFF", kAddSuffix);
    SetListToBlank(1);
    // seek searches the index chosen just before it. The row it finds stays current, and PostEntry
    // edits that row without seeking again.
    m_rsContacts.setIndex("PrimaryKey");
    m_rsContacts.seek("=", qlonglong(m_lngContactID));
    if (m_rsContacts.noMatch())
        linkedrows::raiseGone(QString(m_side.table) == "Consultants" ? linkedrows::Kind::Consultant
                                                                      : linkedrows::Kind::Contact);
    ReadFields();
}

// show() comes through here as well, so a caller need not know that the first read failed. Hiding
// is passed on in either case.
void clsNameDetail::setVisible(bool visible) {
    if (visible && m_blnUnloaded) return;
    QDialog::setVisible(visible);
}

// Works on the recordset that ReadRecord left open. Here a list that cannot be read is logged by
// its loader and the remaining steps still run, while in ReadRecord the same error ends the load.
void clsNameDetail::InitializeScreen() {
    try {
        LoadPrefixCombo();
        SetListToBlank(0);
        LoadSuffixCombo();
        SetListToBlank(1);
        if (m_rsContacts.isOpen() && m_rsContacts.recordCount() > 0) {
            m_rsContacts.setIndex("PrimaryKey");
            m_rsContacts.seek("=", qlonglong(m_lngContactID));
            PopulateFields();
        }
    } catch (const std::exception& e) {
        LogErrors(source("InitializeScreen"), ErrNumber(e), ErrDescription(e));
    }
}

void clsNameDetail::LoadPrefixCombo() { LoadCombo(0, "PRE", kAddPrefix, source("LoadPrefixCombo")); }
void clsNameDetail::LoadSuffixCombo() { LoadCombo(1, "SUFF", kAddSuffix, source("LoadSuffixCombo")); }

void clsNameDetail::LoadCombo(int index, const QString& kind, const QString& addEntry, const QString& src) {
    try {
        ReadCombo(index, kind, addEntry);
    } catch (const std::exception& e) {
        LogErrors(src, ErrNumber(e), ErrDescription(e));
    }
}

// The add entry and the blank are put in before the query runs, so SetListToBlank finds its entry
// even when the query raises. If Lookup holds "Dr." and "Mr." for the kind, the add entry has
// index 0, the blank 1, and these two follow as 2 and 3.
void clsNameDetail::ReadCombo(int index, const QString& kind, const QString& addEntry) {
    QComboBox* c = Combo1[index];
    c->clear();
    c->addItem(addEntry);
    c->addItem(kBlank);
    dao::Recordset rs =
        g_dbLocal.openRecordset("SELECT Description FROM Lookup WHERE ItemID = ? ORDER BY Description", {kind});
    for (; !rs.eof(); rs.moveNext())
        if (!rs.isNull("Description")) c->addItem(rs.text("Description"));
    rs.close();
}

void clsNameDetail::SetListToBlank(int index) {
    if (index < 0 || index > 1) return;
    Combo1[index]->setCurrentIndex(Combo1[index]->findText(kBlank, Qt::MatchExactly));
}

// A stored prefix or suffix that its pick list lacks (an import, a removed
// item) is offered as an entry of its own, so that OK keeps it.
static void selectStored(QComboBox* c, const QString& value) {
    if (value.isEmpty() || value == kBlank) {
        c->setCurrentIndex(c->findText(kBlank, Qt::MatchExactly));
        return;
    }
    int i = c->findText(value, Qt::MatchExactly);
    // The new entry goes to the end, outside the sorted order. In a list of add entry, blank,
    // "Jr." and "Sr.", a stored "III" is not found, becomes the fifth entry and is selected at
    // index 4.
    if (i < 0) {
        c->addItem(value);
        i = c->count() - 1;
    }
    c->setCurrentIndex(i);
}

void clsNameDetail::PopulateFields() {
    try {
        ReadFields();
    } catch (const std::exception& e) {
        ReportError(source("PopulateFields"), e,
                    Apology("An un-known error occurred while loading the information!"));
    }
}

// Needs a row found by seek and raises otherwise; PopulateFields reports that, ReadRecord passes
// it on. A null column leaves its control as it is, which on the first read means blank.
void clsNameDetail::ReadFields() {
    if (m_rsContacts.noMatch()) RaiseError(vberr::NoCurrentRecord, "No current record.");
    if (!m_rsContacts.isNull("Prefix")) selectStored(Combo1[0], m_rsContacts.text("Prefix"));
    if (!m_rsContacts.isNull("Suffix")) selectStored(Combo1[1], m_rsContacts.text("Suffix"));
    if (!m_rsContacts.isNull("FName")) Text1[0]->setText(m_rsContacts.text("FName"));
    if (!m_rsContacts.isNull("Middle")) Text1[1]->setText(m_rsContacts.text("Middle"));
    if (!m_rsContacts.isNull("LName")) Text1[2]->setText(m_rsContacts.text("LName"));
    if (!m_side.hasCompany) return;
    if (!m_rsContacts.isNull("CompName")) Text1[3]->setText(m_rsContacts.text("CompName"));
    // Any stored type other than "I" counts as a company. Checking the button in code emits no
    // clicked, so SetTypeFields has to be called here.
    m_strCType = m_rsContacts.text("CTYPE") == "I" ? "I" : "C";
    optType[m_strCType == "I" ? 0 : 1]->setChecked(true);
    SetTypeFields();
}

// Opens the fields of the current type and locks the others: for "I" the three name boxes and both
// lists are open and the company box is locked, for "C" the reverse. The focus then moves to the
// first open field.
void clsNameDetail::SetTypeFields() {
    if (!m_side.hasCompany) return;
    const bool person = m_strCType == "I";
    for (int i = 0; i < 3; ++i) LockBox(Text1[i], !person);
    for (int i = 0; i < 2; ++i) LockBox(Combo1[i], !person);
    LockBox(Text1[3], person);
    if (person) Combo1[0]->setFocus();
    else Text1[3]->setFocus();
}

// The button is checked here too, so that a direct call leaves the button, m_strCType and the
// locks in agreement.
void clsNameDetail::optType_Click(int index) {
    if (!m_side.hasCompany) return;
    m_strCType = index == 0 ? "I" : "C";
    optType[index == 0 ? 0 : 1]->setChecked(true);
    SetTypeFields();
}

void clsNameDetail::Combo1_Click(int index) {
    try {
        if (index == 0 && Combo1[0]->currentText() == kAddPrefix) OpenPrefixDialog();
        else if (index == 1 && Combo1[1]->currentText() == kAddSuffix) OpenSuffixDialog();
    } catch (const std::exception& e) {
        LogErrors(source("Combo1_Click"), ErrNumber(e), ErrDescription(e));
    }
}

// reject() also leads here with 1, so Escape takes the same way out as Cancel, and nothing is
// written.
void clsNameDetail::cmdOpts_Click(int index) {
    try {
        if (index == 0) {
            if (!ValidateEntry()) return;
            CombineNames();
            PostEntry();
        } else if (index == 1) {
            close();
        }
    } catch (const std::exception& e) {
        ReportError(source("cmdOpts_Click"), e, Apology("An un-known error occurred!"));
    }
}

// Checks only the fields of the current type, and stops at the first empty one with the focus on
// it. Prefix, middle name and suffix may stay empty.
bool clsNameDetail::ValidateEntry() {
    auto refuse = [](QLineEdit* box, const char* text, const char* title) {
        MsgBox(text, vbInformation | vbOKOnly, title);
        box->setFocus();
        return false;
    };
    if (m_strCType == "I") {
        if (Text1[0]->text().isEmpty())
            return refuse(Text1[0], "You must enter an individual first name.", "Validate : First Name Entry");
        if (Text1[2]->text().isEmpty())
            return refuse(Text1[2], "You must enter an individual last name.", "Validate : Last Name Entry");
    } else if (Text1[3]->text().isEmpty()) {
        return refuse(Text1[3], "You must enter a company name.", "Validate : Company Name Entry");
    }
    return true;
}

// A list's text, with its blank entry (and its add entry) meaning none.
QString clsNameDetail::ListPart(int index) const {
    const QString t = Combo1[index]->currentText();
    if (t == kBlank || t == kAddPrefix || t == kAddSuffix) return QString();
    return t;
}

// Copies the controls into m_parts once. The composed names and the columns PostEntry writes both
// come from that copy, so they match. For a company the shown name is the company name itself;
// m_strFullName is left alone, as PostEntry does not write it then.
void clsNameDetail::CombineNames() {
    try {
        m_parts[0] = ListPart(0);
        m_parts[1] = Text1[0]->text();
        m_parts[2] = Text1[1]->text();
        m_parts[3] = Text1[2]->text();
        m_parts[4] = ListPart(1);
        m_parts[5] = Text1[3] ? Text1[3]->text() : QString();
        if (m_strCType == "I") {
            const ContactNames::Parts parts{m_parts[0], m_parts[1], m_parts[2], m_parts[3], m_parts[4]};
            m_strFullName = ContactNames::FullName(parts);
            m_strShownName = ContactNames::ShownName(parts);
        } else {
            m_strShownName = m_parts[5];
        }
    } catch (const std::exception& e) {
        LogErrors(source("CombineNames"), ErrNumber(e), ErrDescription(e));
    }
}

namespace {
// An emptied part is no value, as a part never typed: the placeholders tell the two apart from a present one.
QVariant partOrNull(const QString& s) { return s.isEmpty() ? QVariant() : QVariant(s); }
}  // namespace

// Every person part is written, an emptied one as no value, so the stored
// parts always agree with the names composed from them.
void clsNameDetail::PostEntry() {
    try {
        // edit() changes the current row, so the row must have been found by the last seek.
        if (!m_rsContacts.isOpen() || m_rsContacts.noMatch())
            RaiseError(vberr::NoCurrentRecord, "No current record.");
        m_rsContacts.edit();
        if (m_strCType == "I") {
            // A side without companies neither reads nor writes CTYPE.
            if (m_side.hasCompany) m_rsContacts.set("CTYPE", "I");
            m_rsContacts.set("FullName", m_strFullName);
            m_rsContacts.set("ShownName", m_strShownName);
            m_rsContacts.set("Prefix", partOrNull(m_parts[0]));
            m_rsContacts.set("FName", partOrNull(m_parts[1]));
            m_rsContacts.set("Middle", partOrNull(m_parts[2]));
            m_rsContacts.set("LName", partOrNull(m_parts[3]));
            m_rsContacts.set("Suffix", partOrNull(m_parts[4]));
        } else {
            // Only these three columns change for a company; the columns of the person parts and
            // FullName keep what the row held.
            m_rsContacts.set("CTYPE", "C");
            m_rsContacts.set("ShownName", m_strShownName);
            m_rsContacts.set("CompName", m_parts[5]);
        }
        m_rsContacts.update();
        hide();
        if (RecordWindow* r = m_opener.get()) r->LoadMainInfo();
        // The link is asked again, so that a record window that went away during LoadMainInfo is
        // not used. The list is reloaded before the name is looked up in it, since the name may
        // have just changed.
        if (RecordWindow* r = m_opener.get()) {
            r->LoadRecordList();
            r->ShowInRecordList(m_strShownName);
        }
    } catch (const std::exception& e) {
        // Drops the edit begun above, so that the next OK starts with a fresh edit().
        m_rsContacts.abandonEdit();
        ReportRecordSaveError(m_opener.get(), source("PostEntry"), e,
                              "An un-known error occurred while Posting the information!");
        // The typed name stays, for OK again.
        return;
    }
    close();
}

// Reached from OK, Cancel and the window's own close button. An error in closing the recordset is
// logged and does not keep the window open. reject() is overridden to call close(), so passing the
// event to QDialog would lead back into closing.
void clsNameDetail::closeEvent(QCloseEvent* e) {
    try {
        if (m_rsContacts.isOpen()) m_rsContacts.close();
    } catch (const std::exception& ex) {
        LogErrors(source("Form_Unload"), ErrNumber(ex), ErrDescription(ex));
    }
    QWidget::closeEvent(e);  // not QDialog's, which would run reject()
    m_blnUnloaded = true;
}
