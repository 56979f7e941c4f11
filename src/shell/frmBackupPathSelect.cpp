/*
 * Lets the user pick a backup folder and hands the choice back through the global g_strBackupPath,
 * which the caller reads once the dialog has closed. The constructor empties that global, fills
 * the drive box and opens a starting folder. Drive changes and double clicks both go through
 * setPath, which stores m_path and rebuilds the list. Only OK copies m_path to the global, so an
 * empty string afterwards means nothing was chosen.
 */
#include "shell/frmBackupPathSelect.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QStorageInfo>
#include <QStyle>

#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "screens/formkit.h"

using namespace modGeneral;
using formkit::place;

frmBackupPathSelect::frmBackupPathSelect(QWidget* owner) : QDialog(owner) {
    setObjectName("frmBackupPathSelect");
    setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setModal(true);
    setFixedSize(formkit::tw(6660), formkit::tw(3825));
    RegisterForm(this);

    Drive1 = new QComboBox(this);
    place(Drive1, 360, 240, 5895, 315);
    Dir1 = new QListWidget(this);
    place(Dir1, 360, 720, 5895, 2115);
    Label1 = new QLabel("Select path to backup database", this);
    place(Label1, 360, 3180, 3060, 255);
    CancelButton = new QPushButton("Cancel", this);
    place(CancelButton, 3480, 3120, 1215, 375);
    OKButton = new QPushButton("OK", this);
    place(OKButton, 5040, 3120, 1215, 375);
    // QDialog makes its push buttons auto-default, so Enter pressed in a list could otherwise
    // press one and close the chooser.
    for (QPushButton* b : {CancelButton, OKButton}) b->setAutoDefault(false);
    connect(OKButton, &QPushButton::clicked, this, &frmBackupPathSelect::OKButton_Click);
    connect(CancelButton, &QPushButton::clicked, this, &frmBackupPathSelect::CancelButton_Click);
    // A double click opens a folder; a single click only highlights it.
    connect(Dir1, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { setPath(item->data(Qt::UserRole).toString()); });

    // Load: failures are ignored one by one.
    g_strBackupPath.clear();
    for (const QStorageInfo& v : QStorageInfo::mountedVolumes()) {
        if (!v.isValid() || !v.isReady()) continue;
        // A root that is mounted more than once is listed once.
        if (Drive1->findData(v.rootPath()) < 0) Drive1->addItem(v.rootPath(), v.rootPath());
    }
    if (Drive1->findData(QDir::rootPath()) < 0) Drive1->insertItem(0, QDir::rootPath(), QDir::rootPath());
    const QString backup = AppPath() + "/Backup";
    setPath(QFileInfo(backup).isDir() ? backup : QDir::currentPath());
    const int drive = Drive1->findData(QStorageInfo(AppPath()).rootPath());
    {
        // The box shows the program's drive without moving the folder list: with Drive1_Change
        // running here, the starting folder would be replaced by the drive's root.
        const QSignalBlocker block(Drive1);
        if (drive >= 0) Drive1->setCurrentIndex(drive);
    }
    connect(Drive1, &QComboBox::currentIndexChanged, this, &frmBackupPathSelect::Drive1_Change);
}

// Anything that is not an existing folder is ignored, and the folder already open stays open.
void frmBackupPathSelect::setPath(const QString& folder) {
    const QFileInfo fi(folder);
    if (!fi.isDir()) return;
    m_path = QDir::cleanPath(fi.absoluteFilePath());
    fillFolders();
}

void frmBackupPathSelect::fillFolders() {
    Dir1->clear();
    const QIcon open = style()->standardIcon(QStyle::SP_DirOpenIcon);
    const QIcon closed = style()->standardIcon(QStyle::SP_DirClosedIcon);
    // The open folder's ancestors, from the root down, then its subfolders.
    QStringList chain;
    // For /data/app/Backup the chain is /, /data, /data/app, /data/app/Backup, indented by 0, 2, 4
    // and 6 spaces; its subfolders then get 8. A failing cdUp also ends the climb.
    for (QDir d(m_path);; ) {
        chain.prepend(d.absolutePath());
        if (d.isRoot() || !d.cdUp()) break;
    }
    int depth = 0;
    for (const QString& p : chain) {
        // fileName() is empty for a root, so a root shows its whole path.
        const QString name = QDir(p).isRoot() ? p : QFileInfo(p).fileName();
        auto* item = new QListWidgetItem(open, QString(depth * 2, ' ') + name, Dir1);
        item->setData(Qt::UserRole, p);
        ++depth;
    }
    // Must run before the subfolders are added: the last row is still the open folder.
    Dir1->setCurrentRow(Dir1->count() - 1);
    const QStringList subs = QDir(m_path).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QString& s : subs) {
        auto* item = new QListWidgetItem(closed, QString(depth * 2, ' ') + s, Dir1);
        item->setData(Qt::UserRole, QDir(m_path).absoluteFilePath(s));
    }
}

void frmBackupPathSelect::Drive1_Change() {
    const QString root = Drive1->currentData().toString();
    // An unready drive leaves the folder list as it was.
    if (QFileInfo(root).isDir() && QFileInfo(root).isReadable()) setPath(root);
}

void frmBackupPathSelect::OKButton_Click() {
    g_strBackupPath = m_path;
    // Set before close(), because closeEvent empties the path while m_ok is false.
    m_ok = true;
    close();
}

void frmBackupPathSelect::CancelButton_Click() {
    g_strBackupPath.clear();
    close();
}

void frmBackupPathSelect::closeEvent(QCloseEvent* e) {
    if (!m_ok) g_strBackupPath.clear();
    QDialog::closeEvent(e);
}
