#pragma once
// The week view "By Week": Monday to Sunday on a 24-hour grid with a box over
// the hours of each appointment, week arrows, a month calendar that opens the
// day view, and the Quick Add panel.
#include <QDate>
#include <QPointer>
#include <array>

#include "calendar/calappts.h"
#include "calendar/calgeometry.h"
#include "calendar/hourview.h"

class QLabel;

class frmCalWeek : public HourView {
    Q_OBJECT
public:
    explicit frmCalWeek(QWidget* parent = nullptr);
    ~frmCalWeek() override;

    static frmCalWeek* open();
    static frmCalWeek* instance();

    // Public reloads, called in this order by the appointment dialog's close.
    void CalculateDates() override;
    void LoadAppointments() override;

    void Form_Load();
    void imgDown_Click();
    void imgUp_Click();
    // Opens the day view on the clicked day.
    void mvwCal_DateClick(const QDate& date) override;

    QDate refDate() const { return m_vRefDate; }
    QDate weekStart() const { return m_vWeekStart; }
    QDate weekEnd() const { return m_vWeekEnd; }
    // The date a day header shows (its tag).
    QDate dayDate(int i) const { return m_dayDates[i]; }

    QLabel* lblHdr = nullptr;
    QLabel* lblFill = nullptr;
    std::array<QLabel*, 7> lblDay{};

protected:
    void Form_Resize() override;

private:
    void buildControls();
    void AdjustControls();
    void SetupHeaders(int weekday);
    // Places and fills the box of one row (the key is its RefNum as text).
    void SetAppointmentText(const calappts::BoxRow& row, const QString& key);

    QDate m_vRefDate, m_vWeekStart, m_vWeekEnd;
    std::array<QDate, 7> m_dayDates{};
};
