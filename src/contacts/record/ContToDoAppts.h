#pragma once
// The contact record's " To Do" and " Appointments" panels: the contact's open
// to-dos and its appointments from g_varApptDaysBack days back on (past ones
// grey). The record hands over its two lists; a list not handed over is made
// here as a child of the host widget.
#include <QColor>
#include <QObject>
#include <QPointer>
#include <functional>

#include "widgets/reportlist.h"

class ContToDoAppts : public QObject {
    Q_OBJECT
public:
    ContToDoAppts(QWidget* host, ReportList* lvToDo = nullptr, ReportList* lvAppts = nullptr);

    void LoadToDoInfo();
    void LoadApptsInfo();
    void lvToDo_Click();
    void lvAppts_Click();

    // Openers of the to-do and appointment dialogs for editing the item of that key;
    // until they are set a click opens nothing.
    std::function<void(long)> openToDo;
    std::function<void(long)> openAppt;

    ReportList* lvToDo = nullptr;   // "Subject", "Due Date", "Due Time"
    ReportList* lvAppts = nullptr;  // "DateFrom", "DateTo", "TimeFrom", "TimeTo", "Subject"

    static const QColor kPastColour;  // appointments before today
public:
    // The contact the record shows: everything the pane reads and writes is for it.
    void setContact(long key) { m_lngContactID = key; }
    long contactKey() const { return m_lngContactID; }

private:
    long m_lngContactID = 0;
};
