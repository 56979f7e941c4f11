#include "home/frmHome.h"
#include <QStyle>

#include <memory>
#include <optional>

#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QHash>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QStatusBar>
#include <QStringBuilder>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <cmath>
#include <functional>

#include "foundation/keptcounts.h"
#include "foundation/characters.h"
#include "foundation/modGeneral.h"
#include "foundation/unsavedtyping.h"
#include "foundation/recordset.h"
#include "foundation/seams.h"
#include "foundation/vbformat.h"
#include "widgets/listclick.h"
#include "widgets/fillguard.h"
#include "widgets/gridlines.h"
#include "widgets/lookups.h"
#include "appointments/modAppts.h"
#include "widgets/pagedlist.h"
#include "widgets/reportlist.h"
#include "widgets/winutil.h"
#include "screens/screens.h"

using namespace modGeneral;

namespace {
QPointer<frmHome> g_open;
// The page built ahead (while the start-up splash waits), not yet opened.
QPointer<frmHome> g_prepared;


constexpr double kTwipsPerPixel = 15.0;
const QColor kBannerGreen(0, 102, 51);
const QColor kTitleBack(190, 206, 183);
const QColor kHeaderBack(229, 237, 225);
const QColor kButtonBack(180, 204, 204);
const QColor kStripe(240, 244, 238);
const QColor kShadow[5] = {QColor(154, 178, 143), QColor(206, 218, 200), QColor(214, 228, 207), QColor(224, 233, 220),
                           QColor(229, 238, 223)};
const char* kNothingSelected = "There is nothing from the list to select";

// A phone number's width in pixels in the font `fontKey` names. Every layout pass asks
// again: each number is measured once a font (shaping a text costs more than the pass).
int phoneWidth(const QFontMetrics& fm, const QString& fontKey, const QString& phone) {
    static QString measuredIn;
    static QHash<QString, int> widths;
    if (measuredIn != fontKey || widths.size() > 4096) {
        widths.clear();
        measuredIn = fontKey;
    }
    auto it = widths.constFind(phone);
    if (it == widths.constEnd()) it = widths.insert(phone, fm.horizontalAdvance(phone));
    return *it;
}

// A phone number is shown whole: the phone column (the second) is as wide as the widest
// number, at least its designed 1300 twips, and the name column has the rest of the list.
// `setWidth` takes a column (from 1) and its width in twips.
void fitPhoneColumn(QTreeWidget* list, const std::function<void(int, double)>& setWidth) {
    const QFontMetrics fm(list->font());
    const QString fontKey = list->font().key();
    int widest = 0;
    for (int r = 0; r < list->topLevelItemCount(); ++r)
        widest = qMax(widest, phoneWidth(fm, fontKey, list->topLevelItem(r)->text(1)));
    const double phone = 15.0 * (widest + 2 * list->style()->pixelMetric(QStyle::PM_FocusFrameHMargin) + 10);
    if (phone <= 1300.0) return;  // the designed widths hold
    const double name = qMax(600.0, 15.0 * list->viewport()->width() - phone);
    const double widths[2] = {name, phone};
    for (int c = 0; c < 2; ++c) setWidth(c + 1, widths[c]);
}

// A list row not yet in its list: fills add their rows in one step. The row keeps its
// cell texts in one list, not one stored value per cell.
class HomeRow : public QTreeWidgetItem {
public:
    // The row key ("ID" and the record key) is made when it is asked for.
    HomeRow(qlonglong id, QStringList cells) : m_texts(std::move(cells)), m_id(id) {}
    QVariant data(int column, int role) const override {
        if (column == 0 && role == ReportList::KeyRole && !m_ownKey) return QString(QStringView(u"ID") % QString::number(m_id));
        if (column >= 0 && column < m_texts.size() && (role == Qt::DisplayRole || role == Qt::EditRole))
            return m_texts[column];
        return QTreeWidgetItem::data(column, role);
    }
    void setData(int column, int role, const QVariant& value) override {
        if ((role == Qt::DisplayRole || role == Qt::EditRole) && column >= 0 && column < m_texts.size())
            m_texts[column] = value.toString();
        if (column == 0 && role == ReportList::KeyRole) m_ownKey = true;
        QTreeWidgetItem::setData(column, role, value);
    }
private:
    QStringList m_texts;
    qlonglong m_id;
    bool m_ownKey = false;  // a key set afterwards replaces the one made from m_id
};

QTreeWidgetItem* makeRow(qlonglong id, QStringList cells) {
    return new HomeRow(id, std::move(cells));
}

int px(double twips) { return int(std::lround(twips / kTwipsPerPixel)); }

// Refills a list from rows read by readRows; rows read before a failure are still shown.
void fillList(ReportList* list, const std::function<void(QList<QTreeWidgetItem*>&)>& readRows) {
    list->hide();
    list->clearRows();
    QList<QTreeWidgetItem*> rows;
    try {
        readRows(rows);
    } catch (...) {
        list->addTopLevelItems(rows);
        list->show();
        throw;
    }
    list->addTopLevelItems(rows);
    list->show();
    list->finishFill();
}

void setBack(QWidget* w, const QColor& c) {
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, c);
    w->setPalette(p);
}

QLabel* titleLabel(const QString& text, const QColor& back, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    setBack(l, back);
    l->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    return l;
}

// "ID" + digits: the record key.
long keyOf(const QString& rowKey) {
    bool ok = false;
    const long k = rowKey.mid(2).trimmed().toLong(&ok);
    if (!ok) RaiseError(13, "Type mismatch");
    return k;
}

// Formats of one fill: long lists repeat few distinct dates and times.
class FormatCache {
public:
    QString operator()(const QVariant& v, const char* format) {
        if (v.isNull()) return QString();
        if (v.typeId() != QMetaType::QDateTime) return vb::Format(v, format);
        return (*this)(v.toDateTime(), format);
    }
    // An invalid date-time (a null field) formats as nothing.
    QString operator()(const QDateTime& dt, const char* format) {
        if (!dt.isValid()) return QString();
        // Without a year or a weekday ("dd mmm") the text is the same every year: years of
        // due dates then share their texts.
        const QDate d = dt.date();
        const qint64 day = needsYear(format) ? d.toJulianDay() : (qint64(1) << 30) + d.month() * 32 + d.day();
        const QPair<qint64, const char*> key(day * 86400 + dt.time().msecsSinceStartOfDay() / 1000, format);
        auto it = m_cache.constFind(key);
        if (it == m_cache.constEnd()) it = m_cache.insert(key, vb::Format(dt, format));
        return *it;
    }
    // A field of the current record; a value that is not a date formats as it did as a field.
    // Each distinct stored text is read as a date and formatted once a fill.
    QString operator()(const dao::Recordset& rs, const char* field, const char* format) {
        const QByteArray stored = rs.storedText(field);
        if (stored.isNull()) return QString();
        const QPair<QByteArray, const char*> key(stored, format);
        auto it = m_byStored.constFind(key);
        if (it != m_byStored.constEnd()) return *it;
        const QDateTime dt = rs.dateTime(field);
        const QString text = dt.isValid() || rs.isNull(field) ? (*this)(dt, format) : (*this)(rs.field(field), format);
        m_byStored.insert(key, text);
        return text;
    }
private:
    // A year ("y") or a weekday ("ddd" and longer) in the format.
    static bool needsYear(const char* format) {
        int ds = 0;
        for (const char* p = format; *p; ++p) {
            const char c = char(*p | 0x20);
            if (c == 'y') return true;
            ds = c == 'd' ? ds + 1 : 0;
            if (ds >= 3) return true;
        }
        return false;
    }
    QHash<QPair<qint64, const char*>, QString> m_cache;
    QHash<QPair<QByteArray, const char*>, QString> m_byStored;
};
}  // namespace

