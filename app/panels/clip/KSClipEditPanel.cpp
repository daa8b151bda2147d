/*
 * Builds the tabbed clip panel and keeps its controls and the current clip in step. setClip stores
 * the clip and refreshes the pages already opened; a hosted page opened later is set up and filled
 * by its tab's click. A control the user moves writes to the clip through its valueChanged handler
 * and is announced, while undo steps are requested by a separate signal. Values coming from the
 * clip or the player overlay are shown with those handlers cut, so they are not written back.
 * initPanel must come first, because it creates the tab buttons setClip uses.
 */
#include "app/panels/clip/KSClipEditPanel.h"

#include "app/browser/online/KSEffectListWidget.h"
#include "app/panels/KSChangeWithoutHandler.h"
#include "app/panels/adjust/KSAdjustEditPanel.h"
#include "app/panels/audio/KSAudioEditPanel.h"
#include "app/panels/clip/KSClipBackgrounds.h"
#include "app/panels/clip/KSClipEditPanelForm.h"
#include "app/panels/speed/KSSpeedEditPanel.h"
#include "app/player/controls/KSDoubleSlider.h"
#include "app/player/controls/KSDoubleSpinBox.h"
#include "app/player/frames/KSListWidgetDelegate.h"
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSAudioClip.h"
#include "app/timeline/KSTrackWidget.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoClipFilter.h"
#include "app/timeline/KSVideoClipWidget.h"
#include "engine/media/probing/EkMediaStreamInfo.h"
#include "engine/streaming/context/EkStreamingContext.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QListWidget>
#include <QPushButton>
#include <QStackedWidget>
#include <QToolButton>

namespace {

constexpr char kClipOperatorKey[] = "operator";
constexpr char kBaseChange[] = "clip base change";
constexpr char kDeleteFilter[] = "clip delete filter";
constexpr char kTagEffect[] = "TagEffect";
constexpr char kTagFilter[] = "TagFilter";

// Answers false when there is no engine context or the file cannot be probed, so such a clip keeps
// its Audio and Speed tabs.
bool isImageFile(const CEkString& path)
{
    CEkStreamingContext* context = CKSEngineManager::getInstance()->streamingContext();
    SEkAVFileInfo info;
    return context && context->getAVFileInfo(path, &info, 0, nullptr) &&
           info.mediaType == EkAVFileTypeImage;
}

} // namespace

CKSClipEditPanel::CKSClipEditPanel(QWidget* parent) : CKSBasePanel(parent), form(new Form)
{
    form->build(this);
    for (QListWidget* list :
         {form->listWidget_bkColor, form->listWidget_bkStyle, form->listWidget_bkBlur})
        list->setItemDelegate(new CKSListWidgetDelegate(list));
}

CKSClipEditPanel::~CKSClipEditPanel()
{
    delete form;
}

CKSAudioEditPanel* CKSClipEditPanel::audioPanel() const
{
    return form->pageAudio;
}

CKSSpeedEditPanel* CKSClipEditPanel::speedPanel() const
{
    return form->pageSpeed;
}

CKSAdjustEditPanel* CKSClipEditPanel::adjustPanel() const
{
    return form->pageAdjust;
}

