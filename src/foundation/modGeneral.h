#pragma once
// Process-wide state and the shared procedures every window uses.
#include <QString>
#include <QVariant>
#include <functional>
#include <memory>

#include "foundation/recordset.h"

class QColor;
class QMdiArea;
class QWidget;

namespace modGeneral {

// What the shared procedures and the feature windows need of the main window;
// the main window registers itself. No feature file includes the main window's header.
class MainWindowLink {
public:
    virtual ~MainWindowLink() = default;
    virtual QWidget* mainWidget() = 0;
    virtual void setStatusText(const QString& text) = 0;
    virtual QString statusText() const = 0;
    // Print and Delete Item menu items and the main toolbar's Print button.
    virtual void setRecordCommandsEnabled(bool enabled) = 0;
    virtual void saveWindowSettings() = 0;

    // Shows a main screen as a maximised child window of the frame (deleted on close).
    // Without a frame it is shown maximised on its own.
    virtual void showMainScreen(QWidget* form);
    // The frame's child-window area; nullptr without one.
    virtual QMdiArea* mainScreenArea() { return nullptr; }
    // The status strip's colour, set by each main screen when it loads.
    virtual void setStatusColor(const QColor& color) {}
    // The counter at the right of the status strip (a list's rows as they are added).
    virtual void setStatusCounter(const QString& text) {}
    virtual QString statusCounter() const { return QString(); }
    // The name search box with its caption and Find button (hidden by the patient import).
    virtual void setNameSearchVisible(bool visible) {}
    // The frame's Edit > New commands, which report their own failures.
    enum class NewItem { Name, Project, ToDo, Note, Appt };
    virtual void newItem(NewItem item) {}
};
void SetMainWindowLink(MainWindowLink* link);
MainWindowLink* MainWindow();
// Shows a main screen in the frame (or, without one, maximised on its own).
void ShowMainScreen(QWidget* form);

// The database workspace of the run: name, user and password it was created with.
struct Workspace {
    QString name;
    QString user;
    QString password;
    bool created = false;
};

// Database handles.
inline Workspace g_wsMain;
inline dao::Database g_dbLocal;
inline QString g_strDBPath;


// Screen code of the main screen that loaded last.
inline QString g_strActiveForm;

// The typed text of a pending name search, handed to the result window (never SQL).
inline QString g_strNameSearchSQL;

// Settings held in memory.
inline bool g_blnAltColors = false;
inline bool g_blnGridLines = false;
inline bool g_blnSecurity = false;
inline int g_intApptIncrement = 0;
inline double g_varApptDaysBack = 0;
inline QString g_strCompanyName;
inline QString g_strTradingName;
inline QString g_strCompanyAddress;
inline QString g_strCompanyCountry;
inline QString g_strCompanyPhone;
inline QString g_strCompanyFax;
inline QString g_strCompanyEmail;
inline QString g_strCompanyWebsite;

// Backup hand-over; empty means cancelled.
inline QString g_strBackupPath;
inline QString g_strRestoreFile;

// Creates g_wsMain ("MainWS", user "admin", empty password).
void CreateWorkspace();
// Opens "Data/velkor.mdb" under the program folder into g_dbLocal.
void OpenLocalDB();
// The same without its error trap: what fails is raised.
void OpenLocalDBRaising();
// Saves the window placement, closes every window but the main one and the database.
void CloseProgram();

// Appends one line to "velkor_errors.log" in the program folder. A line that cannot be
// written is said once (the file and the cause); nothing closes.
void LogErrors(const QString& source, int number, const QString& description);
// The error box for the error just caught.
void ShowError(int number, const QString& description);
inline void ShowError(const VbError& e) { ShowError(e.number, e.description); }
// Its text: "The following Error occurred:" with the description and number; for a file
// another program holds (3051), the description alone, which says so in plain words.
QString ErrorText(int number, const QString& description);
// Writes the status line of the main window.
void ShowStatus(const QString& text, bool busy);
// The status line's current text (empty when there is no main window).
QString StatusText();

// Logs an error caught by a handler: LogErrors with its number and description.
void LogCaught(const QString& source, const std::exception& e);
// Number and description of any caught exception (a VbError keeps its own).
int ErrNumber(const std::exception& e);
QString ErrDescription(const std::exception& e);

// What a handler shows once it has logged the error it trapped.
struct ErrorBox {
    enum Kind { LogOnly, Details, Apology };
    Kind kind = Details;
    QString what;  // Apology: the failed action's sentence, e.g. "An un-known error occurred while Printing!"
    QString lineBreak = "\n";  // before "Sorry for the inconvenience"; some windows put "\r\n"
};
// Loaders, lookups and list fillers: the log line and nothing more.
inline ErrorBox LogOnly() { return {ErrorBox::LogOnly, {}, {}}; }
// The box of ShowError: "The following Error occurred:" with the description and number.
inline ErrorBox Details() { return {ErrorBox::Details, {}, {}}; }
// A box titled with the program's name: the sentence, a line break and "Sorry for the inconvenience".
// When the program knows the error's cause, it comes on a line of its own under the sentence.
inline ErrorBox Apology(const QString& what, const QString& lineBreak = "\n") {
    return {ErrorBox::Apology, what, lineBreak};
}
// The cause of an error as the user is told it: "The file is in use by another program."
// (another program holds the database locked), "The disk is full.", or that the table of
// name counts was dropped and a restart makes it anew; empty when unknown.
QString ErrorCause(int number, const QString& description);
// Reports an error trapped by a handler: one log line under its source ("window.procedure")
// with the error's number and description, then the box.
void ReportError(const QString& source, const std::exception& e, const ErrorBox& box);
// The same for the exception being handled, inside any catch block (catch (...) included;
// something that is no std::exception logs as error 5 "Unknown exception").
void ReportCurrentError(const QString& source, const ErrorBox& box);

// A window's opening: every part it shows is read within it, as one read of the file
// (dao::ReadTransaction on g_dbLocal), so another program can neither change the file
// between its parts nor take it from under them; the only lock an opening can meet is
// as it begins, which raises what any read raises. While one is in scope, PartUnread
// passes a part's failure on: a window opens only once every part it shows is read.
class Opening {
public:
    Opening();
    ~Opening();
    Opening(const Opening&) = delete;
    Opening& operator=(const Opening&) = delete;
    // Whether a window is opening (on the window thread).
    static bool running();

private:
    std::unique_ptr<dao::ReadTransaction> m_read;
};

// For a loader's catch block: the part it reads could not be read. While a window opens,
// the failure goes on, so the window does not open. Read again later (after a save, a
// delete, a reload), it is logged under `source` and shown as `box` (the apology
// "An un-known error occurred loading the information!" with its cause, unless given);
// the loader then leaves its part marked unread, never blank as if it held no rows.
void PartUnread(const QString& source, const ErrorBox& box);
void PartUnread(const QString& source);

// A window's first read of the row it shows (a record, an item, a dialog of a record),
// and of every other part it shows: `read` runs as an Opening.
// What `read` raises is logged under `source` and shown as the apology `what` with its
// cause ("The file is in use by another program.", "This contact no longer exists.");
// false then: the window must not open, since it would hold nothing true to write and
// its OK or Delete would act on blanks. The user opens it again once the file is free.
bool FirstRead(const QString& source, const std::function<void()>& read,
               const QString& what = QStringLiteral("An un-known error occurred loading the information!"));
// The same, telling an opener whether the read found its row gone (linkedrows::rowGone),
// so that it can drop the row from the list it was chosen from; false otherwise.
bool FirstRead(const QString& source, const std::function<void()>& read, bool* gone);

// Window registry: every window registers itself so that UnloadAllForms can close
// them newest first. The main window registers first and is never closed by it.
void RegisterForm(QWidget* w);
void UnregisterForm(QWidget* w);
QList<QWidget*> OpenForms();
// Closes them without a question: a command closes them through unsavedtyping::closeAll,
// which asks each window holding typing first.
void UnloadAllForms();
// Disables Print, Delete Item and the toolbar's Print button of the main window.
void DisablePrintDelete();

// The hourglass pointer on and off.
void SetBusyCursor(bool busy);

}  // namespace modGeneral
