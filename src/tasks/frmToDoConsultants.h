#pragma once
// "New/ Edit Consultants To Do": adds, edits, prints and deletes one to-do of a
// consultant (table ToDoConsultants), with an optional reminder (a Remind row
// of type "TC", never one of type "TD" with the same key). A new to-do belongs
// to the shown consultant; closing other than by Cancel reloads the consultant
// record's to-do list. Opened through screens::kToDoConsultants with a key
// (0 for a new to-do).
#include "tasks/clsToDo.h"

class frmToDoConsultants : public clsToDo {
    Q_OBJECT
public:
    static frmToDoConsultants* instance();
    static frmToDoConsultants* Open(long toDoID = 0, const screens::ItemPreset& preset = {});

private:
    frmToDoConsultants(long toDoID, const screens::ItemPreset& preset, QWidget* parent);
};
