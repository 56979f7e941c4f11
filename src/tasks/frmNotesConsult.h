#pragma once
// "New / Edit Consultant Note ": edits a consultant's note or call record
// (table AttachConsult); New begins another, which is dated today when it is
// saved. Closing other than by Cancel reloads the consultant record's history.
// Opened through screens::kNotesConsult with the note's key.
#include "tasks/clsNotes.h"

class frmNotesConsult : public clsNotes {
    Q_OBJECT
public:
    static frmNotesConsult* instance();
    static frmNotesConsult* Open(long noteID = 0, const screens::ItemPreset& preset = {});

private:
    frmNotesConsult(long noteID, const screens::ItemPreset& preset, QWidget* parent);
};