// The order matters: tab buttons are created and connected before one is clicked, and ranges are
// set before the value handlers are attached.
void CKSClipEditPanel::initPanel()
{
    registerEditMetaTypes();
    // The mask page and the strength and face-size rows have nothing to
    // edit yet.
    for (QWidget* hidden :
         {static_cast<QWidget*>(form->btn_FrameMask), static_cast<QWidget*>(form->label_2),
          static_cast<QWidget*>(form->slider_strength), static_cast<QWidget*>(form->label_3),
          static_cast<QWidget*>(form->slider_facesize), static_cast<QWidget*>(form->line_2)})
        hidden->hide();

    m_tabGroup = new QButtonGroup(this);
    auto* tabRow = new QHBoxLayout(form->widgetTitleClipEdit);
    tabRow->setSpacing(6);
    tabRow->setContentsMargins(0, 0, 0, 0);
    // Each pair holds the address of a button member, so the loop fills the members themselves.
    // QT_TR_NOOP only marks the title for translation; tr() looks it up when the button is made.
    for (auto [button, title] :
         {std::pair{&m_btnFrame, QT_TR_NOOP("Frame")}, std::pair{&m_btnAudio, QT_TR_NOOP("Audio")},
          std::pair{&m_btnSpeed, QT_TR_NOOP("Speed")},
          std::pair{&m_btnAnimation, QT_TR_NOOP("Animation")},
          std::pair{&m_btnAdjust, QT_TR_NOOP("Adjust")}}) {
        *button = new QToolButton(form->widgetTitleClipEdit);
        (*button)->setObjectName("btn_12px");
        (*button)->setText(tr(title));
        (*button)->setCheckable(true);
        (*button)->setFixedSize(80, 40);
        m_tabGroup->addButton(*button);
        tabRow->addWidget(*button);
    }
    tabRow->addStretch();
    connect(m_tabGroup, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
            &CKSClipEditPanel::on_btnClicked);
    // A programmatic click runs on_btnClicked just as the user's would, which picks the page and
    // checks the button together. on_btnClicked compares against the button members, so they must
    // exist by now.
    m_btnFrame->click();

    // Opening the Animation tab uses these lists, so they are created before the user can reach
    // it.
    initAnimationLists();

    auto* frameGroup = new QButtonGroup(this);
    frameGroup->setExclusive(true);
    frameGroup->addButton(form->btn_FrameBase);
    frameGroup->addButton(form->btn_FrameBackgound);
    connect(frameGroup, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
            &CKSClipEditPanel::on_frameBtnClicked);
    // Clicked after the connection, so that the Base page is really selected and not just its
    // button checked.
    form->btn_FrameBase->click();

    auto* animationGroup = new QButtonGroup(this);
    animationGroup->setExclusive(true);
    for (QPushButton* button :
         {form->btnAnimation_In, form->btnAnimation_Out, form->btnAnimation_Compound})
        animationGroup->addButton(button);
    // No button is clicked here: the first opening of the Animation tab clicks "In" once its list
    // has been asked to load.
    connect(animationGroup, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
            &CKSClipEditPanel::on_animationBtnClicked);

    // The filter strength slider works in percent, while the filter itself takes a fraction: 35 on
    // the slider is an intensity of 0.35.
    form->slider_filterStrength->setRange(0, 100);
    form->slider_opacity->setRange(0, 1);
    form->slider_rotation->setRange(0, 360);
    form->slider_zoom->setRange(0.1, 5);
    form->slider_strength->setRange(0, 1);
    form->slider_facesize->setRange(-1, 1);
    for (CKSDoubleSpinBox* box : {form->spinbos_X, form->spinbox_Y})
        box->setRange(-10000, 10000);
    // Attached only after the ranges are set, so a value moved by its new range does not reach the
    // clip handlers.
    setBaseHandlersConnected(true);
    // Undo requests have connections of their own, which setBaseHandlersConnected never touches.
    // Value changes are written live, and the step is asked for when the slider or spin box
    // reports the end of the edit.
    for (CKSDoubleSlider* slider : baseSliders()) {
        slider->setTag(kClipOperatorKey, kBaseChange);
        connect(slider, &CKSDoubleSlider::sliderMouseReleaseValueChange, this,
                &CKSClipEditPanel::on_clipBaseSavecurrentOperator);
    }
    for (CKSDoubleSpinBox* box : {form->spinbos_X, form->spinbox_Y})
        connect(box, &CKSDoubleSpinBox::endTracking, this,
                &CKSClipEditPanel::on_clipBaseSavecurrentOperator);
    connect(form->btn_reset, &QPushButton::clicked, this,
            &CKSClipEditPanel::onclipBaseResetClicked);
    connect(form->btn_apply, &QPushButton::clicked, this,
            &CKSClipEditPanel::onclipBaseApplyalllicked);
    connect(form->btnEffectDelete, &QPushButton::clicked, this,
            &CKSClipEditPanel::on_btnEffectDelete_clicked);
    connect(form->btnFilterDelete, &QPushButton::clicked, this,
            &CKSClipEditPanel::on_btnFilterDelete_clicked);
    form->comboBox_backgroundType->setView(new QListView(form->comboBox_backgroundType));
    connect(form->comboBox_backgroundType, QOverload<int>::of(&QComboBox::currentIndexChanged),
            this, &CKSClipEditPanel::on_comboBox_backgroundType_currentIndexChanged);
    connect(form->btn_applyall_bk, &QPushButton::clicked, this,
            &CKSClipEditPanel::on_btn_applyall_bk_clicked);
    form->widget_animationTime->hide();

    m_colorList = KSClipBackgroundPalette();
    connect(form->listWidget_bkBlur, &QListWidget::itemPressed, this,
            &CKSClipEditPanel::onBkBlurChanged);
    connect(form->listWidget_bkColor, &QListWidget::itemPressed, this,
            &CKSClipEditPanel::onBkColorChanged);
    connect(form->listWidget_bkStyle, &QListWidget::itemPressed, this,
            &CKSClipEditPanel::onBkStyleChanged);

    m_engineManager = CKSEngineManager::getInstance();
}

