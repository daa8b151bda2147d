/*
 * Runs the Base page of the audio panel (volume, fades, voice effect) and what both pages share:
 * tabs, reset, apply and undo requests. The constructor builds the widgets, initPanel wires them,
 * and setClip points the panel at a clip and loads its values. From then on a change on the Base
 * page goes straight into m_clip, while signalSaveCurrentOperator is emitted separately when the
 * gesture or edit ends, so that a drag leaves one undo step.
 */
#include "app/panels/audio/KSAudioEditPanel.h"

#include "app/browser/tiles/KSIconItem.h"
#include "app/browser/tiles/KSListWidget.h"
#include "app/panels/KSChangeWithoutHandler.h"
#include "app/panels/audio/KSAudioEditPanelForm.h"
#include "app/player/controls/KSDoubleSlider.h"
#include "app/player/controls/KSDoubleSpinBox.h"
#include "app/player/controls/KSSlider.h"
#include "app/player/controls/KSSpinBox.h"
#include "app/timeline/KSAudioClip.h"
#include "app/timeline/KSAudioClipFilter.h"

#include <QButtonGroup>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>

#include <cmath>

namespace {

constexpr char kAudioOperatorKey[] = "operator";
constexpr char kAudioChange[] = "audio change";
// The "none" tile's record name; it removes the voice effect.
constexpr char kNoVoice[] = "none";

// A voice tile: the catalogue name of the audio effect it applies (what the
// engine and the clip's effects know) and its picture.
struct SKSVoiceTile {
    const char* name;
    const char* cover;
};

// QT_TRANSLATE_NOOP marks the text for translation but leaves the literal as it is, so the table
// holds catalogue names and tr() looks them up when the tiles are made. The none entry must stay
// first: initBasePage takes the first tile as m_noneItem.
const SKSVoiceTile kVoiceTiles[] = {
    {QT_TRANSLATE_NOOP("CKSAudioEditPanel", "none"), ":/res/images/common/item_none.png"},
    {QT_TRANSLATE_NOOP("CKSAudioEditPanel", "Audio Echo"), ":/res/images/clipEdit/Audio Echo.png"},
    {QT_TRANSLATE_NOOP("CKSAudioEditPanel", "Male Voice"), ":/res/images/clipEdit/Male Voice.png"},
    {QT_TRANSLATE_NOOP("CKSAudioEditPanel", "Female Voice"),
     ":/res/images/clipEdit/Female Voice.png"},
    {QT_TRANSLATE_NOOP("CKSAudioEditPanel", "Cartoon Voice"),
     ":/res/images/clipEdit/Cartoon Voice.png"},
    {QT_TRANSLATE_NOOP("CKSAudioEditPanel", "Fast Cartoon Voice"),
     ":/res/images/clipEdit/Fast Cartoon Voice.png"},
    {QT_TRANSLATE_NOOP("CKSAudioEditPanel", "Monster Voice"),
     ":/res/images/clipEdit/Monster Voice.png"},
    {QT_TRANSLATE_NOOP("CKSAudioEditPanel", "Audio Reverb"),
     ":/res/images/clipEdit/Audio Reverb.png"},
    {QT_TRANSLATE_NOOP("CKSAudioEditPanel", "Audio Wahwah"),
     ":/res/images/clipEdit/Audio Wahwah.png"},
};

constexpr int64_t kMicroseconds = 1000000;

} // namespace

CKSAudioEditPanel::CKSAudioEditPanel(QWidget* parent) : QFrame(parent), form(new Form)
{
    form->build(this);
}

CKSAudioEditPanel::~CKSAudioEditPanel()
{
    // Frees the struct alone: the widgets it points to are children of the panel and go with it.
    delete form;
}

