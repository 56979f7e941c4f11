#pragma once
// The application object of the program and of its tests: every event it delivers
// belongs to an action of the program (see dao::ActionScope), so that each user's input,
// with all it causes, and each timer waits for another program's lock once.
#include <QApplication>

class ActionApplication : public QApplication {
    Q_OBJECT
public:
    ActionApplication(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};
