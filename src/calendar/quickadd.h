#pragma once
// The Quick Add panel of the week and day views: a subject, two dates, two
// times, a contact and a project, and "Add It", which writes one appointment
// row through the host's table record set and has the host redraw its boxes.
#include <QDate>
#include <QString>
#include <QWidget>
#include <array>
#include <functional>

#include "foundation/recordset.h"

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;

class QuickAddPanel : public QWidget {
    Q_OBJECT
public:
    struct Host {
        QString window;                    // "frmCalWeek" or "frmCalDay": the error log's source
        std::function<QDate()> resetDate;  // the date the pickers return to
        std::function<void()> redraw;      // DestroyTextBoxArray, then LoadAppointments
        dao::Recordset* rsAppts = nullptr;  // the host's table record set on Appts
    };
    QuickAddPanel(Host host, QWidget* parent);

    // The loading steps, in the host's order.
    void prepare(const QDate& resetDate);  // pickers, flat borders, the blank name and project items
    void fillNames();                       // contacts and projects behind the blank items
    void fillTimes();                       // the time lists, then 8:00 AM and 9:00 AM

    void cmdAdd_Click();
    // What "Add It" does; true once the appointment is added (and the panel cleared).
    bool add();
    bool ValidateQuickAdd();
    bool PostEntry();
    // A subject typed and not yet added.
    bool holdsTyping() const;
    void ClearQuickAdd();
    void Combo1_Click(int index);
    void Text1_Change();

    long contactKey() const { return m_lngQckContID; }
    long projectKey() const { return m_lngQckProjID; }

    QLabel* lblQckAdd = nullptr;
    std::array<QLabel*, 7> Label1{};
    QLineEdit* Text1 = nullptr;
    std::array<QDateEdit*, 2> dtpDate{};
    std::array<QComboBox*, 4> Combo1{};
    QPushButton* cmdAdd = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void selectText(QComboBox* c, const QString& text);

    Host m_host;
    long m_lngQckContID = 0;
    long m_lngQckProjID = 0;
};
