// A watched dialog's ticks in a list, tree or table are changes as a tick box is: a
// command closing the windows asks about them first. Ticks as the dialog opened with
// (a row the program adds unticked, a tick taken back) ask nothing.
#include <QDialog>
#include <QListView>
#include <QListWidget>
#include <QPointer>
#include <QStandardItemModel>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableWidget>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QtTest>

#include "vktest.h"
#include "foundation/modGeneral.h"
#include "foundation/unsavedtyping.h"
#include "testenv.h"

using namespace modGeneral;

namespace {

// A dialog with one view of ticks: rows "Golf", "Chess" (and, in the tree, "Chess" holding
// "Blitz"); in the table the ticks are in its second column.
struct TickDialog {
    // Filled for the "list of a model" kind. It is declared ahead of the dialog, so it is
    // destroyed after the dialog and the view in it, and the view is not left showing a dead
    // model.
    QStandardItemModel model;
    QDialog dialog;
    QAbstractItemView* view = nullptr;
    // Set by the save callback given to watch(); savedTicks keeps what ticks() read at that
    // moment.
    bool saved = false;
    QStringList savedTicks;

    // Builds the view for the kind, with a QListWidget for a kind not named here, and then
    // registers, watches and shows the dialog. The unticked rows are in place before watch(), so
    // they belong to the state the dialog opened with.
    explicit TickDialog(const QString& kind) {
        auto* layout = new QVBoxLayout(&dialog);
        if (kind == "tree") {
            auto* tree = new QTreeWidget;
            tree->setColumnCount(2);
            for (const char* name : {"Golf", "Chess"}) {
                auto* it = new QTreeWidgetItem(tree, {QString(name), "desc"});
                it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
                // A box is drawn once the item has a check state, so the unticked state is set
                // explicitly.
                it->setCheckState(0, Qt::Unchecked);
            }
            auto* child = new QTreeWidgetItem(tree->topLevelItem(1), {QString("Blitz"), "desc"});
            child->setFlags(child->flags() | Qt::ItemIsUserCheckable);
            child->setCheckState(0, Qt::Unchecked);
            // Blitz lies under Chess, and a row in a collapsed branch has no rectangle that tick()
            // could click.
            tree->expandAll();
            view = tree;
        } else if (kind == "table") {
            auto* table = new QTableWidget(2, 2);
            for (int r = 0; r < 2; ++r) {
                // The name cell gets no check state; cell() finds the row by this text and then
                // moves to column 1 for the tick.
                table->setItem(r, 0, new QTableWidgetItem(r == 0 ? "Golf" : "Chess"));
                auto* tick = new QTableWidgetItem("booked");
                tick->setFlags(tick->flags() | Qt::ItemIsUserCheckable);
                tick->setCheckState(Qt::Unchecked);
                table->setItem(r, 1, tick);
            }
            view = table;
        } else if (kind == "list of a model") {
            for (const char* name : {"Golf", "Chess"}) {
                auto* it = new QStandardItem(name);
                it->setCheckable(true);
                // A QStandardItem is editable by default, and an open editor could take the clicks
                // and keys meant for the tick.
                it->setEditable(false);
                model.appendRow(it);
            }
            auto* list = new QListView;
            list->setModel(&model);
            view = list;
        } else {
            auto* list = new QListWidget;
            for (const char* name : {"Golf", "Chess"}) {
                auto* it = new QListWidgetItem(name, list);
                it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
                it->setCheckState(Qt::Unchecked);
            }
            view = list;
        }
        layout->addWidget(view);
        RegisterForm(&dialog);
        // Takes the place of a real save: it notes the ticks and reports success. It captures
        // this, so the TickDialog has to stay where it is while the dialog is watched.
        unsavedtyping::watch(&dialog, "groups", [this] {
            saved = true;
            savedTicks = ticks();
            return true;
        });
        dialog.resize(400, 300);
        dialog.show();
    }
    // This runs before the members are destroyed, so the dialog is still whole when it is
    // unregistered.
    ~TickDialog() { UnregisterForm(&dialog); }

