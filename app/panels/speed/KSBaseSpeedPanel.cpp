/*
 * Keeps a slider, a multiple box and a time box showing one speed, and reports that speed when a
 * change is complete. The slider's and the multiple box's handlers set the other two controls
 * through the quiet setters, which cut the target's handler for the moment so that the controls do
 * not answer one another. The time box instead sets the multiple box with its handler live, and
 * that handler moves the slider. Slider and multiple changes are only shown until commitMultiple
 * reports them; the time box reports from its own handler, or once at the end of a scrub.
 */
#include "app/panels/speed/KSBaseSpeedPanel.h"

#include "app/panels/speed/KSSpeedArrowLabel.h"
#include "app/panels/speed/KSSpeedMultipleScale.h"
#include "app/player/controls/KSDoubleSpinBox.h"
#include "app/player/controls/KSSlider.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace {

constexpr double kSpeedPanelMicrosecondsPerSecond = 1000000.0;
// Stands in for a clip's length until setClipInfo brings a real one.
constexpr double kInitialClipSeconds = 15.0;

// Connecting and cutting must name the same overload, or the disconnect in whileSuspended would
// find nothing to cut.
const auto kValueChanged = qOverload<double>(&QDoubleSpinBox::valueChanged);

// Runs change with the handler cut from the control's signal, so that setting
// a value does not run it; a handler that was connected is connected again,
// exactly once.
template <class Control, class Signal, class Receiver, class Slot, class Change>
void whileSuspended(Control* control, Signal signal, Receiver* receiver, Slot slot, Change change)
{
    // Calls may nest. setClipInfo cuts the time box's handler and then sets the multiple box,
    // whose handler calls setTimeBoxQuietly; that inner call finds nothing to cut, so it leaves
    // the reconnecting to the outer one.
    const bool wasConnected = QObject::disconnect(control, signal, receiver, slot);
    change();
    if (wasConnected)
        QObject::connect(control, signal, receiver, slot, Qt::UniqueConnection);
}

QLabel* speedNamedLabel(const QString& objectName, const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setObjectName(objectName);
    return label;
}

// With one decimal the box also rounds what value() returns: set to 1.33, it gives back 1.3.
CKSDoubleSpinBox* numberBox(const QString& objectName, QWidget* parent)
{
    auto* box = new CKSDoubleSpinBox(parent);
    box->setObjectName(objectName);
    box->setFixedSize(70, 20);
    box->setDecimals(1);
    return box;
}

} // namespace

CKSBaseSpeedPanel::CKSBaseSpeedPanel(QWidget* parent) : QFrame(parent)
{
    buildForm();
    initControls();
}

void CKSBaseSpeedPanel::buildForm()
{
    setWindowTitle(tr("Frame"));
    resize(296, 300);

    auto* frameSpeed = new QFrame(this);
    frameSpeed->setObjectName("frame_speed");
    frameSpeed->setFrameShape(QFrame::StyledPanel);
    frameSpeed->setFrameShadow(QFrame::Raised);
    frameSpeed->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    frameSpeed->setMinimumHeight(20);
    sliderMultiple = new CKSSlider(frameSpeed);
    sliderMultiple->setObjectName("slider_multiple");
    sliderMultiple->setOrientation(Qt::Horizontal);
    spinBoxMultiple = numberBox("spinBox_multiple", frameSpeed);
    auto* speedRow = new QHBoxLayout(frameSpeed);
    speedRow->setContentsMargins(0, 0, 0, 0);
    speedRow->addWidget(sliderMultiple);
    speedRow->addWidget(spinBoxMultiple);

    clipTimeLabel = speedNamedLabel("label_clipTime", "10s", this);
    auto* arrow = new CKSSpeedArrowLabel(this);
    arrow->setObjectName("label_timeSpeedicon");
    arrow->setFixedHeight(9);
    arrow->setMinimumWidth(10);
    spinBoxTime = numberBox("spinbox_time", this);
    auto* timeRow = new QHBoxLayout;
    timeRow->setSpacing(15);
    timeRow->addWidget(speedNamedLabel("label_clipTimeText", tr("Clip time"), this));
    timeRow->addWidget(clipTimeLabel);
    timeRow->addWidget(arrow);
    timeRow->addWidget(speedNamedLabel("label_clipTime_2", tr("Times speed"), this));
    timeRow->addWidget(spinBoxTime);

    paraphoniaButton = new QPushButton(this);
    paraphoniaButton->setObjectName("btn_paraphonia");
    auto* pitchRow = new QHBoxLayout;
    pitchRow->setSpacing(20);
    pitchRow->addWidget(speedNamedLabel("label_4", tr("Paraphonia"), this));
    pitchRow->addWidget(paraphoniaButton);
    pitchRow->addStretch();

    auto* column = new QVBoxLayout(this);
    column->setSpacing(20);
    column->addWidget(speedNamedLabel("label", tr("Speed times"), this));
    column->addWidget(frameSpeed);
    column->addWidget(speedNamedLabel("label_timeText", tr("Custom time"), this));
    column->addLayout(timeRow);
    column->addLayout(pitchRow);
    column->addStretch();
}

