/*
 * Shows one slider for each of nine effect parameters and edits them live on the filters it is
 * given. initPanel fills m_sliderByParam, which setAdjustFilters then uses to load the matching
 * parameters and bind their names to filters in m_filterByParam, so it has to run first. A slider
 * change goes through that binding into the filter and emits signalAdjustChange; the release of a
 * slider, or a reset that altered something, emits signalSaveCurrentOperator with the name of the
 * undo step. Apply-all hands out the filters as they were given, less those destroyed since.
 */
#include "app/panels/adjust/KSAdjustEditPanel.h"

#include "app/player/controls/KSDoubleSlider.h"
#include "app/timeline/KSTimelineFilter.h"
#include "app/timeline/KSVideoClipFilter.h"
#include "engine/project/effects/EkAppFxInstance.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLinearGradient>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <vector>

namespace {

// One row of the panel: its label, the slider's object name, the effect
// parameter it edits and the name of the undo step its release records.
struct SKSAdjustRow {
    const char* label;
    const char* sliderName;
    const char* param;
    const char* operatorName;
};

// param has to match the name in the effect's descriptor and is the key in both maps; the Fade
// row, for one, edits Blackpoint. Slider names must be unique, since Form::sliders is keyed by
// them.
const SKSAdjustRow kRows[] = {
    {QT_TRANSLATE_NOOP("CKSAdjustEditPanel", "Brightness"), "slider_Brightness", "Brightness",
     "brightness change"},
    {QT_TRANSLATE_NOOP("CKSAdjustEditPanel", "Contrast"), "slider_Contrast", "Contrast",
     "contrast change"},
    {QT_TRANSLATE_NOOP("CKSAdjustEditPanel", "Saturation"), "slider_Saturation", "Saturation",
     "saturation change"},
    {QT_TRANSLATE_NOOP("CKSAdjustEditPanel", "Amount"), "slider_Amount", "Amount", "amount change"},
    {QT_TRANSLATE_NOOP("CKSAdjustEditPanel", "Highlight"), "slider_Highlight", "Highlight",
     "highlight change"},
    {QT_TRANSLATE_NOOP("CKSAdjustEditPanel", "Shadow"), "slider_Shadow", "Shadow", "shadow change"},
    {QT_TRANSLATE_NOOP("CKSAdjustEditPanel", "Fade"), "slider_Fade", "Blackpoint", "fade change"},
    {QT_TRANSLATE_NOOP("CKSAdjustEditPanel", "Temperature"), "slider_Temperature", "Temperature",
     "temperature change"},
    {QT_TRANSLATE_NOOP("CKSAdjustEditPanel", "Tint"), "slider_Tint", "Tint", "tint change"},
};

constexpr char kAdjustOperatorKey[] = "operator";
constexpr char kResetStep[] = "adjust reset";

// The descriptor's parameter definitions of the filter's effect, in its order.
std::vector<SEkFxParamInfo> paramDefinitions(const CKSFilter* filter)
{
    std::vector<SEkFxParamInfo> definitions;
    // A filter without an effect instance gives an empty list, so none of its parameters gets
    // bound.
    if (CEkAppFxInstance* instance = filter->fxInstance())
        instance->getDescriptor()->getAllParamsInfo(&definitions);
    return definitions;
}

// The field is chosen by member pointer, so one helper reads minimum, maximum and default. The
// definition must be of the float type, which setAdjustFilters checks before it binds a name.
double floatLimit(const SEkFxParamDef& definition, double SEkFxParamDef::FloatLimits::*field)
{
    return definition.limitsAs<SEkFxParamDef::FloatLimits>().*field;
}

} // namespace

// Holds plain pointers to widgets that belong to the panel through Qt's parent chain; deleting the
// Form frees the struct and not the widgets.
struct CKSAdjustEditPanel::Form {
    QScrollArea* scrollArea = nullptr;
    QWidget* content = nullptr;
    QMap<QString, CKSDoubleSlider*> sliders; // by object name
    QWidget* widget_bottonBtns = nullptr;
    QPushButton* btn_ApplyAll = nullptr;
    QPushButton* btn_Reset = nullptr;

