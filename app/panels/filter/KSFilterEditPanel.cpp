/*
 * Shows a filter's intensity of 0 to 1 as a strength of 0 to 100 and writes slider changes back to
 * it. Each change is written and announced by on_sliderValueChange, while the undo step is asked
 * for separately, on release or after a reset, so a drag can write many times before it asks for a
 * step.
 */
#include "app/panels/filter/KSFilterEditPanel.h"

#include "app/panels/KSChangeWithoutHandler.h"
#include "app/player/controls/KSDoubleSlider.h"
#include "app/timeline/KSFilter.h"

#include <QLabel>
#include <QPushButton>

namespace {

SKSSliderPanelLayout filterLayout()
{
    SKSSliderPanelLayout layout;
    layout.panelName = "CKSFilterEditPanel";
    layout.titleStripName = "widgetTitleFilter";
    layout.titleText = CKSFilterEditPanel::tr("Filter");
    layout.nameCaptionObject = "label_FilterName";
    layout.nameCaption = CKSFilterEditPanel::tr("Filter Name");
    layout.sliderCaptionObject = "label_filterStrength";
    layout.sliderCaption = CKSFilterEditPanel::tr("Filter Strength");
    layout.buttonName = "btn_filterReset";
    layout.buttonText = CKSFilterEditPanel::tr("Reset");
    return layout;
}

} // namespace

CKSFilterEditPanel::CKSFilterEditPanel(QWidget* parent)
    : QFrame(parent), m_form(KSBuildSliderPanelForm(this, filterLayout()))
{
    resize(680, 300);
    setWindowTitle("Frame");
    // Set before the connections below, so the starting 0 is not announced.
    m_form.slider->setRange(0, 100);
    m_form.slider->setSuffix(QString());
    m_form.slider->setValue(0);
    connect(m_form.slider, &CKSDoubleSlider::valueChanged, this,
            &CKSFilterEditPanel::on_sliderValueChange);
    connect(m_form.button, &QPushButton::clicked, this,
            &CKSFilterEditPanel::on_btnFilterResetClicked);
    connect(m_form.slider, &CKSDoubleSlider::sliderMouseRelease, this,
            &CKSFilterEditPanel::onSliderMouseRelease);
    m_form.slider->setTag("operator", "filter change");
}

CKSFilter* CKSFilterEditPanel::filter() const
{
    return m_filter;
}

void CKSFilterEditPanel::setFilter(const QPointer<CKSFilter>& filter, const QString& name)
{
    m_filter = filter;
    // A null filter still changes the name shown, while the slider keeps its former value.
    m_form.nameValue->setText(name);
    if (!m_filter)
        return;
    // The control rounds; writing its value back would change the filter
    // merely by showing it.
    const double shown = m_filter->getFilterIntensity() * 100.0;
    KSChangeWithoutHandler(m_form.slider, &CKSDoubleSlider::valueChanged, this,
                           &CKSFilterEditPanel::on_sliderValueChange,
                           [&] { m_form.slider->setValue(shown); });
}

void CKSFilterEditPanel::on_sliderValueChange(double value)
{
    // A slider value of 75 is stored as an intensity of 0.75.
    if (m_filter)
        m_filter->setFilterIntensity(float(value / 100.0));
    emit signalFilterParamChange();
}

void CKSFilterEditPanel::on_btnFilterResetClicked(bool)
{
    // Read before the slider moves, because its handler overwrites the intensity. The 1.0 for a
    // missing filter is never compared.
    const float before = m_filter ? m_filter->getFilterIntensity() : 1.0f;
    m_form.slider->setValue(100);
    emit signalFilterParamChange();
    // A filter already at full strength is left as it was: no undo step.
    if (m_filter && m_filter->getFilterIntensity() != before)
        emit signalSaveCurrentOperator("filter reset");
}

void CKSFilterEditPanel::onSliderMouseRelease()
{
    // sender() is set only while a signal is being delivered, so a direct call asks for nothing.
    // The step's name is the tag given in the constructor.
    if (auto* control = qobject_cast<CKSSliderPair*>(sender()))
        emit signalSaveCurrentOperator(control->tag("operator"));
}

#include "moc_KSFilterEditPanel.cpp"
