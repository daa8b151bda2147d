#include "app/player/controls/KSIntSlider.h"

#include "app/player/controls/KSSlider.h"
#include "app/player/controls/KSSpinBox.h"

#include <algorithm>

CKSIntSlider::CKSIntSlider(QWidget* parent) : CKSSliderPair(parent)
{
    slider = new CKSSlider(this);
    spinBox = new CKSSpinBox(this);
    spinBox->setFixedSize(70, 20);
    arrange(slider, spinBox);

    slider->setValue(0);
    spinBox->setRange(0, 100);
    spinBox->setSingleStep(1);
    slider->setRange(0, 10000);
    slider->setPageStep(100);

    connect(slider, &QSlider::valueChanged, this, &CKSIntSlider::onSliderValueChanged);
    connect(spinBox, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &CKSIntSlider::onSpinBoxValueChanged);
    connect(spinBox, &QSpinBox::editingFinished, this, &CKSIntSlider::onSpinBoxEditingFinished);
    // A drag along the field ends in the field's text, out of reach of the
    // release filter: the field reports the end of that gesture itself.
    connect(spinBox, &CKSSpinBox::endTracking, this, &CKSIntSlider::onSpinBoxEditingFinished);
}

void CKSIntSlider::setRange(int min, int max)
{
    spinBox->setRange(min, max);
    spinBox->setSingleStep(std::max(1, (max - min) / 100));
    slider->setRange(min * 100, max * 100);
    slider->setPageStep(100);
}

void CKSIntSlider::setValue(double value)
{
    spinBox->setValue(int(value));
    reportedValue = spinBox->value();
}

void CKSIntSlider::setSuffix(const QString& suffix)
{
    spinBox->setSuffix(suffix);
}

void CKSIntSlider::onSliderValueChanged(int value)
{
    spinBox->setValue(value / 100);
    emit valueChanged(value);
}

void CKSIntSlider::onSpinBoxValueChanged(int value)
{
    slider->setValue(value * 100);
}

bool CKSIntSlider::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        reportedValue = spinBox->value();
        emit sliderMouseRelease();
    }
    return CKSSliderPair::eventFilter(watched, event);
}

void CKSIntSlider::onSpinBoxEditingFinished()
{
    // The panels record their undo step on the report: a typed value is a
    // step of its own, leaving the field unchanged is none.
    if (spinBox->value() == reportedValue)
        return;
    reportedValue = spinBox->value();
    emit sliderMouseRelease();
}

#include "moc_KSIntSlider.cpp"