std::array<CKSDoubleSlider*, 6> CKSClipEditPanel::baseSliders() const
{
    return {form->slider_opacity,  form->slider_strength, form->slider_facesize,
            form->slider_rotation, form->slider_zoom,     form->slider_filterStrength};
}

// Calls must alternate between true and false. Connecting twice in a row would leave two
// connections, and each change would then be handled twice.
void CKSClipEditPanel::setBaseHandlersConnected(bool connected)
{
    const auto spinBoxChanged = QOverload<double>::of(&QDoubleSpinBox::valueChanged);
    for (CKSDoubleSlider* slider : baseSliders()) {
        if (connected)
            connect(slider, &CKSDoubleSlider::valueChanged, this,
                    &CKSClipEditPanel::on_slideBaseValudeChange);
        else
            disconnect(slider, &CKSDoubleSlider::valueChanged, this,
                       &CKSClipEditPanel::on_slideBaseValudeChange);
    }
    for (CKSDoubleSpinBox* box : {form->spinbos_X, form->spinbox_Y}) {
        if (connected)
            connect(box, spinBoxChanged, this, &CKSClipEditPanel::on_spinBoxValudeChange);
        else
            disconnect(box, spinBoxChanged, this, &CKSClipEditPanel::on_spinBoxValudeChange);
    }
}

// Must not be nested: the inner call would reconnect the handlers while the outer change is still
// running, and the outer call would then connect them a second time. The change has to do its work
// before it returns, since the handlers are live again right after it.
template <typename Change>
void CKSClipEditPanel::changeBaseControls(Change change)
{
    setBaseHandlersConnected(false);
    change();
    setBaseHandlersConnected(true);
}

// m_clip is a QPointer, so it turns null when the clip is destroyed, and the cast passes null
// through. Slots therefore ask again at each call instead of keeping the pointer.
CKSVideoClip* CKSClipEditPanel::videoClip() const
{
    return dynamic_cast<CKSVideoClip*>(m_clip.data());
}

// For reading only: unlike enabledPositioner it leaves the clip's effect state alone, so showing a
// clip does not alter it.
CKSVideoClipFilter* CKSClipEditPanel::shownPositioner() const
{
    CKSVideoClip* clip = videoClip();
    return clip ? clip->getPositionerFx() : nullptr;
}

// For code about to write. A result that is not null also proves that videoClip() is not null,
// which the callers rely on when they use the clip after checking only the positioner.
CKSVideoClipFilter* CKSClipEditPanel::enabledPositioner() const
{
    CKSVideoClip* clip = videoClip();
    if (!clip)
        return nullptr;
    clip->setPositionerEnabled(true);
    return clip->getPositionerFx();
}

// The index counts in getFxByIndex order, the same numbering removeFx is given, and holds only
// until the clip's effects change.
int CKSClipEditPanel::taggedFxIndex(const char* key) const
{
    CKSVideoClip* clip = videoClip();
    if (!clip)
        return -1;
    for (int index = 0; index < int(clip->fxCount()); ++index) {
        CKSVideoClipFilter* fx = clip->getFxByIndex(index);
        if (fx && !fx->getAttachment(key).isEmpty())
            return index;
    }
    return -1;
}

CKSVideoClipFilter* CKSClipEditPanel::taggedFx(const char* key) const
{
    const int index = taggedFxIndex(key);
    // An index of 0 or more is found only on a video clip, so videoClip() needs no check here.
    return index < 0 ? nullptr : videoClip()->getFxByIndex(index);
}

