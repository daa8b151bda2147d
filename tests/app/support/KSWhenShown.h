#pragma once

// Answering the application's modal boxes from a test.
#include <QApplication>
#include <QTimer>

#include <functional>

// Runs `user` once a modal widget of that type is up.
template <typename T>
void KSWhenShown(std::function<void(T*)> user)
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, user] {
        if (auto* shown = qobject_cast<T*>(QApplication::activeModalWidget())) {
            poll->deleteLater();
            user(shown);
        }
    });
    poll->start(10);
}
