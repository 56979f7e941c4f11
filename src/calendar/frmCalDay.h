#pragma once
// The day view "By Day": the shown day and the next one side by side on a
// 24-hour grid, each box with its description, day arrows, a month calendar
// that changes the shown day in place, and the Quick Add panel.
#include <QDate>
#include <QPointer>
#include <array>

#include "calendar/calappts.h"
#include "calendar/calgeometry.h"
#include "calendar/hourview.h"

class QLabel;

class frmCalDay : public HourView {
    Q_OBJECT
public:
    explicit frmCalDay(QWidget* parent = nullptr);
    ~frmCalDay() override;

    // Loads the view as the main screen on today (isSystem) or on srchDate; the
    // caller has closed the other windows.
    static frmCalDay* open(bool isSystem, const QDate& srchDate);
    static frmCalDay* instance();

    // Public reloads, called in this order by the appointment dialog's close.
    void CalculateDates() override;
    void LoadAppointments() override;

    void Form_Load();
    void imgDown_Click();
    void imgUp_Click();
    // Shows the clicked day in place.
    void mvwCal_DateClick(const QDate& date) override;

    // The opening values: today when m_blnIsSystem, else m_vSrchDate.
    bool m_blnIsSystem = false;
    QDate m_vSrchDate;

    QDate shownDay() const { return m_vShownDay; }
    QDate columnDate(int i) const { return m_dates[i]; }

    std::array<QLabel*, 2> lblFill{};
    std::array<QLabel*, 2> lblDay{};

protected:
    void Form_Resize() override;

private:
    void buildControls();
    // Places and fills the box of one row (the key is its RefNum as text).
    void SetAppointmentText(const calappts::BoxRow& row, const QString& key);

    QDate m_vShownDay;
    std::array<QDate, 2> m_dates{};
};