void CKSClipEditPanel::setClip(CKSClip* clip)
{
    // Null keeps the clip that was current; clearClip is the way to let go of it.
    if (!clip)
        return;
    // Stored before anything else, because the refresh methods and the tab clicks below read
    // m_clip and not the parameter.
    m_clip = clip;
    // Undoes the hiding done for an earlier picture, audio clip or adjust-only set; the cases
    // below hide again what this clip has no use for.
    for (QToolButton* button : {m_btnFrame, m_btnAudio, m_btnSpeed, m_btnAnimation, m_btnAdjust})
        button->show();
    if (isImageFile(clip->currentPath)) {
        m_btnAudio->hide();
        m_btnSpeed->hide();
        // A picture has neither page: one of them left open from the clip
        // before would show under tabs that do not name it.
        QWidget* shown = form->stackedWidget->currentWidget();
        if (shown == form->pageAudio || shown == form->pageSpeed)
            m_btnFrame->click();
    }
    // The click opens the Audio page, sets it up if needed and ends in refreshAudio, which hides
    // the other tabs. It works on a tab that is already open too, since click() emits again for a
    // checked button. The Frame controls need a video clip, so nothing more is refreshed.
    if (dynamic_cast<CKSAudioClip*>(clip)) {
        m_btnAudio->click();
        return;
    }
    // Pages not set up yet are skipped: their panels have not run their own set-up, and the tab
    // click that does so refreshes them afterwards.
    if (m_audioInited)
        refreshAudio();
    if (m_speedInited)
        refreshSpeed();
    if (m_adjustInited)
        refreshAdjust();
    if (m_animationInited)
        refreshAnimation();
    refreshBase();
    // The Background page marks the clip's value whenever it is opened.
    if (form->stackedWidget_frame->currentWidget() == form->pageFrame_Background)
        refreshBackground();
}

void CKSClipEditPanel::clearClip()
{
    m_clip = nullptr;
}

// A hidden panel holds no clip, so a late signal from one of its controls finds nothing to write
// to. After hiding, setClip has to be called again.
void CKSClipEditPanel::hideEvent(QHideEvent* event)
{
    clearClip();
    CKSBasePanel::hideEvent(event);
}

void CKSClipEditPanel::on_btnClicked(QAbstractButton* btn)
{
    // A hosted panel's page, its set-up run the first time it shows.
    auto showHosted = [this](QWidget* page, bool& inited, const auto& init) {
        form->stackedWidget->setCurrentWidget(page);
        // The flag belongs to the page and is set after init() returns, so later openings go
        // straight to the refresh that follows this call.
        if (!inited) {
            init();
            inited = true;
        }
    };
    if (btn == m_btnFrame) {
        form->stackedWidget->setCurrentWidget(form->pageFrame);
    }
    else if (btn == m_btnAudio) {
        showHosted(form->pageAudio, m_audioInited, [this] { form->pageAudio->initPanel(); });
        refreshAudio();
    }
    else if (btn == m_btnSpeed) {
        showHosted(form->pageSpeed, m_speedInited, [this] { form->pageSpeed->init(); });
        refreshSpeed();
    }
    else if (btn == m_btnAnimation) {
        form->stackedWidget->setCurrentWidget(form->pageAnimation);
        // A first load that fails is tried again at the next opening.
        if (!m_animationInited) {
            // The flag takes the result of the load, which makes it both the "loaded" mark and the
            // condition for setClip to refresh this page. "In" is clicked in either case, so one
            // of the three kinds is chosen even after a failed load.
            m_animationInited = m_animInList->loadFirstPage();
            form->btnAnimation_In->click();
        }
        refreshAnimation();
    }
    else if (btn == m_btnAdjust) {
        showHosted(form->pageAdjust, m_adjustInited, [this] { form->pageAdjust->initPanel(); });
        refreshAdjust();
    }
}

void CKSClipEditPanel::refreshAudio()
{
    if (!m_clip)
        return;
    // The tabs are hidden here and not in setClip alone, so that opening the Audio tab gives the
    // same result.
    if (dynamic_cast<CKSAudioClip*>(m_clip.data())) {
        for (QToolButton* button : {m_btnFrame, m_btnSpeed, m_btnAnimation, m_btnAdjust})
            button->hide();
    }
    form->pageAudio->setClip(m_clip);
}

