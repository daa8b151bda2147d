#pragma once

// What the browser's page and tile tests share: file choosers that answer
// with prepared paths, answering modal boxes, and list mouse gestures.
#include "app/player/dialogs/KSFileDialogs.h"
#include "tests/app/support/KSWhenShown.h"

#include <QApplication>
#include <QListWidget>
#include <QMouseEvent>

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

// A mouse event delivered to the list's viewport as the toolkit would.
inline void KSSendListMouse(QListWidget* list, QEvent::Type type, const QPoint& position,
                            Qt::MouseButton button, Qt::MouseButtons held)
{
    QMouseEvent event(type, position, list->viewport()->mapToGlobal(position), button, held,
                      Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &event);
}
