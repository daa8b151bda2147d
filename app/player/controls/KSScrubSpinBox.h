#pragma once

#include <QAbstractSpinBox>
#include <QApplication>
#include <QContextMenuEvent>
#include <QCursor>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QWheelEvent>

#include <type_traits>
#include <utility>

// The behaviour that the real and the integer number fields share: the value
// follows a horizontal drag on the field while the pointer stays put, a plain
// click makes the field editable, the wheel and the arrow keys change nothing,
// and the start and end of every gesture are reported so that one undo step
// is recorded per gesture; a typed value that changed the field ends one too.
// The concrete classes declare the signals.
template <class SpinBoxBase>
class CKSScrubSpinBox : public SpinBoxBase {
public:
    explicit CKSScrubSpinBox(QWidget* parent) : SpinBoxBase(parent)
    {
        // Committed on Enter or focus loss, not per keystroke.
        this->setKeyboardTracking(false);
        this->setAccelerated(true);
        QLineEdit* edit = this->lineEdit();
        edit->setFocusPolicy(Qt::TabFocus);
        edit->setCursor(Qt::SizeHorCursor);
        edit->installEventFilter(this);
        QObject::connect(this, &QAbstractSpinBox::editingFinished, this, [this] {
            if (this->value() != valueAtGestureEnd)
                endGesture();
        });
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        QLineEdit* edit = this->lineEdit();
        if (watched != edit || !edit->isEnabled() || this->hasFocus())
            return SpinBoxBase::eventFilter(watched, event);
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            return filterPress(static_cast<QMouseEvent*>(event));
        case QEvent::MouseMove:
            return filterMove(static_cast<QMouseEvent*>(event));
        case QEvent::MouseButtonRelease:
            return filterRelease(static_cast<QMouseEvent*>(event));
        default:
            return SpinBoxBase::eventFilter(watched, event);
        }
    }

protected:
    using Value = decltype(std::declval<SpinBoxBase&>().value());
    static constexpr bool kRealValued = std::is_floating_point_v<Value>;

    virtual void notifyStartTracking() = 0;
    virtual void notifyEndTracking() = 0;
    // Returns whether a receiver showed a menu of its own.
    virtual bool notifyShowFunctionMenu() = 0;
    virtual Qt::CursorShape scrubCursor() const = 0;

    void mousePressEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton) {
            stepping = true;
            notifyStartTracking();
        }
        SpinBoxBase::mousePressEvent(event);
    }

    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && stepping) {
            stepping = false;
            endGesture();
        }
        SpinBoxBase::mouseReleaseEvent(event);
    }

    void wheelEvent(QWheelEvent* event) override
    {
        // Scrolling a panel must never change a value, nor scroll the panel behind.
        event->accept();
    }

    void keyPressEvent(QKeyEvent* event) override
    {
        switch (event->key()) {
        case Qt::Key_Escape:
            this->lineEdit()->undo();
            this->clearFocus();
            return;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            SpinBoxBase::keyPressEvent(event);
            this->clearFocus();
            if constexpr (kRealValued)
                this->lineEdit()->deselect();
            return;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            event->accept();
            return;
        default:
            SpinBoxBase::keyPressEvent(event);
        }
    }

    void focusInEvent(QFocusEvent* event) override
    {
        SpinBoxBase::focusInEvent(event);
        valueAtGestureEnd = this->value();
        QLineEdit* edit = this->lineEdit();
        edit->setFocusPolicy(Qt::StrongFocus);
        edit->setCursor(Qt::IBeamCursor);
        this->selectAll();
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        SpinBoxBase::focusOutEvent(event);
        QLineEdit* edit = this->lineEdit();
        edit->setFocusPolicy(Qt::TabFocus);
        if (event->reason() != Qt::PopupFocusReason)
            edit->setCursor(Qt::SizeHorCursor);
        if constexpr (kRealValued)
            edit->deselect();
    }

    void contextMenuEvent(QContextMenuEvent* event) override
    {
        if (this->hasFocus() && !dragging)
            SpinBoxBase::contextMenuEvent(event);
    }

    void stepBy(int steps) override
    {
        SpinBoxBase::stepBy(steps);
        this->lineEdit()->deselect();
    }

private:
    void endGesture()
    {
        valueAtGestureEnd = this->value();
        notifyEndTracking();
    }

    bool filterPress(QMouseEvent* event)
    {
        if (event->button() == Qt::LeftButton && !this->isReadOnly() && !dragging)
            pressPos = lastPos = event->pos();
        // No text cursor is placed: a click edits only once it is released.
        return event->button() == Qt::LeftButton || this->isReadOnly();
    }

    bool filterMove(QMouseEvent* event)
    {
        if (!(event->buttons() & Qt::LeftButton))
            return false;
        if (this->isReadOnly())
            return true;
        if (!dragging) {
            if ((event->pos() - pressPos).manhattanLength() > QApplication::startDragDistance()) {
                dragging = true;
                this->lineEdit()->setCursor(scrubCursor());
                notifyStartTracking();
            }
            if (!dragging) {
                lastPos = event->pos();
                return true;
            }
        }
        scrubTo(event);
        return true;
    }

    void scrubTo(QMouseEvent* event)
    {
        const auto current = this->valueFromText(this->lineEdit()->text());
        int dx = event->pos().x() - lastPos.x();
        if constexpr (kRealValued) {
            if (event->modifiers() == Qt::ShiftModifier)
                dx *= 10;
        }
        this->setValue(current + this->singleStep() * dx);
        // The pointer goes back, so the next move measures from the same spot.
        QCursor::setPos(this->lineEdit()->mapToGlobal(lastPos));
    }

    bool filterRelease(QMouseEvent* event)
    {
        if (this->isReadOnly())
            return true;
        if (event->button() == Qt::LeftButton) {
            if (!dragging) {
                this->setFocus(Qt::OtherFocusReason);
            } else {
                dragging = false;
                this->lineEdit()->setCursor(Qt::SizeHorCursor);
                endGesture();
            }
            return true;
        }
        if (event->button() == Qt::RightButton) {
            if (!dragging && !notifyShowFunctionMenu())
                this->setFocus(Qt::OtherFocusReason);
            return true;
        }
        return false;
    }

    bool stepping = false;
    bool dragging = false;
    // The value when the field last took the focus or ended a gesture.
    Value valueAtGestureEnd{};
    QPoint pressPos;
    QPoint lastPos;
};
