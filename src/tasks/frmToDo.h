#pragma once
// "New/ Edit Contacts To Do": adds, edits, prints and deletes one to-do of a
// contact, a project, both or neither (table ToDo), with an optional reminder
// a chosen lead time before it falls due (a Remind row of type "TD").
#include "tasks/clsToDo.h"

class frmToDo : public clsToDo {
    Q_OBJECT
public:
    // The open dialog, or nullptr.
    static frmToDo* instance();
    // Opens the stored item of that key, or a new one for key 0, over the main window;
    // an open dialog only comes to the front. A stored item that could not be read is
    // not shown: nullptr.
    static frmToDo* Open(long toDoID = 0, const screens::ItemPreset& preset = {});
    // A new to-do whose description then holds `text` (the comments' time-savers);
    // an open dialog keeps its to-do and takes the text.
    static frmToDo* OpenWithText(const QString& text, const screens::ItemPreset& preset = {});

private:
    frmToDo(long toDoID, const screens::ItemPreset& preset, QWidget* parent);
};