// Call once: a second call would connect the handlers again and add the voice tiles twice.
void CKSAudioEditPanel::initPanel()
{
    initBasePage();
    initSpeedPage();

    form->tabGroup = new QButtonGroup(this);
    form->tabGroup->setExclusive(true);
    form->tabGroup->addButton(form->btn_audioBase);
    form->tabGroup->addButton(form->btn_audioSpeed);
    connect(form->tabGroup, QOverload<QAbstractButton*>::of(&QButtonGroup::buttonClicked), this,
            &CKSAudioEditPanel::onGroupBtnClicked);
    // Clicked after the group is connected, so that onGroupBtnClicked runs and shows the page that
    // matches the checked tab.
    form->btn_audioBase->click();
    form->widget_Tab->hide();

    connect(form->btn_apply, &QPushButton::clicked, this, &CKSAudioEditPanel::onbtnApplyClicked);
    connect(form->btn_reSet, &QPushButton::clicked, this, &CKSAudioEditPanel::onbtnResetClicked);
    connect(form->btn_paraphonia, &QPushButton::clicked, this,
            &CKSAudioEditPanel::onbtnParaphonialicked);
    // eventFilter turns a mouse release on one of these into an undo step, and for the multiple
    // also into the speed change.
    for (QObject* control : {static_cast<QObject*>(form->slider_multiple),
                             static_cast<QObject*>(form->spinBox_multiple),
                             static_cast<QObject*>(form->spinBox_volum),
                             static_cast<QObject*>(form->slider_volum)})
        control->installEventFilter(this);
    for (CKSDoubleSlider* fade : {form->slider_fadeIn, form->slider_fadeOut}) {
        connect(fade, &CKSDoubleSlider::sliderMouseRelease, this,
                &CKSAudioEditPanel::onSliderMouseRelease);
        fade->setTag(kAudioOperatorKey, kAudioChange);
    }
}

void CKSAudioEditPanel::initBasePage()
{
    // The slider is the volume percentage shifted by 100: position -100 is 0%, 0 is 100% and 100
    // is 200%. Values are set before the connections, so no handler runs.
    form->slider_volum->setRange(-100, 100);
    form->slider_volum->setValue(0);
    form->spinBox_volum->setRange(0, 200);
    form->spinBox_volum->setSuffix("%");
    form->spinBox_volum->setValue(100);
    for (CKSDoubleSlider* fade : {form->slider_fadeIn, form->slider_fadeOut}) {
        fade->setRange(0, 10);
        fade->setSuffix("s");
    }
    connect(form->slider_volum, &QSlider::valueChanged, this,
            &CKSAudioEditPanel::onSliderVolumValueChanged);
    connect(form->spinBox_volum, QOverload<int>::of(&QSpinBox::valueChanged), this,
            &CKSAudioEditPanel::onSpinboxVolumValueChanged);
    connect(form->spinBox_volum, &QSpinBox::editingFinished, this,
            &CKSAudioEditPanel::onSpinboxVolumEditingFinished);
    // A drag along the field ends out of reach of the release filter: the
    // box reports the end of that gesture itself.
    connect(form->spinBox_volum, &CKSSpinBox::endTracking, this,
            &CKSAudioEditPanel::onSpinboxVolumEditingFinished);
    connect(form->slider_fadeIn, &CKSDoubleSlider::valueChanged, this,
            &CKSAudioEditPanel::onAudioFadeValueChanged);
    connect(form->slider_fadeOut, &CKSDoubleSlider::valueChanged, this,
            &CKSAudioEditPanel::onAudioFadeValueChanged);

    // The record keeps the catalogue name, which reaches the engine; the tile
    // shows its translation.
    CKSListWidget* list = form->listWidget_Voice;
    for (const SKSVoiceTile& voice : kVoiceTiles) {
        SKSAssetItemInfo info;
        info.itemType = KSItemNone;
        info.name = voice.name;
        info.displayName = tr(voice.name);
        info.cover = QPixmap(voice.cover).scaledToWidth(25, Qt::SmoothTransformation);
        CKSIconItem* tile = list->addIconItem(QSize(65, 85), info, false);
        tile->setName(info.displayName);
        connect(tile, &CKSBaseItem::itemClicked, this, &CKSAudioEditPanel::onAudioFxitemClicked);
        if (!m_noneItem)
            m_noneItem = tile;
    }
    list->setViewMode(QListView::IconMode);
    list->setFlow(QListView::LeftToRight);
    list->setWrapping(true);
    list->setGridSize(QSize(85, 85));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setMovement(QListView::Static);
    list->setResizeMode(QListView::Adjust);
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->verticalScrollBar()->setSingleStep(30);
}

