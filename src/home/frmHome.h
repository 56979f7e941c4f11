#pragma once
// The home page: the first main screen, with recent names, open projects, open
// to-dos, general notes and the appointments of a chosen period, service,
// status and consultant. Geometry is kept in twips (15 to a pixel).
#include <QDate>
#include <QHash>
#include <QPointer>
#include <QRectF>
#include <QTreeWidget>
#include <QWidget>
#include <functional>
#include <memory>

#include "home/homelist.h"
#include "widgets/pagedlist.h"
#include "screens/screens.h"


class QCalendarWidget;
class QComboBox;
class QLabel;
class QPushButton;
class QTabBar;
class ReportList;

namespace dao { class Recordset; }

// A rectangle outline one pixel wide, drawn behind a panel as part of its shadow.
class ShapeOutline : public QWidget {
public:
    ShapeOutline(const QColor& border, QWidget* parent);
    QColor borderColor;
protected:
    void paintEvent(QPaintEvent*) override;
};

class frmHome : public QWidget {
    Q_OBJECT
public:
    explicit frmHome(QWidget* parent = nullptr);
    ~frmHome() override;

    // The open home page, or nullptr: reloads asked for while it is closed change nothing.
    static frmHome* instance();
    // Loads the home page as the main screen (the caller has closed the other windows):
    // the page built ahead by prepare, when there is one, else a new one.
    static frmHome* open();
    // Builds a page's controls ahead, reading nothing and showing nothing; not open until
    // open() loads it. Gone with `owner` if it was never opened.
    static void prepare(QWidget* owner);

    // The dialogs and views that open on a given record or date. The windows set
    // these when they are built; until then the click does nothing visible. (The
    // contact and project records are opened by name, with their key.)
    struct Openers {
        std::function<void(long)> toDo;             // frmToDo, edit mode 2, m_lngToDoID
        std::function<void(long)> note;             // frmNotes, edit mode 2, m_lngNoteID
        std::function<void(long)> appt;             // frmAppt, edit mode 2, m_lngApptID
        // frmCalDay on m_vSrchDate, m_blnIsSystem False: the calendar's own day view unless replaced.
        std::function<void(const QDate&)> dayView = [](const QDate& d) { (void)screens::openDayView(false, d); };
    };
    static Openers& openers();

    // Public reloads: each clears and refills one panel; failures are logged only.
    void LoadContactInfo();
    void LoadProjects();
    void LoadToDo();
    void LoadNotes();
    void LoadAppts(long consultantKey);
    void LoadServices();
    void LoadStatus();
    // For the appointment dialog: selects the first tab keyed `key` and reloads the list
    // for it (also when it is already selected). False when no tab has that key.
    bool SelectConsultantTab(const QString& key);

    // The opening steps: load, then (after the first layout) the creation step.
    void Form_Load();
    void Form_Initialize();
    void Form_Resize();

    // The day view's opening values, set by a calendar date click.
    static inline bool m_blnIsSystem = true;
    static inline QDate m_vSrchDate;

    // Geometry in twips as the layout last set it (or as designed).
    QRectF twips(const QWidget* w) const;
    double colTwips(QAbstractItemView* list, int column) const;  // columns numbered from 1
    // Texts of the period list, in order.
    static const QStringList& periods();

    // The panels' queries.
    static const char* const kRecNamesSql;
    static const char* const kProjectsSql;
    static const char* const kToDoSql;
    static const char* const kNotesSql;
    // A period's caption words and its range of start dates (no bound for "Full Listing").
    struct PeriodRange {
        QString words;
        bool bounded = true;
        QDate from, to;  // `to` invalid: no upper bound
    };
    static PeriodRange periodRange(const QString& period, const QDate& today, double daysBack);
    // The appointments listed for a period, an optional service and status key and a consultant (0: all).
    static paged::Source apptSource(const PeriodRange& range, bool service, qlonglong serviceKey, bool status,
                                    qlonglong statusKey, long consultantKey);

