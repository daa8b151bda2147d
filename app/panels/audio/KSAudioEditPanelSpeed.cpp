// The Speed page of the audio panel: a constant speed as a multiple or as
// the time the clip shall take, and whether the pitch follows the speed.
#include "app/panels/KSChangeWithoutHandler.h"
#include "app/panels/audio/KSAudioEditPanel.h"
#include "app/panels/audio/KSAudioEditPanelForm.h"
#include "app/panels/speed/KSSpeedMultipleScale.h"
#include "app/player/controls/KSDoubleSpinBox.h"
#include "app/player/controls/KSSlider.h"
#include "app/timeline/KSClip.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kSpeedMicroseconds = 1000000.0;
constexpr double kMinimumSpeed = 0.01;
constexpr double kMaximumSpeed = 100.0;

// Whether the clip now runs at the speed asked for (as the model clamps it)
// with that pitch setting; false when the model refused the change.
bool speedTaken(const CKSClip* clip, double speed, bool keepPitch)
{
    const double expected = std::clamp(speed, kMinimumSpeed, kMaximumSpeed);
    return std::abs(clip->getSpeed() - expected) <= 1e-4 * expected &&
           clip->getKeepAudioPitch() == keepPitch;
}

} // namespace

void CKSAudioEditPanel::initSpeedPage()
{
    form->btn_paraphonia->setCheckable(true);
    showParaphonia(true);

    form->spinbox_time->setValue(0);
    form->spinbox_time->setRange(0.1, 10000);
    form->spinbox_time->setSuffix("s");

    form->spinBox_multiple->setValue(1);
    form->spinBox_multiple->setSuffix("X");
    form->spinBox_multiple->setSingleStep(0.1);
    form->spinBox_multiple->setRange(0.1, 100);

    form->slider_multiple->setRange(1, 1000);
    form->slider_multiple->setValue(200);
    form->slider_multiple->setSnapToPageStep(true);
    form->slider_multiple->setTickPosition(QSlider::TicksBelow);
    form->slider_multiple->setTickInterval(200);

    m_clipTime = 15;
    form->label_clipTime->setText(QString::number(m_clipTime) + "s");
    form->spinbox_time->setValue(m_clipTime);

    connect(form->spinbox_time, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &CKSAudioEditPanel::onSpinboxTimeValueChange);
    // A drag along the time box is one change, applied when let go: applied
    // at every pixel, it would leave as many undo steps.
    connect(form->spinbox_time, &CKSDoubleSpinBox::startTracking, this,
            [this] { m_timeScrubbing = true; });
    connect(form->spinbox_time, &CKSDoubleSpinBox::endTracking, this,
            &CKSAudioEditPanel::onSpinboxTimeScrubEnded);
    connect(form->spinBox_multiple, QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
            &CKSAudioEditPanel::onSpinBoxMultipleValueChange);
    connect(form->spinBox_multiple, &QDoubleSpinBox::editingFinished, this,
            &CKSAudioEditPanel::onSpinBoxMultipleEditingFinished);
    // A drag along the box ends in its field, out of reach of the panel's
    // release filter: the box reports the end of that gesture itself.
    connect(form->spinBox_multiple, &CKSDoubleSpinBox::endTracking, this,
            &CKSAudioEditPanel::onSpinBoxMultipleEditingFinished);
    connect(form->slider_multiple, &QSlider::valueChanged, this,
            &CKSAudioEditPanel::onSliderMultipleValueChange);
}

void CKSAudioEditPanel::loadSpeedPage()
{
    const CKSClip* clip = m_clip;
    m_clipTime = double(clip->getTrimOut() - clip->getTrimIn()) / kSpeedMicroseconds;
    form->label_clipTime->setText(QString::number(m_clipTime, 'f', 1) + "s");
    const double duration = double(clip->getOutPoint() - clip->getInPoint()) / kSpeedMicroseconds;
    KSChangeWithoutHandler(form->spinbox_time, QOverload<double>::of(&QDoubleSpinBox::valueChanged),
                           this, &CKSAudioEditPanel::onSpinboxTimeValueChange,
                           [&] { form->spinbox_time->setValue(duration); });
    // The multiple box's own handler moves the slider and the custom time.
    form->spinBox_multiple->setValue(clip->getSpeed());
    m_multipleAtStep = form->spinBox_multiple->value();
    m_speed = clip->getSpeed();
    showParaphonia(!clip->getKeepAudioPitch());
    m_paraphonia = form->btn_paraphonia->isChecked();
}

