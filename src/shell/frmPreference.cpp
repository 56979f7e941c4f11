/*
 * Edits the list display settings and the company details, in two panes that share one area under
 * a tab strip. Form_Load opens the Company table and fills the boxes; typing then raises change
 * flags, which decide whether closing asks about saving. OK goes through runOk: the day count is
 * posted first, then the company name is checked, and PostEntry writes the first Company row and
 * closes the dialog. The two check boxes stand apart from this, taking effect and being stored at
 * the click. Because the dialog deletes itself on close, code that runs after a save must not
 * assume it still exists.
 */
#include "shell/frmPreference.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QTabBar>

#include "widgets/columnfit.h"
#include "foundation/modGeneral.h"
#include "foundation/screenhooks.h"
#include "foundation/seams.h"
#include "widgets/focusframe.h"
#include "widgets/winutil.h"
#include "screens/formkit.h"

using namespace modGeneral;
using formkit::place;

namespace {
// Empties itself when the dialog is deleted, so it cannot be left pointing at a dead window.
QPointer<frmPreference> g_instance;
const QString kApp = QStringLiteral("Application");
const QString kSection = QStringLiteral("Velkor Contact Manager");
// The order is that of the Text1 boxes and of the labels in the constructor; the index ties the
// three together, so a change to one list needs the same change in the others.
const char* kColumns[7] = {"CompName", "Address", "Country", "Phone", "Fax", "Email", "Website"};

// The leading decimal number of a text, as stored settings are read.
double leadingNumber(const QString& text) {
    static const QRegularExpression rx(R"(^\s*([+-]?(\d+(\.\d*)?|\.\d+)))");
    const auto m = rx.match(text);
    return m.hasMatch() ? m.captured(1).toDouble() : 0.0;
}
}  // namespace

frmPreference* frmPreference::instance() { return g_instance; }

frmPreference* frmPreference::showPreferences() { return formkit::showSingle(g_instance); }

