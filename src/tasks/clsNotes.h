#pragma once
// The note and call dialog shared by contacts and projects ("New / Edit Contact
// Note", table Attach) and by consultants ("New / Edit Consultant Note ", table
// AttachConsult): adds, edits, prints and deletes one note or call record.
// Each dialog gives its side.
//
// The key is given when the dialog is made: 0 a new note (linked to the record
// it was asked for from), else the stored one. An opener that finds the dialog open only
// brings it to the front; it keeps its mode, its note and its fields.
#include <QVariant>

#include "tasks/modNotes.h"
#include "tasks/taskform.h"

class QCheckBox;
class QRadioButton;

class clsNotes : public taskform::TaskDialog {
    Q_OBJECT
public:
    struct Side {
        Frame frame;
        const modNotes::Table* table;
    };

    ~clsNotes() override;

    void PrintRecord(CmPrinter& p) override;
    // The text box's text as stored (line breaks CR LF).
    QString noteText() const;

    // Controls, named as the program knows them.
    QPlainTextEdit* Text1 = nullptr;
    QLabel* Label1[3] = {};  // no 1 ("Project:") for consultants
    QComboBox* Combo1[2] = {};  // 0 contacts (consultants), 1 projects (none for consultants)
    QRadioButton* optNote = nullptr;
    QRadioButton* optCall = nullptr;
    QCheckBox* Check1[2] = {};  // 0 "Favorite (*)", 1 "Private"

    // State.
    long m_lngNoteID = 0;  // the key the dialog was loaded with
    QString m_strNoteType = QStringLiteral("N");
    QVariant m_vDateStamp;

protected:
    clsNotes(const Side& side, long noteID, const screens::ItemPreset& preset, QWidget* parent);

private:
    void build();
    void Form_Load();
    // `row`: the stored note as read (nullptr: none had its key).
    void InitializeScreen(const modNotes::Stored* row);
    void PopulateFields(const modNotes::Stored& row);
    void Combo1_Click(int index);
    void ClearScreen() override;
    // The printout's document name.
    QString printDocumentName() const override;
    bool ValidateEntry() override;
    QStringList typedTexts() const override;
    void PostEntry() override;
    void DeleteCurrentRecord() override;

    Side m_side;
};