void CKSClipEditPanel::refreshSpeed()
{
    if (m_clip)
        form->pageSpeed->setClip(m_clip);
}

void CKSClipEditPanel::refreshAdjust()
{
    if (!m_clip)
        return;
    // Collects only the raw effects whose "default" attachment is exactly "true". For a clip that
    // is not a video clip the list stays empty and is still passed on, so the page is not left
    // with the filters of the clip before.
    QVector<CKSFilter*> filters;
    if (CKSVideoClip* clip = videoClip()) {
        for (int index = 0; index < int(clip->rawFxCount()); ++index) {
            CKSVideoClipFilter* fx = clip->getRawFxByIndex(index);
            if (fx && fx->getAttachment("default") == QLatin1String("true"))
                filters << fx;
        }
    }
    form->pageAdjust->setAdjustFilters(filters, false);
}

void CKSClipEditPanel::setAdjustFilters(const QVector<CKSFilter*>& filters, bool adjustOnly)
{
    if (adjustOnly) {
        for (QToolButton* button : {m_btnFrame, m_btnAudio, m_btnSpeed, m_btnAnimation})
            button->hide();
        // The click runs refreshAdjust, which hands over the current clip's own filters. The call
        // below must therefore come after it, or the caller's set would be replaced.
        m_btnAdjust->click();
    }
    form->pageAdjust->setAdjustFilters(filters, adjustOnly);
}

void CKSClipEditPanel::on_frameBtnClicked(QAbstractButton* btn)
{
    if (btn == form->btn_FrameBase) {
        form->stackedWidget_frame->setCurrentWidget(form->pageFrame_Base);
    }
    else if (btn == form->btn_FrameMask) {
        form->stackedWidget_frame->setCurrentWidget(form->pageFrame_Mask);
    }
    else if (btn == form->btn_FrameBackgound) {
        // Refreshed before the page is switched, so it does not appear with the marks of another
        // clip.
        refreshBackground();
        form->stackedWidget_frame->setCurrentWidget(form->pageFrame_Background);
    }
}

void CKSClipEditPanel::refreshBase()
{
    CKSVideoClip* clip = videoClip();
    CKSVideoClipFilter* positioner = shownPositioner();
    // Without a video clip or a positioner the controls and rows stay as they were.
    if (!positioner)
        return;
    const float cropScale = clip->getCropScale();
    const QPointF cropTranslation = clip->getCropTranslation();
    // With the handlers attached, each setValue would enable the positioner, write the value back
    // and announce an edit nobody made. A position outside the spin box range would even come back
    // clamped.
    changeBaseControls([&] {
        // Zoom is the scale on top of the crop: a "Scale X" of 3 with a crop scale of 2 shows 1.5.
        // Position works by difference: a "Trans X" of 120 with a crop translation of 100 shows
        // 20.
        form->slider_zoom->setValue(positioner->getFloatVal("Scale X") / cropScale);
        form->slider_opacity->setValue(positioner->getFloatVal("Opacity"));
        form->slider_rotation->setValue(positioner->getFloatVal("Rotation"));
        form->spinbos_X->setValue(positioner->getFloatVal("Trans X") - cropTranslation.x());
        form->spinbox_Y->setValue(positioner->getFloatVal("Trans Y") - cropTranslation.y());
    });

    CKSVideoClipFilter* filter = taggedFx(kTagFilter);
    // The attachment does two jobs: being set marks the effect as the dropped filter, and its text
    // is the name shown.
    if (filter) {
        form->lable_filterName->setText(filter->getAttachment(kTagFilter));
        // Outside changeBaseControls, which has already reconnected everything, so this slider's
        // handler is kept out separately.
        KSChangeWithoutHandler(form->slider_filterStrength, &CKSDoubleSlider::valueChanged, this,
                               &CKSClipEditPanel::on_slideBaseValudeChange, [&] {
                                   form->slider_filterStrength->setValue(
                                       double(filter->getFilterIntensity()) * 100);
                               });
    }
    CKSVideoClipFilter* effect = taggedFx(kTagEffect);
    if (effect)
        form->label_effectName->setText(effect->getAttachment(kTagEffect));
    // When a tag is missing, its label keeps the old text, but this call hides the rows that hold
    // it.
    showEffectRows(effect != nullptr, filter != nullptr);
}

