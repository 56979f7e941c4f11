/*
 * Ties the shared to-do dialog to the consultants' table and texts through kSide, with g_copy
 * holding the one open dialog.
 */
#include "tasks/frmToDoConsultants.h"

#include "screens/screens.h"
#include "tasks/taskform.h"

namespace {
taskform::SingleCopy<frmToDoConsultants> g_copy;
// The dialog copies this struct but not what its pointers lead to; table and texts must outlive
// it.
const clsToDo::Side kSide = {{"frmToDoConsultants", "New/ Edit Consultants To Do", 7620, 4230, true},
                             &modToDo::kConsultantToDo, "Posting Consultant To Do Entry", "Consultants To Do"};
}  // namespace

frmToDoConsultants* frmToDoConsultants::instance() { return g_copy.instance(); }

frmToDoConsultants* frmToDoConsultants::Open(long toDoID, const screens::ItemPreset& preset) {
    return g_copy.open(toDoID, [&preset](long key, QWidget* owner) { return new frmToDoConsultants(key, preset, owner); });
}

frmToDoConsultants::frmToDoConsultants(long toDoID, const screens::ItemPreset& preset, QWidget* parent)
    : clsToDo(kSide, toDoID, preset, parent) {}