// An audio clip gets the tabs and the voice list; another clip gets volume and fades alone. A null
// clip returns before anything changes, so the earlier binding stays.
void CKSAudioEditPanel::setClip(CKSClip* clip)
{
    if (!clip)
        return;
    if (auto* audioClip = dynamic_cast<CKSAudioClip*>(clip)) {
        form->widget_Tab->show();
        form->listWidget_Voice->show();
        form->label_voiceText->show();
        selectVoiceTile(audioClip);
    } else {
        // With the tabs hidden there would be no way back from the Speed page, so the Base page is
        // brought up first.
        form->btn_audioBase->click();
        form->widget_Tab->hide();
        form->listWidget_Voice->hide();
        form->label_voiceText->hide();
    }
    m_clip = clip;
    loadBasePage();
    loadSpeedPage();
}

void CKSAudioEditPanel::loadBasePage()
{
    // Volume is a factor and the box shows percent: 1.5 gives 150 in the box and 50 on the slider.
    // The box's handler is bypassed because it would write the value back into the clip and
    // announce a change.
    const int percent = int(m_clip->getVolume() * 100);
    KSChangeWithoutHandler(form->slider_volum, &QSlider::valueChanged, this,
                           &CKSAudioEditPanel::onSliderVolumValueChanged,
                           [&] { form->slider_volum->setValue(percent - 100); });
    KSChangeWithoutHandler(form->spinBox_volum, QOverload<int>::of(&QSpinBox::valueChanged), this,
                           &CKSAudioEditPanel::onSpinboxVolumValueChanged,
                           [&] { form->spinBox_volum->setValue(percent); });
    // Taken from the box rather than from percent, since the box clamps to 0 to 200: a volume of
    // 2.5 shows as 200, and 200 is what a later edit is compared with.
    m_volumeAtStep = form->spinBox_volum->value();
    // The cast comes before the division to keep the fraction: 2300000 gives 2.3, where
    // whole-number division would give 2.
    const double fadeIn = double(m_clip->getFadeInDuration()) / kMicroseconds;
    const double fadeOut = double(m_clip->getFadeOutDuration()) / kMicroseconds;
    KSChangeWithoutHandler(form->slider_fadeIn, &CKSDoubleSlider::valueChanged, this,
                           &CKSAudioEditPanel::onAudioFadeValueChanged,
                           [&] { form->slider_fadeIn->setValue(fadeIn); });
    KSChangeWithoutHandler(form->slider_fadeOut, &CKSDoubleSlider::valueChanged, this,
                           &CKSAudioEditPanel::onAudioFadeValueChanged,
                           [&] { form->slider_fadeOut->setValue(fadeOut); });
}

// Looks at the effect at index 0, the one applyVoiceEffect replaces. The match is on the record's
// catalogue name, not on the translated text the tile shows.
void CKSAudioEditPanel::selectVoiceTile(CKSAudioClip* clip)
{
    CKSListWidget* list = form->listWidget_Voice;
    if (clip->fxCount() == 0) {
        list->selectItem(m_noneItem);
        return;
    }
    const CKSAudioClipFilter* voice = clip->getFxByIndex(0);
    if (!voice)
        return;
    const QString name = voice->name().toQString();
    for (int row = 0; row < list->count(); ++row) {
        auto* tile = qobject_cast<CKSIconItem*>(list->itemWidget(list->item(row)));
        if (tile && tile->assetInfo().name == name) {
            list->selectItem(tile);
            return;
        }
    }
}

void CKSAudioEditPanel::onGroupBtnClicked(QAbstractButton* btn)
{
    if (btn == form->btn_audioBase)
        form->stackedWidget->setCurrentWidget(form->page_base);
    else if (btn == form->btn_audioSpeed)
        form->stackedWidget->setCurrentWidget(form->page_speed);
}

// Moves the box and leaves the clip to the box's handler. With the slider at 20 the box goes to
// 120; its handler sets the slider to 20 again, which emits nothing because the value is
// unchanged, and writes 1.2 to the clip.
void CKSAudioEditPanel::onSliderVolumValueChanged(int nValue)
{
    form->spinBox_volum->setValue(nValue + 100);
}

void CKSAudioEditPanel::onSpinboxVolumValueChanged(int nValue)
{
    form->slider_volum->setValue(nValue - 100);
    if (!m_clip)
        return;
    m_clip->setVolume(nValue / 100.0f);
    emit signalAudioChange();
}