frmPreference::frmPreference(QWidget* owner) : QDialog(owner) {
    // Closing deletes the object, which is why runOk and offerToSave hold a QPointer to it.
    setAttribute(Qt::WA_DeleteOnClose);
    formkit::fixedDialog(this, "frmPreference", "Preferences", 5265, 5085);
    // The first dialog made stays the registered one; a second would not displace it.
    if (!g_instance) g_instance = this;
    RegisterForm(this);
    focusframe::follow(this);

    tbsMain = new QTabBar(this);
    tbsMain->addTab("Default Properties");
    tbsMain->addTab("Company Info");
    tbsMain->setDrawBase(true);
    place(tbsMain, 120, 120, 5025, 360);
    auto* tabFrame = new QFrame(this);
    tabFrame->setFrameShape(QFrame::StyledPanel);
    place(tabFrame, 120, 450, 5025, 3870);

    // The panes cover the tab strip's client area.
    picLists = new QWidget(this);
    picComp = new QWidget(this);
    // Both panes get the same rectangle; tbsMain_Click shows one and hides the other.
    for (QWidget* p : {picLists, picComp}) place(p, 180, 510, 4905, 3750);

    auto* heading = new QLabel("Set the list grid properties for the entire system", picLists);
    QFont hf = heading->font();
    hf.setBold(true);
    heading->setFont(hf);
    place(heading, 60, 60, 4800, 255);
    chkAltColor = new QCheckBox("Check this to have all populated lists show an alternating grid color", picLists);
    chkGridLines = new QCheckBox("Check this so that all of the system grid lists will show standard grid lines", picLists);
    place(chkAltColor, 60, 390, 4800, 420);
    place(chkGridLines, 60, 810, 4800, 420);
    // A check box does not wrap its caption: break the long ones by hand.
    for (QCheckBox* c : {chkAltColor, chkGridLines}) {
        const QString t = c->text();
        // Looks for the first space at or after the middle. The first caption has 69 characters,
        // so the search starts at 34 and finds the space at 38: the break falls after "populated
        // lists".
        const int mid = t.indexOf(' ', t.size() / 2);
        if (mid > 0) c->setText(t.left(mid) + "\n" + t.mid(mid + 1));
    }
    displayDays = new QLineEdit(picLists);
    displayDays->setObjectName("displayDays");
    columnfit::limit(displayDays, 3);
    place(displayDays, 60, 1350, 495, 300);
    auto* daysLabel = new QLabel(
        "Days to display passed appointments from current day. Shown as gray color in list. Default is 30 days.",
        picLists);
    daysLabel->setWordWrap(true);
    place(daysLabel, 660, 1290, 4140, 615);
    fraIncrement = new QGroupBox("Set Appointment Time Increments", picLists);
    fraIncrement->setToolTip("Sets the available time increments for scheduling appointments.");
    place(fraIncrement, 60, 2040, 4740, 1500);
    const char* captions[6] = {"5 Minutes", "10 Minutes", "15 Minutes", "20 Minutes", "30 Minutes", "1 Hour"};
    for (int i = 0; i < 6; ++i) {
        Option5[i] = new QRadioButton(captions[i], fraIncrement);
        Option5[i]->setObjectName(QString("Option5_%1").arg(i));
        // Fills two columns of three, downwards. Option 4 goes to the right column, 2520, in the
        // second row: 360 + 1 * 345 = 705.
        place(Option5[i], i < 3 ? 240 : 2520, 360 + (i % 3) * 345, 1800, 300);
        // The clicked signal comes from the user's click and not from setChecked, so filling the
        // screen does not mark a change. Clicking the option already chosen does count as one.
        connect(Option5[i], &QRadioButton::clicked, this, [this, i]() {
            m_intIncrement = kIncrements[i];
            m_blnChanged = true;
        });
    }

    const char* labels[7] = {"Company:", "Address:", "Country:", "Phone:", "Fax:", "E-Mail:", "Web Site:"};
    int y = 120;
    for (int i = 0; i < 7; ++i) {
        auto* l = new QLabel(labels[i], picComp);
        place(l, 60, y + 30, 960, 255);
        // The address box is taller than the others, and y moves on by the height used plus 75:
        // the boxes start at 120, 495, 1425, 1800 and so on.
        const int h = i == 1 ? 855 : 300;
        if (i == 1) {
            auto* box = new QPlainTextEdit(picComp);
            box->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            // Tab moves to the next box instead of putting a tab character into the address.
            box->setTabChangesFocus(true);
            // At most 255 characters, as in the other boxes.
            columnfit::limit(box, 255);
            connect(box, &QPlainTextEdit::textChanged, this, [this]() {
                // Filling the box from the table also emits textChanged; m_filling keeps that from
                // being taken for typing.
                if (!m_filling) m_blnChanged = true;
            });
            // Text1 holds two kinds of widget, so its text is read and written through boxText and
            // setBoxText.
            Text1[i] = box;
        } else {
            auto* box = new QLineEdit(picComp);
            columnfit::limit(box, 255);
            modGeneral::HighLightOnFocus(box);
            connect(box, &QLineEdit::textChanged, this, [this]() {
                if (!m_filling) m_blnChanged = true;
            });
            Text1[i] = box;
        }
        Text1[i]->setObjectName(QString("Text1_%1").arg(i));
        place(Text1[i], 1080, y, 3720, h);
        y += h + 75;
    }

    auto* etchDark = new QFrame(this);
    etchDark->setFrameShape(QFrame::HLine);
    etchDark->setFrameShadow(QFrame::Sunken);
    place(etchDark, 0, 4410, 5265, 30);
    cmdOpts[0] = new QPushButton("&OK", this);
    cmdOpts[1] = new QPushButton("&Cancel", this);
    place(cmdOpts[0], 2640, 4560, 1215, 375);
    place(cmdOpts[1], 3930, 4560, 1215, 375);
    for (int i = 0; i < 2; ++i) {
        cmdOpts[i]->setObjectName(QString("cmdOpts_%1").arg(i));
        // Keeps Enter in a line edit from pressing a button, which QDialog would otherwise do with
        // an auto-default one.
        cmdOpts[i]->setAutoDefault(false);
        connect(cmdOpts[i], &QPushButton::clicked, this, [this, i]() { cmdOpts_Click(i); });
    }

    // Applied and stored at once, without waiting for OK, and without raising a change flag;
    // Cancel therefore does not take it back. On is stored as "-1". The grid line box below works
    // the same way.
    connect(chkAltColor, &QCheckBox::clicked, this, [](bool on) {
        g_blnAltColors = on;
        SaveSetting(kApp, kSection, "AltColors", on ? "-1" : "0");
    });
    connect(chkGridLines, &QCheckBox::clicked, this, [](bool on) {
        g_blnGridLines = on;
        SaveSetting(kApp, kSection, "GridLines", on ? "-1" : "0");
    });
    // Has a flag of its own because the day count is a stored setting, posted separately from the
    // Company row.
    connect(displayDays, &QLineEdit::textChanged, this, [this]() {
        if (!m_filling) m_blnDaysChanged = true;
    });
    connect(tbsMain, &QTabBar::currentChanged, this, &frmPreference::tbsMain_Click);

    // Comes after the connections, so the fill does emit change signals; InitializeScreen shields
    // them with m_filling and clears the flags at the end.
    Form_Load();
    tbsMain_Click(0);
}

