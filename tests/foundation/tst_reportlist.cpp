// The shared report list: keys, cells, sorting, clicks, stripes and grid lines.
#include <QFile>
#include "vktest.h"
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QSignalSpy>
#include <QStyledItemDelegate>
#include <QTest>
#include <limits>

#include "widgets/reportlist.h"
#include "widgets/winutil.h"
#include "testenv.h"
#include "typeahead.h"

using namespace modGeneral;

namespace {
// The colour in the middle of a row's first cell, as painted.
QColor rowColour(ReportList& lv, int row) {
    // The item's rectangle is in viewport coordinates, so the viewport is grabbed and not the
    // whole list, whose header would shift the rows.
    const QRect r = lv.visualItemRect(lv.row(row));
    const QImage img = lv.viewport()->grab().toImage();
    // Three pixels in from the left and half way down, clear of a grid line at the cell's edge.
    // The rectangle's coordinates are used as image pixels, which match at a device pixel ratio of
    // 1.
    return img.pixelColor(r.left() + 3, r.center().y());
}
// Refills the list with n rows keyed ID1 to IDn. The cells are empty, so no letter can cover the
// pixel that rowColour samples; with n = 0 the list is cleared and finishFill still runs.
void fill(ReportList& lv, int n) {
    lv.clearRows();
    for (int i = 1; i <= n; ++i) lv.addRow(ReportList::idKey(i), {""});
    lv.finishFill();
}

// A cell as Qt's own text rectangle paints it: cut with an ellipsis to the cell, then drawn
// in the rectangle with the cell's alignment.
class TextRectangleCells : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // Paints in two passes: the style draws everything but the text (background, selection,
    // focus), then the text goes on top with drawText. It is the yardstick for
    // aCellPaintsAsATextRectangle, so any change here changes what the list's own painting is
    // measured against.
    void paint(QPainter* p, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        QStyle* style = opt.widget->style();
        const QString text = opt.text;
        // The text is copied first and then blanked, or the style would draw it as well and the
        // letters would be painted twice.
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, p, opt.widget);
        const QRect r = style->subElementRect(QStyle::SE_ItemViewItemText, &opt, opt.widget);
        // The same side margin Qt's common style leaves around item text: the focus frame margin
        // plus one pixel.
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, opt.widget) + 1;
        const QRect textRect = r.adjusted(margin, 0, -margin, 0);
        // The view paints its cells with one painter, so the font and pen set here must not carry
        // over to the next cell.
        p->save();
        p->setFont(opt.font);
        p->setPen(opt.palette.color(opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        // TextSingleLine keeps tabs and line breaks from starting a second line. The text is
        // elided to the same width it is drawn in, so a cut text ends inside the margin.
        p->drawText(textRect, int(opt.displayAlignment) | Qt::TextSingleLine,
                    opt.fontMetrics.elidedText(text, opt.textElideMode, textRect.width()));
        p->restore();
    }
};
}  // namespace

class TestReportList : public QObject {
    Q_OBJECT
private slots:
    // Qt Test runs this before each test function and each data row. The two switches are globals
    // that stripes and gridLines turn on, so without the reset one test's setting would reach the
    // next.
    void init() {
        g_blnAltColors = false;
        g_blnGridLines = false;
    }