// Runs when Enter is pressed, the box loses focus or a drag along it ends. Focus can leave with
// nothing edited, hence the comparison with the last loaded or recorded value.
void CKSAudioEditPanel::onSpinboxVolumEditingFinished()
{
    // A typed volume is applied as it is committed; its step comes here.
    if (form->spinBox_volum->value() == m_volumeAtStep)
        return;
    m_volumeAtStep = form->spinBox_volum->value();
    emit signalSaveCurrentOperator(kAudioChange);
}

// Both fade sliders share this slot and sender() tells them apart, so it has to be invoked by
// their signal; a direct call would write neither fade. The undo step follows on mouse release.
void CKSAudioEditPanel::onAudioFadeValueChanged(double dValue)
{
    if (!m_clip)
        return;
    // Rounded, so that a step such as 2.3 s is not written 1 us short.
    const int64_t duration = std::llround(dValue * kMicroseconds);
    if (sender() == form->slider_fadeIn)
        m_clip->setFadeInDuration(duration);
    else if (sender() == form->slider_fadeOut)
        m_clip->setFadeOutDuration(duration);
}

void CKSAudioEditPanel::onAudioFxitemClicked()
{
    applyVoiceEffect(qobject_cast<CKSIconItem*>(sender()), true);
}

// Swaps the effect at index 0 for the tile's voice. Choosing the voice already there returns early
// and records no step. The reset passes false for recordUndo because it records its own step.
void CKSAudioEditPanel::applyVoiceEffect(CKSIconItem* tile, bool recordUndo)
{
    auto* clip = dynamic_cast<CKSAudioClip*>(m_clip.data());
    if (!tile || !clip)
        return;
    const QString name = tile->assetInfo().name;
    const CKSAudioClipFilter* current = clip->fxCount() > 0 ? clip->getFxByIndex(0) : nullptr;
    if (current && current->name().toQString() == name)
        return;
    // The new voice goes in before the old one leaves, so that a voice the
    // engine does not know leaves the clip with the voice it had.
    if (name != QLatin1String(kNoVoice) && !clip->appendFx(name)) {
        selectVoiceTile(clip);
        return;
    }
    if (current)
        clip->removeFx(unsigned(current->getIndex()));
    emit signalAudioChange();
    if (recordUndo)
        emit signalSaveCurrentOperator(kAudioChange);
}

void CKSAudioEditPanel::onSliderMouseRelease()
{
    if (auto* slider = qobject_cast<CKSDoubleSlider*>(sender()))
        emit signalSaveCurrentOperator(slider->tag(kAudioOperatorKey));
}

bool CKSAudioEditPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == form->slider_volum || watched == form->spinBox_volum) {
            // Remembers the recorded value so that the box losing focus later does not record the
            // same change again.
            m_volumeAtStep = form->spinBox_volum->value();
            emit signalSaveCurrentOperator(kAudioChange);
        } else if (watched == form->slider_multiple || watched == form->spinBox_multiple) {
            commitMultiple();
        }
    }
    return QFrame::eventFilter(watched, event);
}

// Resets just the page in view. On the Base page the handlers stay active, so setting the controls
// is what writes the clip: the slider going to 0 takes the box to 100 and the volume to 1.0. One
// step covers the whole reset.
void CKSAudioEditPanel::onbtnResetClicked()
{
    if (form->stackedWidget->currentWidget() == form->page_base) {
        form->slider_volum->setValue(0);
        form->slider_fadeIn->setValue(0);
        form->slider_fadeOut->setValue(0);
        form->listWidget_Voice->selectItem(m_noneItem);
        applyVoiceEffect(m_noneItem, false);
    } else {
        resetSpeedPage();
    }
    emit signalSaveCurrentOperator("audio reset change");
}

void CKSAudioEditPanel::onbtnApplyClicked()
{
    if (m_clip)
        emit signalApplyAllClip(m_clip);
}

// Lets go of a clip that is not an audio clip once the panel is hidden; an audio clip stays bound.
// The Base page handlers then find m_clip null and write nothing.
void CKSAudioEditPanel::hideEvent(QHideEvent* event)
{
    if (m_clip && !dynamic_cast<CKSAudioClip*>(m_clip.data()))
        m_clip = nullptr;
    QFrame::hideEvent(event);
}

#include "moc_KSAudioEditPanel.cpp"