void CKSAudioEditPanel::showParaphonia(bool checked)
{
    // The style sheet picks the button's picture by this property.
    form->btn_paraphonia->setProperty("checked", checked);
    form->btn_paraphonia->style()->unpolish(form->btn_paraphonia);
    form->btn_paraphonia->style()->polish(form->btn_paraphonia);
}

void CKSAudioEditPanel::adjustMultipleStep(double step)
{
    const double current = form->spinBox_multiple->singleStep();
    if ((step == 0.1 && current > 0.9) || (step == 1.0 && current < 1.0))
        form->spinBox_multiple->setSingleStep(step);
}

void CKSAudioEditPanel::onSliderMultipleValueChange(int)
{
    // The slider's own snapping may have moved it on while this change was
    // delivered: the position it rests at counts.
    const int position = form->slider_multiple->value();
    const double multiple = speedMultipleAtSliderPosition(position);
    adjustMultipleStep(speedMultipleStepAtSliderPosition(position));
    KSChangeWithoutHandler(form->spinbox_time, QOverload<double>::of(&QDoubleSpinBox::valueChanged),
                           this, &CKSAudioEditPanel::onSpinboxTimeValueChange,
                           [&] { form->spinbox_time->setValue(m_clipTime / multiple); });
    KSChangeWithoutHandler(form->spinBox_multiple,
                           QOverload<double>::of(&QDoubleSpinBox::valueChanged), this,
                           &CKSAudioEditPanel::onSpinBoxMultipleValueChange,
                           [&] { form->spinBox_multiple->setValue(multiple); });
}

void CKSAudioEditPanel::onSpinBoxMultipleValueChange(double dValue)
{
    adjustMultipleStep(speedMultipleStepFor(dValue));
    KSChangeWithoutHandler(form->spinbox_time, QOverload<double>::of(&QDoubleSpinBox::valueChanged),
                           this, &CKSAudioEditPanel::onSpinboxTimeValueChange,
                           [&] { form->spinbox_time->setValue(m_clipTime / dValue); });
    KSChangeWithoutHandler(
        form->slider_multiple, &QSlider::valueChanged, this,
        &CKSAudioEditPanel::onSliderMultipleValueChange,
        [&] { form->slider_multiple->setValue(sliderPositionForSpeedMultiple(dValue)); });
}

void CKSAudioEditPanel::onSpinboxTimeValueChange(double dValue)
{
    const double speed = m_clipTime / dValue;
    form->spinBox_multiple->setValue(speed);
    if (!m_timeScrubbing)
        applySpeed(speed);
}

void CKSAudioEditPanel::onSpinboxTimeScrubEnded()
{
    if (!m_timeScrubbing)
        return;
    m_timeScrubbing = false;
    onSpinboxTimeValueChange(form->spinbox_time->value());
}

void CKSAudioEditPanel::onSpinBoxMultipleEditingFinished()
{
    // Leaving the box as shown applies nothing: its one decimal would turn
    // a speed such as 1.25 into 1.3.
    if (form->spinBox_multiple->value() != m_multipleAtStep)
        commitMultiple();
}

void CKSAudioEditPanel::commitMultiple()
{
    // The step holds the speed before the change; the container then
    // records the new one.
    emit signalSaveCurrentOperator("audio change");
    applySpeed(form->spinBox_multiple->value());
}

void CKSAudioEditPanel::applySpeed(double speed)
{
    if (!m_clip)
        return;
    const bool keepPitch = !form->btn_paraphonia->isChecked();
    m_clip->changeSpeed(speed, keepPitch);
    if (!speedTaken(m_clip, speed, keepPitch)) {
        // Refused: the page shows the clip as it still is.
        loadSpeedPage();
        return;
    }
    m_speed = speed;
    m_multipleAtStep = form->spinBox_multiple->value();
    emit signalSpeedChange();
}

void CKSAudioEditPanel::onbtnParaphonialicked()
{
    showParaphonia(form->btn_paraphonia->isChecked());
    m_paraphonia = form->btn_paraphonia->isChecked();
    applySpeed(m_speed);
    emit signalSaveCurrentOperator("audio change");
}

void CKSAudioEditPanel::resetSpeedPage()
{
    form->btn_paraphonia->setChecked(false);
    m_paraphonia = false;
    showParaphonia(false);
    form->spinBox_multiple->setValue(1);
    applySpeed(1);
}
