#pragma once
// "New / Edit Contact Note": adds, edits, prints and deletes one note or call
// record (table Attach) of a contact, a project, both or neither.
#include "tasks/clsNotes.h"

class frmNotes : public clsNotes {
    Q_OBJECT
public:
    // The open dialog, or nullptr.
    static frmNotes* instance();
    // Opens the stored item of that key, or a new one for key 0, over the main window;
    // an open dialog only comes to the front. A stored item that could not be read is
    // not shown: nullptr.
    static frmNotes* Open(long noteID = 0, const screens::ItemPreset& preset = {});
    // A new note whose text then holds `text` (the comments' time-savers); an
    // open dialog keeps its note and takes the text.
    static frmNotes* OpenWithText(const QString& text, const screens::ItemPreset& preset = {});

private:
    frmNotes(long noteID, const screens::ItemPreset& preset, QWidget* parent);
};