    void build(CKSAdjustEditPanel* panel)
    {
        panel->setObjectName("CKSAdjustEditPanel");
        auto* column = new QVBoxLayout(panel);
        column->setContentsMargins(0, 0, 0, 0);

        scrollArea = new QScrollArea(panel);
        scrollArea->setWidgetResizable(true);
        scrollArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        // Created without a parent because setWidget below hands it to the scroll area, which then
        // owns it.
        content = new QWidget;
        // With the height fixed, a viewport lower than 380 scrolls the rows instead of squeezing
        // them.
        content->setFixedHeight(380);
        auto* rows = new QVBoxLayout(content);
        rows->setSpacing(18);
        rows->setContentsMargins(15, rows->contentsMargins().top(), 15,
                                 rows->contentsMargins().bottom());
        for (const SKSAdjustRow& row : kRows) {
            auto* line = new QHBoxLayout;
            line->setSpacing(15);
            auto* label = new QLabel(CKSAdjustEditPanel::tr(row.label), content);
            label->setMinimumWidth(80);
            auto* slider = new CKSDoubleSlider(content);
            slider->setObjectName(row.sliderName);
            slider->setSizePolicy(QSizePolicy::Expanding, slider->sizePolicy().verticalPolicy());
            slider->setFrameShape(QFrame::StyledPanel);
            slider->setFrameShadow(QFrame::Raised);
            line->addWidget(label);
            line->addWidget(slider);
            rows->addLayout(line);
            sliders.insert(row.sliderName, slider);
        }
        rows->addStretch();
        scrollArea->setWidget(content);
        column->addWidget(scrollArea);

        widget_bottonBtns = new QWidget(panel);
        widget_bottonBtns->setObjectName("widget_bottonBtns");
        widget_bottonBtns->setFixedHeight(44);
        auto* bar = new QHBoxLayout(widget_bottonBtns);
        bar->setContentsMargins(bar->contentsMargins().left(), bar->contentsMargins().top(), 15,
                                bar->contentsMargins().bottom());
        bar->addStretch();
        btn_ApplyAll = new QPushButton(CKSAdjustEditPanel::tr("ApplyAll"), widget_bottonBtns);
        btn_ApplyAll->setObjectName("btn_ApplyAll");
        btn_Reset = new QPushButton(CKSAdjustEditPanel::tr("Reset"), widget_bottonBtns);
        btn_Reset->setObjectName("btn_Reset");
        bar->addWidget(btn_ApplyAll);
        bar->addWidget(btn_Reset);
        column->addWidget(widget_bottonBtns);
    }
};

CKSAdjustEditPanel::CKSAdjustEditPanel(QWidget* parent) : QFrame(parent), form(new Form)
{
    form->build(this);
    // The style sheet styles the reset button under this name.
    form->btn_Reset->setObjectName("btn_reset");
}

CKSAdjustEditPanel::~CKSAdjustEditPanel()
{
    delete form;
}

// Call it once, before the first setAdjustFilters: without the slider map no parameter finds its
// slider, and a second call would connect the signals twice, so that one click on Reset would run
// the reset twice.
void CKSAdjustEditPanel::initPanel()
{
    initSliders();
    connect(form->btn_Reset, &QPushButton::clicked, this, &CKSAdjustEditPanel::on_btnResetClicked);
    connect(form->btn_ApplyAll, &QPushButton::clicked, this,
            &CKSAdjustEditPanel::on_btnApplyAllClicked);
}

void CKSAdjustEditPanel::initSliders()
{
    form->btn_ApplyAll->hide();
    QLinearGradient gradient;
    gradient.setColorAt(0, QColor("#1647B5"));
    gradient.setColorAt(0.25, QColor("#300CA7"));
    gradient.setColorAt(0.47, QColor("#3AA36F"));
    gradient.setColorAt(0.64, QColor("#9B7D4C"));
    gradient.setColorAt(0.82, QColor("#CD8326"));
    gradient.setColorAt(1, QColor("#FF9191"));
    CKSDoubleSlider* tint = form->sliders.value("slider_Tint");
    tint->setRange(-1, 1);
    tint->setValue(0);
    form->sliders.value("slider_Temperature")->setGradient(gradient);
    tint->setGradient(gradient);

    for (const SKSAdjustRow& row : kRows) {
        CKSDoubleSlider* slider = form->sliders.value(row.sliderName);
        m_sliderByParam.insert(row.param, slider);
        slider->setTag(kAdjustOperatorKey, row.operatorName);
    }
    for (CKSDoubleSlider* slider : qAsConst(m_sliderByParam)) {
        connect(slider, &CKSDoubleSlider::valueChanged, this,
                &CKSAdjustEditPanel::on_slideValudeChange);
        connect(slider, &CKSDoubleSlider::sliderMouseRelease, this,
                &CKSAdjustEditPanel::on_slidermouseRelease);
    }
}

// Returns the filter if it is of the class the current mode edits, else null. m_isTimelineFilter
// picks between CKSTimelineFilter and CKSVideoClipFilter, so it has to be set before this is
// called.
CKSFilter* CKSAdjustEditPanel::boundKind(CKSFilter* filter) const
{
    if (m_isTimelineFilter)
        return dynamic_cast<CKSTimelineFilter*>(filter);
    return dynamic_cast<CKSVideoClipFilter*>(filter);
}

