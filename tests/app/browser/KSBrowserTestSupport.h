#pragma once

// What the browser's page and tile tests share: file choosers that answer
// with prepared paths, answering modal boxes, and list mouse gestures.
#include "app/player/dialogs/KSFileDialogs.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>
#include <QTimer>

#include <functional>

// Answers the pages' file choosers with prepared paths and records the filters.
class KSPreparedFileDialogs : public IKSFileDialogProvider {
public:
    KSPreparedFileDialogs() : previous(KSSetFileDialogProvider(this)) {}
    ~KSPreparedFileDialogs() override { KSSetFileDialogProvider(previous); }

    QString openFileName(const QString&, const QString&, const QString& filter) override
    {
        filters << filter;
        return answers.isEmpty() ? QString() : answers.first();
    }
    QStringList openFileNames(const QString&, const QString&, const QString& filter) override
    {
        filters << filter;
        return answers;
    }
    QString existingDirectory(const QString&, const QString&) override { return {}; }

    QStringList answers;
    QStringList filters;

private:
    IKSFileDialogProvider* previous;
};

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

// A mouse event delivered to the list's viewport as the toolkit would.
inline void KSSendListMouse(QListWidget* list, QEvent::Type type, const QPoint& position,
                            Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, position, list->viewport()->mapToGlobal(position), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &event);
}
