/*
 * Ties the shared to-do dialog to contacts and projects: kSide gives frame, table and texts, and
 * g_copy keeps one dialog open.
 */
#include "tasks/frmToDo.h"

#include <QPlainTextEdit>

#include "screens/screens.h"
#include "tasks/taskform.h"

namespace {
taskform::SingleCopy<frmToDo> g_copy;
// Only the table's address is taken here, so the order in which files initialise their constants
// does not matter for it.
const clsToDo::Side kSide = {{"frmToDo", "New/ Edit Contacts To Do", 7770, 4380, false}, &modToDo::kToDo,
                             "Posting To Do Entry", "To Do"};
}  // namespace

frmToDo* frmToDo::instance() { return g_copy.instance(); }

frmToDo* frmToDo::Open(long toDoID, const screens::ItemPreset& preset) {
    return g_copy.open(toDoID, [&preset](long key, QWidget* owner) { return new frmToDo(key, preset, owner); });
}

frmToDo* frmToDo::OpenWithText(const QString& text, const screens::ItemPreset& preset) {
    frmToDo* d = Open(0, preset);
    if (d) taskform::setStoredText(d->txtDescription, text);
    return d;
}

frmToDo::frmToDo(long toDoID, const screens::ItemPreset& preset, QWidget* parent)
    : clsToDo(kSide, toDoID, preset, parent) {}