// ---- outlines ---------------------------------------------------------------

ShapeOutline::ShapeOutline(const QColor& border, QWidget* parent) : QWidget(parent), borderColor(border) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void ShapeOutline::paintEvent(QPaintEvent*) {
    // The one-pixel frame as four filled strips: the same pixels as a pen's rectangle,
    // without the stroking a pen costs against the page's clip of overlapping controls.
    QPainter p(this);
    const int w = width(), h = height();
    if (w <= 0 || h <= 0) return;
    p.fillRect(0, 0, w, 1, borderColor);
    p.fillRect(0, h - 1, w, 1, borderColor);
    if (h <= 2) return;
    p.fillRect(0, 1, 1, h - 2, borderColor);
    p.fillRect(w - 1, 1, 1, h - 2, borderColor);
}

// ---- the window ---------------------------------------------------------------

frmHome::frmHome(QWidget* parent) : QWidget(parent) {
    setObjectName("frmHome");
    setWindowTitle("Home Page");
    QFont f("Tahoma");
    f.setPointSizeF(8.25);
    setFont(f);
    buildControls();
}

frmHome::~frmHome() {
    if (g_open == this) g_open = nullptr;
}

// A home page that was closed but is not yet released counts as closed.
frmHome* frmHome::instance() { return g_open && screens::IsOpen(g_open) ? g_open.data() : nullptr; }

frmHome::Openers& frmHome::openers() {
    static Openers o = [] {
        Openers d;
        // The item dialogs open by key through the screens registry.
        d.toDo = [](long key) { (void)screens::openWithKey(screens::kToDo, key); };
        d.note = [](long key) { (void)screens::openWithKey(screens::kNotes, key); };
        d.appt = [](long key) { (void)screens::openAppt(key); };
        return d;
    }();
    return o;
}

// The home phone comes with its contact, the first "Home" row as GetPhoneNum finds it
// (the lowest key), not from one lookup per row.
const char* const frmHome::kRecNamesSql =
    "SELECT TOP 100 ContID, Setting, ShownName, (SELECT TOP 1 PhoneNum FROM CPhone WHERE CPhone.fkContID = "
    "Contacts.ContID AND CPhone.fkLookup = 'Home' ORDER BY CPhone.RefNum) AS HomePhone FROM Contacts WHERE "
    "Setting = 'Default' ORDER BY ContID DESC";
const char* const frmHome::kProjectsSql = "SELECT ProjID, PName, Status FROM Projects ORDER BY PName";
const char* const frmHome::kToDoSql =
    "SELECT RefNum, Subject, DueDate, DueTime, Completed, Private FROM ToDo WHERE Completed = False AND Private = False "
    "ORDER BY DueDate DESC, DueTime DESC";
const char* const frmHome::kNotesSql =
    "SELECT RefNum, fkContID, fkProjID, NType, TextBody FROM Attach WHERE NType = 'N'  AND fkContID <= 0 AND "
    "fkProjID <= 0";

const QStringList& frmHome::periods() {
    static const QStringList p = {"All Appointments", "Today",      "Tomorrow",   "Yesterday",
                                  "This Week",        "Next Week",  "Last Week",  "This Month",
                                  "Next Month",       "Last Month", "Full Listing"};
    return p;
}

void frmHome::prepare(QWidget* owner) {
    if (g_prepared) return;
    // A window of its own, never shown, as a page made by open() is until it is placed.
    g_prepared = new frmHome;
    // Painted once into an image, at its design size: the fonts, glyphs and drawings its
    // first paint on the screen needs are made now, while nobody waits.
    g_prepared->resize(px(12000), px(8400));
    QImage image(g_prepared->size(), QImage::Format_ARGB32_Premultiplied);
    g_prepared->render(&image);
    QObject::connect(owner, &QObject::destroyed, g_prepared.data(), [page = g_prepared] {
        if (page && page == g_prepared) delete page.data();
    });
}

frmHome* frmHome::open() {
    frmHome* form = g_prepared ? g_prepared.data() : new frmHome;
    g_prepared = nullptr;
    RegisterForm(form);
    g_open = form;
    form->Form_Load();
    ShowMainScreen(form);
    // The keyboard in the first list, not in a box that changes what the page shows.
    form->lvRecNames->setFocus(Qt::OtherFocusReason);
    form->Form_Resize();
    form->Form_Initialize();
    return form;
}

void frmHome::setDesign(QWidget* w, double left, double top, double width, double height) {
    m_geo[w] = QRectF(left, top, width, height);
    w->setGeometry(px(left), px(top), px(width), px(height));
}

QRectF frmHome::twips(const QWidget* w) const {
    const auto it = m_geo.constFind(w);
    if (it != m_geo.constEnd()) return *it;
    const QRect r = w->geometry();
    return QRectF(r.x() * kTwipsPerPixel, r.y() * kTwipsPerPixel, r.width() * kTwipsPerPixel, r.height() * kTwipsPerPixel);
}

double frmHome::colTwips(QAbstractItemView* list, int column) const {
    const auto it = m_colTwips.constFind({list, column});
    return it != m_colTwips.constEnd() ? *it : ColumnHeader(list)->sectionSize(column - 1) * kTwipsPerPixel;
}

