#include "tasks/frmNotesConsult.h"

#include "screens/screens.h"
#include "tasks/taskform.h"

namespace {
taskform::SingleCopy<frmNotesConsult> g_copy;
const clsNotes::Side kSide = {{"frmNotesConsult", "New / Edit Consultant Note ", 8940, 5100, true},
                              &modNotes::kConsultantNotes};
}  // namespace

frmNotesConsult* frmNotesConsult::instance() { return g_copy.instance(); }

frmNotesConsult* frmNotesConsult::Open(long noteID) {
    return g_copy.open(noteID, [](long key, QWidget* owner) { return new frmNotesConsult(key, owner); });
}

frmNotesConsult::frmNotesConsult(long noteID, QWidget* parent) : clsNotes(kSide, noteID, parent) {}
