#pragma once
// What the week and the day view share: the 24-hour grid in its frame with the
// scroll bar that slides it, the month calendar in its panel, the Quick Add
// panel, the boxes that open their appointment, the scroll to 8 AM each time
// the view becomes active, and the reloads after a change of dates.
#include <QDate>
#include <QVector>
#include <functional>

#include "calendar/calappts.h"
#include "calendar/calframe.h"
#include "calendar/hourgrid.h"
#include "foundation/recordset.h"
#include "foundation/unsavedtyping.h"

class QCalendarWidget;
class QScrollBar;
class QToolButton;
class QuickAddPanel;

class HourView : public CalView, public unsavedtyping::Holder {
    Q_OBJECT
public:
    // A subject typed into Quick Add is asked about before a command closes the view.
    unsavedtyping::Answer offerToSave() override;

    // Public reloads, called in this order by the appointment dialog's close.
    virtual void CalculateDates() = 0;
    void DestroyTextBoxArray();
    virtual void LoadAppointments() = 0;
    // The dates again, then the boxes.
    void Refresh();
    // The scroll bar's range and steps for the whole grid.
    void SetScrollBars();

    void Form_Activate() override;
    virtual void mvwCal_DateClick(const QDate& date) = 0;
    // A click on the box of that index (from 1) opens its appointment.
    void txtAppt_Click(int index);
    // The grid's top inside its frame, in twips (0 or negative).
    int gridTopTwips() const;

    QToolButton* imgDown = nullptr;
    QToolButton* imgUp = nullptr;
    QWidget* picOuter = nullptr;
    HourGrid* picInner = nullptr;
    QScrollBar* vBarScroll = nullptr;
    QWidget* picCalSelect = nullptr;
    QCalendarWidget* mvwCal = nullptr;
    QuickAddPanel* picQckAdd = nullptr;

protected:
    // outerHeight: the grid frame's height in twips, which the scroll bar's range follows.
    HourView(calframe::Kind kind, const QString& objectName, const QString& caption, bool bannerCaption,
             int outerHeight, QWidget* parent);

    // The frame at (left, top) of that width with the grid of those columns, first
    // gridWidth wide and the frame's height tall; the scroll bar at (barLeft, barTop),
    // barHeight tall. In twips.
    void buildGrid(const QVector<HourGrid::Column>& columns, int left, int top, int width, int gridWidth,
                   int barLeft, int barTop, int barHeight);
    // The month calendar's panel at (left, top), 3000 x 4440 twips; the calendar stays centred in it.
    void buildPicker(int left, int top);
    // The Quick Add panel in that place (twips): errors logged under window, its pickers
    // return to resetDate(); Enter anywhere in the view presses its "Add It".
    void buildQuickAdd(const QString& window, std::function<QDate()> resetDate, int left, int top, int width,
                       int height);
    // The loading steps of the grid: the grid gridWidth wide and a whole day tall, the
    // scroll bar, the dates, the boxes, the Quick Add panel's names, the grid's colours.
    void loadGrid(int gridWidth);
    // A failed load: logged under source, default pointer, empty status line, the error box.
    static void loadFailed(const QString& source, const std::exception& e);
    void SetGridColors();
    // The rows of the boxes about to be added, each box tagged with its RefNum; their
    // names (and descriptions) are read as their boxes are shown.
    void setBoxRows(QVector<calappts::BoxRow> rows, bool withDescription);
    const QVector<calappts::BoxRow>& boxRows() const { return m_boxRows; }

    bool eventFilter(QObject* o, QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

    // The table of appointments that Quick Add writes to; open while the view is.
    dao::Recordset m_rsAppts;

private:
    QHash<QString, QString> readBoxTexts(const QStringList& tags);
    // A new chance for names a lock refused: a load, a scroll, the view activated.
    void newChance();

    int m_outerHeight;
    QVector<calappts::BoxRow> m_boxRows;
    QHash<qlonglong, int> m_rowOfAppt;
    bool m_withDescription = false;
    int m_chance = 0;
    int m_refusedAt = -1;  // the chance at which names were last refused
};