void CKSBaseSpeedPanel::initControls()
{
    // Must come before the first showPitchButtonChecked: a button that is not checkable ignores
    // being checked.
    paraphoniaButton->setCheckable(true);
    showPitchButtonChecked(true);

    // The starting values are all set ahead of the connections below, so none of them runs a
    // handler or is reported.
    sliderMultiple->setRange(1, 1000);
    sliderMultiple->setValue(200);
    sliderMultiple->setSnapToPageStep(true);
    sliderMultiple->setTickInterval(200);

    // The lower bounds of this box and the time box also keep the divisors in the handlers away
    // from zero.
    spinBoxMultiple->setRange(0.1, 100.0);
    spinBoxMultiple->setSingleStep(0.1);
    spinBoxMultiple->setSuffix("x");
    spinBoxMultiple->setValue(1.0);

    spinBoxTime->setRange(0.1, 100000.0);
    spinBoxTime->setSuffix("s");
    clipSeconds = kInitialClipSeconds;
    clipTimeLabel->setText(QString::number(clipSeconds) + "s");
    spinBoxTime->setValue(clipSeconds);

    connect(spinBoxTime, kValueChanged, this, &CKSBaseSpeedPanel::onSpinboxTimeValueChange);
    // A drag along the time box is one change, applied when let go: applied
    // at every pixel, it would leave as many undo steps.
    connect(spinBoxTime, &CKSDoubleSpinBox::startTracking, this, [this] { timeScrubbing = true; });
    connect(spinBoxTime, &CKSDoubleSpinBox::endTracking, this,
            &CKSBaseSpeedPanel::onSpinboxTimeScrubEnded);
    connect(spinBoxMultiple, kValueChanged, this,
            &CKSBaseSpeedPanel::onSpinBoxMultipleValueChange);
    connect(sliderMultiple, &QSlider::valueChanged, this,
            &CKSBaseSpeedPanel::onSliderMultipleValueChange);
    connect(paraphoniaButton, &QPushButton::clicked, this,
            &CKSBaseSpeedPanel::onbtnParaphonialicked);
    // A multiple typed into its box is applied when the typing ends (Return
    // or leaving the box), as one set with the mouse is on release: the box
    // must not show a speed the clip does not have.
    connect(spinBoxMultiple, &QAbstractSpinBox::editingFinished, this,
            &CKSBaseSpeedPanel::onSpinBoxMultipleEditingFinished);
    // A drag along the box ends in its field, out of reach of the release
    // watched below: the box reports the end of that gesture itself.
    connect(spinBoxMultiple, &CKSDoubleSpinBox::endTracking, this,
            &CKSBaseSpeedPanel::onSpinBoxMultipleEditingFinished);
    sliderMultiple->installEventFilter(this);
    spinBoxMultiple->installEventFilter(this);
}

void CKSBaseSpeedPanel::setClipInfo(double duration, double clipSpeed, bool keepClipPitch)
{
    // Needed before the multiple box is set below, since that box's handler divides this length by
    // the multiple.
    clipSeconds = duration / kSpeedPanelMicrosecondsPerSecond;
    speed = clipSpeed;
    keepPitch = keepClipPitch;
    whileSuspended(spinBoxTime, kValueChanged, this, &CKSBaseSpeedPanel::onSpinboxTimeValueChange,
                   [&] {
                       clipTimeLabel->setText(QString::number(clipSeconds, 'f', 1) + "s");
                       // Set directly as well, because a multiple box that already shows this
                       // speed signals nothing and would leave the former clip's time standing. A
                       // 10 s clip at speed 2 shows 5 s. The speed is a divisor here and must not
                       // be zero.
                       spinBoxTime->setValue(clipSeconds / speed);
                       // The multiple box's own handler moves the slider and
                       // re-derives the time.
                       spinBoxMultiple->setValue(speed);
                   });
    // Taken from the box and not from the speed, so that both sides of the later comparison carry
    // the same rounding: a speed of 1.33 is remembered as 1.3, and leaving the untouched box
    // reports nothing.
    committedMultiple = spinBoxMultiple->value();
    showPitchButtonChecked(!keepPitch);
}

void CKSBaseSpeedPanel::onSliderMultipleValueChange(int position)
{
    const double multiple = speedMultipleAtSliderPosition(position);
    applyMultipleStep(speedMultipleStepAtSliderPosition(position));
    // Derived from the slider's exact multiple, not from the box's rounded one.
    setTimeBoxQuietly(clipSeconds / multiple);
    // Were the box's handler live, it would send the slider to the position of the rounded
    // multiple in the middle of a drag.
    setMultipleBoxQuietly(multiple);
}