    void keys() {
        QCOMPARE(ReportList::idKey(42), QString("ID42"));
        QCOMPARE(ReportList::idOf("ID42"), 42);
        QCOMPARE(ReportList::idOf("ID-3"), -3);
        // Text that is no key gives 0 rather than an error, so a caller can't tell it from a real
        // id of 0.
        QCOMPARE(ReportList::idOf("nonsense"), 0);

        ReportList lv;
        QCOMPARE(lv.addColumn("Name", 3000), 0);
        QCOMPARE(lv.addColumn("Phone", 1500, Qt::AlignRight), 1);
        QCOMPARE(lv.columnWidthTwips(0), 3000);
        // Fifteen twips make a pixel here: 3000 / 15 = 200, and 1500 / 15 = 100 for the second
        // column.
        QCOMPARE(lv.columnWidth(0), 200);
        QCOMPARE(lv.columnWidth(1), 100);
        QCOMPARE(lv.addRow("ID7", {"Smith", "555"}), 0);
        QCOMPARE(lv.addRow("ID9", {"Jones"}), 1);  // a missing cell is empty
        QCOMPARE(lv.rowCount(), 2);
        QCOMPARE(lv.findKey("ID9"), 1);
        QCOMPARE(lv.findKey("ID8"), -1);
        QCOMPARE(lv.key(0), QString("ID7"));
        // A row past the end gives an empty string. QString compares null and empty as equal, so
        // these checks don't tell a missing row or column from an empty cell.
        QCOMPARE(lv.key(5), QString());
        QCOMPARE(lv.cell(1, 1), QString(""));
        QCOMPARE(lv.cell(1, 7), QString());
        lv.setCell(1, 1, "777");
        // Row 9 doesn't exist; the call must do nothing, and the row that does exist keeps its new
        // text.
        lv.setCell(9, 1, "ignored");
        QCOMPARE(lv.cell(1, 1), QString("777"));
        // Only the horizontal flag is compared, as the item's alignment may carry a vertical one
        // too.
        QCOMPARE(lv.row(0)->textAlignment(1) & Qt::AlignRight, int(Qt::AlignRight));
        lv.setColumnWidthTwips(1, 3000);
        QCOMPARE(lv.columnWidthTwips(1), 3000);

        QVERIFY(lv.selectKey("ID9"));
        QCOMPARE(lv.currentRow(), 1);
        QCOMPARE(lv.currentKey(), QString("ID9"));
        QVERIFY(!lv.selectKey("ID1"));
        // Row -1 takes the choice away, after which there is no current key.
        lv.selectRow(-1);
        QCOMPARE(lv.currentKey(), QString(""));

        // With ID7 gone, ID9 moves up from row 1 to row 0, and the look-up must answer with the
        // new place.
        lv.removeRow(0);
        QCOMPARE(lv.findKey("ID9"), 0);
        lv.clearRows();
        QCOMPARE(lv.rowCount(), 0);
        // Clearing the rows leaves the columns, so a list is set up once and refilled as often as
        // needed.
        QCOMPARE(lv.columnCount(), 2);
    }

    // The key look-up follows every way rows come, go, move or change key.
    void findKeyFollowsTheRows() {
        ReportList lv;
        lv.addColumn("Name", 1500);
        lv.addRow("ID5", {"echo"});
        // The rows are now ID5, ID3, ID5, ID1. Duplicate keys are allowed, and the look-up gives
        // the topmost.
        lv.addRows({{"ID3", {"charlie"}}, {"ID5", {"second echo"}}, {"ID1", {"alpha"}}});
        QCOMPARE(lv.findKey("ID5"), 0);  // the first of two rows with the key
        QCOMPARE(lv.findKey("ID1"), 3);
        lv.removeRow(0);
        QCOMPARE(lv.findKey("ID5"), 1);  // now the other one
        QCOMPARE(lv.findKey("ID1"), 2);
        // Inserted through QTreeWidget itself and not addRow, so the row has no key until the next
        // line sets one. The look-up has to notice both steps.
        lv.insertTopLevelItem(0, new QTreeWidgetItem(QStringList{"bravo"}));
        lv.row(0)->setData(0, ReportList::KeyRole, "ID2");
        QCOMPARE(lv.findKey("ID2"), 0);
        QCOMPARE(lv.findKey("ID3"), 1);
        // A key changed in place must be found under its new name and no longer under the old one.
        lv.row(1)->setData(0, ReportList::KeyRole, "ID33");
        QCOMPARE(lv.findKey("ID3"), -1);
        QCOMPARE(lv.findKey("ID33"), 1);
        lv.setSortable(true);
        // Sorting moves rows without adding or removing any: ID1, ID2, ID33, ID5 now stand at 0 to
        // 3.
        lv.sortByColumn(0, Qt::AscendingOrder);  // alpha, bravo, charlie, second echo
        QCOMPARE(lv.findKey("ID1"), 0);
        QCOMPARE(lv.findKey("ID5"), 3);
        // takeTopLevelItem hands the item to the caller, so it is deleted here. Every row below it
        // moves up by one.
        delete lv.takeTopLevelItem(0);
        QCOMPARE(lv.findKey("ID1"), -1);
        QCOMPARE(lv.findKey("ID2"), 0);
        // QTreeWidget's own clear, not clearRows; the look-up must forget the keys either way.
        lv.clear();
        QCOMPARE(lv.findKey("ID2"), -1);
        lv.addRow("ID2", {"again"});
        QCOMPARE(lv.findKey("ID2"), 0);
        lv.clearRows();
        QCOMPARE(lv.findKey("ID2"), -1);
        // Ten thousand rows looked up one by one as they are added.
        for (int i = 0; i < 10000; ++i) {
            // Each look-up comes straight after a row was added. If each one walked through all
            // the rows, the loop would make 0 + 1 + ... + 9999, nearly 50 million, comparisons.
            QCOMPARE(lv.findKey(ReportList::idKey(i)), -1);
            lv.addRow(ReportList::idKey(i), {QString::number(i)});
        }
        QCOMPARE(lv.findKey("ID9999"), 9999);
    }

