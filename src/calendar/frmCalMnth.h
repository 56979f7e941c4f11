#pragma once
// The month view "By Month": six weeks of day cells, Sunday first, each listing
// its appointments, a month and a year list in the banner, and a day panel that
// shows a clicked cell's whole text for six seconds.
#include <QDate>
#include <QPointer>
#include <array>

#include "calendar/calframe.h"
#include "calendar/calgeometry.h"

class QComboBox;
class QFrame;
class QLabel;
class QPlainTextEdit;
class QTimer;

class frmCalMnth : public CalView {
    Q_OBJECT
public:
    explicit frmCalMnth(QWidget* parent = nullptr);
    ~frmCalMnth() override;

    // Loads the view as the main screen (the caller has closed the other windows).
    static frmCalMnth* open();
    // The open month view, or nullptr.
    static frmCalMnth* instance();

    // Public reloads, called in this order by the appointment dialog's close.
    void EmptyDateValues();
    void CreateCalendar();
    void HighlightCalendarDates();
    void LoadAppointments();
    // The four in order: what a refresh of this view runs.
    void Refresh();

    void Form_Load();
    void Form_Activate() override;
    void cboMonth_Click();
    void cboYear_Click();
    // A click on the text of the cell in column c (0 Sunday .. 6) and row r.
    void txtCell_Click(int c, int r);
    void Timer1_Timer();

    QString shownMonth() const { return m_strMonth; }
    int shownYear() const { return m_intYear; }
    // The cells' places in twips as the last layout set them, and the panel's.
    const calgeom::MonthLayout& layoutTwips() const { return m_layout; }
    calgeom::Rect panelTwips() const { return m_panel; }
    int tickCount() const { return m_tickCount; }

    // Controls. Cells are indexed [column][row], column 0 Sunday.
    QLabel* Label2_0 = nullptr;  // " View month:"
    QComboBox* cboMonth = nullptr;
    QLabel* Label2_1 = nullptr;  // "Year:"
    QComboBox* cboYear = nullptr;
    QLabel* lblCalHdr = nullptr;
    std::array<QLabel*, 7> lblWkDay{};
    std::array<std::array<QWidget*, 6>, 7> picCell{};
    std::array<std::array<QLabel*, 6>, 7> lblCell{};
    std::array<std::array<QLabel*, 6>, 7> txtCell{};
    QFrame* shpBorder = nullptr;
    QLabel* Label1 = nullptr;  // "Current Date:"
    QLabel* lblDate = nullptr;
    QFrame* picTooltip = nullptr;
    QPlainTextEdit* txtTooltip = nullptr;
    QTimer* Timer1 = nullptr;

protected:
    void Form_Resize() override;
    bool eventFilter(QObject* o, QEvent* e) override;

private:
    void buildControls();
    void rebuild();
    void SetTextInCell(const QDate& date, const QString& text);
    // Month and year as the lists hold them; false when the list has no choice.
    bool chosenYear(int* year) const;

    QDate m_vCurDate;
    QString m_strMonth;
    int m_intYear = 0;
    int m_tickCount = 1;
    calgeom::MonthLayout m_layout;
    calgeom::Rect m_panel;
};
