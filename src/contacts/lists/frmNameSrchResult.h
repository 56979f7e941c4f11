#pragma once
// "Name Search Results": the contacts whose shown name begins with the typed
// text, when more than one matched; a click opens one in its record window.
#include <QWidget>

class QLabel;
class QFrame;
class ContactListView;
class StatusCount;

class frmNameSrchResult : public QWidget {
    Q_OBJECT
public:
    explicit frmNameSrchResult(QWidget* parent = nullptr);
    ~frmNameSrchResult() override;

    // Opening for a typed term (the start of a shown name, not SQL): closes every
    // other window and lists the matches as the main screen.
    static frmNameSrchResult* ShowResults(const QString& term);
    static frmNameSrchResult* instance();

    QWidget* picBanner = nullptr;
    QLabel* lblBanner = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    // Reads the rows' columns as they are shown: a search may match thousands.
    ContactListView* lvResult = nullptr;
    QFrame* shpResult = nullptr;
    QColor picGrdClr() const;

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void Form_Load();
    void LoadContactInfo();
    void lvResult_Click();
    void Form_Resize();

    QString m_strTerm;  // the typed text the list is for
    StatusCount* m_count = nullptr;  // the status line's count of the list
};
