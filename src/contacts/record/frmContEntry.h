#pragma once
// The contact record window: one contact with its profile, addresses, phones,
// e-mails, comments, user fields and the panels of its four tabs. Profile
// boxes are saved one at a time when the user leaves them.
#include <QWidget>
#include <array>

#include "contacts/lists/modChildRows.h"
#include "contacts/record/RecordPanes.h"
#include "contacts/record/RecordWindowBase.h"
#include "contacts/lists/modRecordWindow.h"
#include "foundation/recordset.h"
#include "widgets/reportlist.h"

class QCheckBox;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QAction;
class QRadioButton;
class QTabBar;
class ContHistory;
class ContProfileImage;
class ContSkypeCallBar;
class ContSmsPane;
class ContTimeSaver;
class ContToDoAppts;
class RelatedContactsPanel;
class RelatedProjectsPanel;

class frmContEntry : public RecordWindowBase,
                     public contrecord::ProfileControls<QWidget, 19, 19>,
                     public contrecord::InfoPanelsControls,
                     public contrecord::TabPanesControls {
    Q_OBJECT
public:
    // Number of profile boxes (Text1 0 to 18).
    static constexpr int kBoxes = 19;
    static_assert(std::tuple_size_v<decltype(Text1)> == kBoxes, "one box a row");
    // The address parts of a split (ParseStrAddr).
    struct AddressParts {
        QString street, city, state, zip, country;
    };

    // The window shows the contact `key` (loaded by ShowRecord).
    explicit frmContEntry(long key = 0, QWidget* parent = nullptr);
    // A window destroyed without being closed still saves what it holds.
    ~frmContEntry() override { unloadIfLoaded(); }

    // The open record window, or nullptr.
    static frmContEntry* instance() { return openInstance<frmContEntry>(); }
    // Opening protocol on the contact `key`. Closes every other
    // window, loads the record on that key and shows it as the main screen.
    // A contact that cannot be read is not opened and the screen stays as it was
    // (nullptr); `gone` tells a contact another program deleted, which the opener's
    // list then leaves out.
    static frmContEntry* ShowRecord(long key, bool* gone = nullptr);
    // The read ShowRecord makes first, for an opener that closes other windows before
    // it: false when the contact cannot be read, which the user was told.
    static bool ReadBeforeOpening(long key, bool* gone = nullptr);

    // The contact's row into its boxes; what the read meets is raised (no row: the
    // contact is gone) and the boxes keep what they showed.
    void LoadMainContactInfo();
    // Public loaders other windows call to refresh the open record.
    void LoadContactCombo();
    // Reads the switcher's list now when LoadContactCombo has asked for it since the last read.
    void FillContactSwitcher();
    // The switcher names the record shown again (a pick of it was not loaded).
    void ShowOwnNameInSwitcher();
    void LoadAddressInfo() override;
    void LoadPhoneInfo();
    void LoadEmailInfo();
    void LoadUserDefInfo() override;
    void LoadJobTitles() override;

    // RecordWindow: what the shared dialogs reload and read.
    void LoadMainInfo() override;
    void LoadRecordList() override { LoadContactCombo(); }
    void ShowInRecordList(const QString& shownName) override;
    void UnlockAddressBox(const QString& addrType) override;
    QString JobTitleText() const override;
    void SelectJobTitle(const QString& title) override;
    // Loaders of the hosted panels.
    void LoadRelatedProjects() override;
    QString ShownAsText() const override { return boxText(1); }
    void LoadContactHistory();
    void LoadToDoInfo();
    void LoadApptsInfo();
    void LoadRelContactInfo();
    void LoadProfileImage();
    void LoadActiveSMSTemplates();
    void LoadSMSHistory();

    // Splits a typed address into its parts; returns false when the text ran
    // out before the split was complete (the parts found so far are kept).
    static bool SplitAddress(const QString& text, AddressParts& parts);
    // The three-line display form of an address row.
    static QString AddressDisplay(const QString& street, const QString& city, const QString& state,
                                  const QString& zip, const QString& country);

    // ---- controls (named as the rest of the program knows them) ----
    // Banner
    QComboBox* cboContList = nullptr;
    std::array<QPushButton*, 3> SkypeCall{};  // Call Now, Hang Up, Mute Call: wired with the messenger client
    QLabel* SkypeCallStatus = nullptr;
    QTabBar* tbsMain = nullptr;

    // Profile (its boxes: QLineEdit, or QPlainTextEdit for the addresses 5 to 8)
    QListWidget* lstJobTitle = nullptr;

    // Related projects and profile picture
    QLabel* lblRelPrj = nullptr;
    QPushButton* cmdRelProj = nullptr;  // opens the relate-project dialog of the projects
    QLabel* lblRelPrjHdr = nullptr;
    ReportList* lvRelPrj = nullptr;
    QFrame* shpRelPrj = nullptr;
    QLabel* lblProfileImageHdr = nullptr;
    QLabel* picScale = nullptr;

    // Related contacts
    QLabel* lblRelCon = nullptr;
    QPushButton* cmdRelCon = nullptr;          // Add (new) Contact ...
    QPushButton* cmdRelConExisting = nullptr;  // Add (existing) Contact...
    std::array<QLabel*, 4> lblRelConHdr{};
    ReportList* lvRelCon = nullptr;
    QFrame* shpRelCon = nullptr;

    // User defined fields
    QMenu* mnuDelContFld = nullptr;  // right click on a user field: "Delete..."
    QAction* mnuDelContactFld = nullptr;

    // To do
    QPushButton* cmdToDo = nullptr;  // New To Do ...

    // SMS/Email pane: the container; the pane itself is m_smsPane.
    QWidget* PicPane4 = nullptr;

    // The stripe colour handed to the list painter.
    QColor picGrdClr() const;

    // ---- panels hosted on the tabs (frmContEntry_panels.cpp) ----
    // History lists, quick entry and the History view (which hold the note kind and the view flag).
    ContHistory* m_history = nullptr;
    ContToDoAppts* m_toDoAppts = nullptr;
    ContProfileImage* m_picture = nullptr;
    // The SMS/Email tab, filling PicPane4.
    ContSmsPane* m_smsPane = nullptr;
    ContSkypeCallBar* m_callBar = nullptr;
    ContTimeSaver* m_timeSaver = nullptr;
    // The related contacts and projects: they work on the record's own lists and buttons above.
    RelatedContactsPanel* m_relCon = nullptr;
    RelatedProjectsPanel* m_relPrj = nullptr;

    // ---- state the Parts name ----
    int m_intEditIndex = 999;

private:
    void buildBanner();
    void buildProfile();
    void buildInfoPanels();
    void buildPanes();

    void Form_Load(long key) override;
    linkedrows::Kind recordKind() const override { return linkedrows::Kind::Contact; }
    void Form_Activate() override;
    bool noteTyped() const override;
    bool postTypedNote() override;
    void noteAdded() override;
    bool postComments() override { return PostCommentEntry(); }
    void closeRecordTables() override;
    void Form_Resize() override;
    void hostPanels();
    void setPanelsContact(long key);
    void cboContList_Click(int index);

    // Field editor
    void Text1_Change(int index);
    void Text1_LostFocus(int index);
    void boxLeft(int index) override { Text1_LostFocus(index); }
    bool boxKeyPressed(int index, QKeyEvent* key) override;
    void picPop_Click(int index);
    void lstJobTitle_Click(QListWidgetItem* item);

    // Each save says whether the value was stored.
    bool EditContactRow(const QString& column, int box, const QString& source, const QString& failText);
    bool EditContactName();
    bool EditCompName();
    bool EditJobTitle();
    bool EditSetting();

    // Addresses
    void ParseStrAddr(const QString& text);
    bool EditAddress(int box, const QString& kind, const QString& saver, const QString& failWhat, bool reload);
    // Phones and e-mails
    bool EditChildRow(const QString& table, const QString& column, const QString& kind, int box,
                      const QString& saver, const QString& failWhat);
    void DeletePhoneNums(const QString& kind);
    void DeleteEMails(const QString& kind);

    // User fields
    void lvUserDef_MouseUp(const QPoint& globalPos);
    void mnuDelContactFld_Click();
    long m_lngContUserFld = 0;
    QString m_strContUserFld;

    // Tabs and comments
    void tbsMain_Click(int index);
    void LoadComments();
    bool PostCommentEntry();

    dao::Recordset m_rsContact, m_rsAttach, m_rsAddress, m_rsPhone, m_rsEMail, m_rsComments, m_rsSMSHistory;
    QString m_strNewText;
    // How the box's address, phone or e-mail row is saved as the user leaves it
    // (modChildRows::kAdd or kUpdate): the window's own, never shared.
    long m_lngRowMode = 0;
    modChildRows::AddressParts m_address;  // the address typed last, split for its save
    bool m_blnNoComments = true;
    long m_lngCommentRef = 0;
    bool m_blnSwitcherStale = true;  // the switcher's list is read at its next use
};
