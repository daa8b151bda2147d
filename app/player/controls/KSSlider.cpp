/*
 * Draws a value slider by hand and adds click-to-jump and snapping on top of QSlider. A click is
 * turned into a value by valueAtPosition() and goes through setValue(); the valueChanged signal
 * then brings it to onValueChanged(), which may round it to a page step. The setters store state
 * that paintEvent() reads, so they end by asking for a repaint.
 */
#include "app/player/controls/KSSlider.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyleOptionSlider>

CKSSlider::CKSSlider(QWidget* parent, bool snap) : QSlider(parent), snapToPageStep(snap)
{
    // Snapping hangs on the signal, so values set by keys, wheel or code are rounded as well as
    // clicked ones.
    connect(this, &QSlider::valueChanged, this, &CKSSlider::onValueChanged);
}

void CKSSlider::setSnapToPageStep(bool snap)
{
    // The current value is left as it is and gets rounded at its next change; the repaint is for
    // the tick marks, which depend on this flag.
    snapToPageStep = snap;
    update();
}

// Switches the groove to the gradient for good, as nothing clears useGradient again. The start and
// stop points of the passed gradient do not matter: painting overwrites them.
void CKSSlider::setGradient(const QLinearGradient& newGradient)
{
    gradient = newGradient;
    useGradient = true;
    update();
}

int CKSSlider::valueAtPosition(int minimum, int maximum, int position, int length)
{
    // Guards the division below for a slider without any extent.
    if (length <= 0)
        return minimum;
    // 64 bits: the span times the position overflows 32 bits on wide ranges.
    const int64_t span = int64_t(maximum) - minimum;
    // Multiplying before dividing keeps the precision. For -100..100 and a click at 50 of 200
    // pixels, 200 * 50 / 200 = 50 gives -50. Positions outside the slider give values outside the
    // range, which setValue() clamps.
    return int(minimum + span * position / length);
}

// Rounds to the nearest multiple of the page step, with an exact half going down: for step 10, 15
// becomes 10 and 16 becomes 20. setValue() re-enters this slot through the signal, and the
// recursion ends because an unchanged value emits nothing.
void CKSSlider::onValueChanged(int value)
{
    const int step = pageStep();
    if (!snapToPageStep || step <= 0)
        return;
    const int quotient = value / step;
    const int remainder = value % step;
    setValue(remainder <= step * 0.5 ? quotient * step : (quotient + 1) * step);
}

void CKSSlider::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first, so that the jump below has the last word on the value.
    QSlider::mousePressEvent(event);
    if (event->button() != Qt::LeftButton)
        return;
    if (orientation() == Qt::Horizontal)
        setValue(valueAtPosition(minimum(), maximum(), event->x(), width()));
    else
        setValue(valueAtPosition(minimum(), maximum(), height() - event->y(), height()));
    event->accept();
}

void CKSSlider::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    QStyleOptionSlider option;
    initStyleOption(&option);
    const int h = height();

    // The insets shrink the handle rectangle that the style reports; the cursor pixmap is later
    // scaled into the result.
    const QRect handle = style()
                             ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, this)
                             .adjusted(1, 5, -2, -5);
    const float half = handle.width() * 0.5f;
    // Half a handle is cut off at the left so that the groove starts under the handle's centre.
    // The vertical insets leave a line two pixels thick when the style's groove fills the height:
    // for 20 pixels, 9 go at the top and 9 at the bottom.
    const QRect groove =
        style()
            ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove, this)
            .adjusted(int(half), int((h - 2) * 0.5), int(-half - 2), int(-(h - 2) * 0.5));

    if (useGradient) {
        // The fill would hide the colour scale: it stays practically invisible.
        fillColor = QColor(0, 0, 0, 1);
        // Set at each paint so that the colours stretch with the groove after a resize.
        gradient.setStart(groove.topLeft());
        gradient.setFinalStop(groove.bottomRight());
        painter.setPen(QPen(QColor(27, 27, 28, 1), 0));
        painter.setBrush(gradient);
        painter.drawRect(groove);
    } else {
        painter.fillRect(groove, grooveColor);
    }

    QStyleOptionSlider spaceOption;
    spaceOption.initFrom(this);
    // initFrom() copies just the general widget state, and the available space depends on the
    // orientation.
    spaceOption.orientation = orientation();
    const int space = style()->pixelMetric(QStyle::PM_SliderSpaceAvailable, &spaceOption, this);
    const auto positionOf = [&](int value) {
        return QStyle::sliderPositionFromValue(minimum(), maximum(), value, space, false);
    };

    // The interval must be positive, or the loop would never advance.
    if (snapToPageStep && tickInterval() > 0) {
        painter.setPen(grooveColor);
        // 64-bit steps: a last tick near the top of the range must not wrap.
        for (int64_t v = minimum(); v <= maximum(); v += tickInterval()) {
            const int x = int(positionOf(int(v)) + half);
            painter.drawLine(x, rect().top(), x, rect().top() + rect().height() - 1);
        }
    }

    // Positions are those of the handle's left edge, so half a handle is added to reach its
    // centre. If the range starts above zero, the style helper returns 0 and the fill begins at
    // the left end.
    const int zero = int(positionOf(0) + half);
    const int current = positionOf(value());
    if (value() != 0) {
        // The fill runs right from zero for larger values and left for smaller ones; its end at
        // the value lies by the handle, which is painted last and over it.
        const QRect fill = current >= zero
                               ? QRect(QPoint(zero, groove.top()), QPoint(current, groove.bottom()))
                               : QRect(QPoint(current + 1, groove.top()), QPoint(zero, groove.bottom()));
        painter.fillRect(fill, fillColor);
    }

    painter.drawPixmap(handle, QPixmap(":/res/images/common/track_cursor.png"));
}

#include "moc_KSSlider.cpp"
