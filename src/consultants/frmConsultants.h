#pragma once
// The consultant list: the consultants of one visibility view in name order,
// with their job title, phone, e-mail and home address; a click opens the
// consultant, "Save File As ..." exports the list.
#include <QPointer>
#include <QWidget>

class QComboBox;
class QLabel;
class ReportList;
class StatusCount;

class frmConsultants : public QWidget {
    Q_OBJECT
public:
    explicit frmConsultants(QWidget* parent = nullptr);

    // Opens the window as the main screen and fills it (the caller has closed the other windows).
    // Null when the window went during its fill.
    static QPointer<frmConsultants> ShowScreen();

    void Form_Load();
    void cboView_Click();
    void lvResult_Click();
    void lblSaveAs_Click();

    QComboBox* cboView = nullptr;
    QLabel* lblSaveAs = nullptr;
    ReportList* lvResult = nullptr;
    QString m_strView;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void LoadContactInfo();

    bool m_blnFilling = false;
    bool m_blnCloseAfterFill = false;
    int m_unlisted = 0;  // consultants without a name: counted, not listed
    StatusCount* m_count = nullptr;  // the status line's count of the list
};