void frmHome::buildControls() {
    setBack(this, palette().color(QPalette::Button));

    picBanner = new QWidget(this);
    picBanner->setObjectName("picBanner");
    setBack(picBanner, kBannerGreen);
    setDesign(picBanner, 0, 0, 12000, 465);
    Image2 = new QLabel(picBanner);
    Image2->setScaledContents(true);
    setDesign(Image2, 0, 0, 12000, 465);
    Image1 = new QLabel(picBanner);
    Image1->setScaledContents(true);
    setDesign(Image1, 60, 30, 405, 405);
    lblBanner = new QLabel("Home Page", picBanner);
    {
        QFont bf = lblBanner->font();
        bf.setBold(true);
        lblBanner->setFont(bf);
        QPalette p = lblBanner->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        lblBanner->setPalette(p);
    }
    setDesign(lblBanner, 600, 90, 2500, 300);

    const QString periodTip = QString("Display date range in the Appointments. ") + "\"All Appointments\"" +
                              " = (default number of  days!)";
    auto bannerLabel = [&](const QString& text, double width, const QString& tip) {
        auto* l = new QLabel(text, picBanner);
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(p);
        l->setToolTip(tip);
        setDesign(l, 0, 120, width, 255);
        return l;
    };
    lbl_Period = bannerLabel("Period:", 615, "Period Appointment list filter. " + periodTip);
    lbl_Service = bannerLabel("Service:", 735,
                              "Service Appointment list filter. Filter for displaying one type of Service in the "
                              "Appointments list below.");
    const QString statusTip =
        "Status Appointment list filter. For displaying one type of status in Appointments list below.";
    lbl_Status = bannerLabel("Status:", 615, statusTip);

    cmb_Period = new QComboBox(picBanner);
    cmb_Period->addItems(periods());
    cmb_Period->setCurrentIndex(-1);
    cmb_Period->setToolTip(periodTip);
    setDesign(cmb_Period, 0, 50, 2175, 315);
    cmb_Services = new QComboBox(this);
    cmb_Services->setToolTip(
        "Service Appointment list filter.Filter for displaying one type of Service in the Appointments list below");
    setDesign(cmb_Services, 0, 50, 2175, 315);
    cmb_Status = new QComboBox(this);
    cmb_Status->setToolTip(statusTip);
    setDesign(cmb_Status, 0, 50, 2175, 315);

    // Recent names and projects (left column).
    lblRecNames = titleLabel(" Recent Names", kTitleBack, this);
    setDesign(lblRecNames, 75, 600, 3990, 240);
    lblRecNameHdr = titleLabel(" Contact Name:" + QString(29, ' ') + "Phone:", kHeaderBack, this);
    setDesign(lblRecNameHdr, 75, 840, 3990, 240);
    lvRecNames = makeList({"Contact Name", "Phone"}, {2600, 1300}, false);
    setDesign(lvRecNames, 120, 1065, 3990, 3500);
    lblProjects = titleLabel(" All Projects", kTitleBack, this);
    setDesign(lblProjects, 75, 4800, 3990, 240);
    lvProjects = makeLongList({"Project", "Status"}, {2600, 1300}, [](const QVector<qlonglong>& keys) {
        QHash<qlonglong, QStringList> out;
        dao::Recordset r = g_dbLocal.openRecordset("SELECT ProjID, PName, Status FROM Projects WHERE ProjID IN (" +
                                                   dao::keyList(keys.constData(), keys.size()) + ")");
        for (; !r.eof(); r.moveNext()) out.insert(r.toLong("ProjID"), {r.text("PName"), QStringView(u"* ") % r.text("Status")});
        return out;
    }, false, QStringLiteral("PName"));
    setDesign(lvProjects, 75, 5040, 3990, 2000);

    // To-dos (top middle).
    lblToDo = titleLabel(" Contacts To Do List", kTitleBack, this);
    setDesign(lblToDo, 4290, 600, 3500, 240);
    lblToDoSubjHdr = titleLabel(" Subject:", kHeaderBack, this);
    setDesign(lblToDoSubjHdr, 4290, 830, 2435, 240);
    lblToDoDueHdr = titleLabel(" Due:", kHeaderBack, this);
    setDesign(lblToDoDueHdr, 6725, 830, 1065, 240);
    lvToDo = makeLongList({"Subject", "Due", "DueTime"}, {1700, 800, 995}, [format = std::make_shared<FormatCache>()](
                                                                                  const QVector<qlonglong>& keys) {
        QHash<qlonglong, QStringList> out;
        dao::Recordset r = g_dbLocal.openRecordset("SELECT RefNum, Subject, DueDate, DueTime FROM ToDo WHERE RefNum IN (" +
                                                   dao::keyList(keys.constData(), keys.size()) + ")");
        for (; !r.eof(); r.moveNext())
            out.insert(r.toLong("RefNum"), {r.text("Subject"), (*format)(r, "DueDate", "dd mmm"),
                                            (*format)(r, "DueTime", "hh:nn AMPM")});
        return out;
    }, false, QStringLiteral("Subject"));
    setDesign(lvToDo, 4290, 1070, 3500, 1980);

    // Appointments and notes (right of the left column, below the top row).
    lblAppts = titleLabel(" Appointments", kTitleBack, this);
    setDesign(lblAppts, 4290, 3600, 7500, 240);
    lblApptsHdr = titleLabel(QString(), kHeaderBack, this);
    setDesign(lblApptsHdr, 4290, 3840, 7500, 240);
    // A typed letter finds the next appointment whose contact's name starts with it, as
    // the other lists find a name: the rows start with a date, which no one types.
    lvAppts = makeLongList(
        {1000, 1000, 1000, 1000, 1500, 1000, 1500},
        new HomeRowsModel(
            {"DateFrom", "DateTo", "TimeFrom", "TimeTo", "Name", "Subject", "Consultant"},
            [this](const QVector<qlonglong>& keys) { return apptCells(keys); },
            [](const QString& prefix, QVariantList* params) {
                return "Appts.fkContID IN (SELECT c.ContID FROM Contacts AS c WHERE " +
                       paged::prefixCondition(QStringLiteral("c.ShownName"), prefix, params) + ")";
            }),
        true);
    setDesign(lvAppts, 4290, 3840, 7500, 2000);
    TabStrip1 = new QTabBar(this);
    TabStrip1->setToolTip("Add consultants for linking to appointments go to... Edit->New->Consultant");
    TabStrip1->setExpanding(false);
    TabStrip1->setUsesScrollButtons(true);
    TabStrip1->setDrawBase(false);
    TabStrip1->addTab(QString());  // as designed: one tab without caption or key
    setDesign(TabStrip1, 4310, 3260, 2000, 300);
    lblNotes = titleLabel(" Notes", kTitleBack, this);
    setDesign(lblNotes, 4290, 6300, 7500, 240);
    lvNotes = makeList({"Content"}, {7215}, false);
    setDesign(lvNotes, 4290, 6540, 7500, 1500);

    // Calendar (top right).
    picCal = new QWidget(this);
    setDesign(picCal, 7935, 615, 3990, 2490);
    CalMain = new QCalendarWidget(picCal);
    CalMain->setToolTip("Click on a date to display appointments in calendar view");
    CalMain->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    setDesign(CalMain, 232.5, 15, 3525, 2460);
    modGeneral::SettleCalendarHeading(CalMain);

    // New buttons.
    const char* captions[5] = {"New Contact", "New Project", "New To Do", "New Note", "New Appt"};
    for (int i = 0; i < 5; ++i) {
        cmdNew[i] = new QPushButton(captions[i], this);
        QFont bf("Small Fonts");
        bf.setPointSizeF(6.75);
        cmdNew[i]->setFont(bf);
        cmdNew[i]->setStyleSheet("QPushButton { background-color: rgb(180, 204, 204); border: 1px solid gray; }");
        setDesign(cmdNew[i], 0, 0, 1140, 240);
        connect(cmdNew[i], &QPushButton::clicked, this, [this, i]() { cmdNew_Click(i); });
        // A button whose window is not built yet stays disabled.
        static constexpr screens::Window kNewWindows[] = {screens::kNewName, screens::kNewProject, screens::kToDo,
                                                          screens::kNotes, screens::kAppt};
        cmdNew[i]->setEnabled(screens::hasOpener(kNewWindows[i]));
    }

    picGrdClr = new QWidget(this);
    setBack(picGrdClr, kStripe);
    picGrdClr->hide();

    auto outlines = [&](ShapeOutline** arr) {
        for (int k = 0; k < 5; ++k) {
            arr[k] = new ShapeOutline(kShadow[k], this);
            arr[k]->lower();
        }
    };
    outlines(shpRecNames);
    outlines(shpProjects);
    outlines(shpToDo);
    outlines(shpNotes);
    outlines(shpAppts);
    cmb_Services->raise();
    cmb_Status->raise();

    connect(CalMain, &QCalendarWidget::clicked, this, &frmHome::CalMain_DateClick);
    // Choosing a list item, also by code; clearing a list (no item) is no choice.
    connect(cmb_Period, &QComboBox::currentIndexChanged, this, [this](int i) { if (i >= 0) cmb_Period_Click(); });
    connect(cmb_Services, &QComboBox::currentIndexChanged, this, [this](int i) { if (i >= 0) cmb_Services_Click(); });
    connect(cmb_Status, &QComboBox::currentIndexChanged, this, [this](int i) { if (i >= 0) cmb_Status_Click(); });
    connect(TabStrip1, &QTabBar::currentChanged, this, [this](int) { TabStrip1_Click(); });
    // A click on the tab already selected reloads too: the appointment dialog relies on it.
    connect(TabStrip1, &QTabBar::tabBarClicked, this, [this](int i) {
        if (i >= 0 && i == TabStrip1->currentIndex()) TabStrip1_Click();
    });
}

