#pragma once

// Drags along a number box's text by so many pixels, in so many moves, and
// lets go, as a user scrubs a value; the box's field takes the mouse, not
// the box.
#include <QAbstractSpinBox>
#include <QApplication>
#include <QLineEdit>
#include <QMouseEvent>

inline void KSScrubNumberBox(QAbstractSpinBox* box, int pixels, int moves = 1)
{
    QLineEdit* field = box->findChild<QLineEdit*>();
    if (!field)
        return;
    const auto send = [field](QEvent::Type type, QPoint at) {
        const Qt::MouseButtons held =
            type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
        QMouseEvent event(type, at, field->mapToGlobal(at),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, held,
                          Qt::NoModifier);
        QApplication::sendEvent(field, &event);
    };
    const QPoint grip(field->width() / 2, field->height() / 2);
    // Straight down past the drag distance first: the drag starts there.
    const QPoint start = grip + QPoint(0, QApplication::startDragDistance() + 1);
    send(QEvent::MouseButtonPress, grip);
    send(QEvent::MouseMove, start);
    for (int move = 1; move <= moves; ++move)
        send(QEvent::MouseMove, start + QPoint(pixels * move / moves, 0));
    send(QEvent::MouseButtonRelease, start + QPoint(pixels, 0));
}
