#pragma once
#include "screens/screens.h"
// What the four calendar views share: the dark banner with its "Calendar"
// caption and the tab strip "Day", "Week", "Month", "List", the loading status
// and strip colour, activation, and switching from one view to another.
#include <QColor>
#include <QDate>
#include <QString>
#include <QWidget>
#include <functional>

class QLabel;
class QTabBar;

namespace calframe {

// The views by their tab's position, counted from 1.
enum class Kind { Day = 1, Week = 2, Month = 3, List = 4 };

inline constexpr screens::Window kMonthWindow = screens::kCalMnth;
inline constexpr screens::Window kWeekWindow = screens::kCalWeek;
inline constexpr screens::Window kDayWindow = screens::kCalDay;
inline constexpr screens::Window kListWindow = screens::kCalList;

// The banners' colour, also the main window's status strip while a view is open.
QColor bannerColor();

// Closes every other window and loads the view (the day view on today). Runs
// after the current event handler has returned, so that a view may ask for it
// from its own tab handler and be closed by it.
void SwitchTo(Kind kind);
// The same at once: close every other window, then load the view.
void OpenNow(Kind kind);
// Closes every other window and opens the day view on the date, after the current
// event handler has returned (a month calendar's date click).
void SwitchToDay(const QDate& date);

// Opens the appointment dialog on an appointment, for editing; false when there
// is no dialog to open.
bool OpenAppointment(qlonglong refNum);
// The view's reload after the appointment dialog closed over it (screen code
// "CMnth", "CWk", "CDay" or "CList"), for as long as the view lives.
void RegisterRefresh(const QString& screenCode, QWidget* view, std::function<void()> reload);

}  // namespace calframe

// The banner strip along a view's top edge.
class CalBanner : public QWidget {
    Q_OBJECT
public:
    CalBanner(bool withCaption, QWidget* parent);
    QLabel* Image1 = nullptr;     // the calendar icon
    QLabel* lblBanner = nullptr;  // "Calendar" (not in the week view)
    QTabBar* tbsMain = nullptr;

protected:
    void resizeEvent(QResizeEvent* e) override;
    void paintEvent(QPaintEvent* e) override;
};

// A calendar view: a main screen with the banner, which selects its own tab each
// time it becomes the active window and switches views from the other tabs.
class CalView : public QWidget {
    Q_OBJECT
public:
    CalView(calframe::Kind kind, const QString& objectName, const QString& caption, bool bannerCaption,
            QWidget* parent = nullptr);
    ~CalView() override;

    calframe::Kind kind() const { return m_kind; }
    CalBanner* picBanner = nullptr;
    QTabBar* tbsMain = nullptr;

    // Run each time the view becomes the active window.
    virtual void Form_Activate() = 0;
    // The tab strip's click: another view's tab opens that view.
    void tbsMain_Click(int index);
    // Selects the view's own tab (which does nothing).
    void selectOwnTab();

protected:
    // Hourglass, busy status text and the status strip colour.
    void beginLoad(const QString& statusText);
    // Shows a loaded view maximised in the main window (alone when there is none)
    // and activates it.
    static void showView(CalView* view);
    // Inner size in twips.
    int innerWidthTwips() const { return width() * 15; }
    int innerHeightTwips() const { return height() * 15; }
    void resizeEvent(QResizeEvent* e) override;
    virtual void Form_Resize() {}

private:
    void activate();
    calframe::Kind m_kind;
    int m_activations = 0;
};
