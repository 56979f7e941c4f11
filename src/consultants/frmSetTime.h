#pragma once
// "Set Time": the working time of one weekday of the consultant shown (a start
// and an end time, or a day off). Shown blocking by the record's schedule;
// OK stores the day's two columns of ConsSchedule and then shows them in the
// schedule's row.
#include <QDialog>
#include <QPointer>

#include "contacts/lists/RecordWindow.h"

class QCheckBox;
class QLabel;
class QPushButton;
class QTimeEdit;
class ReportList;

class frmSetTime : public QDialog {
    Q_OBJECT
public:
    // The row `row` of `schedule` is the day being set, of the consultant `consultantKey`.
    frmSetTime(long consultantKey, ReportList* schedule, int row, QWidget* parent);

    // Set by the opener before the dialog loads.
    QString rosterDay;
    QString time_Start;
    QString time_End;
    // The record the schedule is shown on: a refused write is reported through it.
    RecordWindowLink record;

    // Loads the pickers from the members (the dialog's load).
    void Form_Load();
    void Check1_Click();
    void cmdOpts_Click(int index);

    // The column pair of a weekday ("Monday" gives Mon1 and Mon2); empty for another text.
    static QPair<QString, QString> Columns(const QString& day);
    // A time as the schedule stores it: "hh:mm AM".
    static QString TimeText(const QTime& t);

    QLabel* lblBanner = nullptr;
    QTimeEdit* DTPicker1[2] = {};
    QCheckBox* Check1 = nullptr;
    QPushButton* cmdOpts[2] = {};

private:
    bool SaveDay(const QString& start, const QString& end);

    long m_lngConsultantID;
    QPointer<ReportList> m_schedule;
    int m_row;
};