    // Controls.
    QWidget* picBanner = nullptr;
    QLabel* Image1 = nullptr;
    QLabel* Image2 = nullptr;
    QLabel* lblBanner = nullptr;
    QLabel* lbl_Period = nullptr;
    QLabel* lbl_Service = nullptr;
    QLabel* lbl_Status = nullptr;
    QComboBox* cmb_Period = nullptr;
    QComboBox* cmb_Services = nullptr;
    QComboBox* cmb_Status = nullptr;
    QLabel* lblRecNames = nullptr;
    QLabel* lblRecNameHdr = nullptr;
    ReportList* lvRecNames = nullptr;
    QLabel* lblProjects = nullptr;
    HomeListView* lvProjects = nullptr;
    QLabel* lblToDo = nullptr;
    QLabel* lblToDoSubjHdr = nullptr;
    QLabel* lblToDoDueHdr = nullptr;
    HomeListView* lvToDo = nullptr;
    QLabel* lblNotes = nullptr;
    ReportList* lvNotes = nullptr;
    QLabel* lblAppts = nullptr;
    QLabel* lblApptsHdr = nullptr;
    HomeListView* lvAppts = nullptr;
    QTabBar* TabStrip1 = nullptr;
    QWidget* picCal = nullptr;
    QCalendarWidget* CalMain = nullptr;
    QPushButton* cmdNew[5] = {};
    QWidget* picGrdClr = nullptr;
    ShapeOutline* shpRecNames[5] = {};
    ShapeOutline* shpProjects[5] = {};
    ShapeOutline* shpToDo[5] = {};
    ShapeOutline* shpNotes[5] = {};
    ShapeOutline* shpAppts[5] = {};

    // Event handlers (public so that tests and the main window can raise them).
    void CalMain_DateClick(const QDate& date);
    void cmdNew_Click(int index);
    void lvRecNames_Click();
    void lvProjects_Click();
    void lvToDo_Click();
    void lvNotes_Click();
    void lvAppts_Click();
    void TabStrip1_Click();
    void cmb_Period_Click();
    void cmb_Services_Click();
    void cmb_Status_Click();

protected:
    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void buildControls();
    void display_Consultants();
    void filterChanged(const QString& source);
    // The selected row's record key; false (after the message) when no row is selected.
    bool selectedKey(QAbstractItemView* list, long* key);
    // Opens the dialog of the chosen to-do, note or appointment for editing.
    void openEntry(QAbstractItemView* list, const std::function<void(long)>& opener, const char* source,
                   const char* failText);
    ReportList* makeList(const QStringList& columns, const QList<int>& widths, bool headerShown);
    // A long list: its rows are read a page at a time as they are shown.
    HomeListView* makeLongList(const QStringList& columns, const QList<int>& widths, HomeRowsModel::CellReader cells,
                               bool headerShown = false, const QString& nameColumn = QString());
    HomeListView* makeLongList(const QList<int>& widths, HomeRowsModel* rows, bool headerShown);
    struct ApptFill;
    std::shared_ptr<ApptFill> m_apptFill;  // the appointments' current fill
    QHash<qlonglong, QStringList> apptCells(const QVector<qlonglong>& keys) const;
    void setUpList(QAbstractItemView* list, bool headerShown, const std::function<bool()>& gridLines);
    void listClicked(QAbstractItemView* list);

    // Placement in twips; a negative width or height is refused (the control keeps its place).
    void place(QWidget* w, double left, double top, double width, double height);
    void placeCol(QAbstractItemView* list, int column, double width);
    void shadowRule(ShapeOutline* const* shapes, QWidget* list, QWidget* title, double labelsHeight);
    void setDesign(QWidget* w, double left, double top, double width, double height);

    QHash<const QWidget*, QRectF> m_geo;
    QHash<QPair<const QAbstractItemView*, int>, double> m_colTwips;  // (list, column from 1) -> width as last placed
};