ReportList* frmHome::makeList(const QStringList& columns, const QList<int>& widths, bool headerShown) {
    auto* list = new ReportList(this);
    for (int c = 0; c < columns.size(); ++c) list->addColumn(columns[c], widths.value(c, 1000));
    list->setStripeColor(kStripe);
    setUpList(list, headerShown, [list] { return list->gridLines(); });
    return list;
}

void frmHome::setUpList(QAbstractItemView* list, bool headerShown, const std::function<bool()>& gridLines) {
    ColumnHeader(list)->setHidden(!headerShown);
    list->setItemDelegate(new GridLinesDelegate(list, gridLines));
    // The lists answer every click, also where there is no row; Enter opens the chosen row.
    list->viewport()->installEventFilter(this);
    listclick::OnEnter(list, this, [this, list] { listClicked(list); });
}

HomeListView* frmHome::makeLongList(const QStringList& columns, const QList<int>& widths,
                                    HomeRowsModel::CellReader cells, bool headerShown, const QString& nameColumn) {
    return makeLongList(widths, new HomeRowsModel(columns, std::move(cells), nameColumn), headerShown);
}

HomeListView* frmHome::makeLongList(const QList<int>& widths, HomeRowsModel* rows, bool headerShown) {
    auto* list = new HomeListView(rows, this);
    for (int c = 0; c < rows->columnCount(); ++c) list->setColumnWidthTwips(c, widths.value(c, 1000));
    list->setStripeColor(kStripe);
    setUpList(list, headerShown, [list] { return list->gridLines(); });
    return list;
}

bool frmHome::eventFilter(QObject* watched, QEvent* e) {
    if (e->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton) {
        for (QAbstractItemView* l : std::initializer_list<QAbstractItemView*>{lvRecNames, lvProjects, lvToDo, lvNotes, lvAppts}) {
            // The press has already selected the row under the pointer.
            if (l && watched == l->viewport()) {
                listClicked(l);
                break;
            }
        }
    }
    return QWidget::eventFilter(watched, e);
}

void frmHome::listClicked(QAbstractItemView* list) {
    if (list == lvRecNames) lvRecNames_Click();
    else if (list == lvProjects) lvProjects_Click();
    else if (list == lvToDo) lvToDo_Click();
    else if (list == lvNotes) lvNotes_Click();
    else if (list == lvAppts) lvAppts_Click();
}

// ---- opening ------------------------------------------------------------------

void frmHome::Form_Load() {
    try {
        SetBusyCursor(true);
        ShowStatus(" Loading Home Screen", true);
        if (MainWindowLink* m = MainWindow()) m->setStatusColor(kBannerGreen);
        setBack(this, QApplication::palette().color(QPalette::Button));
        CalMain->setSelectedDate(Date());
        LoadContactInfo();
        LoadProjects();
        LoadToDo();
        LoadNotes();
        LoadAppts(0);
        LoadServices();
        LoadStatus();
        cmb_Period->setCurrentIndex(0);
        g_strActiveForm = "Home";
        // The appointment dialog's save, delete and close show at once on this page.
        screens::registerRefresh(screens::kCodeHome, this, [this](screens::Refresh what, long consultantKey) {
            if (what == screens::Refresh::ApptDeleted) LoadAppts(0);
            else if (what == screens::Refresh::ApptClosed) SelectConsultantTab("ID" + QString::number(consultantKey));
            else if (what == screens::Refresh::ToDoClosed) LoadToDo();
            else if (what == screens::Refresh::NoteClosed) LoadNotes();
        });
        for (ReportList* l : {lvNotes, lvRecNames}) l->setGridLines(g_blnGridLines);
        for (HomeListView* l : {lvProjects, lvToDo, lvAppts}) l->setGridLines(g_blnGridLines);
        SetBusyCursor(false);
        ShowStatus(QString(), false);
    } catch (const std::exception& e) {
        SetBusyCursor(false);
        LogErrors("frmHome.Form_Load", ErrNumber(e), ErrDescription(e));
        ShowStatus(QString(), false);
        ShowError(ErrNumber(e), ErrDescription(e));
    }
}

void frmHome::Form_Initialize() {
    try {
        QWidget* outer = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : this;
        const QRectF g = twips(Image2);
        setDesign(Image2, g.left(), g.top(), outer->frameGeometry().width() * kTwipsPerPixel, g.height());
        display_Consultants();
    } catch (const std::exception& e) {
        LogErrors("frmHome.Form_Initialize", ErrNumber(e), ErrDescription(e));
    }
}

// ---- the four panels ----------------------------------------------------------

void frmHome::LoadContactInfo() {
    try {
        dao::Recordset rs = g_dbLocal.openRecordset(kRecNamesSql);
        fillList(lvRecNames, [&](QList<QTreeWidgetItem*>& rows) {
            for (; !rs.eof(); rs.moveNext()) {
                if (rs.isNull("ContID")) continue;
                const long key = long(rs.toLong("ContID"));
                rows << makeRow(key, {rs.text("ShownName"), rs.text("HomePhone")});
            }
        });
        fitPhoneColumn(lvRecNames, [this](int column, double twips) { placeCol(lvRecNames, column, twips); });
    } catch (const std::exception& e) {
        LogErrors("frmHome.LoadContactInfo", ErrNumber(e), ErrDescription(e));
    }
}

// The open projects in name order (those without a name first), counted; their keys and
// cells are read a page at a time as they are shown (see widgets/pagedlist.h), and the
// list follows the table when another program changes it.
void frmHome::LoadProjects() {
    try {
        paged::Source s;
        s.from = QStringLiteral("Projects");
        // All but those whose status is "Complete" or "Closed" as stored ("complete" is
        // still listed): the rows of the count the file keeps. The partial index of the same
        // condition holds just their keys in name order.
        s.where = keptcounts::condition(keptcounts::kOpenProjects);
        s.sort = dao::nameOrderSql(QStringLiteral("PName"));
        s.key = QStringLiteral("ProjID");
        s.table = QStringLiteral("Projects");
        s.sortMayBeNull = true;
        s.keptCount = keptcounts::kOpenProjects;
        s.countAfterShown = true;  // the first screen needs no count
        lvProjects->fill(s, "frmHome.LoadProjects");
    } catch (const std::exception& e) {
        LogErrors("frmHome.LoadProjects", ErrNumber(e), ErrDescription(e));
    }
}

