#pragma once
// Everything that blocks or reaches outside the program goes through here, so
// that tests can drive it: message and input boxes, file dialogs, the clock,
// the program folder, the per-user settings store and opening documents.
#include <QDate>
#include <QDateTime>
#include <QEventLoop>
#include <QLocale>
#include <QPoint>
#include <QString>
#include <QStringList>
#include <QTime>
#include <functional>
#include <optional>

class QDialog;
class QWidget;

// Message box buttons, icons and answers.
enum MsgBoxStyle : int {
    vbOKOnly = 0, vbOKCancel = 1, vbAbortRetryIgnore = 2, vbYesNoCancel = 3, vbYesNo = 4, vbRetryCancel = 5,
    vbCritical = 16, vbQuestion = 32, vbExclamation = 48, vbInformation = 64,
    vbDefaultButton2 = 256, vbDefaultButton3 = 512,
};
enum MsgBoxResult : int { vbOK = 1, vbCancel = 2, vbAbort = 3, vbRetry = 4, vbIgnore = 5, vbYes = 6, vbNo = 7 };

extern const QString kAppTitle;  // "Velkor Contact Manager"

struct MsgBoxRequest {
    QString prompt;
    int style = vbOKOnly;   // buttons + icon + default button
    QString title;          // never empty: the program's title when the caller names none
    int buttons() const { return style & 0x7; }
    int icon() const { return style & 0x70; }
};

struct InputBoxRequest {
    QString prompt;
    QString title;
    QString defaultText;
    bool password = false;    // the entry shows "*" for each character
    QPoint pos{-1, -1};       // top left on the screen in pixels; negative: centred
};

struct FileDialogRequest {
    enum Kind { Open, Save, Folder } kind = Open;
    QString caption;
    QString dir;
    QString filter;
};

// Shows a message box and returns the answer (vbOK, vbYes, ...). Inside a piece of work
// (foundation/work.h) a box that only tells waits for its end; a question is refused:
// reported and raised (vberr::InsideWork), never answered for the user. The same holds
// for the input boxes, the file dialogs and every modal wait below.
int MsgBox(const QString& prompt, int style = vbOKOnly, const QString& title = QString());
// Asks for one line of text; an empty string means cancelled.
QString InputBox(const QString& prompt, const QString& title = QString(), const QString& defaultText = QString());
// The same for a password: the entry shows "*"; pos as in InputBoxRequest.
QString PasswordBox(const QString& prompt, const QString& title = QString(), QPoint pos = QPoint(-1, -1));
// The width a window needs for the window manager to show its whole caption: the text
// in the bold system font beside the title bar's icon and buttons. In pixels.
int CaptionFitWidth(const QString& caption);
// Keeps a window at least that wide for its caption whenever it is shown or retitled.
void FitCaption(QWidget* window);
// File and folder dialogs; an empty string means cancelled.
QString GetOpenFileName(const QString& caption, const QString& dir, const QString& filter);
QString GetSaveFileName(const QString& caption, const QString& dir, const QString& filter);
QString GetExistingDirectory(const QString& caption, const QString& dir);

// The one door of every modal wait: a modal window's own loop, or a loop the caller runs
// until something ends it. Inside a piece of work it would let clicks and timers act on a
// half-done opening or write and keep other programs waiting on the user: it is refused,
// reported and raised (vberr::InsideWork) before anything is shown.
void RefuseModalWaitInsideWork(const QString& what);
// QDialog::exec through the door: the dialog's result.
int ExecModal(QDialog& dialog);
// QEventLoop::exec through the door: the loop's exit code.
int RunEventLoop(QEventLoop& loop, QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents,
                 const QString& what = QString());

// The clock.
QDateTime Now();
QDate Date();
QTime Time();

// The steady clock every time budget and wait of the program is measured by: milliseconds
// from some start, never set back (Now() may be).
qint64 SteadyMs();
// Lets `ms` pass on the steady clock; the thread sleeps meanwhile.
void SteadySleep(qint64 ms);
// Time on the steady clock since start(), as QElapsedTimer measures it.
class Stopwatch {
public:
    void start() { m_start = SteadyMs(); m_valid = true; }
    void invalidate() { m_valid = false; }
    bool isValid() const { return m_valid; }
    qint64 elapsed() const { return SteadyMs() - m_start; }

private:
    qint64 m_start = 0;
    bool m_valid = false;
};

// The workstation's locale (short date text, decimal sign, first day of the week).
QLocale SystemLocale();

// The folder that holds the program (the executable's folder).
QString AppPath();

// The per-user settings store, addressed by application, section and key; all values are strings.
QString GetSetting(const QString& app, const QString& section, const QString& key, const QString& defaultValue = QString());
void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value);
void DeleteSetting(const QString& app, const QString& section, const QString& key);

// Opens a document or address with the program the desktop associates with it. False when
// nothing could be started; `failedLater` runs when the desktop's opener, started, ends
// finding no program for it (without one, that is logged).
bool ShellOpen(const QString& pathOrUrl, std::function<void()> failedLater = {});

// The checked steps of the program's own file writes (the error log, copies and swaps of
// the database file, the write test of the database at start-up).
enum class FileStep { Open, Write, Sync, Rename, SyncFolder };
// 0, or the errno value a test has made the step fail with (see seams::setFileFault).
int FileFault(FileStep step, const QString& path);

// Test drivers: each replaces one platform piece; an empty function restores it.
namespace seams {
void setMsgBoxHandler(std::function<int(const MsgBoxRequest&)> fn);
std::function<int(const MsgBoxRequest&)> msgBoxHandler();
void setInputBoxHandler(std::function<QString(const InputBoxRequest&)> fn);
void setFileDialogHandler(std::function<QString(const FileDialogRequest&)> fn);
void setClock(std::function<QDateTime()> fn);
// Replaces the steady clock and its sleep; empty functions restore the machine's.
void setSteadyClock(std::function<qint64()> now, std::function<void(qint64)> sleep);
void setAppPath(const QString& path);
// Replaces the workstation's locale; an empty optional restores it.
void setLocale(std::optional<QLocale> locale);
// A settings backend: get returns defaultValue when the key is absent.
struct SettingsBackend {
    std::function<QString(const QString&, const QString&, const QString&, const QString&)> get;
    std::function<void(const QString&, const QString&, const QString&, const QString&)> save;
    std::function<void(const QString&, const QString&, const QString&)> remove;
};
void setSettingsBackend(SettingsBackend backend);
void setShellOpenHandler(std::function<bool(const QString&)> fn);
// Makes file steps fail as a full disk (ENOSPC) or a read-only folder (EROFS, EACCES) would:
// called before each step with the file or folder it touches; a non-zero errno fails it.
void setFileFault(std::function<int(FileStep, const QString&)> fn);
// The window the system has active, which a box is centred on: a window manager keeps one
// just hidden active for a while (the offscreen platform never does).
void setActiveWindow(std::function<QWidget*()> fn);
}  // namespace seams
