/*
 * Converts between the caller's times and int slider positions, and turns mouse input into seeks.
 * A press moves the value, a drag of the handle reports times as it goes, and the release reports
 * the final one.
 */
#include "app/player/KSPrograssSlider.h"

#include <QMouseEvent>
#include <QStyle>
#include <QStyleOptionSlider>

CKSPrograssSlider::CKSPrograssSlider(QWidget* parent) : QSlider(Qt::Horizontal, parent)
{
    setObjectName("slider_prograss");
}

// The step divides the times passed in later, so it must not be 0. Set it before the range and the
// value: neither is rescaled here.
void CKSPrograssSlider::setStep(int newStep)
{
    step = newStep;
}

void CKSPrograssSlider::setPrograssRange(int64_t min, int64_t max)
{
    setRange(int(min / step), int(max / step));
}

void CKSPrograssSlider::setPrograssValue(int64_t time)
{
    setValue(int(time / step));
}

void CKSPrograssSlider::setValueFromX(int x)
{
    // With a width of 200 and a range of 0 to 1000, x = 50 gives 250; setValue() bounds an x
    // outside the widget.
    const double fraction = double(x) / double(width());
    setValue(int(minimum() + fraction * (double(maximum()) - double(minimum()))));
}

void CKSPrograssSlider::mousePressEvent(QMouseEvent* event)
{
    emit sliderPressed();
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect handle =
        style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this);
    if (handle.contains(event->pos()))
        draggingHandle = true;
    else
        setValueFromX(event->pos().x());
    QSlider::mousePressEvent(event);
}

void CKSPrograssSlider::mouseMoveEvent(QMouseEvent* event)
{
    if (draggingHandle) {
        setValueFromX(event->pos().x());
        emit sliderValueChanged(chosenTime());
    }
    QSlider::mouseMoveEvent(event);
}

void CKSPrograssSlider::mouseReleaseEvent(QMouseEvent* event)
{
    // Sent after a press on the groove too, whose jump has not been reported until now.
    emit sliderValueChanged(chosenTime());
    draggingHandle = false;
    QSlider::mouseReleaseEvent(event);
}

#include "moc_KSPrograssSlider.cpp"