// The open public to-dos, latest due first (those without a date or time after their
// day's others, and last), counted; their keys and cells are read a page at a time as
// they are shown, as the projects' are.
void frmHome::LoadToDo() {
    try {
        paged::Source s;
        s.from = QStringLiteral("ToDo");
        s.where = keptcounts::condition(keptcounts::kOpenPublicToDo);
        s.sort = QStringLiteral("DueDate");
        s.thenBy = QStringList{QStringLiteral("DueTime")};
        s.key = QStringLiteral("RefNum");
        s.table = QStringLiteral("ToDo");
        s.sortMayBeNull = true;
        s.descending = true;
        s.keptCount = keptcounts::kOpenPublicToDo;
        s.countAfterShown = true;
        lvToDo->fill(s, "frmHome.LoadToDo");
    } catch (const std::exception& e) {
        LogErrors("frmHome.LoadToDo", ErrNumber(e), ErrDescription(e));
    }
}

void frmHome::LoadNotes() {
    try {
        dao::Recordset rs = g_dbLocal.openRecordset(kNotesSql);
        fillList(lvNotes, [&](QList<QTreeWidgetItem*>& rows) {
            for (; !rs.eof(); rs.moveNext()) {
                if (rs.isNull("RefNum")) continue;
                rows << makeRow(rs.toLong("RefNum"), {rs.text("TextBody")});
            }
        });
    } catch (const std::exception& e) {
        LogErrors("frmHome.LoadNotes", ErrNumber(e), ErrDescription(e));
    }
}

// ---- the appointment panel ----------------------------------------------------

frmHome::PeriodRange frmHome::periodRange(const QString& period, const QDate& today, double daysBack) {
    PeriodRange r;
    r.words = "All Appointments ";
    auto week = [&]() {
        const int first = int(SystemLocale().firstDayOfWeek());
        return (today.dayOfWeek() - first + 7) % 7 + 1;
    };
    const QDate month1(today.year(), today.month(), 1);
    if (period == "Today") {
        r.words = "Today "; r.from = r.to = today;
    } else if (period == "Tomorrow") {
        r.words = "Tomorrow "; r.from = r.to = today.addDays(1);
    } else if (period == "Yesterday") {
        r.words = "Yesterday "; r.from = r.to = today.addDays(-1);
    } else if (period == "This Week") {
        r.words = "This Week "; const int w = week(); r.from = today.addDays(1 - w); r.to = today.addDays(7 - w);
    } else if (period == "Next Week") {
        r.words = "Next Week "; const int w = week(); r.from = today.addDays(8 - w); r.to = today.addDays(14 - w);
    } else if (period == "Last Week") {
        r.words = "Last Week "; const int w = week(); r.from = today.addDays(-6 - w); r.to = today.addDays(-w);
    } else if (period == "This Month") {
        r.words = "This Month "; r.from = month1; r.to = month1.addMonths(1).addDays(-1);
    } else if (period == "Next Month") {
        r.words = "Next Month "; r.from = month1.addMonths(1); r.to = month1.addMonths(2).addDays(-1);
    } else if (period == "Last Month") {
        r.words = "Last Month "; r.from = month1.addMonths(-1); r.to = month1.addDays(-1);
    } else if (period == "Full Listing") {
        r.words = "Full Listing "; r.bounded = false;
    } else {
        // "All Appointments", and any other text: from the days back on; a fraction reaches the earlier day.
        r.from = today.addDays(-qint64(std::ceil(daysBack)));
    }
    return r;
}

// The period's appointments with the filters chosen, latest start first (those without a
// start last), one row an appointment: a service booked is asked for with EXISTS.
// What the appointments' cells are made with in one fill.
struct frmHome::ApptFill {
    QDate today;
    FormatCache format;
    // The start's text and whether it is past, once for each stored start date.
    QHash<QByteArray, QPair<QString, bool>> starts;
};

// The cells of some appointments, and a last cell marking those that started before today
// (shown grey); the contact's and the consultant's names come with its row, not from one
// lookup per row (nor from names kept since the fill: another program may rename them).
QHash<qlonglong, QStringList> frmHome::apptCells(const QVector<qlonglong>& keys) const {
    QHash<qlonglong, QStringList> out;
    if (!m_apptFill) return out;
    ApptFill& sh = *m_apptFill;
    const int year = sh.today.year();
    dao::Recordset rs = g_dbLocal.openRecordset(
        "SELECT b.RefNum, b.Subject, b.DateFrom, b.DateTo, b.TimeFrom, b.TimeTo, b.ConsultantID, "
"c.ShownName AS ContactName, k.FName AS ConsultantFirst, k.LName AS ConsultantLast FROM Appts b "
        "LEFT JOIN Contacts c ON c.ContID = b.fkContID LEFT JOIN Consultants k ON k.ContID = b.ConsultantID "
        "WHERE b.RefNum IN (" + dao::keyList(keys.constData(), keys.size()) + ")");
    for (; !rs.eof(); rs.moveNext()) {
        // A row without a contact, or whose contact is gone, shows no name.
        const QString name = rs.isNull("ContactName") ? QString() : rs.text("ContactName");
        // As ConvertConsultantName words it: the first and last name; none for a consultant gone.
        const QString consultant = QString(rs.text("ConsultantFirst") + " " + rs.text("ConsultantLast")).trimmed();
        const QByteArray stored = rs.storedText("DateFrom");
        auto start = sh.starts.constFind(stored);
        if (start == sh.starts.constEnd()) {
            const QDateTime dateFrom = rs.dateTime("DateFrom");
            QString text;
            if (dateFrom.isValid())
                text = sh.format(dateFrom, dateFrom.date().year() != year ? "ddd dd mmm yyyy" : "ddd dd mmm");
            start = sh.starts.insert(stored, {text, dateFrom.isValid() && dateFrom.date() < sh.today});
        }
        out.insert(rs.toLong("RefNum"),
                   {start->first, sh.format(rs, "DateTo", "ddd dd mmm"), sh.format(rs, "TimeFrom", "hh:nn AMPM"),
                    sh.format(rs, "TimeTo", "hh:nn AMPM"), name, rs.text("Subject"), consultant,
                    start->second ? QStringLiteral("grey") : QString()});
    }
    return out;
}

