#include <QApplication>

#include "shell/Main.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    if (!Main()) return 0;
    return app.exec();
}