void CKSAdjustEditPanel::setAdjustFilters(const QVector<CKSFilter*>& filters, bool isTimelineFilter)
{
    // The old bindings go first, so that loading new values into the sliders does not write to the
    // filters shown before. m_filters keeps the whole list for apply-all, including filters that
    // boundKind turns down.
    m_filterByParam.clear();
    m_filters.clear();
    for (CKSFilter* filter : filters)
        m_filters.append(filter);
    m_isTimelineFilter = isTimelineFilter;

    for (CKSFilter* candidate : filters) {
        CKSFilter* filter = boundKind(candidate);
        if (!filter)
            continue;
        for (const SEkFxParamInfo& info : paramDefinitions(filter)) {
            const QString name = QString::fromLatin1(info.name);
            CKSDoubleSlider* slider = m_sliderByParam.value(name);
            // Parameters without a slider here and those that are not floats are passed over. A
            // slider that no filter matches stays unbound, and moving it writes nothing.
            if (!slider || info.definition.type != EkFxParamFloat)
                continue;
            // Loaded before the name is bound, so the slider's own change
            // signal finds no filter and writes nothing back.
            slider->setRange(floatLimit(info.definition, &SEkFxParamDef::FloatLimits::minimum),
                             floatLimit(info.definition, &SEkFxParamDef::FloatLimits::maximum));
            slider->setValue(filter->getFloatVal(info.name));
            m_filterByParam.insert(name, filter);
        }
    }
}

void CKSAdjustEditPanel::on_slideValudeChange(double dValue)
{
    // The parameter is found by searching the map backwards, from the sending slider to its name.
    // An unbound slider ends at the null check.
    const QString name = m_sliderByParam.key(qobject_cast<CKSDoubleSlider*>(sender()));
    CKSFilter* filter = m_filterByParam.value(name);
    if (!filter)
        return;
    // Written while the slider moves, for a live result; the undo step waits for the release, so a
    // drag through many values is recorded once.
    filter->setFloatVal(name.toLatin1().constData(), dValue);
    emit signalAdjustChange();
}

void CKSAdjustEditPanel::on_slidermouseRelease()
{
    if (auto* slider = qobject_cast<CKSDoubleSlider*>(sender()))
        emit signalSaveCurrentOperator(slider->tag(kAdjustOperatorKey));
}

// Looks the definition up afresh in the bound filter. Returns false and leaves *definition as it
// was when the name is unbound, the filter is of the other kind or its effect lacks the parameter.
bool CKSAdjustEditPanel::findParamDef(const QString& name, SEkFxParamDef* definition) const
{
    CKSFilter* filter = m_filterByParam.value(name);
    if (!filter || !boundKind(filter))
        return false;
    const QByteArray wanted = name.toUtf8();
    for (const SEkFxParamInfo& info : paramDefinitions(filter)) {
        if (wanted == info.name) {
            *definition = info.definition;
            return true;
        }
    }
    return false;
}

void CKSAdjustEditPanel::on_btnResetClicked()
{
    bool changed = false;
    for (auto it = m_sliderByParam.cbegin(); it != m_sliderByParam.cend(); ++it) {
        SEkFxParamDef definition;
        if (!findParamDef(it.key(), &definition))
            continue;
        const QByteArray param = it.key().toLatin1();
        CKSFilter* filter = m_filterByParam.value(it.key());
        // The reset does not write to the filter itself: setValue below changes the slider, and
        // on_slideValudeChange stores the new value. Reading the filter before and after shows
        // whether that altered it: 0.3 before and a default of 0 after sets changed, while 0 and 0
        // does not.
        const auto before = filter->getFloatVal(param.constData());
        CKSDoubleSlider* slider = it.value();
        slider->setValue(floatLimit(definition, &SEkFxParamDef::FloatLimits::defaultValue));
        slider->setRange(floatLimit(definition, &SEkFxParamDef::FloatLimits::minimum),
                         floatLimit(definition, &SEkFxParamDef::FloatLimits::maximum));
        changed = changed || filter->getFloatVal(param.constData()) != before;
        emit signalAdjustChange();
    }
    // The defaults written are one step, so that undo takes back the reset
    // alone; a panel already at its defaults records none.
    if (changed)
        emit signalSaveCurrentOperator(kResetStep);
}

void CKSAdjustEditPanel::on_btnApplyAllClicked()
{
    QVector<CKSFilter*> filters;
    // Guarded pointers turn null when a filter is destroyed after setAdjustFilters, and those are
    // left out; the list emitted may be empty.
    for (const QPointer<CKSFilter>& filter : qAsConst(m_filters)) {
        if (filter)
            filters.append(filter);
    }
    emit signalAdjustApplyAll(filters);
}

#include "moc_KSAdjustEditPanel.cpp"