paged::Source frmHome::apptSource(const PeriodRange& range, bool service, qlonglong serviceKey, bool status,
                                  qlonglong statusKey, long consultantKey) {
    paged::Source s = modAppts::LatestFirst();
    s.alsoTables << QStringLiteral("Consultants");  // the consultant's name shown
    QStringList conds{QStringLiteral("Private = False")};
    if (range.bounded) {
        s.sortLowest = range.from;
        if (range.to.isValid()) s.sortHighest = range.to;
    }
    if (status) {
        conds << QStringLiteral("StatusRefNum = ?");
        s.params << statusKey;
    }
    if (consultantKey >= 1) {
        conds << QStringLiteral("ConsultantID = ?");
        s.params << qlonglong(consultantKey);
    }
    if (service) {
        conds << QStringLiteral("EXISTS (SELECT 1 FROM CApptServices s WHERE s.ApptRefNum = Appts.RefNum AND "
                                "s.ApptCode = ?)");
        s.params << serviceKey;
        s.alsoTables << QStringLiteral("CApptServices");
    }
    s.where = conds.join(QStringLiteral(" AND "));
    s.countAfterShown = true;
    if (!status && consultantKey < 1 && !service) {
        // The same rows as the list's own count, with about half the pages read on a cold
        // file: the period's appointments from the index of start dates alone (entries half
        // as long as those of the index by Private and start), less the private ones, a range
        // of that index for each value Private holds (few, found by seeks). Private is never
        // NULL in the file's table, so that term reads nothing.
        QStringList period;
        QVariantList values;
        if (range.bounded) {
            period << QStringLiteral("DateFrom >= ?");
            values << range.from;
            if (range.to.isValid()) {
                period << QStringLiteral("DateFrom <= ?");
                values << range.to;
            }
        }
        const QString within = period.isEmpty() ? QString() : " AND " + period.join(QStringLiteral(" AND "));
        QString withinA = within;
        withinA.replace(QStringLiteral("DateFrom"), QStringLiteral("a.DateFrom"));
        s.countSql =
            "WITH RECURSIVE up(p) AS (SELECT (SELECT MIN(Private) FROM Appts WHERE Private > 0) UNION ALL "
            "SELECT (SELECT MIN(Private) FROM Appts WHERE Private > up.p) FROM up WHERE up.p IS NOT NULL), "
            "down(p) AS (SELECT (SELECT MAX(Private) FROM Appts WHERE Private < 0) UNION ALL "
            "SELECT (SELECT MAX(Private) FROM Appts WHERE Private < down.p) FROM down WHERE down.p IS NOT NULL) "
            "SELECT (SELECT COUNT(*) FROM Appts" + (period.isEmpty() ? QString() : " WHERE " + period.join(" AND ")) +
            ") - (SELECT COUNT(*) FROM Appts WHERE Private IS NULL" + within +
            ") - (SELECT CAST(TOTAL((SELECT COUNT(*) FROM Appts AS a WHERE a.Private = v.p" + withinA +
            ")) AS INTEGER) FROM (SELECT p FROM up UNION ALL SELECT p FROM down) AS v WHERE v.p IS NOT NULL) AS N";
        s.countParams = values + values + values;
    }
    return s;
}

void frmHome::LoadAppts(long consultantKey) {
    // A reload that runs while this one lets events run owns the list from then on.
    modGeneral::ListFill fill(lvAppts);
    try {
        const QDate today = Date();
        const QString period = cmb_Period->currentIndex() >= 0 ? cmb_Period->currentText() : QString();
        const PeriodRange range = periodRange(period, today, g_varApptDaysBack);

        const bool service = cmb_Services->currentIndex() >= 0 && !cmb_Services->currentText().trimmed().isEmpty();
        const bool status = cmb_Status->currentIndex() >= 0 && !cmb_Status->currentText().trimmed().isEmpty();

        QString caption = "Appointments:   " + range.words;
        if (consultantKey >= 1)
            caption += " for " + (TabStrip1->currentIndex() >= 0 ? TabStrip1->tabText(TabStrip1->currentIndex()) : QString());
        if (service) caption += ", " + cmb_Services->currentText() + " ";
        if (status) caption += ", " + cmb_Status->currentText() + " ";
        lblAppts->setText(caption);

        const paged::Source s = apptSource(range, service, cmb_Services->currentData().toLongLong(), status,
                                           cmb_Status->currentData().toLongLong(), consultantKey);
        // Window events run at most once a fill, before the list is counted anew.
        if (!fill.yield()) return;  // the window closed, or a newer fill owns the list
        // Whether a start is past is told against the day the list was filled.
        m_apptFill = std::make_shared<ApptFill>();
        m_apptFill->today = today;
        lvAppts->fill(s, "frmHome.LoadAppts");
    } catch (const std::exception& e) {
        LogErrors("frmHome.LoadAppts", ErrNumber(e), ErrDescription(e));
    }
}

namespace {
// Adds a blank entry and the rows of a code table to an appointment filter; no entry is
// chosen unless one was before.
void fillFilter(QComboBox* box, const char* table, const char* textField, const char* keyField, const char* source) {
    try {
        const bool chosen = box->currentIndex() >= 0;
        modGeneral::ListFill fill(box);
        fill.blockSignals();
        box->addItem(" ", 0);
        if (!chosen) box->setCurrentIndex(-1);
        dao::Recordset rs = g_dbLocal.openTable(table);
        for (; !rs.eof(); rs.moveNext()) {
            if (!fill.yield()) return;  // the window closed, or a refill owns the list
            box->addItem(rs.text(textField), rs.toLong(keyField));
            if (!chosen) box->setCurrentIndex(-1);
        }
        rs.close();
    } catch (const std::exception& e) {
        LogErrors(source, ErrNumber(e), ErrDescription(e));
    }
}
}  // namespace

void frmHome::LoadServices() { fillFilter(cmb_Services, "CServices", "Service", "RefNum", "frmHome.LoadServices"); }

void frmHome::LoadStatus() {
    fillFilter(cmb_Status, "CApptStatus", "Description", "StatusRefNum", "frmHome.LoadStatus");
}

void frmHome::display_Consultants() {
    try {
        const QStringList entries = LoadConsultantsNames();
        if (entries.isEmpty()) return;  // unreadable: the designed tab stays
        modGeneral::ListFill fill(TabStrip1);
        fill.blockSignals();
        // The strip is painted once, when its tabs are built, not once a tab.
        struct Quiet {
            QPointer<QTabBar> bar;
            ~Quiet() {
                if (bar) bar->setUpdatesEnabled(true);
            }
        } quiet{TabStrip1};
        TabStrip1->setUpdatesEnabled(false);
        while (TabStrip1->count() > 0) TabStrip1->removeTab(0);
        double width = 0;
        for (const QString& entry : entries) {
            if (!fill.yield()) return;  // the window closed, or a refill owns the tabs
            const int bar = int(entry.indexOf('|'));
            const QString key = "ID" + (bar >= 0 ? entry.left(bar) : entry).trimmed();
            const QString caption = bar >= 0 ? entry.mid(bar + 1) : QString();
            const int i = TabStrip1->addTab(caption);
            TabStrip1->setTabData(i, key);
            width += TabStrip1->tabRect(i).width() * kTwipsPerPixel;
        }
        TabStrip1->setCurrentIndex(0);
        const QRectF t = twips(lblAppts);
        const double h = twips(TabStrip1).height();
        setDesign(TabStrip1, t.left() + 20, t.top() - h - 40, std::min(width + 80, t.width()), h);
    } catch (const std::exception& e) {
        LogErrors("frmHome.display_Consultants", ErrNumber(e), ErrDescription(e));
    }
}

bool frmHome::SelectConsultantTab(const QString& key) {
    for (int i = 0; i < TabStrip1->count(); ++i) {
        if (TabStrip1->tabData(i).toString() == key) {
            {
                QSignalBlocker block(TabStrip1);
                TabStrip1->setCurrentIndex(i);
            }
            TabStrip1_Click();
            return true;
        }
    }
    return false;
}

