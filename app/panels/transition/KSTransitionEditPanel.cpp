/*
 * Shows and edits the duration of one transition through a slider in seconds, while the transition
 * itself counts in microseconds. Loading goes from the transition to the slider with the change
 * handler held off; a user's change goes from the slider to setDuration and is then announced.
 * Releasing the mouse and pressing the button change nothing here and just emit signals.
 */
#include "app/panels/transition/KSTransitionEditPanel.h"

#include "app/panels/KSChangeWithoutHandler.h"
#include "app/player/controls/KSDoubleSlider.h"
#include "app/timeline/KSVideoTransition.h"

#include <QLabel>
#include <QPushButton>

#include <algorithm>

namespace {

// A slider value of 0.5 becomes 500000 for setDuration.
constexpr double kTransitionMicrosecondsPerSecond = 1000000.0;
constexpr double kShortestSeconds = 0.1;

SKSSliderPanelLayout transitionLayout()
{
    SKSSliderPanelLayout layout;
    layout.panelName = "CKSTransitionEditPanel";
    layout.verticalOuter = true;
    layout.outerSpacing = 2;
    layout.titleStripName = "widget_title";
    layout.titleText = CKSTransitionEditPanel::tr("Transition");
    layout.nameLeftMargin = 14;
    layout.nameRightMargin = 20;
    layout.nameCaptionObject = "label";
    layout.nameCaption = CKSTransitionEditPanel::tr("Transition Name");
    layout.sliderLeftMargin = 14;
    layout.sliderCaptionObject = "label_3";
    layout.sliderCaption = CKSTransitionEditPanel::tr("Transition Time");
    layout.buttonName = "btn_ApplyAll";
    layout.buttonText = CKSTransitionEditPanel::tr("ApplyAll");
    return layout;
}

} // namespace

CKSTransitionEditPanel::CKSTransitionEditPanel(QWidget* parent)
    : QFrame(parent), m_form(KSBuildSliderPanelForm(this, transitionLayout()))
{
    resize(400, 300);
    setWindowTitle("Frame");
    m_form.slider->setRange(kShortestSeconds, 5);
    m_form.slider->setSuffix("s");
    // The starting value is set before the connections below, so it does not reach
    // on_sliderValueChange.
    m_form.slider->setValue(0.5);
    connect(m_form.slider, &CKSDoubleSlider::valueChanged, this,
            &CKSTransitionEditPanel::on_sliderValueChange);
    connect(m_form.button, &QPushButton::clicked, this,
            &CKSTransitionEditPanel::on_btnApplyAllClicked);
    connect(m_form.slider, &CKSDoubleSlider::sliderMouseRelease, this,
            &CKSTransitionEditPanel::onSliderMouseRelease);
    // onSliderMouseRelease reads this tag back and emits its text.
    m_form.slider->setTag("operator", "transition change");
}

void CKSTransitionEditPanel::setTransition(CKSVideoTransition* transition, const QString&,
                                           int maxSeconds)
{
    // Null is stored too: the controls then keep what they showed, but moving the slider no longer
    // writes to the previous transition.
    m_transition = transition;
    if (!m_transition)
        return;
    m_form.nameValue->setText(m_transition->displayName);
    // With a duration of 800000 and maxSeconds 0, seconds is 0.8 and longest is max(0, 0.8, 0.1) =
    // 0.8, so the slider runs from 0.1 to 0.8.
    const double seconds = m_transition->getDuration() / kTransitionMicrosecondsPerSecond;
    // The neighbours' whole seconds bound the range, but never below the
    // duration the transition has: beside a clip under a second the range
    // would otherwise show 0.1 s for a blend that lasts longer, and the
    // first touch would cut it to that.
    const double longest = std::max({double(maxSeconds), seconds, kShortestSeconds});
    // Loading (and the range clamping the shown value) must not write.
    KSChangeWithoutHandler(m_form.slider, &CKSDoubleSlider::valueChanged, this,
                           &CKSTransitionEditPanel::on_sliderValueChange, [&] {
                               // The range goes first, so that a value beyond the old upper end is
                               // not held to it.
                               m_form.slider->setRange(kShortestSeconds, longest);
                               m_form.slider->setValue(seconds);
                           });
}

CKSVideoTransition* CKSTransitionEditPanel::transition() const
{
    return m_transition;
}

void CKSTransitionEditPanel::clearTransition()
{
    m_transition.clear();
}

void CKSTransitionEditPanel::on_sliderValueChange(double value)
{
    // The transition's present mode is handed back, so only the duration changes.
    if (m_transition)
        m_transition->setDuration(int64_t(value * kTransitionMicrosecondsPerSecond),
                                  m_transition->getDurationMode());
    emit signalTransitionParamChange();
}

void CKSTransitionEditPanel::on_btnApplyAllClicked(bool)
{
    if (m_transition)
        emit signalTransitionApplyAll(uint(m_transition->sourceClipIndex()));
}

void CKSTransitionEditPanel::onSliderMouseRelease()
{
    // sender() is null when this is called directly rather than by a signal; the cast then gives
    // null and nothing is emitted.
    if (auto* control = qobject_cast<CKSSliderPair*>(sender()))
        emit signalSaveCurrentOperator(control->tag("operator"));
}

#include "moc_KSTransitionEditPanel.cpp"