    // A cell or key changed on a shown row reaches the view (which then repaints it);
    // the same text again changes nothing.
    void changesReachTheView() {
        QCOMPARE(ReportList::idKey(-3), QString("ID-3"));
        // This is 2 to the power 53 plus 1, the first whole number a double can't hold. An id that
        // passed through a double would lose its last digit.
        QCOMPARE(ReportList::idKey(9007199254740993LL), QString("ID9007199254740993"));
        QCOMPARE(ReportList::idKey(0), QString("ID0"));
        // The smallest qlonglong has no positive counterpart, so writing it by negating it first
        // would overflow.
        QCOMPARE(ReportList::idKey(std::numeric_limits<qlonglong>::min()), QString("ID-9223372036854775808"));
        QCOMPARE(ReportList::idOf(ReportList::idKey(std::numeric_limits<qlonglong>::max())),
                 std::numeric_limits<qlonglong>::max());
        ReportList lv;
        lv.addColumn("Name", 1500);
        lv.addColumn("Phone", 1500);
        lv.addRows({{"ID1", {"Ann", "555"}}, {"ID2", {"Bob"}}});
        // The spy starts after the rows are in, so it counts only the changes made below.
        QSignalSpy changed(lv.model(), &QAbstractItemModel::dataChanged);
        lv.setCell(0, 1, "556");
        QCOMPARE(changed.count(), 1);
        // The first argument of dataChanged is the top left index of what changed; it must name
        // the row that was set.
        QCOMPARE(changed.first().at(0).value<QModelIndex>().row(), 0);
        QCOMPARE(lv.model()->index(0, 1).data().toString(), QString("556"));
        lv.setCell(0, 1, "556");
        QCOMPARE(changed.count(), 1);
        // Row 1 was added with one text for two columns. Filling the absent cell counts as one
        // change, like any other.
        lv.setCell(1, 1, "777");  // a cell the row was made without
        QCOMPARE(changed.count(), 2);
        QCOMPARE(lv.cell(1, 1), QString("777"));
        // The key lives in the first cell's data under KeyRole, so changing it directly tells the
        // view and also has to reach key and findKey.
        lv.row(1)->setData(0, ReportList::KeyRole, "ID20");
        QCOMPARE(changed.count(), 3);
        QCOMPARE(lv.key(1), QString("ID20"));
        QCOMPARE(lv.findKey("ID20"), 1);
        lv.row(0)->setForeground(0, QBrush(Qt::gray));
        QCOMPARE(lv.model()->index(0, 0).data(Qt::ForegroundRole).value<QBrush>().color(), QColor(Qt::gray));
        QCOMPARE(lv.cell(0, 0), QString("Ann"));
    }

    void lookAndBehaviour() {
        ReportList lv;
        QCOMPARE(lv.selectionBehavior(), QAbstractItemView::SelectRows);
        QCOMPARE(lv.selectionMode(), QAbstractItemView::SingleSelection);
        QCOMPARE(lv.editTriggers(), QAbstractItemView::NoEditTriggers);
        QVERIFY(!lv.isSortingEnabled());
        QVERIFY(!lv.rootIsDecorated());
    }

