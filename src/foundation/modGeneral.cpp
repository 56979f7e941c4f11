#include "foundation/modGeneral.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QPointer>
#include <QRegularExpression>
#include <QThread>
#include <QWidget>

#include <cerrno>
#include <cstring>
#include <optional>

#include "foundation/dbcheck.h"
#include "foundation/fileio.h"
#include "foundation/linkedrows.h"
#include "foundation/locks.h"
#include "foundation/seams.h"
#include "foundation/unsavedtyping.h"
#include "foundation/vbformat.h"

namespace modGeneral {

namespace {
MainWindowLink* g_main = nullptr;
QList<QPointer<QWidget>> g_forms;
bool g_busy = false;
}  // namespace

void SetMainWindowLink(MainWindowLink* link) { g_main = link; }
MainWindowLink* MainWindow() { return g_main; }

void MainWindowLink::showMainScreen(QWidget* form) {
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->showMaximized();
}

void ShowMainScreen(QWidget* form) {
    if (g_main) {
        g_main->showMainScreen(form);
    } else {
        form->setAttribute(Qt::WA_DeleteOnClose);
        form->showMaximized();
    }
}

void CreateWorkspace() {
    g_wsMain.name = "MainWS";
    g_wsMain.user = "admin";
    g_wsMain.password = QString();
    g_wsMain.created = true;
}

void OpenLocalDBRaising() {
    ShowStatus("Opening Database", true);
    SetBusyCursor(true);
    g_strDBPath = AppPath() + "/Data/velkor.mdb";
    if (!g_wsMain.created) RaiseError(vberr::ObjectNotSet, "Object variable or With block variable not set");
    // The practice's contacts are the user's alone: a file (or a journal) found readable by
    // other accounts is narrowed before it is read; SQLite makes its journals with the
    // file's permissions. A file of another account's stays as it is, and the log says so.
    for (const QString& file : {g_strDBPath, g_strDBPath + "-journal"}) {
        const int err = fileio::narrowToOwner(file);
        if (err && err != EROFS)  // a read-only disk: nobody changes it
            LogErrors("modGeneral.OpenLocalDB", vberr::PermissionDenied,
                      "The file '" + QDir::toNativeSeparators(file) +
                          "' could not be made private to its owner: " + QString::fromLocal8Bit(std::strerror(err)));
    }
    g_dbLocal = dao::Database::open(g_strDBPath);
    if (!g_dbLocal.isReadOnly()) linkedrows::installOwnerChecks(g_dbLocal);
    ResetDamageReport();
    SetBusyCursor(false);
    ShowStatus(QString(), false);
}

void OpenLocalDB() {
    try {
        OpenLocalDBRaising();
    } catch (const std::exception& e) {
        LogErrors("modGeneral.OpenLocalDB", ErrNumber(e), ErrDescription(e));
        ShowError(ErrNumber(e), ErrDescription(e));
    }
}

void CloseProgram() {
    // Each step runs whatever the one before it did; a failure is only logged.
    try { if (g_main) g_main->saveWindowSettings(); } catch (...) { ReportCurrentError("modGeneral.CloseProgram", LogOnly()); }
    try { unsavedtyping::closeAsked(); } catch (...) { ReportCurrentError("modGeneral.CloseProgram", LogOnly()); }
    try { g_dbLocal.close(); } catch (...) { ReportCurrentError("modGeneral.CloseProgram", LogOnly()); }
    g_dbLocal = dao::Database();
}

namespace {
// The log's failure last said, while no line has been written since.
QString g_logFailureSaid;
}  // namespace

void LogErrors(const QString& source, int number, const QString& description) {
    const QString path = AppPath() + "/velkor_errors.log";
    std::optional<VbError> failed;
    try {
        // Past its size the log starts afresh; what it held goes to its older part beside
        // it, where whatever a message said the log names is still found.
        fileio::keepOlderPart(path, path + ".1", 32000, 4000000);
    } catch (const VbError& e) {
        failed = e;  // the line is written all the same
    }
    try {
        const QDateTime now = Now();
        const QString num = number < 0 ? QString::number(number) : " " + QString::number(number);
        const QString line = "\"" + vb::Format(now, "dd mmm yyyy") + "\",\"" + vb::Format(now, "hh:mm:ss") + "\",\"" +
                             source + "\",\"" + num + "\",\"" + description + "\"\r\n";
        // Unbuffered, with the write and the close checked: a full disk is reported, not lost.
        fileio::appendFile(path, line.toUtf8());
    } catch (const VbError& e) {
        failed = e;
    }
    if (!failed) {
        g_logFailureSaid.clear();
        return;
    }
    // Said once (again for another cause, or after a line was written), naming the file
    // and the cause. The windows and the database stay: closing them here would throw
    // away what the user typed.
    if (failed->description == g_logFailureSaid) return;
    g_logFailureSaid = failed->description;
    MsgBox(QString::number(failed->number) + ": " + failed->description, vbCritical | vbOKOnly, kAppTitle);
}

QString ErrorText(int number, const QString& description) {
    // A file another program holds is nothing the user need decode: said in the program's words.
    if (number == vberr::FileInUse) return description;
    return "The following Error occurred:\n\nDescription : " + description + "\nNumber : " + QString::number(number);
}

void ShowError(int number, const QString& description) {
    SetBusyCursor(false);
    MsgBox(ErrorText(number, description), vbOKOnly, kAppTitle);
}

void ShowStatus(const QString& text, bool busy) {
    QString shown;
    if (text.isEmpty()) {
        SetBusyCursor(false);
        shown = "Ready...";
    } else if (busy) {
        shown = text + ", please wait...";
    } else {
        shown = text;
    }
    if (g_main) g_main->setStatusText(shown);
}

QString StatusText() { return g_main ? g_main->statusText() : QString(); }

int ErrNumber(const std::exception& e) {
    if (const auto* v = dynamic_cast<const VbError*>(&e)) return v->number;
    return 5;  // "Invalid procedure call or argument"
}
QString ErrDescription(const std::exception& e) {
    if (const auto* v = dynamic_cast<const VbError*>(&e)) return v->description;
    return QString::fromUtf8(e.what());
}
void LogCaught(const QString& source, const std::exception& e) { LogErrors(source, ErrNumber(e), ErrDescription(e)); }

QString ErrorCause(int number, const QString& description) {
    if (number == vberr::Locked || number == vberr::FileInUse) return "The file is in use by another program.";
    // SQLite says "database or disk is full"; the program's own file writes raise 61.
    if (number == vberr::DiskFull || description.contains("disk is full", Qt::CaseInsensitive))
        return "The disk is full.";
    // The owner checks and the key checks word their own cause ("This contact no longer exists.").
    if (number == linkedrows::kGoneError) return description;
    if (number == vberr::RecordDeleted) return "It was deleted by another program.";
    // A text longer than its column: the record-set layer names the column's size.
    if (number == vberr::FieldTooSmall) {
        static const QRegularExpression most(R"(\(at most (\d+) characters\))");
        const QRegularExpressionMatch m = most.match(description);
        return m.hasMatch() ? "The text is too long: the file keeps at most " + m.captured(1) + " characters there."
                            : QStringLiteral("The text is too long for the file.");
    }
    // Every write of a name fails while the triggers that keep its count find no table.
    if (number == vberr::TableNotFound && description.contains("NamedRows'"))
        return "The table NamedRows, which counts the names, was removed by another program. Restart Velkor Contact "
               "Manager to make it anew.";
    if (number == vberr::TableNotFound && description.contains("HighKeys'"))
        return "The table HighKeys, which keeps the keys given, was removed by another program. Restart Velkor "
               "Contact Manager to make it anew.";
    return QString();
}

namespace {
// The event-loop depth of each opening in progress on the window thread, innermost last.
QList<int>& openings() {
    static QList<int> levels;
    return levels;
}
int loopLevel() { return QThread::currentThread()->loopLevel(); }
}  // namespace

Opening::Opening() {
    if (g_dbLocal.isOpen()) m_read = std::make_unique<dao::ReadTransaction>(g_dbLocal);
    openings().append(loopLevel());
}
Opening::~Opening() { openings().removeLast(); }
// What runs in a loop the opening let run (behind a message box it shows) is no part of it.
bool Opening::running() { return !openings().isEmpty() && openings().last() == loopLevel(); }

void PartUnread(const QString& source, const ErrorBox& box) {
    if (Opening::running()) throw;
    if (box.kind != ErrorBox::LogOnly) SetBusyCursor(false);
    ReportCurrentError(source, box);
}
void PartUnread(const QString& source) {
    PartUnread(source, Apology("An un-known error occurred loading the information!"));
}

bool FirstRead(const QString& source, const std::function<void()>& read, const QString& what) {
    try {
        const Opening opening;
        read();
        return true;
    } catch (...) {
        SetBusyCursor(false);
        ReportCurrentError(source, Apology(what));
        return false;
    }
}

bool FirstRead(const QString& source, const std::function<void()>& read, bool* gone) {
    bool missing = false;
    const bool done = FirstRead(source, [&read, &missing] {
        try {
            read();
        } catch (const std::exception& e) {
            missing = linkedrows::rowGone(e);
            throw;
        }
    });
    if (gone) *gone = missing;
    return done;
}

namespace {
void showBox(int number, const QString& description, const ErrorBox& box) {
    switch (box.kind) {
    case ErrorBox::LogOnly: break;
    case ErrorBox::Details: ShowError(number, description); break;
    case ErrorBox::Apology: {
        const QString cause = ErrorCause(number, description);
        MsgBox(box.what + box.lineBreak + (cause.isEmpty() ? QString() : cause + box.lineBreak) +
                   "Sorry for the inconvenience",
               vbOKOnly, kAppTitle);
        break;
    }
    }
}
}  // namespace

void ReportError(const QString& source, const std::exception& e, const ErrorBox& box) {
    const int number = ErrNumber(e);
    const QString description = ErrDescription(e);
    LogErrors(source, number, description);
    showBox(number, description, box);
}

void ReportCurrentError(const QString& source, const ErrorBox& box) {
    try {
        throw;
    } catch (const std::exception& e) {
        ReportError(source, e, box);
    } catch (...) {
        LogErrors(source, 5, "Unknown exception");
        showBox(5, "Unknown exception", box);
    }
}

void RegisterForm(QWidget* w) {
    if (!w) return;
    for (const auto& p : g_forms)
        if (p == w) return;
    g_forms.append(QPointer<QWidget>(w));
    QObject::connect(w, &QObject::destroyed, [w]() { UnregisterForm(w); });
}

void UnregisterForm(QWidget* w) {
    for (int i = g_forms.size() - 1; i >= 0; --i)
        if (g_forms[i].isNull() || g_forms[i] == w) g_forms.removeAt(i);
}

QList<QWidget*> OpenForms() {
    QList<QWidget*> out;
    for (const auto& p : g_forms)
        if (p && (p->isVisible() || (p->parentWidget() && p->parentWidget()->isVisible()))) out << p.data();
    return out;
}

void UnloadAllForms() {
    QWidget* mainW = g_main ? g_main->mainWidget() : nullptr;
    const QList<QPointer<QWidget>> forms = g_forms;
    for (int i = forms.size() - 1; i >= 0; --i) {
        QWidget* w = forms[i].data();
        if (!w || w == mainW) continue;
        try {
            if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) {
                QPointer<QMdiSubWindow> guard(sub);
                sub->close();
            } else {
                w->close();
            }
        } catch (...) {
            // A window that fails to close stays open; go on with the next.
        }
    }
}

void DisablePrintDelete() {
    if (g_main) g_main->setRecordCommandsEnabled(false);
}

void SetBusyCursor(bool busy) {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return;
    if (busy && !g_busy) QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!busy && g_busy) QApplication::restoreOverrideCursor();
    g_busy = busy;
}

}  // namespace modGeneral
