#pragma once
// The day view "By Day": the shown day and the next one side by side on a
// 24-hour grid, each box with its description, day arrows, a month calendar
// that changes the shown day in place, and the Quick Add panel.
#include <QDate>
#include <QPointer>
#include <array>

#include "calendar/calappts.h"
#include "calendar/calframe.h"
#include "calendar/calgeometry.h"
#include "foundation/recordset.h"

class HourGrid;
class QCalendarWidget;
class QLabel;
class QScrollBar;
class QToolButton;
class QuickAddPanel;

class frmCalDay : public CalView {
    Q_OBJECT
public:
    explicit frmCalDay(QWidget* parent = nullptr);
    ~frmCalDay() override;

    // Loads the view as the main screen on today (isSystem) or on srchDate; the
    // caller has closed the other windows.
    static frmCalDay* open(bool isSystem, const QDate& srchDate);
    static frmCalDay* instance();

    // Public reloads, called in this order by the appointment dialog's close.
    void CalculateDates();
    void DestroyTextBoxArray();
    void LoadAppointments();
    void Refresh();
    void SetScrollBars();

    void Form_Load();
    void Form_Activate() override;
    void imgDown_Click();
    void imgUp_Click();
    void mvwCal_DateClick(const QDate& date);
    void txtAppt_Click(int index);

    // The opening values: today when m_blnIsSystem, else m_vSrchDate.
    bool m_blnIsSystem = false;
    QDate m_vSrchDate;

    QDate shownDay() const { return m_vShownDay; }
    QDate columnDate(int i) const { return m_dates[i]; }
    int gridTopTwips() const;

    std::array<QLabel*, 2> lblFill{};
    std::array<QLabel*, 2> lblDay{};
    QToolButton* imgDown = nullptr;
    QToolButton* imgUp = nullptr;
    QWidget* picOuter = nullptr;
    HourGrid* picInner = nullptr;
    QScrollBar* vBarScroll = nullptr;
    QWidget* picCalSelect = nullptr;
    QCalendarWidget* mvwCal = nullptr;
    QuickAddPanel* picQckAdd = nullptr;

protected:
    void Form_Resize() override;
    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildControls();
    void SetGridColors();
    // Places and fills the box of one row (the key is its RefNum as text).
    void SetAppointmentText(const calappts::BoxRow& row, const QString& key);

    QDate m_vShownDay;
    std::array<QDate, 2> m_dates{};
    dao::Recordset m_rsAppts;
};