frmPreference::~frmPreference() {
    // Guarded so that destroying an unregistered second dialog leaves the registered one in place.
    if (g_instance == this) g_instance = nullptr;
}

// One of the two casts fits: index 1 is the multi-line address box, the others are line edits. A
// line break in the address comes back as a newline character.
QString frmPreference::boxText(int i) const {
    if (auto* e = qobject_cast<QLineEdit*>(Text1[i])) return e->text();
    if (auto* p = qobject_cast<QPlainTextEdit*>(Text1[i])) return p->toPlainText();
    return QString();
}

void frmPreference::setBoxText(int i, const QString& text) {
    if (auto* e = qobject_cast<QLineEdit*>(Text1[i])) e->setText(text);
    if (auto* p = qobject_cast<QPlainTextEdit*>(Text1[i])) p->setPlainText(text);
}

// Opens the table that PostEntry later writes to and closeEvent closes. If opening fails, the
// error is logged and shown, and InitializeScreen is not run.
void frmPreference::Form_Load() {
    try {
        m_rsCompany = g_dbLocal.openTable("Company");
        for (QWidget* w : Text1) modAPI::FlatBorder(w);
        InitializeScreen();
    } catch (const std::exception& e) {
        LogErrors("frmPreference.Form_Load", ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
    }
}

// Copies the current settings and the first Company row into the controls. The flags are reset
// after the catch, so even a fill that broke off leaves m_filling off and no change pending.
void frmPreference::InitializeScreen() {
    m_filling = true;
    try {
        displayDays->setText(QString::number(g_varApptDaysBack));
        chkAltColor->setChecked(g_blnAltColors);
        chkGridLines->setChecked(g_blnGridLines);
        m_intIncrement = 0;
        if (m_rsCompany.isOpen() && m_rsCompany.recordCount() > 0) {
            m_rsCompany.moveFirst();
            // A row without an increment counts as 15; with no row at all the 0 set above remains,
            // and the search below falls back to 5.
            m_intIncrement = m_rsCompany.isNull("Increment") ? 15 : int(m_rsCompany.toLong("Increment"));
            // A null column leaves its box blank.
            for (int i = 0; i < 7; ++i)
                if (!m_rsCompany.isNull(kColumns[i])) setBoxText(i, m_rsCompany.text(kColumns[i]));
        }
        int chosen = -1;
        for (int i = 0; i < 6; ++i)
            if (kIncrements[i] == m_intIncrement) chosen = i;
        // An increment that matches no button, such as 7, selects the first button and becomes 5.
        // No change flag is raised, so this alone does not cause a question on closing.
        if (chosen < 0) {
            chosen = 0;
            m_intIncrement = 5;
        }
        Option5[chosen]->setChecked(true);
    } catch (const std::exception& e) {
        LogErrors("frmPreference.InitializeScreen", ErrNumber(e), ErrDescription(e));
    }
    m_filling = false;
    m_blnChanged = false;
    m_blnDaysChanged = false;
}

// Serves both the tab strip's signal and direct calls. When the asked-for tab is not current, the
// call just switches the strip, and the signal brings it back here with the indexes equal; that
// second pass swaps the panes and sets the focus.
void frmPreference::tbsMain_Click(int index) {
    try {
        if (tbsMain->currentIndex() != index) {
            tbsMain->setCurrentIndex(index);  // comes back here through currentChanged
            return;
        }
        picLists->hide();
        picComp->hide();
        QWidget* pane = index == 1 ? picComp : picLists;
        pane->show();
        pane->raise();
        (index == 1 ? Text1[0] : static_cast<QWidget*>(chkAltColor))->setFocus();
    } catch (...) {
        ReportCurrentError("frmPreference.tbsMain_Click", LogOnly());
    }
}

void frmPreference::Form_Activate() { tbsMain_Click(0); }

void frmPreference::changeEvent(QEvent* e) {
    // ActivationChange also comes when the window loses activation, hence the second test. On
    // becoming active the dialog turns to its first tab.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) Form_Activate();
    QDialog::changeEvent(e);
}

// Takes the day count only if the whole trimmed text is a number: " 30 " is stored as "30", while
// "3a" is refused. A refused entry leaves the stored setting and g_varApptDaysBack as they were.
bool frmPreference::PostDisplayDaysChanged() {
    static const QRegularExpression number(R"(^[+-]?(\d+(\.\d*)?|\.\d+)$)");
    const QString trimmed = displayDays->text().trimmed();
    if (!trimmed.isEmpty() && number.match(trimmed).hasMatch()) {
        m_filling = true;
        displayDays->setText(trimmed);
        m_filling = false;
        SaveSetting(kApp, kSection, "displayDaysChanged", trimmed);
        g_varApptDaysBack = leadingNumber(trimmed);
        m_blnDaysChanged = false;
        return true;
    }
    MsgBox("Invalid Display Days for appointments.", vbOKOnly, kAppTitle);
    m_filling = true;
    displayDays->clear();
    m_filling = false;
    m_blnDaysChanged = false;
    return false;
}

bool frmPreference::ValidateCompanyEntry() {
    if (!boxText(0).isEmpty()) return true;
    MsgBox("You Must Enter A Company Name", vbOKOnly | vbInformation, "Validate : Company Name");
    // The box lies on the other tab: turn to it so it can take the focus.
    tbsMain_Click(1);
    Text1[0]->setFocus();
    return false;
}

// Writes the company details into the first row and then closes the dialog. A failure returns
// before the flag is cleared and before finishClose, so the dialog stays open with its typing and
// still counts as changed.
void frmPreference::PostEntry() {
    SetBusyCursor(true);
    ShowStatus("Posting Company Information Entry", true);
    try {
        // An empty table first gets a blank row, so that the same moveFirst and edit steps serve a
        // first entry and a later change.
        if (m_rsCompany.recordCount() == 0) {
            m_rsCompany.addNew();
            m_rsCompany.update();
        }
        m_rsCompany.moveFirst();
        m_rsCompany.edit();
        m_rsCompany.set("Increment", m_intIncrement);
        for (int i = 0; i < 7; ++i) {
            const QString t = boxText(i);
            if (!t.isEmpty()) m_rsCompany.set(kColumns[i], t);
        }
        m_rsCompany.update();
    } catch (const std::exception& e) {
        formkit::ReportPostFailure(m_rsCompany, "frmPreference.PostEntry", e);
        return;
    }
    SetBusyCursor(false);
    ShowStatus(QString(), false);
    // Cleared before finishClose, since closeEvent would otherwise ask about saving what has just
    // been saved.
    m_blnChanged = false;
    finishClose();
}

// Closes the dialog after a save, in one of two ways. When the save was started from closeEvent, a
// close is already under way, so a flag tells it to continue; otherwise the window is hidden and
// closed here.
void frmPreference::finishClose() {
    if (m_inCloseEvent) {
        m_closeAfterSave = true;  // the close under way goes through
        return;
    }
    hide();
    close();
}

// The work of the OK button, shared with offerToSave and closeEvent. The day count goes first
// because a successful PostEntry closes the window.
void frmPreference::runOk() {
    QPointer<frmPreference> self(this);
    try {
        if (m_blnDaysChanged) PostDisplayDaysChanged();
        if (ValidateCompanyEntry()) PostEntry();
    } catch (const std::exception& e) {
        LogErrors("frmPreference.cmdOpts_Click", ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
        return;
    }
    try {
        // May run after the dialog has closed, so nothing from here on should touch its members;
        // the error box is shown only if the object still exists.
        ReloadAppSettings();
    } catch (const std::exception& e) {
        LogErrors("frmPreference.cmdOpts_Click", ErrNumber(e), ErrDescription(e));
        if (self) ShowError(ErrNumber(e), ErrDescription(e));
    }
}

void frmPreference::cmdOpts_Click(int index) {
    if (index == 0)
        runOk();
    else
        close();
}

// Asks about pending changes of either kind and reports the outcome to the caller. No only returns
// Dropped and leaves the flags raised; dropTyping is what clears them, and without it closeEvent
// would ask again about company changes. Cancel returns Kept.
unsavedtyping::Answer frmPreference::offerToSave() {
    if (!m_blnChanged && !m_blnDaysChanged) return unsavedtyping::Answer::Nothing;
    raise();
    activateWindow();
    const int answer = MsgBox("Information has changed.\nWould you like to save the changes?",
                              vbYesNoCancel | vbQuestion, "Save Changes");
    if (answer == vbNo) return unsavedtyping::Answer::Dropped;
    if (answer != vbYes) return unsavedtyping::Answer::Kept;
    QPointer<frmPreference> self(this);
    runOk();
    // Saved, OK has closed the dialog; a refused or failed save keeps it.
    return !self || !isVisible() ? unsavedtyping::Answer::Saved : unsavedtyping::Answer::Kept;
}

void frmPreference::dropTyping() {
    m_blnChanged = false;
    m_blnDaysChanged = false;
}

void frmPreference::keyPressEvent(QKeyEvent* e) {
    if (e->key() == Qt::Key_Escape) {
        // Escape goes through the Cancel button and so through closeEvent and its question.
        cmdOpts[1]->click();
        return;
    }
    QDialog::keyPressEvent(e);
}

// The last chance to keep changed company details. No lets the close go on and the typing is lost;
// Yes saves first, and the close goes on only if that worked.
void frmPreference::closeEvent(QCloseEvent* e) {
    if (m_blnChanged) {
        int answer = vbNo;
        try {
            answer = MsgBox("Information has changed.\nWould you like to save the changes?", vbYesNo | vbQuestion,
                            "Save Changes");
        } catch (const std::exception& err) {
            // Not asked: the dialog stays open with what was typed.
            LogCaught("frmPreference.Form_Unload", err);
            e->ignore();
            return;
        }
        if (answer == vbYes) {
            MsgBox("Press the OK button to save the changes?", vbOKOnly, kAppTitle);
            // Makes finishClose raise m_closeAfterSave instead of starting a second close inside
            // this one. If the flag is still down after runOk, the save was refused or failed, and
            // the close is called off.
            m_inCloseEvent = true;
            m_closeAfterSave = false;
            runOk();
            m_inCloseEvent = false;
            if (!m_closeAfterSave) {
                e->ignore();
                return;
            }
        }
    }
    // Reached only when the close really goes ahead; a close that was called off leaves the table
    // open for another try at saving.
    m_rsCompany.close();
    QDialog::closeEvent(e);
}
