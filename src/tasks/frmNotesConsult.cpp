/*
 * Ties the shared note dialog to the consultants' side through kSide, with g_copy keeping it to
 * one open dialog.
 */
#include "tasks/frmNotesConsult.h"

#include "screens/screens.h"
#include "tasks/taskform.h"

namespace {
taskform::SingleCopy<frmNotesConsult> g_copy;
const clsNotes::Side kSide = {{"frmNotesConsult", "New / Edit Consultant Note ", 8940, 5100, true},
                              &modNotes::kConsultantNotes};
}  // namespace

frmNotesConsult* frmNotesConsult::instance() { return g_copy.instance(); }

frmNotesConsult* frmNotesConsult::Open(long noteID, const screens::ItemPreset& preset) {
    // The holder passes in key and owner; the owner becomes the dialog's parent.
    return g_copy.open(noteID, [&preset](long key, QWidget* owner) { return new frmNotesConsult(key, preset, owner); });
}

frmNotesConsult::frmNotesConsult(long noteID, const screens::ItemPreset& preset, QWidget* parent)
    : clsNotes(kSide, noteID, preset, parent) {}