void frmHome::TabStrip1_Click() {
    try {
        const int i = TabStrip1->currentIndex();
        const QString key = i >= 0 ? TabStrip1->tabData(i).toString() : QString();
        const long consultant = keyOf(key);
        SetBusyCursor(true);
        LoadAppts(consultant);
        SetBusyCursor(false);
    } catch (const std::exception& e) {
        SetBusyCursor(false);
        LogErrors("frmHome.TabStrip1_Click", ErrNumber(e), ErrDescription(e));
    }
}

void frmHome::filterChanged(const QString& source) {
    try {
        const int i = TabStrip1->currentIndex();
        if (i < 0) return;
        const QString key = TabStrip1->tabData(i).toString();
        if (key.isEmpty()) return;  // the tabs are not built yet
        const long consultant = keyOf(key);
        SetBusyCursor(true);
        LoadAppts(consultant);
        SetBusyCursor(false);
    } catch (const std::exception& e) {
        SetBusyCursor(false);
        LogErrors(source, ErrNumber(e), ErrDescription(e));
    }
}

void frmHome::cmb_Period_Click() { filterChanged("frmHome.cmb_Period_Click"); }
void frmHome::cmb_Services_Click() { filterChanged("frmHome.cmb_Services_Click"); }
void frmHome::cmb_Status_Click() { filterChanged("frmHome.cmb_Status_Click"); }

// ---- clicks -------------------------------------------------------------------

bool frmHome::selectedKey(QAbstractItemView* list, long* key) {
    const int row = ChosenRow(list);
    if (row < 0) {
        MsgBox(kNothingSelected, vbOKOnly, kAppTitle);
        return false;
    }
    *key = keyOf(list->model()->index(row, 0).data(ReportList::KeyRole).toString());
    return true;
}

namespace {
void clickFailed(const char* source, const char* text, const std::exception& e) {
    LogErrors(source, ErrNumber(e), ErrDescription(e));
    MsgBox(QString(text) + "\nSorry for the inconvenience", vbOKOnly, kAppTitle);
}
}  // namespace

void frmHome::lvRecNames_Click() {
    try {
        long key = 0;
        if (!selectedKey(lvRecNames, &key)) return;
        // A contact that cannot be read leaves the home page as it is; one another program
        // deleted leaves the list.
        bool gone = false;
        if (!screens::recordReadable(screens::kContactRecord, key, &gone)) {
            if (gone) {
                if (const int row = ChosenRow(lvRecNames); row >= 0) lvRecNames->removeRow(row);
            }
            return;
        }
        if (!unsavedtyping::closeAll()) return;
        (void)screens::openContactRecord(key);
    } catch (const std::exception& e) {
        clickFailed("frmHome.lvRecNames_Click", "An un-known error occurred while opening the Contacts screen!", e);
    }
}

void frmHome::lvProjects_Click() {
    try {
        long key = 0;
        if (!selectedKey(lvProjects, &key)) return;
        // Until the project record is built the click leaves the screen as it is.
        if (!screens::hasKeyedOpener(screens::kProjectRecord)) return;
        bool gone = false;
        if (!screens::recordReadable(screens::kProjectRecord, key, &gone)) {
            // A project another program deleted leaves the list.
            if (gone) lvProjects->rows()->dropKey(key);
            return;
        }
        if (!unsavedtyping::closeAll()) return;
        (void)screens::openWithKey(screens::kProjectRecord, key);
    } catch (const std::exception& e) {
        clickFailed("frmHome.lvProjects_Click", "An un-known error occurred while opening the Projects screen!", e);
    }
}

void frmHome::openEntry(QAbstractItemView* list, const std::function<void(long)>& opener, const char* source,
                        const char* failText) {
    try {
        long key = 0;
        if (!selectedKey(list, &key)) return;
        if (opener) opener(key);
    } catch (const std::exception& e) {
        clickFailed(source, failText, e);
    }
}

void frmHome::lvToDo_Click() {
    openEntry(lvToDo, openers().toDo, "frmHome.lvToDo_Click", "An un-known error occurred while opening the To Do dialog!");
}

void frmHome::lvNotes_Click() {
    openEntry(lvNotes, openers().note, "frmHome.lvNotes_Click",
              "An un-known error occurred while opening the Notes/Calls dialog!");
}

void frmHome::lvAppts_Click() {
    openEntry(lvAppts, openers().appt, "frmHome.lvAppts_Click",
              "An un-known error occurred while opening the Appointments dialog!");
}

void frmHome::cmdNew_Click(int index) {
    // The main window's Edit > New commands report their own failures.
    MainWindowLink* m = MainWindow();
    if (!m) return;
    using Item = MainWindowLink::NewItem;
    switch (index) {
    case 0: m->newItem(Item::Name); break;
    case 1: m->newItem(Item::Project); break;
    case 2: m->newItem(Item::ToDo); break;
    case 3: m->newItem(Item::Note); break;
    case 4: m->newItem(Item::Appt); break;
    default: break;
    }
}

void frmHome::CalMain_DateClick(const QDate& date) {
    // Until the day view is built the click leaves the screen as it is.
    if (!openers().dayView) return;
    m_blnIsSystem = false;
    m_vSrchDate = date;
    if (!unsavedtyping::closeAll()) return;
    if (openers().dayView) openers().dayView(date);
}

// ---- layout -------------------------------------------------------------------

void frmHome::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    Form_Resize();
}

void frmHome::place(QWidget* w, double left, double top, double width, double height) {
    if (width < 0 || height < 0) RaiseError(380, "Invalid property value");
    m_geo[w] = QRectF(left, top, width, height);
    w->setGeometry(px(left), px(top), px(width), px(height));
}

void frmHome::placeCol(QAbstractItemView* list, int column, double width) {
    if (width < 0) RaiseError(380, "Invalid property value");
    // Kept beside the list, not as header data: a change of that lays out every row again.
    m_colTwips[{list, column}] = width;
    ColumnHeader(list)->resizeSection(column - 1, px(width));
}

void frmHome::shadowRule(ShapeOutline* const* shapes, QWidget* list, QWidget* title, double labelsHeight) {
    for (int k = 0; k < 5; ++k) {
        try {
            const QRectF L = twips(list);
            const QRectF T = twips(title);
            const double d = 15.0 * (k + 1);
            place(shapes[k], L.left() - d, T.top() - d, L.width() + 2 * d, L.height() + labelsHeight + 30.0 * (k + 2));
        } catch (...) {
            ReportCurrentError("frmHome.Form_Resize", LogOnly());
        }
    }
}

