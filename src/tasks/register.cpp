#include "tasks/register.h"

#include "screens/screens.h"
#include "tasks/frmNotes.h"
#include "tasks/frmNotesConsult.h"
#include "tasks/frmToDo.h"
#include "tasks/frmToDoConsultants.h"
#include "tasks/frmToDoList.h"
#include "tasks/taskform.h"

namespace tasks {

void registerWindows() {
    taskform::registerOpeners(
        screens::kToDo, [](long key) { frmToDo::Open(key); }, [](const QString& text) { frmToDo::OpenWithText(text); });
    taskform::registerOpeners(
        screens::kNotes, [](long key) { frmNotes::Open(key); }, [](const QString& text) { frmNotes::OpenWithText(text); });
    screens::registerKeyedOpener(screens::kToDoConsultants, [](long key) { frmToDoConsultants::Open(key); });
    screens::registerKeyedOpener(screens::kNotesConsult, [](long key) { frmNotesConsult::Open(key); });
    screens::registerOpener(screens::kToDoList, [] { frmToDoList::ShowScreen(); });
}

}  // namespace tasks
