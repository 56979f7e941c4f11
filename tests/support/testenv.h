#pragma once
// A private program folder with its own database, and scripted stand-ins for
// every seam (message boxes, input boxes, file dialogs, clock, settings).
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QStringList>
#include <QTemporaryDir>

#include "foundation/modGeneral.h"
#include "foundation/seams.h"

class TestEnv {
public:
    enum class Db { None, Base, Current };
    explicit TestEnv(Db db = Db::Current);
    ~TestEnv();

    QString dir() const { return m_dir.path(); }
    QString dbPath() const { return dir() + "/Data/velkor.mdb"; }
    // Builds a database from the schema file; Current also runs the upgrade on it.
    static void makeDatabase(const QString& path, Db kind);
    // Opens the folder's database as g_dbLocal (through OpenLocalDB), with the program's
    // owner checks on: a fixture seeds the owner of every row it writes first.
    void openDatabase();
    // Only for a test of what makes them again.
    static void dropOwnerChecks();

    // Message boxes shown, and the answers to give (first button when the queue is empty).
    QList<MsgBoxRequest> boxes;
    QList<int> answers;
    // Input boxes and file dialogs asked, and their answers ("" when the queue is empty).
    QList<InputBoxRequest> inputs;
    QStringList inputAnswers;
    QList<FileDialogRequest> fileDialogs;
    QStringList fileAnswers;
    // Called for each message box before it is answered (to look at the screen meanwhile).
    std::function<void(const MsgBoxRequest&)> onBox;
    // Settings store, keyed "section/key".
    QMap<QString, QString> settings;
    // The clock.
    QDateTime now = QDateTime(QDate(2026, 3, 9), QTime(10, 30, 0));
    // Documents opened with their associated program.
    QStringList opened;

    // What the program asked for inside a piece of work (a question, an event loop, a write
    // inside an opening's read): each fails the running test unless breachFails is off.
    QStringList breaches;
    bool breachFails = true;

    // Texts of the boxes shown so far.
    QStringList boxTexts() const;

private:
    QTemporaryDir m_dir;
};

// The first button's answer of a box style.
int firstButton(int style);
