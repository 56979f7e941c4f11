#pragma once
// The delete window: removes a contact, project or consultant with every row
// that hangs on it, showing each step on a progress bar, then replaces every
// open window by the home page.
//
// The whole cascade is one transaction: a failure anywhere leaves every row
// as it was.
//
// Record windows and the delete: while the delete window closes the windows
// after a finished delete, RecordDeleted(type, key) is true for the record it
// removed. A record window's closing checks it and then saves nothing (no
// pending field, comment or note), so no row is written for a record that no
// longer exists.
#include <QWidget>

class QLabel;
class QLineEdit;
class QProgressBar;
class QTimer;

class frmDelete : public QWidget {
    Q_OBJECT
public:
    enum Type { None = 0, Contact = 1, Project = 2, Consultant = 3 };

    explicit frmDelete(QWidget* parent = nullptr);
    ~frmDelete() override;

    // The one delete window of the run, or nullptr.
    static frmDelete* instance();
    // The main window's Delete Item after its confirmation: loads the window for
    // the record `key` of the given type (1 contact, 2 project, 3 consultant) and
    // shows it without blocking, owned by the main window.
    static frmDelete* Open(int type, long key);

    // True while the windows of the record just deleted (this type and key) are closing.
    static bool RecordDeleted(int type, long key);

    // What to delete: 1 contact, 2 project, 3 consultant.
    int m_intType = None;
    // The key of the record to delete.
    long m_lngKey = 0;

    // Counts a tick and starts the work on the first one. Timer1 calls it every
    // 800 ms once the window is active; tests may call it themselves.
    void Timer1_Timer();

    QLabel* lblProgress = nullptr;
    QProgressBar* prbProg = nullptr;
    QTimer* Timer1 = nullptr;
    QLineEdit* Text1 = nullptr;  // hidden tick counter

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    struct Step {
        QString text;
        int value;
        QStringList statements;  // each takes the key as its one or more parameters
    };

    void Form_Activate();
    void DeleteContact();
    void DeleteProject();
    void DeleteConsultant();
    // Runs the steps in one transaction; false (after logging and showing the error) on a failure.
    bool RunCascade(const QString& source, const QString& busyText, long key, const QList<Step>& steps);
    void Completed(const QString& doneText, int type, long key);
};
