#pragma once
// The program's own file writes, each step checked: a full disk or a write-protected
// folder raises the error the program reports for it (RaiseFileError), naming the file.
// Every step asks FileFault first, so tests can make it fail. The files it makes are their
// owner's alone (the practice's contacts are in them).
#include <QByteArray>
#include <QString>

namespace fileio {

// Appends bytes to a file (made when missing) and closes it; the write and the close
// are both checked, so nothing is lost without a word. A file others could read is narrowed
// to its owner where the system allows it; a link in its place is not followed.
void appendFile(const QString& path, const QByteArray& bytes);
// A log file longer than `limit` bytes: its lines are put at the end of its older part
// `older` (the file itself renamed when there is none yet) and the file goes, to be started
// afresh. The older part keeps at most `olderLimit` bytes: past it, its oldest lines go.
// A link in either's place is not followed.
void keepOlderPart(const QString& path, const QString& older, qint64 limit, qint64 olderLimit);
// Copies a file into a new file and flushes it to the disk. A failure to read names the
// source; a failure to make or write the copy names the copy. The copy has the owner's part
// of `mode` (read and write without one) from the moment it is made, before a byte is in it;
// a link in its place is not followed.
void copyFile(const QString& from, const QString& to, int mode = -1);
// Flushes a file's contents, or a folder's entries, to the disk.
void syncFile(const QString& path);
void syncFolder(const QString& folder);
// Starts writing an open file's bytes to the disk without waiting for them: a long file
// flushed at its end then waits only for the rest. Nothing is checked (the flush is).
void startWriteBack(int fd);
// Puts a finished file in place of another so that a power cut leaves one or the other
// whole: flush the file, rename() it over the other, flush the folder.
void replaceFile(const QString& from, const QString& to);
// Removes a file left by an interrupted run, with SQLite's journals of it.
void removeLeftover(const QString& path);
// Takes from an existing file every permission of other accounts (its owner's stay as
// they are); 0, or the errno of a file that is not the user's to change.
int narrowToOwner(const QString& path);
// Whether the file (or, for a folder, a new file in it) can be written.
bool canWrite(const QString& path);

}  // namespace fileio
