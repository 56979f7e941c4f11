#include <QFont>

#include "shell/Main.h"
#include "shell/VelkorApplication.h"

int main(int argc, char** argv) {
    VelkorApplication app(argc, argv);
    app.setQuitOnLastWindowClosed(false);
    // The windows are laid out in twips for Tahoma 8; Liberation Sans has the closest widths here.
    QFont::insertSubstitutions("Tahoma", {"Liberation Sans", "DejaVu Sans"});
    app.setFont(QFont("Tahoma", 8));
    if (!Main()) return 0;
    return app.exec();
}
