#pragma once
// The project record window: one project with its profile (edited in place,
// one column at a time), its history, to-dos, appointments, related contacts,
// user fields, comments and the History tab.
//
// The window keeps the project key it was opened on: everything it loads and
// saves goes to that project, also when another record has been opened (another
// project being opened, or 0 after a delete) before the window closes.
#include <QWidget>
#include <array>
#include <functional>

#include "contacts/record/RecordPanes.h"
#include "contacts/record/RecordWindowBase.h"
#include "contacts/lists/modRecordWindow.h"
#include "projects/modProjects.h"
#include "widgets/reportlist.h"

class QAction;
class QCalendarWidget;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QMenu;
class QRadioButton;
class QTabBar;

class frmProjEntry : public RecordWindowBase,
                     public contrecord::ProfileControls<QLineEdit, 7, 5>,
                     public contrecord::InfoPanelsControls,
                     public contrecord::TabPanesControls {
    Q_OBJECT
public:
    // Profile boxes Text1(0) to Text1(6): name, status, type, start, end, budget, setting.
    static constexpr int kBoxes = 7;
    static_assert(std::tuple_size_v<decltype(Text1)> == kBoxes, "one box a row");
    enum Box { Name = 0, Status = 1, PrjType = 2, StartDate = 3, EndDate = 4, Budget = 5, Setting = 6 };

    explicit frmProjEntry(QWidget* parent = nullptr);
    // A window destroyed without being closed still saves what it holds.
    ~frmProjEntry() override { unloadIfLoaded(); }

    // The open record window, or nullptr.
    static frmProjEntry* instance() { return openInstance<frmProjEntry>(); }
    // Closes every other window, loads the project `key` and shows it as the main screen.
    static frmProjEntry* ShowRecord(long key);

    // The project this window shows (given when it loaded).
    long projectKey() const { return recordKey(); }

    // Public loaders other windows call.
    void LoadProjectCombo();
    void LoadMainProjectInfo();
    void LoadProjectHistory();
    void LoadToDoInfo();
    void LoadApptsInfo();
    void LoadUserDefInfo() override;
    void LoadStatusItems();
    void LoadPrjTypeItems();
    void LoadRelContactInfo();
    // Reads the switcher's list now when it was asked for since the last read.
    void FillProjectSwitcher();
    // The switcher names the record shown again (a pick of it was not loaded).
    void ShowOwnNameInSwitcher();

    // RecordWindow: what the shared dialogs reload.
    // A reload asked for by a dialog: what cannot be read is logged, the boxes stay as they are.
    void LoadMainInfo() override;
    void LoadRecordList() override { LoadProjectCombo(); }

    // The add-status and add-type dialogs' Cancel: the pick list goes back to the
    // project's own word, which counts as picking it.
    void SelectStatusItem(const QString& text);
    void SelectPrjTypeItem(const QString& text);

    // ---- handlers (public so the dialogs and tests can drive them) ----
    void cboProjList_Click(int index);
    void picPop_Click(int index);
    void lstStatus_Click(QListWidgetItem* item);
    void lstPrjType_Click(QListWidgetItem* item);
    void mnvStart_DateClick(const QDate& date);
    void mnvEnd_DateClick(const QDate& date);
    void optNType_Click(int index);
    void cmdHist_Click();
    void lvHist_Click();
    void lvToDo_Click();
    void lvAppts_Click();
    void cmdAppts_Click();
    void lvRelCon_Click();
    void cmdRelCon_Click();
    void cmdUserFld_Click();
    void lvUserDef_MouseUp(const QPoint& globalPos);
    void mnuDelProjectFld_Click();
    void tbsMain_Click(int index);  // 1 Info, 2 Comments, 3 History
    void lblHyper_Click(int index);  // 0 To Do, 3 Appt, 4 Note
    void cboHistFilter_Click();
    void cmdAddFile_Click();

    // ---- controls ----
    // Banner
    QComboBox* cboProjList = nullptr;
    QTabBar* tbsMain = nullptr;

    // Profile pickers
    QLabel* shpFiller = nullptr;
    QListWidget* lstStatus = nullptr;
    QListWidget* lstPrjType = nullptr;
    QCalendarWidget* mnvStart = nullptr;
    QCalendarWidget* mnvEnd = nullptr;

    // Related contacts
    QLabel* lblRelCon = nullptr;
    QLabel* lblRelConNameHdr = nullptr;
    QLabel* lblRelConPhoneHdr = nullptr;
    ReportList* lvRelCon = nullptr;
    QPushButton* cmdRelCon = nullptr;
    QFrame* shpRelCon = nullptr;

    // User fields
    QMenu* mnuDelProjFld = nullptr;
    QAction* mnuDelProjectFld = nullptr;

    // ---- state ----
    QString m_strNoteType = "N";
    bool m_blnNoComments = true;
    using RecordWindowBase::m_blnCommentsDirty;
    long m_lngCommentRef = 0;
    bool m_blnAllItems = false;
    // The user field chosen with a right click, for "Delete ...".
    long m_lngProjUserFld = 0;
    QString m_strProjUserFld;

    void Form_Resize() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildBanner();
    void buildProfile();
    void buildInfoPanels();
    void buildPanes();
    void wirePanels();

    void Form_Load(long key) override;
    linkedrows::Kind recordKind() const override { return linkedrows::Kind::Project; }
    void Form_Activate() override;
    bool noteTyped() const override;
    bool postTypedNote() override { return PostNewHistoryItem(); }
    void noteAdded() override;
    bool postComments() override { return PostCommentEntry(); }

    // Profile editing
    void Text1_LostFocus(int index);
    void boxLeft(int index) override { Text1_LostFocus(index); }
    bool EditProjectColumn(modProjects::Column column, const QVariant& value, const QString& source, const QString& what);
    bool EditProjectStatus();
    bool EditProjectType();
    // Each returns false when its write was refused.
    // A date picked from the calendar is stored as picked while its box shows it;
    // otherwise the box's typed text is read.
    bool EditStartDate();
    bool EditEndDate();
    QDate pickedDate(int box) const;
    QHash<int, QPair<QString, QDate>> m_pickedDates;  // date box -> the text shown for the date picked
    bool EditBudget();
    bool EditSetting();
    void loadPickList(QListWidget* list, const QString& kind, const QString& source);

    // Panels
    bool PostNewHistoryItem();
    void openFromList(ReportList* list, const char* source, const QString& failText,
                      const std::function<void(long)>& open);

    // Comments and history
    void LoadComments();
    bool PostCommentEntry();
    void LoadNotesCallsHistory();
    void LoadToDoHistory();
    void LoadApptsHistory();

    int m_intEditIndex = -1;       // the box typed into and not yet left
    bool m_blnSwitcherStale = true;
};
