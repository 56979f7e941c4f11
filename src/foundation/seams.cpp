#include "foundation/seams.h"

#include <algorithm>
#include <chrono>

#include <QApplication>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetrics>
#include <QInputDialog>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QThread>
#include <QUrl>
#include <QWindow>

#include "foundation/modGeneral.h"
#include "foundation/vberror.h"
#include "foundation/work.h"

const QString kAppTitle = QStringLiteral("Velkor Contact Manager");

namespace {
std::function<int(const MsgBoxRequest&)> g_msgBox;
std::function<QString(const InputBoxRequest&)> g_inputBox;
std::function<QString(const FileDialogRequest&)> g_fileDialog;
std::function<QDateTime()> g_clock;
std::function<qint64()> g_steadyNow;
std::function<void(qint64)> g_steadySleep;
QString g_appPath;
std::optional<QLocale> g_locale;
seams::SettingsBackend g_settings;
std::function<bool(const QString&)> g_shellOpen;
std::function<int(FileStep, const QString&)> g_fileFault;

// The window a box is centred on: the nearest one shown. The active one asks; but one
// hidden or not mapped yet (a dialog on its way out stays the active window until the window
// manager activates another) has no place on the screen, and a box centred on it lands in the
// corner: the window it belongs to takes its place, then the main window, and with that one
// hidden too (in the tray) the box is centred on the screen. A window without a frame (a
// delete's progress window), a tool window or a pop-up is not one the user looks at: the
// box takes the window it shows over, and the progress window is not kept up by the box.
std::function<QWidget*()> g_activeWindow;
QWidget* dialogParent() {
    const auto shown = [](const QWidget* w) {
        return w->isVisible() && !w->isMinimized() && w->windowHandle() && w->windowHandle()->isExposed();
    };
    const auto lookedAt = [](const QWidget* w) {
        const Qt::WindowType type = w->windowType();
        return !(w->windowFlags() & Qt::FramelessWindowHint) && type != Qt::Popup && type != Qt::Tool &&
               type != Qt::ToolTip && type != Qt::SplashScreen;
    };
    QWidget* w = g_activeWindow ? g_activeWindow() : QApplication::activeWindow();
    for (; w; w = w->parentWidget() ? w->parentWidget()->window() : nullptr)
        if (shown(w) && lookedAt(w)) return w;
    QWidget* main = modGeneral::MainWindow() ? modGeneral::MainWindow()->mainWidget() : nullptr;
    if (main && shown(main->window())) return main->window();
    return nullptr;
}

// A message box sizes itself for its text alone (and whenever its layout is redone):
// it is widened after that for its caption.
class CaptionedMessageBox : public QMessageBox {
public:
    using QMessageBox::QMessageBox;

protected:
    bool event(QEvent* e) override;
};

int realMsgBox(const MsgBoxRequest& r) {
    CaptionedMessageBox box(dialogParent());
    box.setWindowTitle(r.title);
    box.setText(r.prompt);
    switch (r.icon()) {
    case vbCritical: box.setIcon(QMessageBox::Critical); break;
    case vbQuestion: box.setIcon(QMessageBox::Question); break;
    case vbExclamation: box.setIcon(QMessageBox::Warning); break;
    case vbInformation: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon); break;
    }
    struct B { QMessageBox::StandardButton sb; int result; };
    QVector<B> buttons;
    switch (r.buttons()) {
    case vbOKCancel: buttons = {{QMessageBox::Ok, vbOK}, {QMessageBox::Cancel, vbCancel}}; break;
    case vbAbortRetryIgnore: buttons = {{QMessageBox::Abort, vbAbort}, {QMessageBox::Retry, vbRetry}, {QMessageBox::Ignore, vbIgnore}}; break;
    case vbYesNoCancel: buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}, {QMessageBox::Cancel, vbCancel}}; break;
    case vbYesNo: buttons = {{QMessageBox::Yes, vbYes}, {QMessageBox::No, vbNo}}; break;
    case vbRetryCancel: buttons = {{QMessageBox::Retry, vbRetry}, {QMessageBox::Cancel, vbCancel}}; break;
    default: buttons = {{QMessageBox::Ok, vbOK}}; break;
    }
    for (const B& b : buttons) box.addButton(b.sb);
    int def = 0;
    if (r.style & vbDefaultButton2) def = 1;
    if (r.style & vbDefaultButton3) def = 2;
    if (def < buttons.size()) box.setDefaultButton(buttons[def].sb);
    box.exec();
    const auto clicked = box.standardButton(box.clickedButton());
    for (const B& b : buttons)
        if (b.sb == clicked) return b.result;
    // Closed with the title bar: Cancel where there is one, else the last button.
    for (const B& b : buttons)
        if (b.result == vbCancel) return vbCancel;
    return buttons.last().result;
}