void CKSClipEditPanel::setFilterRowsVisible(bool visible)
{
    for (QWidget* row : {static_cast<QWidget*>(form->label_filternametext), form->widget_Filter,
                         static_cast<QWidget*>(form->label_filterStrengthtext),
                         static_cast<QWidget*>(form->slider_filterStrength)})
        row->setVisible(visible);
}

void CKSClipEditPanel::setEffectRowsVisible(bool visible)
{
    form->label_effecttext->setVisible(visible);
    form->widget_effect->setVisible(visible);
}

void CKSClipEditPanel::showEffectRows(bool hasEffect, bool hasFilter)
{
    setFilterRowsVisible(hasFilter);
    setEffectRowsVisible(hasEffect);
    // The separator line stays as long as either group above it is shown.
    form->line_top->setVisible(hasEffect || hasFilter);
}

// Relies on sender() to tell which slider moved, so it has to be reached through a slider's
// signal.
void CKSClipEditPanel::on_slideBaseValudeChange(double value)
{
    CKSVideoClip* clip = videoClip();
    CKSVideoClipFilter* positioner = enabledPositioner();
    if (!positioner)
        return;
    EDITOPERATION operation = EditOther;
    const QObject* slider = sender();
    if (slider == form->slider_opacity) {
        positioner->setFloatVal("Opacity", value);
    }
    else if (slider == form->slider_rotation) {
        positioner->setFloatVal("Rotation", value);
        operation = ClipRotate;
    }
    else if (slider == form->slider_zoom) {
        // The reverse of refreshBase: a zoom of 1.5 on a crop scale of 2 stores 3. Both axes get
        // the same scale, so moving this slider evens out a clip whose axes differed.
        const double scale = double(clip->getCropScale()) * value;
        positioner->setFloatVal("Scale X", scale);
        positioner->setFloatVal("Scale Y", scale);
        operation = ClipScale;
    }
    else if (slider == form->slider_filterStrength) {
        if (CKSVideoClipFilter* filter = taggedFx(kTagFilter))
            filter->setFilterIntensity(float(value / 100));
    }
    // Sent even when no branch above wrote anything; such a change, like opacity and filter
    // strength, goes out as EditOther.
    emit signalClipBoundingChange(clip, operation);
}

void CKSClipEditPanel::on_spinBoxValudeChange(double value)
{
    CKSVideoClip* clip = videoClip();
    CKSVideoClipFilter* positioner = enabledPositioner();
    if (!positioner)
        return;
    // The box holds the offset from the crop: 20 typed with a crop translation of 100 stores 120.
    const QPointF cropTranslation = clip->getCropTranslation();
    if (sender() == form->spinbos_X)
        positioner->setFloatVal("Trans X", cropTranslation.x() + value);
    else if (sender() == form->spinbox_Y)
        positioner->setFloatVal("Trans Y", cropTranslation.y() + value);
    emit signalClipBoundingChange(clip, ClipTranslate);
}

void CKSClipEditPanel::on_clipBaseSavecurrentOperator()
{
    emit signalSaveCurrentOperator(kBaseChange);
}

// The handlers stay attached on purpose here: setting the controls is what writes the defaults to
// the clip. Zoom 1 and position 0 bring the clip back to its crop's own scale and translation, not
// to a raw scale of 1. The undo request comes once, after all the values are set.
void CKSClipEditPanel::onclipBaseResetClicked()
{
    form->slider_opacity->setValue(1);
    form->slider_rotation->setValue(0);
    form->slider_zoom->setValue(1);
    form->spinbos_X->setValue(0);
    form->spinbox_Y->setValue(0);
    form->slider_strength->setValue(1);
    form->slider_facesize->setValue(0);
    form->slider_filterStrength->setValue(100);
    emit signalSaveCurrentOperator("clip reset change");
}

// The panel copies nothing itself; a listener does the work, and it is handed null when no clip is
// current.
void CKSClipEditPanel::onclipBaseApplyalllicked()
{
    emit signalclipBaseApplyall(m_clip);
}

