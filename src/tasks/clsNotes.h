#pragma once
// The note and call dialog shared by contacts and projects ("New / Edit Contact
// Note", table Attach) and by consultants ("New / Edit Consultant Note ", table
// AttachConsult): adds, edits, prints and deletes one note or call record.
// Each dialog gives its side.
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

namespace taskform {
template <class Dialog>
void runButton(Dialog& d, int index, const QString& printPrompt);
}

class clsNotes : public QDialog {
    Q_OBJECT
public:
    struct Side {
        const char* objectName;  // also the first part of the log source texts
        const char* caption;
        int width, height;       // client area in twips
        const modNotes::Table* table;
        // Consultant notes: the consultant list (no project, no preset); closing
        // reloads the consultant record whatever the screen.
        bool consultants;
    };

    ~clsNotes() override;

    void cmdOpts_Click(int index);
    // Prints what the dialog shows on a started printer (one page, not ended).
    void PrintRecord(CmPrinter& p);
    // The text box's text as stored (line breaks CR LF).
    QString noteText() const;

    // Controls, named as the program knows them.
    QLabel* lblBanner[2] = {};
    QPlainTextEdit* Text1 = nullptr;
    QLabel* Label1[3] = {};  // no 1 ("Project:") for consultants
    QComboBox* Combo1[2] = {};  // 0 contacts (consultants), 1 projects (none for consultants)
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

    clsNotes(const Side& side, long noteID, QWidget* parent);

private:
    template <class Dialog>
    friend void taskform::runButton(Dialog& d, int index, const QString& printPrompt);

    void build();
    QString source(const char* procedure) const;
    void Form_Load();
    void InitializeScreen();
    void PopulateFields(const modNotes::Stored& row);
    void SetDefaultContact();
    void SetDefaultProject();
    void Combo1_Click(int index);
    void ClearScreen();
    // The printout's document name.
    QString printDocumentName() const;
    bool ValidateEntry();
    void PostEntry();
    void DeleteCurrentRecord();
    void Form_Unload();

    Side m_side;
};
