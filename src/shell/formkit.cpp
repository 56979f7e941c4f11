/*
 * Turns twip measurements into pixel geometry, gives dialogs and header labels a common look, and
 * puts the program back in order after a failed save.
 */
#include "shell/formkit.h"

#include "foundation/modGeneral.h"
#include "foundation/seams.h"

namespace formkit {

// Each value is cut to whole pixels by itself, so edges can differ by one: left 100 and width 100
// end at 6 + 6 = 12, while tw(200) is 13.
void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(tw(left), tw(top), tw(width), tw(height));
}

QLabel* shadedHeader(QWidget* parent, const QString& text) {
    auto* l = new QLabel(text, parent);
    QFont f = l->font();
    f.setBold(true);
    l->setFont(f);
    // A label leaves its background unpainted by default, so without this the Window colour set
    // below would not show.
    l->setAutoFillBackground(true);
    QPalette p = l->palette();
    p.setColor(QPalette::Window, QColor(0xE6, 0xE3, 0xDE));
    l->setPalette(p);
    return l;
}

void fixedDialog(QDialog* dialog, const char* objectName, const QString& caption, int width, int height) {
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(caption);
    dialog->setWindowFlags(Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
                           Qt::WindowCloseButtonHint);
    dialog->setFixedSize(tw(width), tw(height));
    dialog->setFont(QFont("Tahoma", 8));
}

QWidget* mainOwner() {
    return modGeneral::MainWindow() ? modGeneral::MainWindow()->mainWidget() : nullptr;
}

void ReportPostFailure(dao::Recordset& rs, const char* source, const std::exception& e) {
    using namespace modGeneral;
    // The half-made edit is dropped first, so the recordset is out of edit mode before the message
    // holds the user.
    if (rs.isOpen() && rs.editing()) rs.cancelUpdate();
    LogErrors(source, ErrNumber(e), ErrDescription(e));
    SetBusyCursor(false);
    ShowStatus(QString(), false);
    MsgBox("An un-known error occurred while Posting the information!\nSorry for the inconvenience", vbOKOnly, kAppTitle);
}

}  // namespace formkit