// Widens its window for the caption before it is first made (the window manager takes a
// fixed size from then), before each show and after each new title.
class CaptionFitter : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* o, QEvent* e) override {
        if (e->type() == QEvent::Polish || e->type() == QEvent::Show || e->type() == QEvent::WindowTitleChange)
            widen(static_cast<QWidget*>(o));
        return false;
    }
    static void widen(QWidget* w) {
        // Never narrower than what its layout needs: a minimum set here replaces the layout's.
        const int need = std::max(CaptionFitWidth(w->windowTitle()), w->minimumSizeHint().width());
        if (w->minimumWidth() >= need) return;
        if (w->maximumWidth() < need) w->setMaximumWidth(need);
        w->setMinimumWidth(need);
        if (w->width() < need) w->resize(need, w->height());
    }
};

bool CaptionedMessageBox::event(QEvent* e) {
    const bool done = QMessageBox::event(e);
    if (e->type() == QEvent::Show || e->type() == QEvent::LayoutRequest) {
        const int before = width();
        CaptionFitter::widen(this);
        // Centred for its text alone as it was shown: centred again at the width it now has.
        if (e->type() == QEvent::Show && width() != before) adjustPosition(parentWidget());
    }
    return done;
}

QString realInputBox(const InputBoxRequest& r) {
    QInputDialog dlg(dialogParent());
    dlg.setWindowTitle(r.title);
    FitCaption(&dlg);
    dlg.setLabelText(r.prompt);
    dlg.setTextValue(r.defaultText);
    dlg.setTextEchoMode(r.password ? QLineEdit::Password : QLineEdit::Normal);
    if (r.pos.x() >= 0 && r.pos.y() >= 0) dlg.move(r.pos);
    return dlg.exec() == QDialog::Accepted ? dlg.textValue() : QString();
}

QString realFileDialog(const FileDialogRequest& r) {
    switch (r.kind) {
    case FileDialogRequest::Open: return QFileDialog::getOpenFileName(dialogParent(), r.caption, r.dir, r.filter);
    case FileDialogRequest::Save: {
        // The dialog's own question before a file is replaced is sized for its text alone
        // and cuts the title: the program's box asks it, sized for its caption. No goes
        // back to the dialog.
        QFileDialog dialog(dialogParent(), r.caption, r.dir, r.filter);
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setOption(QFileDialog::DontConfirmOverwrite);
        while (dialog.exec() == QDialog::Accepted) {
            const QString path = dialog.selectedFiles().value(0);
            if (path.isEmpty() || !QFileInfo::exists(path)) return path;
            if (MsgBox(QFileInfo(path).fileName() + " already exists.\nDo you want to replace it?",
                       vbYesNo | vbExclamation | vbDefaultButton2, r.caption) == vbYes)
                return path;
        }
        return QString();
    }
    case FileDialogRequest::Folder: return QFileDialog::getExistingDirectory(dialogParent(), r.caption, r.dir);
    }
    return QString();
}

QString settingsKey(const QString& section, const QString& key) { return section + "/" + key; }
}  // namespace

int CaptionFitWidth(const QString& caption) {
    // The window manager writes the caption in the desktop's title font, not the program's.
    QFont f = QFontDatabase::systemFont(QFontDatabase::TitleFont);
    f.setBold(true);
    const QFontMetrics fm(f);
    // The title bar's icon, its three buttons and the frame: about seven lines' height, and
    // never under 120 pixels (the window manager's buttons do not shrink with a small font).
    return fm.horizontalAdvance(caption) + std::max(7 * fm.height(), 120);
}

