/*
 * Builds the coloured band and drop-downs of the project screens and carries out two actions on
 * their lists: opening the chosen row and exporting the rows. Opening keeps a fixed order: a row
 * must be chosen, the project must be readable, unsaved typing must be settled, and then the
 * record screen is asked for by its key. A stop at any of these steps opens nothing. Export holds
 * the rows in place while they are read out in batches.
 */
#include "projects/projectscreens.h"

#include <QComboBox>
#include <QLabel>

#include "contacts/lists/contactlistview.h"
#include "widgets/modListLayout.h"
#include "contacts/lists/modListExport.h"
#include "widgets/twips.h"
#include "foundation/linkedrows.h"
#include "foundation/modGeneral.h"
#include "foundation/unsavedtyping.h"
#include "widgets/pagedlist.h"
#include "widgets/reportlist.h"
#include "foundation/seams.h"
#include "projects/modProjects.h"
#include "screens/screens.h"

using namespace modGeneral;

namespace modProjects {

QWidget* NewProjectBanner(QWidget* parent, QRgb color) {
    QWidget* banner = modListLayout::NewListBanner(parent);
    QPalette p = banner->palette();
    p.setColor(QPalette::Window, QColor(color));
    p.setColor(QPalette::WindowText, Qt::white);
    banner->setPalette(p);
    return banner;
}

QLabel* NewBannerIcon(QWidget* banner, const QIcon& icon) {
    auto* l = new QLabel(banner);
    l->setPixmap(icon.pixmap(16, 16));
    l->setAlignment(Qt::AlignCenter);
    return l;
}

QComboBox* NewBannerCombo(QWidget* banner, QRgb color, bool editable) {
    auto* c = new QComboBox(banner);
    c->setEditable(editable);
    c->setFont(modListLayout::ListBannerFont());
    const QString bg = QColor(color).name();
    // The popup list and the typing field are widgets of their own, so each gets its own rule
    // beside the box. One arg() call fills all three %1 places, for example with "#003366".
    c->setStyleSheet(QString("QComboBox { background-color: %1; color: white; padding: 0 4px; }"
                             "QComboBox QAbstractItemView { background-color: %1; color: white; }"
                             "QComboBox QLineEdit { background-color: %1; color: white; }")
                         .arg(bg));
    return c;
}

void StackProjectScreen(QWidget* form, QWidget* banner, QWidget* list) {
    modListLayout::StackBannerAndList(form, banner, list);
}

// Both numbers come from the same argument: 12 rows give "Showing: 12 Records (of 12 total)".
QString ShowingText(int rows) {
    if (rows == 0) return QString();
    const QString n = QString::number(rows);
    return "Showing: " + n + " Records (of " + n + " total)";
}

bool ProjectReadable(long key, const QString& errorSource, bool* gone) {
    return FirstRead(errorSource, [key] {
        // A false from Load is turned into the gone signal inside the read, so that FirstRead can
        // tell a deleted project from a successful read.
        if (!Load(g_dbLocal, key)) linkedrows::raiseGone(linkedrows::Kind::Project);
    }, gone);
}

void OpenChosenProject(ContactListView* list, const char* errorSource, const char* failText,
                       const std::function<void()>& listAgain) {
    try {
        if (list->currentRow() < 0) {
            MsgBox("There is nothing from the list to select", vbOKOnly, kAppTitle);
            return;
        }
        // Until the project record is part of the program the screen stays as it is.
        if (!screens::hasKeyedOpener(screens::kProjectRecord)) return;
        // The key is taken out while the list still exists; after closeAll() nothing here touches
        // `list` again.
        const long key = long(ReportList::idOf(list->currentKey()));
        // Read before the list closes: a project that cannot be read leaves the list as it is.
        bool gone = false;
        if (!ProjectReadable(key, errorSource, &gone)) {
            if (gone) listAgain();
            return;
        }
        // Asked after the read, so nobody has to settle typing for a project that cannot be
        // opened.
        if (!unsavedtyping::closeAll()) return;
        (void)screens::openWithKey(screens::kProjectRecord, key);
    } catch (const std::exception& e) {
        ReportError(errorSource, e, LogOnly());
        MsgBox(failText, vbOKOnly, kAppTitle);
    }
}

void ExportProjectList(ContactListView* list, const char* errorSource) {
    ContactRowsModel* rows = list->rows();
    // The export writes the rows as they are when it begins (a changed table is counted
    // anew first), and they keep their places until it ends.
    rows->newChance();
    // Taken after newChance(), so the recount is done before the rows are held, and before
    // rowCount(), so the count matches the held rows. It must stay a named local to last until
    // ExportRows returns.
    const paged::PagedList::Hold hold(rows->list());
    modListExport::ExportRows(list, ProjectHeaders(), rows->rowCount(),
                              [rows](int from, int count) { return rows->readRows(from, count); }, errorSource);
}

}  // namespace modProjects
