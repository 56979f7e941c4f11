#pragma once
// "New / Edit Appointment": the one window in which an appointment is created,
// changed and deleted, with its contact, project, consultant, dates and times,
// reminder, privacy, description, status and booked services. It opens without
// blocking over the main window, one instance at a time.
#include <exception>

#include <QDate>
#include <QDialog>
#include <QPointer>
#include <QVariantHash>
#include <array>

#include "foundation/unsavedtyping.h"
#include "screens/screens.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabBar;
class QTreeWidget;
class ApptCallBar;

class frmAppt : public QDialog, public unsavedtyping::Holder {
    Q_OBJECT
public:
    // A new appointment (edit mode 0) is linked at first to the record in `preset`.
    explicit frmAppt(long editMode, long apptKey, QWidget* parent = nullptr, const screens::ItemPreset& preset = {});
    ~frmAppt() override;

    // The opening steps: key 0 a new appointment (edit mode 0) linked to the record
    // in `preset`, any other key the stored one (edit mode 2). An open dialog only
    // comes to the front. A stored one that could not be read is not shown: nullptr.
    static frmAppt* Open(long apptKey, const screens::ItemPreset& preset = {});
    // A new appointment whose description box takes `text` (an open dialog keeps
    // its appointment and takes the text).
    static frmAppt* OpenWithText(const QString& text, const screens::ItemPreset& preset = {});
    static frmAppt* instance();

    // `row`: the stored appointment as read (nullptr: none had its key).
    void InitializeScreen(const QVariantHash* row);
    void LoadServices();
    void LoadStatus();
    bool sayWhyEmpty(const std::exception& e);
    // Prints the appointment as the dialog shows it, on the default printer.
    void PrintRecord();
    // Puts a text into the description box from outside it.
    void setDescription(const QString& text);
    // Before the windows close for a command: a subject or description typed since it
    // was loaded (or cleared by New) asks "Save the appointment you typed?"; Yes runs OK.
    unsavedtyping::Answer offerToSave() override;

    long apptID() const { return m_lngApptID; }
    long editMode() const { return m_lngEditMode; }
    long contID() const { return m_lngContID; }
    long projID() const { return m_lngProjID; }
    long consID() const { return m_lngConsID; }
    QString remAmt() const { return m_strRemAmt; }

    static const QString kPlaceholder;  // " [enter description / notes]"

    // ---- controls ----
    QTabBar* tbsMain = nullptr;
    QWidget* Picture1 = nullptr;
    QWidget* Picture2 = nullptr;
    QComboBox* cmb_Status = nullptr;
    QLineEdit* txtSubject = nullptr;        // Text1(0)
    QPlainTextEdit* txtDescription = nullptr;  // Text1(1)
    std::array<QComboBox*, 6> Combo1{};     // 0 name, 1 project, 2 from, 3 to, 4 lead time, 5 consultant
    std::array<QDateEdit*, 2> dtpDate{};
    std::array<QRadioButton*, 3> optTime{};  // timed, "No Time", "All Day"
    std::array<QCheckBox*, 2> Check1{};     // "Remind me:", "Private"
    std::array<QPushButton*, 8> cmdOpts{};  // New, Delete, Print, OK, Cancel, Call Now, Hang Up, Mute Call
    QGroupBox* Frame1 = nullptr;
    QLabel* callstatus = nullptr;
    QTreeWidget* ListView1 = nullptr;
    QPushButton* Command1 = nullptr;        // "Edit Services"

protected:
    void closeEvent(QCloseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
    // Esc is the Cancel button.
    void reject() override { cmdOpts_Click(4); }

private:
    void buildWindow();
    void Form_Load();
    // The stored appointment's columns, by lower-case name; false when no row has its key.
    bool ReadStored(QVariantHash& row) const;
    bool PopulateFields(const QVariantHash* row);  // false when the appointment could not be shown
    void selectByKey(QComboBox* combo, long key);
    void selectTime(QComboBox* combo, const QTime& t);
    void Combo1_Click(int index);
    void Check1_Click(int index);
    void optTime_Click(int index);
    void tbsMain_Click();
    void cmdOpts_Click(int index);
    void ClearScreen();
    bool ValidateEntry();
    void keyboardBack(QWidget* box);
    void PostEntry();
    void DeleteCurrentRecord();
    void Form_Unload();
    void showAppointmentPage();
    void setDescriptionColour();
    void setListColour(QComboBox* combo, bool enabled);
    void ShowCallButtons();
    void CallNow();

    long m_lngApptID = 0;
    long m_lngEditMode = 0;
    screens::ItemPreset m_preset;
    long m_lngContID = 0, m_lngProjID = 0, m_lngConsID = 0;
    QDate m_varDateFrom, m_varDateTo;
    QString m_varTimeFrom;
    QString m_strRemAmt;
    bool m_blnLoading = false;
    bool m_blnFilling = false;  // the dialog sets service ticks itself
    bool m_blnCancelled = false;
    bool m_blnServicesChanged = false;
    bool m_blnStatusChanged = false;
    // A list another program kept from being read: read again at its next use.
    bool m_servicesUnread = false;
    bool m_statusUnread = false;
    int m_statusPicked = -1;
    QVariant m_storedStatus;
    bool m_blnUnloaded = false;
    bool m_blnReadFailed = false;  // the stored appointment could not be read: not shown
    ApptCallBar* m_calls = nullptr;
    // The subject and description as loaded or cleared, and No to the question above.
    QStringList typedTexts() const;
    QStringList m_typedBaseline;
    unsavedtyping::Choices m_choicesBaseline;
    // Keeps what the boxes and choices show now as what the dialog opened with.
    void keepBaseline();
};