void FitCaption(QWidget* window) {
    static const QString kName = QStringLiteral("captionFitter");
    if (!window || window->findChild<QObject*>(kName, Qt::FindDirectChildrenOnly)) return;
    auto* fitter = new CaptionFitter(window);
    fitter->setObjectName(kName);
    window->installEventFilter(fitter);
}

namespace {
int showMsgBox(const MsgBoxRequest& r) { return g_msgBox ? g_msgBox(r) : realMsgBox(r); }

// A box waits for the user, and its loop would run clicks and timers: inside a piece of
// work (an opening's read, a write) neither may happen. A box that only tells is shown once
// the work is over; anything that asks is a fault of the program, refused and raised to
// its caller (an answer made up here could drop what the user typed).
void refuseInsideWork(const QString& what) {
    if (!dao::workHeld()) return;
    dao::reportBreach(what);
    RaiseError(vberr::InsideWork, "Operation not supported in transactions.");
}
}  // namespace

void RefuseModalWaitInsideWork(const QString& what) { refuseInsideWork(what); }

int ExecModal(QDialog& dialog) {
    const QString name = dialog.windowTitle().isEmpty() ? dialog.objectName() : dialog.windowTitle();
    refuseInsideWork("a modal window inside a piece of work: " + name);
    return dialog.exec();
}

int RunEventLoop(QEventLoop& loop, QEventLoop::ProcessEventsFlags flags, const QString& what) {
    refuseInsideWork("an event loop inside a piece of work" + (what.isEmpty() ? QString() : ": " + what));
    return loop.exec(flags);
}

int MsgBox(const QString& prompt, int style, const QString& title) {
    MsgBoxRequest r{prompt, style, title.isEmpty() ? kAppTitle : title};
    if (r.buttons() == vbOKOnly && dao::workHeld()) {
        AfterWork([r] { showMsgBox(r); });
        return vbOK;
    }
    refuseInsideWork("a question inside a piece of work: " + prompt);
    return showMsgBox(r);
}
QString InputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    InputBoxRequest r{prompt, title.isEmpty() ? kAppTitle : title, defaultText};
    refuseInsideWork("an input box inside a piece of work: " + prompt);
    return g_inputBox ? g_inputBox(r) : realInputBox(r);
}
QString PasswordBox(const QString& prompt, const QString& title, QPoint pos) {
    InputBoxRequest r{prompt, title.isEmpty() ? kAppTitle : title, QString(), true, pos};
    refuseInsideWork("a password box inside a piece of work: " + prompt);
    return g_inputBox ? g_inputBox(r) : realInputBox(r);
}
namespace {
QString fileDialog(const FileDialogRequest& r) {
    refuseInsideWork("a file dialog inside a piece of work: " + r.caption);
    return g_fileDialog ? g_fileDialog(r) : realFileDialog(r);
}
}  // namespace
QString GetOpenFileName(const QString& caption, const QString& dir, const QString& filter) {
    return fileDialog({FileDialogRequest::Open, caption, dir, filter});
}
QString GetSaveFileName(const QString& caption, const QString& dir, const QString& filter) {
    return fileDialog({FileDialogRequest::Save, caption, dir, filter});
}
QString GetExistingDirectory(const QString& caption, const QString& dir) {
    return fileDialog({FileDialogRequest::Folder, caption, dir, QString()});
}

void AfterWork(std::function<void()> fn) {
    if (!dao::workHeld() || !QCoreApplication::instance()) {
        fn();
        return;
    }
    // No event runs inside the work: a call posted now runs once it is over.
    QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(fn), Qt::QueuedConnection);
}

QDateTime Now() {
    const QDateTime dt = g_clock ? g_clock() : QDateTime::currentDateTime();
    // Whole seconds, as the database keeps them.
    return QDateTime(dt.date(), QTime(dt.time().hour(), dt.time().minute(), dt.time().second()));
}
QDate Date() { return Now().date(); }

qint64 SteadyMs() {
    if (g_steadyNow) return g_steadyNow();
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
        .count();
}
void SteadySleep(qint64 ms) {
    if (ms <= 0) return;
    if (g_steadySleep) g_steadySleep(ms);
    else QThread::msleep(static_cast<unsigned long>(ms));
}
QTime Time() { return Now().time(); }

