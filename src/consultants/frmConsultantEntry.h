#pragma once
// The consultant record window: one consultant with its profile (names,
// groups, setting, company, job title, addresses, phones, e-mails), its note
// and call history, appointments, linked contacts, user fields, open to-dos
// and weekly working schedule. Profile boxes are saved one at a time when the
// user leaves them.
//
// Opened through the screens registry (screens::kConsultantRecord) with the
// consultant's key, which it keeps: everything it and its dialogs save goes to
// that consultant. The shared record dialogs reach it through RecordWindow.
#include <QDate>
#include <QHash>
#include <QWidget>
#include <array>

#include "contacts/lists/modChildRows.h"
#include "contacts/record/RecordPanes.h"
#include "contacts/record/RecordWindowBase.h"
#include "contacts/lists/modRecordWindow.h"
#include "widgets/reportlist.h"

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace paged {
struct Source;
}

namespace modConsultants {
enum class Column;
}

class ConsultantListView;

class frmConsultantEntry : public RecordWindowBase,
                           public contrecord::ProfileControls<QWidget, 19, 17>,
                           public contrecord::HistoryPanelControls,
                           public contrecord::ToDoPanelControls,
                           public contrecord::UserFieldsPanelControls {
    Q_OBJECT
public:
    // Number of profile boxes (Text1 0 to 18) and green buttons (picPop 0 to 16).
    static constexpr int kBoxes = 19;
    static constexpr int kButtons = 17;
    static_assert(std::tuple_size_v<decltype(Text1)> == kBoxes, "one box a row");
    static_assert(std::tuple_size_v<decltype(picPop)> == kButtons, "one button a row that has one");

    explicit frmConsultantEntry(QWidget* parent = nullptr);
    // A window destroyed without being closed still saves what it holds.
    ~frmConsultantEntry() override { unloadIfLoaded(); }

    // The open record window, or nullptr.
    static frmConsultantEntry* instance() { return openInstance<frmConsultantEntry>(); }
    // Closes every other window, loads the consultant `key` and shows it as the main screen.
    static frmConsultantEntry* ShowRecord(long key);

    // ---- public loaders other windows call ----
    void LoadMainConsultantInfo();
    void LoadConsultantCombo();
    // The switcher names the record shown again (a pick of it was not loaded).
    void ShowOwnNameInSwitcher();
    void LoadJobTitles() override;
    void LoadAddressInfo() override;
    void LoadPhoneInfo();
    void LoadEmailInfo();
    void LoadHistory();
    void LoadApptsInfo();
    void LoadToDoInfo();
    void LoadConsultantSchedule();
    void LoadRelConsultInfo();
    void LoadUserDefInfo() override;
    // Linked contacts.
    void writeRelatedContact(long contactKey);
    void relateContactPopup(long lngContID);
    void unlink_Contact(long lng_Contact_Unlink);
    void delUserDefinedField();

    // ---- RecordWindow ----
    // A reload asked for by a dialog: what cannot be read is logged, the boxes stay as they are.
    void LoadMainInfo() override;
    void LoadRecordList() override { LoadConsultantCombo(); }
    void ShowInRecordList(const QString& shownName) override;
    void UnlockAddressBox(const QString& addrType) override;
    QString JobTitleText() const override;
    void SelectJobTitle(const QString& title) override;
    void TakeNewJobTitle(const QString& title) override;

    // ---- commands (what the controls run) ----
    void cboContList_Click(int index);
    void picPop_Click(int index);
    void lstJobTitle_Click(QListWidgetItem* item);
    void cmdHist_Click();
    void optNType_Click(int index);
    void cmdAppts_Click();
    void cmdToDo_Click();
    void lvHist_Click();
    void lvAppts_Click();
    void lvToDo_Click();
    void cmdRelCon_Click();
    void lvRelCon_MouseUp(Qt::MouseButton button);
    void cmdUserFld_Click();
    void lvUserDef_MouseUp(Qt::MouseButton button);
    void lvConsSchedule_MouseUp();
    void SkypeCall_Click(int index);

    // ---- controls ----
    // Banner
    QComboBox* cboContList = nullptr;
    std::array<QPushButton*, 3> SkypeCall{};  // Call Now, Hang Up, Mute Call
    QLabel* SkypeCallStatus = nullptr;

    // Profile (its boxes: QLineEdit, or QPlainTextEdit for the addresses 5 to 8)
    QListWidget* lstJobTitle = nullptr;

    // Weekly schedule
    QLabel* ConsSchedHdr = nullptr;
    ReportList* lvConsSchedule = nullptr;

    // Appointments and linked contacts: long lists, their rows read as they are shown.
    QLabel* lblAppts = nullptr;
    QPushButton* cmdAppts = nullptr;
    ConsultantListView* lvAppts = nullptr;
    QFrame* shpAppts = nullptr;
    QLabel* lblRelCon = nullptr;
    QPushButton* cmdRelCon = nullptr;
    std::array<QLabel*, 4> lblRelConHdr{};
    ConsultantListView* lvRelCon = nullptr;
    QFrame* shpRelCon = nullptr;

    // To do
    QPushButton* cmdToDo = nullptr;

    // The stripe colour of the lists (the hidden swatch picGrdClr).
    QColor picGrdClr() const;

    // ---- state the record keeps ----
    int m_intEditIndex = 999;
    QString m_strNoteType = "N";
    bool m_unlink_Contact = false;
    long m_lngConsUserFld = 0;
    QString m_strConsUserFld;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    template <class Record>
    friend Record* modRecordWindow::ShowRecord(long key);
    void buildBanner();
    void buildProfile();
    void buildPanes();
    void enableDialogButtons();

    void Form_Load(long key);
    linkedrows::Kind recordKind() const override { return linkedrows::Kind::Consultant; }
    void Form_Activate();
    bool noteTyped() const override;
    bool postTypedNote() override { return PostNewHistoryItem(); }
    void noteAdded() override;
    void Form_Resize();

    // Field editor
    void Text1_Change(int index);
    void Text1_LostFocus(int index);
    void boxLeft(int index) override { Text1_LostFocus(index); }
    bool boxKeyPressed(int index, QKeyEvent* key) override;

    // Each save says whether the value was stored.
    bool EditConsultantRow(modConsultants::Column column, int box, const QString& source, const QString& failText);
    bool EditContactName();
    bool EditCompName();
    bool EditJobTitle();
    bool EditSetting();

    // Addresses, phones, e-mails
    void ParseStrAddr(const QString& text);
    // Mode 0 adds the row of the box's kind, 2 changes the stored one.
    bool EditAddress(int box, long mode);
    bool EditChildValue(int box, long mode);
    void DeletePhoneNums(const QString& kind);
    void DeleteEMails(const QString& kind);

    // History
    bool PostNewHistoryItem();

    // The address typed last, split into its parts for its save.
    modChildRows::AddressParts m_address;
    // The day the appointment list was filled on: those starting before it are grey.
    QDate m_apptsDay;
    QHash<qlonglong, QStringList> apptCells(const QVector<qlonglong>& keys) const;
    QHash<qlonglong, QStringList> linkCells(const QVector<qlonglong>& keys) const;
    // A long list's fill; one that fails leaves the list marked unread (disabled).
    void fillLongList(ConsultantListView* list, const paged::Source& source, const QString& errorSource);
};