    void sortingOnlyWhenAsked() {
        ReportList lv;
        lv.addColumn("Name", 1500);
        lv.addColumn("Amount", 1500);
        const QStringList names{"beta", "Alpha", "gamma"};
        // As text these would sort 10, 100, 9; as numbers they sort 9, 10, 100. The order
        // therefore shows which of the two was compared.
        const QList<int> amounts{10, 9, 100};
        lv.clearRows();
        for (int i = 0; i < 3; ++i) {
            const int r = lv.addRow(ReportList::idKey(i), {names[i], QString::number(amounts[i])});
            // The sort key is kept apart from the shown text, and is set by the row number addRow
            // has just returned.
            lv.setSortKey(r, 1, amounts[i]);
        }
        lv.finishFill();
        QCOMPARE(lv.cell(0, 0), QString("beta"));  // as added

        lv.setSortable(true);
        lv.sortByColumn(0, Qt::AscendingOrder);
        QCOMPARE(lv.cell(0, 0), QString("Alpha"));  // without regard to case
        QCOMPARE(lv.cell(1, 0), QString("beta"));
        lv.sortByColumn(1, Qt::AscendingOrder);
        QCOMPARE(lv.cell(0, 1), QString("9"));      // by number, not text
        QCOMPARE(lv.cell(2, 1), QString("100"));
        QCOMPARE(lv.key(2), QString("ID2"));

        // A refill keeps the rows where addRow says they are, then sorts.
        lv.clearRows();
        // The sort by column 1 is still switched on here. Rows must stay put until finishFill,
        // because setSortKey below finds them by number: a row that moved early would get the
        // other one's key.
        QCOMPARE(lv.addRow("IDz", {"zulu"}), 0);
        QCOMPARE(lv.addRow("IDa", {"alpha"}), 1);
        lv.setSortKey(0, 1, 5);
        lv.setSortKey(1, 1, 1);
        // Only now are the rows ordered, by the keys 5 and 1, which brings IDa to the top.
        lv.finishFill();
        QCOMPARE(lv.key(0), QString("IDa"));
    }

    void clicksGiveTheKey() {
        ReportList lv;
        lv.addColumn("Name", 3000);
        lv.addColumn("Phone", 3000);
        lv.addRow("ID1", {"One", "1"});
        lv.addRow("ID2", {"Two", "2"});
        lv.resize(500, 200);
        lv.show();
        // The rectangles and mouse positions below need a window that is laid out and on screen.
        QVERIFY(QTest::qWaitForWindowExposed(&lv));
        QSignalSpy clicked(&lv, &ReportList::rowClicked);
        QSignalSpy dbl(&lv, &ReportList::rowDoubleClicked);
        const QRect r = lv.visualItemRect(lv.row(1));
        // A click on any column selects the whole row and names its key.
        QTest::mouseClick(lv.viewport(), Qt::LeftButton, {}, QPoint(300, r.center().y()));
        // The click is sent through the event loop, so nothing has arrived yet; QTRY_COMPARE runs
        // the loop until it does. The first column is 200 pixels wide, so the click at x = 300
        // fell in the second.
        QCOMPARE(clicked.count(), 0);  // what a click opens may close the list: after its event
        QTRY_COMPARE(clicked.count(), 1);
        QCOMPARE(clicked.first().first().toString(), QString("ID2"));
        QCOMPARE(lv.currentKey(), QString("ID2"));
        const QPoint first(20, lv.visualItemRect(lv.row(0)).center().y());
        QTest::mouseClick(lv.viewport(), Qt::LeftButton, {}, first);
        QTest::mouseDClick(lv.viewport(), Qt::LeftButton, {}, first);
        QTRY_COMPARE(dbl.count(), 1);
        QCOMPARE(dbl.first().first().toString(), QString("ID1"));
    }

