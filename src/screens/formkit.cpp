/*
 * Lays out dialogs measured in twips, gives them a fixed frame and tidies up after a failed save.
 * Sizes go through tw(), a whole-number division: 100 twips become 6 pixels.
 */
#include "screens/formkit.h"

#include "foundation/modGeneral.h"
#include "foundation/seams.h"
#include "widgets/winutil.h"

namespace formkit {

void place(QWidget* w, int left, int top, int width, int height) {
    w->setGeometry(tw(left), tw(top), tw(width), tw(height));
}

QLabel* shadedHeader(QWidget* parent, const QString& text) {
    return modGeneral::ShadedBanner(parent, text, modGeneral::kBannerBand);
}

void fixedDialog(QDialog* dialog, const char* objectName, const QString& caption, int width, int height) {
    dialog->setObjectName(objectName);
    dialog->setWindowTitle(caption);
    // setWindowFlags replaces the whole set, so a button not listed here is not asked for.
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
    // The edit is dropped and the pointer and status line are reset before ReportError, so the
    // message does not appear over a busy screen.
    rs.abandonEdit();
    SetBusyCursor(false);
    ShowStatus(QString(), false);
    ReportError(source, e, Apology("An un-known error occurred while Posting the information!"));
}

}  // namespace formkit
