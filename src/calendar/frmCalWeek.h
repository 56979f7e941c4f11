#pragma once
// The week view "By Week": Monday to Sunday on a 24-hour grid with a box over
// the hours of each appointment, week arrows, a month calendar that opens the
// day view, and the Quick Add panel.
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

class frmCalWeek : public CalView {
    Q_OBJECT
public:
    explicit frmCalWeek(QWidget* parent = nullptr);
    ~frmCalWeek() override;

    static frmCalWeek* open();
    static frmCalWeek* instance();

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

    QDate refDate() const { return m_vRefDate; }
    QDate weekStart() const { return m_vWeekStart; }
    QDate weekEnd() const { return m_vWeekEnd; }
    // The date a day header shows (its tag).
    QDate dayDate(int i) const { return m_dayDates[i]; }
    // The grid's top inside its frame, in twips (0 or negative).
    int gridTopTwips() const;

    QLabel* lblHdr = nullptr;
    QToolButton* imgDown = nullptr;
    QToolButton* imgUp = nullptr;
    QLabel* lblFill = nullptr;
    std::array<QLabel*, 7> lblDay{};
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
    void AdjustControls();
    void SetupHeaders(int weekday);
    void SetGridColors();
    // Places and fills the box of one row (the key is its RefNum as text).
    void SetAppointmentText(const calappts::BoxRow& row, const QString& key);

    QDate m_vRefDate, m_vWeekStart, m_vWeekEnd;
    std::array<QDate, 7> m_dayDates{};
    dao::Recordset m_rsAppts;
};