void CKSBaseSpeedPanel::onSpinBoxMultipleValueChange(double multiple)
{
    applyMultipleStep(speedMultipleStepFor(multiple));
    setTimeBoxQuietly(clipSeconds / multiple);
    setSliderQuietly(sliderPositionForSpeedMultiple(multiple));
}

void CKSBaseSpeedPanel::onSpinboxTimeValueChange(double seconds)
{
    // Runs the multiple box's handler when the value changes, which moves the slider and rewrites
    // the time. For a 15 s clip, a time of 5 s gives 3.0x.
    spinBoxMultiple->setValue(clipSeconds / seconds);
    if (timeScrubbing)
        return;
    committedMultiple = spinBoxMultiple->value();
    // Uses the time asked for rather than the rounded box: 15 s in 7 s is reported as about 2.14,
    // where the box holds 2.1.
    speed = clipSeconds / seconds;
    emit signalSpeedChange(speed, !paraphoniaButton->isChecked());
}

void CKSBaseSpeedPanel::onSpinboxTimeScrubEnded()
{
    if (!timeScrubbing)
        return;
    // Cleared before the handler runs again; with the flag still set it would return early and the
    // scrub would never be reported.
    timeScrubbing = false;
    onSpinboxTimeValueChange(spinBoxTime->value());
}

void CKSBaseSpeedPanel::onSpinBoxMultipleEditingFinished()
{
    // Leaving the box as it was shown applies nothing: its one decimal would
    // turn a curve's mean speed into a constant one.
    if (spinBoxMultiple->value() != committedMultiple)
        commitMultiple();
}

void CKSBaseSpeedPanel::commitMultiple()
{
    speed = spinBoxMultiple->value();
    // A release in the box may be followed by the end of editing; with the value remembered here,
    // that second event compares equal and does not report again.
    committedMultiple = speed;
    emit signalSpeedChange(speed, !paraphoniaButton->isChecked());
}

void CKSBaseSpeedPanel::onbtnParaphonialicked()
{
    // The button has already toggled when clicked arrives, so this reads the new state. Checked
    // means that the pitch is not kept.
    showPitchButtonChecked(paraphoniaButton->isChecked());
    keepPitch = !paraphoniaButton->isChecked();
    // Sends the last speed set or reported, not the box's value, so switching the pitch does not
    // round the clip's speed.
    emit signalSpeedChange(speed, keepPitch);
}

bool CKSBaseSpeedPanel::eventFilter(QObject* watched, QEvent* event)
{
    // Commits on any release over these two widgets, without comparing values. The event is then
    // passed on, so the widget still handles its own release.
    if (event->type() == QEvent::MouseButtonRelease &&
        (watched == sliderMultiple || watched == spinBoxMultiple))
        commitMultiple();
    return QFrame::eventFilter(watched, event);
}

void CKSBaseSpeedPanel::setTimeBoxQuietly(double seconds)
{
    whileSuspended(spinBoxTime, kValueChanged, this, &CKSBaseSpeedPanel::onSpinboxTimeValueChange,
                   [&] { spinBoxTime->setValue(seconds); });
}

void CKSBaseSpeedPanel::setMultipleBoxQuietly(double multiple)
{
    whileSuspended(spinBoxMultiple, kValueChanged, this,
                   &CKSBaseSpeedPanel::onSpinBoxMultipleValueChange,
                   [&] { spinBoxMultiple->setValue(multiple); });
}

void CKSBaseSpeedPanel::setSliderQuietly(int position)
{
    whileSuspended(sliderMultiple, &QSlider::valueChanged, this,
                   &CKSBaseSpeedPanel::onSliderMultipleValueChange,
                   [&] { sliderMultiple->setValue(position); });
}

void CKSBaseSpeedPanel::applyMultipleStep(double step)
{
    // Only steps of exactly 0.1 and 1.0 are acted on, and the box is touched only when its step
    // differs: going from 1.0 to 0.1 passes the 0.9 test once, and later calls with 0.1 do
    // nothing.
    if (step == 0.1 && spinBoxMultiple->singleStep() > 0.9)
        spinBoxMultiple->setSingleStep(0.1);
    else if (step == 1.0 && spinBoxMultiple->singleStep() < 1.0)
        spinBoxMultiple->setSingleStep(1.0);
}

void CKSBaseSpeedPanel::showPitchButtonChecked(bool checked)
{
    // The style sheet picks the picture by the "checked" property: polish
    // again so that the selector is re-evaluated.
    paraphoniaButton->setProperty("checked", checked);
    paraphoniaButton->style()->unpolish(paraphoniaButton);
    paraphoniaButton->style()->polish(paraphoniaButton);
}

#include "moc_KSBaseSpeedPanel.cpp"
