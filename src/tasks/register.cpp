/*
 * Tells the screens registry how to open the to-do and note windows, so that a caller can reach
 * them through a screen constant without including the forms.
 */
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
    // To-dos and notes can be opened by key or with a text; the consultant windows below are
    // registered by key alone.
    taskform::registerOpeners(
        screens::kToDo, [](long key) { frmToDo::Open(key); }, [](const QString& text) { frmToDo::OpenWithText(text); });
    taskform::registerOpeners(
        screens::kNotes, [](long key) { frmNotes::Open(key); }, [](const QString& text) { frmNotes::OpenWithText(text); });
    screens::registerKeyedOpener(screens::kToDoConsultants, [](long key) { frmToDoConsultants::Open(key); });
    screens::registerKeyedOpener(screens::kNotesConsult, [](long key) { frmNotesConsult::Open(key); });
    // New items linked to the record they are asked for from.
    screens::registerNewItemOpener(screens::kToDo, [](const screens::ItemPreset& p, const QString& text) {
        // Both branches pass the preset on, so its links reach the form with or without a text;
        // key 0 asks for a new to-do.
        text.isEmpty() ? frmToDo::Open(0, p) : frmToDo::OpenWithText(text, p);
    });
    screens::registerNewItemOpener(screens::kNotes, [](const screens::ItemPreset& p, const QString& text) {
        text.isEmpty() ? frmNotes::Open(0, p) : frmNotes::OpenWithText(text, p);
    });
    // The text is dropped here, since frmToDoConsultants::Open takes only a key and a preset.
    screens::registerNewItemOpener(screens::kToDoConsultants,
                                   [](const screens::ItemPreset& p, const QString&) { frmToDoConsultants::Open(0, p); });
    screens::registerOpener(screens::kToDoList, [] { frmToDoList::ShowScreen(); });
}

}  // namespace tasks
