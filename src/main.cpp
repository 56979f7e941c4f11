#include <QApplication>

#include "shell/frmMain.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    auto* w = new frmMain;
    w->setAttribute(Qt::WA_DeleteOnClose);
    w->show();
    if (!w->MDIForm_Load()) return 0;
    return app.exec();
}
