/*
 * Ties the shared note dialog to the Attach side: kSide supplies frame and table, and g_copy hands
 * out the single open dialog.
 */
#include "tasks/frmNotes.h"

#include <QPlainTextEdit>

#include "screens/screens.h"
#include "tasks/taskform.h"

namespace {
taskform::SingleCopy<frmNotes> g_copy;
const clsNotes::Side kSide = {{"frmNotes", "New / Edit Contact Note", 9090, 5250, false}, &modNotes::kNotes};
}  // namespace

frmNotes* frmNotes::instance() { return g_copy.instance(); }

frmNotes* frmNotes::Open(long noteID, const screens::ItemPreset& preset) {
    // `preset` is captured by reference, so the lambda may only be run during this call.
    return g_copy.open(noteID, [&preset](long key, QWidget* owner) { return new frmNotes(key, preset, owner); });
}

frmNotes* frmNotes::OpenWithText(const QString& text, const screens::ItemPreset& preset) {
    frmNotes* d = Open(0, preset);
    if (d) taskform::setStoredText(d->Text1, text);
    return d;
}

frmNotes::frmNotes(long noteID, const screens::ItemPreset& preset, QWidget* parent)
    : clsNotes(kSide, noteID, preset, parent) {}