QLocale SystemLocale() { return g_locale ? *g_locale : QLocale(); }

QString AppPath() {
    if (!g_appPath.isEmpty()) return g_appPath;
    return QCoreApplication::applicationDirPath();
}

QString GetSetting(const QString& app, const QString& section, const QString& key, const QString& defaultValue) {
    if (g_settings.get) return g_settings.get(app, section, key, defaultValue);
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, "Velkor", app);
    return s.value(settingsKey(section, key), defaultValue).toString();
}
void SaveSetting(const QString& app, const QString& section, const QString& key, const QString& value) {
    if (g_settings.save) { g_settings.save(app, section, key, value); return; }
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, "Velkor", app);
    s.setValue(settingsKey(section, key), value);
}
void DeleteSetting(const QString& app, const QString& section, const QString& key) {
    if (g_settings.remove) { g_settings.remove(app, section, key); return; }
    QSettings s(QSettings::NativeFormat, QSettings::UserScope, "Velkor", app);
    s.remove(settingsKey(section, key));
}

bool ShellOpen(const QString& pathOrUrl, std::function<void()> failedLater) {
    if (g_shellOpen) return g_shellOpen(pathOrUrl);
    // A web or mail address is already encoded: it goes as it is. Anything else is a file.
    const bool isUrl = pathOrUrl.contains("://") || pathOrUrl.startsWith("mailto:", Qt::CaseInsensitive);
    const QUrl url = isUrl ? QUrl(pathOrUrl, QUrl::StrictMode) : QUrl::fromLocalFile(pathOrUrl);
    const QString opener = QStandardPaths::findExecutable("xdg-open");
    if (opener.isEmpty()) return QDesktopServices::openUrl(url);
    // The desktop's opener ends with an error when it finds no program to show the address
    // (no browser installed), after trying each it knows: seconds on a busy machine. Its end
    // is awaited by the event loop, not here; a browser may keep it running until it closes.
    auto* proc = new QProcess;
    proc->setProgram(opener);
    proc->setArguments({url.toString(QUrl::FullyEncoded)});
    QObject::connect(proc, qOverload<int, QProcess::ExitStatus>(&QProcess::finished), proc,
                     [proc, failedLater](int code, QProcess::ExitStatus status) {
                         proc->deleteLater();
                         if (status == QProcess::NormalExit && code == 0) return;
                         if (failedLater) failedLater();
                         else modGeneral::LogErrors("ShellOpen", code, "xdg-open found no program to open it");
                     });
    proc->start();
    if (!proc->waitForStarted(5000)) {
        delete proc;
        return false;
    }
    return true;
}

int FileFault(FileStep step, const QString& path) { return g_fileFault ? g_fileFault(step, path) : 0; }

namespace seams {
void setMsgBoxHandler(std::function<int(const MsgBoxRequest&)> fn) { g_msgBox = std::move(fn); }
std::function<int(const MsgBoxRequest&)> msgBoxHandler() { return g_msgBox; }
void setInputBoxHandler(std::function<QString(const InputBoxRequest&)> fn) { g_inputBox = std::move(fn); }
void setFileDialogHandler(std::function<QString(const FileDialogRequest&)> fn) { g_fileDialog = std::move(fn); }
void setClock(std::function<QDateTime()> fn) { g_clock = std::move(fn); }
void setSteadyClock(std::function<qint64()> now, std::function<void(qint64)> sleep) {
    g_steadyNow = std::move(now);
    g_steadySleep = std::move(sleep);
}
void setAppPath(const QString& path) { g_appPath = path; }
void setLocale(std::optional<QLocale> locale) { g_locale = std::move(locale); }
void setSettingsBackend(SettingsBackend backend) { g_settings = std::move(backend); }
void setShellOpenHandler(std::function<bool(const QString&)> fn) { g_shellOpen = std::move(fn); }
void setFileFault(std::function<int(FileStep, const QString&)> fn) { g_fileFault = std::move(fn); }
void setActiveWindow(std::function<QWidget*()> fn) { g_activeWindow = std::move(fn); }
}  // namespace seams
