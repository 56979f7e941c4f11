#pragma once
// Add Names: the main screen that lists the patients of the active external
// patient database (LOTS, AWD or FRED) who were neither imported nor banned,
// and imports or bans the ticked ones.
#include <QFrame>
#include <QLabel>
#include <QToolBar>
#include <QWidget>
#include <memory>

#include "widgets/reportlist.h"

namespace patients {
class PatientSource;
}

class frmNameAdd : public QWidget {
    Q_OBJECT
public:
    explicit frmNameAdd(QWidget* parent = nullptr);
    ~frmNameAdd() override;

    // Made, shown as the main screen and loaded (it may close itself while loading).
    static frmNameAdd* showScreen();
    static frmNameAdd* instance();

    QWidget* picBanner = nullptr;
    QLabel* lblBanner = nullptr;
    QToolBar* Toolbar1 = nullptr;
    ReportList* lvResult2 = nullptr;
    QFrame* shpResult = nullptr;

    QString m_strSourceKind;
    QString m_strSourcePath;

    void Form_Load();
    void Toolbar1_ButtonClick(const QString& key);
    // True while a listing, an import run or a selection change works.
    bool busy() const { return m_running; }

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    std::unique_ptr<patients::PatientSource> openSource(bool* refused);
    void loadList(const char* source);
    void importRun();
    void ModifySelection(const QString& key);
    void showFound();
    void setCount(const QString& text);
    bool ticked(int row) const;
    void setCommandsEnabled(bool on);
    // Closes the screen with its frame in the main window.
    void closeScreen();

    bool m_running = false;
    bool m_closing = false;
};