    // The cell of `row` holding its tick ("Blitz" is Chess's child in the tree).
    QModelIndex cell(const QString& row) const {
        const QAbstractItemModel* m = view->model();
        QModelIndex parent;
        QString name = row;
        if (row == "Blitz") {
            // Outside the tree Chess has no children, so the index made here is invalid and
            // ticks() skips the row.
            parent = m->match(m->index(0, 0), Qt::DisplayRole, "Chess", 1, Qt::MatchExactly).value(0);
            return m->index(0, 0, parent);
        }
        const QModelIndex first = m->match(m->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly).value(0);
        // The name is matched in column 0, but the table's tick is one column further on. A name
        // that is not found gives row -1 and so an invalid index.
        return qobject_cast<QTableWidget*>(view) ? m->index(first.row(), 1) : first;
    }
    // Reads the three known rows in a fixed order, so results compare as plain lists; the "Bowls"
    // row a test adds is not among them.
    QStringList ticks() const {
        QStringList out;
        for (const QString& row : {"Golf", "Chess", "Blitz"}) {
            const QModelIndex i = cell(row);
            if (i.isValid() && i.data(Qt::CheckStateRole).toInt() == Qt::Checked) out << row;
        }
        return out;
    }
    // A click on the tick box of the row, or a click on the row and Space.
    void tick(const QString& row, bool bySpace) {
        const QModelIndex index = cell(row);
        // The row has to be inside the viewport before its rectangle is taken, or the click would
        // land outside it.
        view->scrollTo(index);
        const QRect rect = view->visualRect(index);
        if (bySpace) {
            // The click in the middle of the cell makes it current without touching the box, and
            // Space then toggles the current cell. Mouse events go to the viewport, keys to the
            // view itself.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, rect.center());
            QTest::keyClick(view, Qt::Key_Space);
            return;
        }
        QStyleOptionViewItem option;
        option.initFrom(view->viewport());
        option.rect = rect;
        // Without this feature the style lays out no tick box and there would be no rectangle to
        // aim at.
        option.features |= QStyleOptionViewItem::HasCheckIndicator;
        const QRect box = view->style()->subElementRect(QStyle::SE_ItemViewItemCheckIndicator, &option, view);
        QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, box.center());
    }
};

}  // namespace

// One table-driven test: each row names a view, a change to it, the user's answer and whether the
// question is expected.
class TstUnsavedTyping : public QObject {
    Q_OBJECT
private slots:
    void ticksInItemViewsAreAsked_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("answer");
        QTest::addColumn<bool>("asked");
        // Four kinds with five changes each give 20 rows. Where no question is expected, the
        // answer is queued but has no effect on the result.
        for (const char* kind : {"tree", "table", "list of a model", "list"}) {
            const QString k = kind;
            QTest::newRow(qPrintable(k + ", ticked by a click, Yes")) << k << "click" << int(vbYes) << true;
            QTest::newRow(qPrintable(k + ", ticked by Space, Cancel")) << k << "space" << int(vbCancel) << true;
            QTest::newRow(qPrintable(k + ", ticked by a click, No")) << k << "click" << int(vbNo) << true;
            QTest::newRow(qPrintable(k + ", ticked and unticked")) << k << "click twice" << int(vbYes) << false;
            QTest::newRow(qPrintable(k + ", nothing ticked")) << k << "none" << int(vbYes) << false;
        }
        QTest::newRow("tree, a row's child ticked, Yes") << "tree" << "child" << int(vbYes) << true;
        // A row added after watch() alters the view without ticking anything, so it must not count
        // as typing.
        QTest::newRow("tree, a row added unticked") << "tree" << "row added" << int(vbYes) << false;
        QTest::newRow("list, a row added unticked") << "list" << "row added" << int(vbYes) << false;
    }
    void ticksInItemViewsAreAsked() {
        QFETCH(QString, kind);
        QFETCH(QString, change);
        QFETCH(int, answer);
        QFETCH(bool, asked);
        TestEnv env(TestEnv::Db::None);
        TickDialog d(kind);
        QVERIFY(QTest::qWaitForWindowExposed(&d.dialog));
        if (change == "click" || change == "space" || change == "click twice") {
            d.tick("Golf", change == "space");
            // Proves that the first click really ticked the box. Without it, two clicks that both
            // missed would pass as "ticked and unticked".
            QCOMPARE(d.ticks(), QStringList{"Golf"});
            if (change == "click twice") d.tick("Golf", false);
        } else if (change == "child") {
            d.tick("Blitz", false);
            QCOMPARE(d.ticks(), QStringList{"Blitz"});
        } else if (change == "row added") {
            if (auto* tree = qobject_cast<QTreeWidget*>(d.view)) {
                auto* it = new QTreeWidgetItem(tree, {QString("Bowls")});
                it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
                it->setCheckState(0, Qt::Unchecked);
            } else if (auto* list = qobject_cast<QListWidget*>(d.view)) {
                auto* it = new QListWidgetItem("Bowls", list);
                it->setFlags(it->flags() | Qt::ItemIsUserCheckable);
                it->setCheckState(Qt::Unchecked);
            }
        }
        // The answer is queued before closeAll(), which does not return until the question has
        // been answered.
        env.answers << answer;

        const bool closed = unsavedtyping::closeAll();

        QCOMPARE(env.boxTexts(), asked ? QStringList{"Save the groups you typed?"} : QStringList());
        if (asked) QCOMPARE(env.boxes[0].buttons(), int(vbYesNoCancel));
        // Cancel is the one answer that keeps the window: closeAll() then returns false and the
        // dialog stays visible. Yes saves and closes, No closes without saving, and with no
        // question the dialog simply closes.
        const bool kept = asked && answer == vbCancel;
        QCOMPARE(closed, !kept);
        QCOMPARE(d.dialog.isVisible(), kept);
        QCOMPARE(d.saved, asked && answer == vbYes);
        // The view outlives the closing, so its ticks can still be compared with those seen during
        // the save.
        if (d.saved) QCOMPARE(d.savedTicks, d.ticks());
        if (kept) QVERIFY(!d.ticks().isEmpty());
    }
};

VK_TEST_MAIN(TstUnsavedTyping)
#include "tst_unsavedtyping.moc"
