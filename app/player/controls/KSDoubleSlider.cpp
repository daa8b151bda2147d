#include "app/player/controls/KSDoubleSlider.h"

#include "app/player/controls/KSDoubleSpinBox.h"
#include "app/player/controls/KSSlider.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// The slider counts thousandths of the field's unit in an int, truncated:
// counts beyond its reach (a transition a project file makes hours long) pin
// the handle to an end instead of wrapping round, which would collapse the
// range and feed a wrong value back into the field.
int sliderUnits(double thousandths)
{
    return int(std::clamp(thousandths, double(INT_MIN), double(INT_MAX)));
}

} // namespace

CKSDoubleSlider::CKSDoubleSlider(QWidget* parent) : CKSSliderPair(parent)
{
    slider = new CKSSlider(this);
    spinBox = new CKSDoubleSpinBox(this);
    spinBox->setFixedWidth(70);
    arrange(slider, spinBox);

    slider->setValue(0);
    spinBox->setRange(0, 1000);
    slider->setRange(0, 1000000);
    setStep(10);

    connect(slider, &QSlider::valueChanged, this, &CKSDoubleSlider::onSliderValueChanged);
    connect(spinBox, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &CKSDoubleSlider::onSpinBoxValueChanged);
    connect(spinBox, &CKSDoubleSpinBox::endTracking, this, &CKSDoubleSlider::onSpinBoxEndTracking);
    connect(spinBox, &QDoubleSpinBox::editingFinished, this, &CKSDoubleSlider::onSpinBoxEndTracking);
}

void CKSDoubleSlider::setRange(double min, double max)
{
    spinBox->setRange(min, max);
    slider->setRange(sliderUnits(min * 1000), sliderUnits(max * 1000));
    setStep((max - min) / 100);
}

void CKSDoubleSlider::setStep(double step)
{
    spinBox->setSingleStep(step);
    // The slider's own unit step would be a thousandth of the field's unit,
    // which the field rounds away: wheel and keys would move the handle off
    // the value shown. A page is ten steps, as the slider's defaults are.
    const int sliderStep = std::max(1, sliderUnits(std::round(step * 1000)));
    slider->setSingleStep(sliderStep);
    slider->setPageStep(sliderUnits(sliderStep * 10.0));
}

void CKSDoubleSlider::setValue(double value)
{
    spinBox->setValue(value);
    // A value the program loads is no gesture of the user's: reported, it
    // would record an empty undo step at the next click or visit to the
    // field, and drop the redo steps.
    changed = false;
}

double CKSDoubleSlider::value() const
{
    return spinBox->value();
}

void CKSDoubleSlider::setSuffix(const QString& suffix)
{
    spinBox->setSuffix(suffix);
}

void CKSDoubleSlider::setGradient(const QLinearGradient& gradient)
{
    slider->setGradient(gradient);
}

void CKSDoubleSlider::onSliderValueChanged(int value)
{
    // A field already at the handle keeps its value: pinned at an end, the
    // handle stands for every value beyond it.
    if (sliderUnits(spinBox->value() * 1000) != value)
        spinBox->setValue(value / 1000.0);
    changed = true;
}

void CKSDoubleSlider::onSpinBoxValueChanged(double value)
{
    changed = true;
    slider->setValue(sliderUnits(value * 1000));
    emit valueChanged(value);
}

void CKSDoubleSlider::onSpinBoxEndTracking()
{
    // Reported at once: a report left for a later event lands after whatever
    // the user does next, and after an undo it records the value undone.
    reportFinishedGesture();
}

bool CKSDoubleSlider::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease)
        reportFinishedGesture();
    return CKSSliderPair::eventFilter(watched, event);
}

void CKSDoubleSlider::reportFinishedGesture()
{
    if (!changed)
        return;
    changed = false;
    emit sliderMouseReleaseValueChange(spinBox->value());
    emit sliderMouseRelease();
}

#include "moc_KSDoubleSlider.cpp"