    // Enter, keypad Enter and Space on the chosen row are a click on it; with no row
    // chosen, or in a list whose clicks nobody answers, they are left to the window.
    void keysClickTheChosenRow_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Enter") << int(Qt::Key_Return) << 0;
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::newRow("Space") << int(Qt::Key_Space) << 0;
    }
    void keysClickTheChosenRow() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        // Sends one key press straight to the list and tells whether the list took it (accepted)
        // or left it to others.
        const auto press = [&](ReportList& lv) {
            QKeyEvent e(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), key == Qt::Key_Space ? " " : "");
            typing::pause();
            e.setTimestamp(++typing::clock());
            QApplication::sendEvent(&lv, &e);
            return e.isAccepted();
        };
        ReportList lv;
        lv.addColumn("Name", 3000);
        lv.addRow("ID1", {"One"});
        lv.addRow("ID2", {"Two"});
        {
            // The spy is connected to rowClicked and so counts as someone who answers clicks. Its
            // block ends before the last check, which needs a list with no one connected.
            QSignalSpy clicked(&lv, &ReportList::rowClicked);
            press(lv);
            // A click would come through the event loop, so the loop has to run before a count of
            // 0 means anything.
            QApplication::processEvents();
            QCOMPARE(clicked.count(), 0);
            lv.selectRow(1);
            QVERIFY(press(lv));
            QTRY_COMPARE(clicked.count(), 1);
            QCOMPARE(clicked.first().first().toString(), QString("ID2"));
        }
        // Nobody answers a click: Enter goes on to the window (its default button).
        if (key != Qt::Key_Space) QVERIFY(!press(lv));
    }

    // A Space typed within a name is part of the name the list looks for, not a click.
    void aSpaceWithinATypedNameIsNoClick() {
        ReportList lv;
        lv.addColumn("Name", 3000);
        lv.addRow("ID1", {"Ann Lee"});
        lv.addRow("ID2", {"Ann Moe"});
        lv.selectRow(0);
        QSignalSpy clicked(&lv, &ReportList::rowClicked);
        typeAfterAPause(&lv, "ann");
        // The Space joins the name: "ann m" fits only Ann Moe, so the choice moves from ID1 to
        // ID2. Taken as a click, it would have counted for the row already chosen.
        typeQuickly(&lv, " m");
        QApplication::processEvents();
        QCOMPARE(clicked.count(), 0);
        QCOMPARE(lv.currentKey(), QString("ID2"));
        // After a pause the same key starts nothing and continues nothing, so it clicks the chosen
        // row.
        keyAfterAPause(&lv, Qt::Key_Space);
        QTRY_COMPARE(clicked.count(), 1);
    }

    void stripes() {
        ReportList lv;
        lv.addColumn("Name", 3000);
        lv.setStripeColor(kStripeProjects);
        lv.resize(300, 300);
        lv.show();
        QVERIFY(QTest::qWaitForWindowExposed(&lv));
        const QColor base = lv.palette().color(QPalette::Base);
        // If the two colours were the same, the checks below would pass with no stripes at all.
        QVERIFY(base != kStripeProjects);

        // The switch is set before the fill. Rows count from 0: the even ones keep the base colour
        // and the odd ones get the stripe.
        g_blnAltColors = true;
        fill(lv, 5);
        QVERIFY(lv.striped());
        QCOMPARE(rowColour(lv, 0), base);
        QCOMPARE(rowColour(lv, 1), kStripeProjects);
        QCOMPARE(rowColour(lv, 2), base);
        QCOMPARE(rowColour(lv, 3), kStripeProjects);

        // The same again gives the same stripes.
        fill(lv, 5);
        QCOMPARE(rowColour(lv, 1), kStripeProjects);
        QCOMPARE(rowColour(lv, 2), base);

        // One row still striped, an empty list not.
        fill(lv, 1);
        QVERIFY(lv.striped());
        fill(lv, 0);
        QVERIFY(!lv.striped());

        // Switched off: a fill leaves the list as it is (the windows call it only while on).
        g_blnAltColors = false;
        fill(lv, 4);
        QVERIFY(!lv.striped());
        QCOMPARE(rowColour(lv, 1), base);
    }

    // Pins the exact colour of each list's stripes, so a changed shade has to be changed here as
    // well.
    void stripeColoursOfTheWindows() {
        QCOMPARE(kStripeContacts, QColor(0xED, 0xF3, 0xF3));
        QCOMPARE(kStripeSearch, QColor(0xE5, 0xDF, 0xED));
        QCOMPARE(kStripeHome, QColor(0xF0, 0xF4, 0xEE));
        QCOMPARE(kStripeProjects, QColor(0xF0, 0xE6, 0xDE));
        QCOMPARE(kStripeToDo, QColor(0xE0, 0xE7, 0xEE));
        QCOMPARE(kStripeCalList, QColor(0xF2, 0xF2, 0xEF));
    }

    void altBackgroundOnNoListIsLogged() {
        TestEnv env(TestEnv::Db::None);
        // A null list must neither crash nor show a message box; the error goes to the log under
        // the function's name with its number.
        AltLVBackground(nullptr, Qt::red);
        QFile f(env.dir() + "/velkor_errors.log");
        QVERIFY(f.open(QIODevice::ReadOnly));
        // The quotes, the comma and the space before 91 are compared too, so the layout of the log
        // line is part of what is held fixed.
        QVERIFY(f.readAll().contains("\"modGeneral.AltLVBackground\",\" 91\""));
        QVERIFY(env.boxes.isEmpty());
    }

    void gridLines() {
        // A list reads the switch when it is made: withGrid keeps its lines after the switch goes
        // off, and plain, made later, starts without.
        g_blnGridLines = true;
        ReportList withGrid;
        QVERIFY(withGrid.gridLines());
        g_blnGridLines = false;
        ReportList plain;
        QVERIFY(!plain.gridLines());

        for (ReportList* lv : {&withGrid, &plain}) {
            lv->addColumn("A", 1500);
            lv->addColumn("B", 1500);
            lv->addRow("ID1", {"", ""});
            lv->addRow("ID2", {"", ""});
            lv->resize(300, 200);
            lv->show();
            QVERIFY(QTest::qWaitForWindowExposed(lv));
        }
        // A line under the first row and at the end of its first cell.
        auto lineAt = [](ReportList& lv) {
            const QRect r = lv.visualItemRect(lv.row(0));
            const QImage img = lv.viewport()->grab().toImage();
            // r.bottom() is the last pixel row of row 0, and columnWidth(0) - 1 = 99 the last
            // pixel column of its first cell. The cells are empty, so the pixel in the middle is
            // plain background to compare with.
            const QColor under = img.pixelColor(r.left() + 30, r.bottom());
            const QColor right = img.pixelColor(lv.columnWidth(0) - 1, r.center().y());
            const QColor inside = img.pixelColor(r.left() + 30, r.center().y());
            return under != inside && right != inside;
        };
        QVERIFY(lineAt(withGrid));
        QVERIFY(!lineAt(plain));
        // Unlike the switch, this changes a list that already exists, and the next grab must show
        // the lines.
        plain.setGridLines(true);
        QVERIFY(plain.gridLines());
        QVERIFY(lineAt(plain));
    }

    // The lists draw a cell's text as a text rectangle draws it, pixel for pixel: fitting or
    // cut, left or right, chosen or not, in other scripts and sizes.
    void aCellPaintsAsATextRectangle_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("align");
        QTest::addColumn<double>("points");
        QTest::addColumn<bool>("chosen");
        const int left = int(Qt::AlignLeft), right = int(Qt::AlignRight);
        QTest::newRow("fits") << "Norford, Carla300" << left << 8.0 << false;
        QTest::newRow("chosen") << "Norford, Carla300" << left << 8.0 << true;
        QTest::newRow("cut") << "Featherstonehaugh, Alexandra Wilhelmina Bartholomew" << left << 8.0 << false;
        QTest::newRow("just fits") << "Featherstonehaugh, Ale" << left << 8.0 << false;
        QTest::newRow("trailing space") << "Kelford, Bob " << left << 8.0 << false;
        QTest::newRow("tab") << "Ab\tCd" << left << 8.0 << false;
        // Qt turns a line break in item text into the line separator U+2028 before painting, so
        // this row and the next reach the delegate in the same form by two ways.
        QTest::newRow("line break") << "First line\nsecond" << left << 8.0 << false;
        QTest::newRow("line separator") << QString("First line") + QChar(0x2028) + "second" << left << 8.0 << false;
        QTest::newRow("accents") << "Émile Zoë Ørsted, Łukasz" << left << 8.0 << false;
        QTest::newRow("other script") << "Δημήτρης Παπαδόπουλος" << left << 8.0 << false;
        QTest::newRow("right") << "03 9123 4567" << right << 8.0 << false;
        QTest::newRow("larger") << "Norford, Carla300" << left << 11.5 << false;
        QTest::newRow("fractional") << "Follow up 96135" << left << 8.25 << false;
    }

    void aCellPaintsAsATextRectangle() {
        QFETCH(QString, text);
        QFETCH(int, align);
        QFETCH(double, points);
        QFETCH(bool, chosen);
        ReportList list;
        QFont f("Tahoma");
        f.setPointSizeF(points);
        list.setFont(f);
        // 2400 twips are 160 pixels, less the margins: too narrow for the long name of the "cut"
        // row, which so has to end in an ellipsis.
        list.addColumn("Name", 2400, Qt::Alignment(align));
        list.addColumn("Other", 1200);
        list.addRow("ID1", {text, "x"});
        list.addRow("ID2", {"Smith, Noah259", "y"});
        list.resize(260, 120);
        list.show();
        QVERIFY(QTest::qWaitForWindowExposed(&list));
        // Making the row current also selects it, which brings in the highlight and its text
        // colour.
        if (chosen) list.setCurrentItem(list.topLevelItem(0));
        QApplication::processEvents();
        // The first picture is taken with the list's own delegate, before it is replaced; the
        // second shows the same rows through TextRectangleCells.
        const QImage ours = list.viewport()->grab().toImage();
        // The view doesn't own its delegate; having the list as parent is what deletes it.
        list.setItemDelegate(new TextRectangleCells(&list));
        QApplication::processEvents();
        const QImage theirs = list.viewport()->grab().toImage();
        // The sizes are compared first, so that a change in layout is reported as such and not as
        // a difference in pixels.
        QCOMPARE(ours.size(), theirs.size());
        QVERIFY(ours == theirs);
    }
};

VK_TEST_MAIN(TestReportList)
#include "tst_reportlist.moc"
