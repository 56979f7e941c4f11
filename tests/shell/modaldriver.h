#pragma once
// Answers the modal windows a test opens: each one that becomes the active
// modal window is handed once to the handler, which fills, clicks or closes it.
#include <QApplication>
#include <QTimer>
#include <QWidget>
#include <functional>

class ModalDriver {
public:
    explicit ModalDriver(std::function<void(QWidget*)> handler) : m_handler(std::move(handler)) {
        m_timer.setInterval(5);
        QObject::connect(&m_timer, &QTimer::timeout, [this] {
            QWidget* w = QApplication::activeModalWidget();
            if (!w || w->property("vk_driven").toBool()) return;
            w->setProperty("vk_driven", true);
            ++count;
            m_handler(w);
        });
        m_timer.start();
    }
    int count = 0;

private:
    std::function<void(QWidget*)> m_handler;
    QTimer m_timer;
};
