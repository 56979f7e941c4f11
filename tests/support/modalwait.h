#pragma once
// Answers the next modal window of a class: the test opens it, the action fills,
// clicks or closes it. The wait ends with its owner, so one no window answered
// cannot act on a later test's window.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

template <class T>
void whenModal(QObject* owner, std::function<void(T*)> action) {
    auto* timer = new QTimer(owner);
    timer->setInterval(5);
    QObject::connect(timer, &QTimer::timeout, [timer, action] {
        if (auto* w = qobject_cast<T*>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            action(w);
        }
    });
    timer->start();
}
