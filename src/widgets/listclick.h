#pragma once
// A list answers a left click also where it has no row (the blank area beside and
// below its rows, or all of an empty list): the handler then decides from the
// selection, as it does for a click on a row.
#include <functional>

class QAbstractItemView;
class QObject;

namespace listclick {
// Runs fn once the left button has been released over no row of the list (posted, after
// the list has had the click). Lives as long as the list's viewport.
void OnBlankClick(QAbstractItemView* list, std::function<void()> fn);
// The same, with fn posted to `context`: a click whose handler's owner has gone by the
// time it runs is dropped.
void OnBlankClick(QAbstractItemView* list, QObject* context, std::function<void()> fn);

// Enter, keypad Enter and Space on the list's chosen row run fn, as a click on the row
// does (a list whose clicks a window takes through its own filter). A Space that comes
// while a name is being typed into the list is part of the name. Nothing runs while no
// row is chosen.
void OnEnter(QAbstractItemView* list, QObject* context, std::function<void()> fn);
}  // namespace listclick