bool CKSClipEditPanel::deleteTaggedFx(bool effect)
{
    if (!m_clip)
        return false;
    // An audio clip or one without the tag gives -1, which skips the removal and so also the use
    // of videoClip().
    const int index = taggedFxIndex(effect ? kTagEffect : kTagFilter);
    if (index >= 0)
        videoClip()->removeFx(index);
    // The marks belong to the timeline's current clip widget. Without such a widget the rows are
    // left alone, but the undo step is still asked for.
    auto* clipWidget = dynamic_cast<CKSVideoClipWidget*>(CKSTrackWidget::curClipWidget());
    if (clipWidget) {
        (effect ? clipWidget->effectMark : clipWidget->filterMark) = false;
        // Looks at the mark of the other kind: after the effect is deleted, the separator stays
        // only if a filter remains, and the other way round.
        form->line_top->setVisible(effect ? clipWidget->filterMark : clipWidget->effectMark);
        if (effect)
            setEffectRowsVisible(false);
        else
            setFilterRowsVisible(false);
        clipWidget->update();
        emit signalBaseChange();
    }
    emit signalSaveCurrentOperator(kDeleteFilter);
    return true;
}

void CKSClipEditPanel::on_btnEffectDelete_clicked()
{
    deleteTaggedFx(true);
}

void CKSClipEditPanel::on_btnFilterDelete_clicked()
{
    // deleteTaggedFx answers false only without a clip, so the seek also runs when there was no
    // filter to remove.
    if (!deleteTaggedFx(false) || !m_engineManager)
        return;
    CKSTimeline* timeline = m_engineManager->currentTimeline.data();
    // Seeks to the position the timeline is already at, so the playhead stays where it is.
    m_engineManager->seekTimeline(timeline, m_engineManager->getTimelineCurrentPosition(timeline),
                                  1, 0);
}

void CKSClipEditPanel::rotationChangebyPlayPanel(int degrees)
{
    CKSVideoClipFilter* positioner = enabledPositioner();
    if (!positioner)
        return;
    positioner->setFloatVal("Rotation", degrees);
    // The value is read back from the positioner and shown with the slider's handler kept out;
    // otherwise the overlay's own change would be announced as an edit made in the panel.
    KSChangeWithoutHandler(form->slider_rotation, &CKSDoubleSlider::valueChanged, this,
                           &CKSClipEditPanel::on_slideBaseValudeChange, [&] {
                               form->slider_rotation->setValue(positioner->getFloatVal("Rotation"));
                           });
}

// Takes a movement, not a position, and adds it to the stored translation, which includes the
// crop. With "Trans X" 120, a delta of 30 stores 150, and a crop translation of 100 makes the box
// show 50.
void CKSClipEditPanel::translationChangebyPlayPanel(CEkPointF delta)
{
    CKSVideoClip* clip = videoClip();
    CKSVideoClipFilter* positioner = enabledPositioner();
    if (!positioner)
        return;
    positioner->setFloatVal("Trans X", positioner->getFloatVal("Trans X") + delta.x);
    positioner->setFloatVal("Trans Y", positioner->getFloatVal("Trans Y") + delta.y);
    const QPointF cropTranslation = clip->getCropTranslation();
    changeBaseControls([&] {
        form->spinbos_X->setValue(positioner->getFloatVal("Trans X") - cropTranslation.x());
        form->spinbox_Y->setValue(positioner->getFloatVal("Trans Y") - cropTranslation.y());
    });
}

// Takes absolute scales with the crop included, not factors to multiply by. The axes may differ,
// but the slider shows X alone: 3 on a crop scale of 2 appears as 1.5, whatever Y is.
void CKSClipEditPanel::scaleChangebyPlayPanel(float scaleX, float scaleY)
{
    CKSVideoClip* clip = videoClip();
    CKSVideoClipFilter* positioner = enabledPositioner();
    if (!positioner)
        return;
    positioner->setFloatVal("Scale X", scaleX);
    positioner->setFloatVal("Scale Y", scaleY);
    KSChangeWithoutHandler(form->slider_zoom, &CKSDoubleSlider::valueChanged, this,
                           &CKSClipEditPanel::on_slideBaseValudeChange, [&] {
                               form->slider_zoom->setValue(positioner->getFloatVal("Scale X") /
                                                           clip->getCropScale());
                           });
}

#include "moc_KSClipEditPanel.cpp"
