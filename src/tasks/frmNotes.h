#pragma once
// "New / Edit Contact Note": adds, edits, prints and deletes one note or call
// record (table Attach) of a contact, a project, both or neither.
//
// The mode and the key are taken when the dialog loads: g_lngEditMode (0 new,
// 2 edit) and the key handed to Open. An opener that finds the dialog open only
// brings it to the front; it keeps its mode, its note and its fields.
#include <QDialog>
#include <QPointer>
#include <QVariant>

#include "tasks/modNotes.h"

class CmPrinter;
class QCheckBox;
class QComboBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

class frmNotes : public QDialog {
    Q_OBJECT
public:
    ~frmNotes() override;

    // The open dialog, or nullptr.
    static frmNotes* instance();
    // Opens the stored item of that key, or a new one for key 0, over the main window;
    // an open dialog only comes to the front.
    static frmNotes* Open(long noteID = 0);
    // A new note whose text then holds `text` (the comments' time-savers); an
    // open dialog keeps its note and takes the text.
    static frmNotes* OpenWithText(const QString& text);

    void cmdOpts_Click(int index);
    // Prints what the dialog shows on a started printer (one page, not ended).
    void PrintRecord(CmPrinter& p);
    // The text box's text as stored (line breaks CR LF).
    QString noteText() const;

    // Controls, named as the program knows them.
    QLabel* lblBanner[2] = {};
    QPlainTextEdit* Text1 = nullptr;
    QLabel* Label1[3] = {};
    QComboBox* Combo1[2] = {};  // 0 contacts, 1 projects
    QRadioButton* optNote = nullptr;
    QRadioButton* optCall = nullptr;
    QCheckBox* Check1[2] = {};  // 0 "Favorite (*)", 1 "Private"
    QPushButton* cmdOpts[5] = {};  // New, Delete, Print, OK, Cancel

    // State.
    long m_lngEditMode = 0;
    long m_lngNoteID = 0;  // the key the dialog was loaded with
    QString m_strNoteType = QStringLiteral("N");
    long m_lngContID = 0;
    long m_lngProjID = 0;
    QVariant m_vDateStamp;
    bool m_blnCancelled = false;
    bool m_blnUnloaded = false;

protected:
    void closeEvent(QCloseEvent* e) override;
    void reject() override { cmdOpts_Click(4); }

private:
    explicit frmNotes(long noteID, QWidget* parent);
    void build();
    void Form_Load();
    void InitializeScreen();
    void PopulateFields(const modNotes::Stored& row);
    void SetDefaultContact();
    void SetDefaultProject();
    void Combo1_Click(int index);
    void ClearScreen();
    bool ValidateEntry();
    void PostEntry();
    void DeleteCurrentRecord();
    void Form_Unload();
};