void frmHome::Form_Resize() {
    QWidget* sub = qobject_cast<QMdiSubWindow*>(parentWidget()) ? parentWidget() : nullptr;
    if (isMinimized() || window()->isMinimized() || (sub && sub->isMinimized())) return;
    const double W = width() * kTwipsPerPixel;
    const double H = height() * kTwipsPerPixel;
    // Each placement stands alone: one that fails leaves its control as it was.
    auto step = [](const std::function<void()>& f) {
        try {
            f();
        } catch (...) {
            ReportCurrentError("frmHome.Form_Resize", LogOnly());
        }
    };
    auto g = [this](const QWidget* w) { return twips(w); };
    setUpdatesEnabled(false);

    step([&] { const auto r = g(lvRecNames); place(lvRecNames, r.left(), r.top(), r.width(), (H - 1095) * 0.7); });
    step([&] { fitPhoneColumn(lvRecNames, [this](int column, double twips) { placeCol(lvRecNames, column, twips); }); });
    shadowRule(shpRecNames, lvRecNames, lblRecNames, g(lblRecNames).height() + g(lblRecNameHdr).height());
    step([&] {
        const auto r = g(lblProjects);
        place(lblProjects, r.left(), g(lvRecNames).top() + g(lvRecNames).height() + 240, r.width(), r.height());
    });
    step([&] {
        const auto r = g(lvProjects);
        place(lvProjects, r.left(), g(lblProjects).top() + g(lblProjects).height(), r.width(), r.height());
    });
    step([&] {
        const auto r = g(lvProjects);
        place(lvProjects, r.left(), r.top(), r.width(), H - 1710 - g(lvRecNames).height());
    });
    shadowRule(shpProjects, lvProjects, lblProjects, g(lblProjects).height());
    step([&] {
        const auto r = g(picCal);
        place(picCal, W - r.width() - 75, 615, r.width(), r.height());
    });
    step([&] {
        const auto r = g(CalMain);
        const auto c = g(picCal);
        place(CalMain, (c.width() - r.width()) / 2, (c.height() - r.height()) / 2, r.width(), r.height());
    });
    step([&] {
        const auto r = g(lblToDo);
        place(lblToDo, g(lblRecNames).left() + g(lblRecNames).width() + 225, r.top(),
              W - g(lblRecNames).width() - g(picCal).width() - 400, r.height());
    });
    step([&] {
        const auto r = g(lblToDoDueHdr);
        place(lblToDoDueHdr, g(lblToDo).left() + g(lblToDo).width() - 1065, r.top(), r.width(), r.height());
    });
    step([&] {
        const auto r = g(lblToDoSubjHdr);
        place(lblToDoSubjHdr, g(lblToDo).left(), g(lblToDoDueHdr).top(), g(lblToDo).width() - 1065, r.height());
    });
    step([&] {
        place(lvToDo, g(lblToDo).left(), g(lblToDoSubjHdr).top() + 240, g(lblToDo).width(),
              g(CalMain).height() - g(lblToDo).height() - g(lblToDoSubjHdr).height());
    });
    shadowRule(shpToDo, lvToDo, lblToDo, g(lblToDo).height() + g(lblToDoDueHdr).height());
    step([&] { if (g(lvToDo).width() > 2000) placeCol(lvToDo, 1, g(lvToDo).width() - 1800); });
    step([&] { placeCol(lvToDo, 2, 800); });
    step([&] { placeCol(lvToDo, 3, 995); });
    step([&] {
        const auto r = g(lblAppts);
        place(lblAppts, g(lblToDo).left(), g(lvToDo).top() + g(lvToDo).height() + 225 + g(TabStrip1).height(),
              W - g(lvRecNames).width() - 600, r.height());
    });
    step([&] {
        place(lvAppts, g(lblToDo).left(), g(lblAppts).top() + g(lblAppts).height(), g(lblAppts).width(),
              (H - g(CalMain).height()) * 0.5);
    });
    // A date column is as wide as the widest text of its format (the start column shows a
    // date of another year with its year), never narrower than its designed 1000 twips;
    // the subject column gives up the difference.
    const double start = ReportList::formatTwips(lvAppts, "ddd dd mmm yyyy", 1000);
    const double end = ReportList::formatTwips(lvAppts, "ddd dd mmm", 1000);
    step([&] { placeCol(lvAppts, 1, start); });
    step([&] { placeCol(lvAppts, 2, end); });
    for (int c = 3; c <= 4; ++c) step([&] { placeCol(lvAppts, c, 1000); });
    step([&] { placeCol(lvAppts, 5, 1500); });
    step([&] { placeCol(lvAppts, 6, 1000); });
    const double wider = start + end - 2000;  // taken from the subject column
    step([&] { if (g(lvAppts).width() > 7000 + wider) placeCol(lvAppts, 6, g(lvAppts).width() - 7000 - wider); });
    shadowRule(shpAppts, lvAppts, lblAppts, g(lblAppts).height());
    step([&] {
        const auto r = g(lblNotes);
        place(lblNotes, g(lblToDo).left(),
              g(lvToDo).top() + g(lvToDo).height() + g(lblAppts).height() + g(lvAppts).height() +
                  g(TabStrip1).height() + 450,
              g(lblAppts).width(), r.height());
    });
    step([&] {
        place(lvNotes, g(lblNotes).left(), g(lblNotes).top() + 240, g(lblNotes).width(),
              H - g(CalMain).height() - g(lvAppts).height() - 1725 - g(TabStrip1).height());
    });
    shadowRule(shpNotes, lvNotes, lblNotes, g(lblNotes).height());
    step([&] { placeCol(lvNotes, 1, g(lvNotes).width() - 285); });
    step([&] {
        QWidget* outer = sub ? sub : this;
        const auto r = g(Image2);
        place(Image2, r.left(), r.top(), outer->frameGeometry().width() * kTwipsPerPixel, r.height());
    });
    QLabel* titles[5] = {lblRecNames, lblProjects, lblToDo, lblNotes, lblAppts};
    const double lift[5] = {5, 0, 5, 0, 5};
    for (int i = 0; i < 5; ++i) {
        step([&] {
            const auto t = g(titles[i]);
            const auto b = g(cmdNew[i]);
            place(cmdNew[i], t.left() + t.width() - b.width() - 10, t.top() - lift[i], b.width(), b.height());
        });
    }
    step([&] { lblApptsHdr->setVisible(false); });
    step([&] {
        const auto r = g(TabStrip1);
        place(TabStrip1, r.left(), r.top(), g(lblAppts).width(), r.height());
    });
    step([&] {
        const auto r = g(cmb_Status);
        place(cmb_Status, W - r.width() - 300, g(Image2).top() + 50, r.width(), r.height());
    });
    step([&] {
        const auto r = g(cmb_Services);
        place(cmb_Services, W - g(cmb_Status).width() - r.width() - g(lbl_Status).width() - 600, g(Image2).top() + 50,
              r.width(), r.height());
    });
    step([&] {
        const auto r = g(cmb_Period);
        place(cmb_Period,
              W - g(cmb_Status).width() - g(cmb_Services).width() - r.width() - g(lbl_Status).width() -
                  g(lbl_Service).width() - 1000,
              g(Image2).top() + 50, r.width(), r.height());
    });
    step([&] {
        const auto r = g(lbl_Status);
        place(lbl_Status, g(cmb_Status).left() - r.width(), r.top(), r.width(), r.height());
    });
    step([&] {
        const auto r = g(lbl_Service);
        place(lbl_Service, g(cmb_Services).left() - r.width(), r.top(), r.width(), r.height());
    });
    step([&] {
        const auto r = g(lbl_Period);
        place(lbl_Period, g(cmb_Period).left() - r.width(), r.top(), r.width(), r.height());
    });
    // The banner is aligned to the top: as wide as the window.
    step([&] { place(picBanner, 0, 0, W, g(picBanner).height()); });
    // Rows laid out before the first paint: the lists are then painted once, not twice.
    for (ReportList* l : {lvRecNames, lvNotes}) l->layoutRows();
    for (HomeListView* l : {lvProjects, lvToDo, lvAppts}) l->layoutRows();

    setUpdatesEnabled(true);
}
