/*
 * Shows one timeline track as a row of child widgets and keeps their times, places and selection
 * in step with the model. A rebuild clears the row, builds widgets from the track's clips or the
 * timeline's effects, adds transition markers on the main row and then selects the remembered clip
 * again. Models count in microseconds and widgets in milliseconds; timeToX and xToTime tie the
 * latter to pixels. Selection, scroll and zoom are static, so the rows share them. Effects and the
 * remembered clip find their row by trackIndex, so an effect row must sit in its list or layout
 * before it is rebuilt.
 */
#include "app/timeline/KSTrackWidget.h"

#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSClip.h"
#include "app/timeline/KSEffectClipWidget.h"
#include "app/timeline/KSHoverWidget.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTimelineFilter.h"
#include "app/timeline/KSTrack.h"
#include "app/timeline/KSTrackCaption.h"
#include "app/timeline/KSTrackCompoundCaption.h"
#include "app/timeline/KSTrackSticker.h"
#include "app/timeline/KSTransition.h"
#include "app/timeline/KSTransitionClipWidget.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoClipFilter.h"
#include "app/timeline/KSVideoClipWidget.h"
#include "app/timeline/KSVideoTrack.h"
#include "engine/media/probing/EkMediaStreamInfo.h"
#include "engine/streaming/context/EkStreamingContext.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QListWidget>
#include <QPainter>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <vector>

QList<CKSTrackWidget*> CKSTrackWidget::s_trackWidgets;
// A guarded pointer: it turns null by itself when the current widget is deleted.
QPointer<CKSClipWidget> CKSTrackWidget::s_curClipWidget;
// Set by setCurClipWidget on a real change and held until takeCurClipChanged or
// restoreRememberedClip consumes it.
bool CKSTrackWidget::s_curClipChanged = false;
int CKSTrackWidget::s_videoTrackCount = 0;
int CKSTrackWidget::s_scrollValue = 0;
int CKSTrackWidget::s_timeZeroX = 140;
// timeToX scales by this value, while xToTime scales by s_tickSpacingPx over s_tickFrames. A
// change of zoom has to reach all three, or clicks and widgets would disagree about the time.
double CKSTrackWidget::s_pixPerMsec = 1.0;
int CKSTrackWidget::s_tickSpacingPx = 80;
int CKSTrackWidget::s_tickFrames = 30;
bool CKSTrackWidget::s_timelineEmpty = true;
// The row that held the current clip before its widgets were cleared; -1 means that nothing is
// remembered. The place goes with it, since the widget itself does not outlive the rebuild.
int CKSTrackWidget::s_rememberedTrackIndex = -1;
CKSTrackWidget::SPlace CKSTrackWidget::s_rememberedPlace;
bool CKSTrackWidget::s_buildingBesideCurrentClip = false;
// Plain pointers, so a marker has to leave this list before it is deleted: on_curEditClipChanged
// calls show() on what it finds here.
QList<QWidget*> CKSTrackWidget::s_hiddenTransitionWidgets;

namespace {

// The name a media clip goes by: its file's, or while a stand-in plays for a
// file gone missing, the missing file's.
QString mediaLabel(const CKSClip* clip)
{
    return QFileInfo(clip->mediaFilePath()).fileName();
}

// A clip silenced on its own (a freeze frame, a clip whose sound was
// detached) is marked mute whatever the track's switch says.
bool playsSilent(const CKSClip* clip)
{
    // An exact comparison with zero: a clip that is merely very quiet is not marked mute. A null
    // clip counts as not silent.
    return clip && clip->getVolume() == 0.0f;
}

// One timeline frame, in milliseconds.
constexpr double kTrackFrameMsec = 33.333333333333336;
// A clip widget begins with its left handle, this far before its in point.
constexpr int kTrackHandle = 10;
// The farthest an x goes either way. A time far off the timeline (the start
// of a transition longer than days) lands there: an int holds no more, and
// handles and widths are still added to the x.
constexpr double kFarthestX = 1 << 30;

int desktopWidth()
{
    const QScreen* screen = QGuiApplication::primaryScreen();
    // Without a screen the width is 0, and clipXFor then keeps widgets from going left of x 0.
    return screen ? screen->geometry().width() : 0;
}

// Copies a block's span to the object it carries, from the widget's milliseconds to the model's
// microseconds: a block from 500 to 1500 gives 500000 and 1500000. A template, because it is used
// for three model classes and needs just these two methods.
template <class Carried>
void spanBlock(Carried* carried, const CKSClipWidget& block)
{
    carried->changeInPoint(block.getInPoint() * 1000);
    carried->changeOutPoint(block.getOutPoint() * 1000);
}

// What a carrier's block shows (a sticker, a caption of any kind or a
// compound caption) plays over the whole block and no longer.
void spanCarriedObject(const CKSClipWidget& block)
{
    // A block without a model object gives null here. The casts then fail in turn and nothing is
    // changed, so the caller need not sort out plain media clips first.
    QObject* carried = block.getModelObject();
    if (auto* sticker = dynamic_cast<CKSTrackSticker*>(carried))
        spanBlock(sticker, block);
    else if (auto* caption = dynamic_cast<CKSTrackCaption*>(carried))
        spanBlock(caption, block);
    else if (auto* compound = dynamic_cast<CKSTrackCompoundCaption*>(carried))
        spanBlock(compound, block);
}

} // namespace

CKSTrackWidget::CKSTrackWidget(TrackWidgetType type, QWidget* parent)
    : QFrame(parent), m_trackType(type)
{
    setAcceptDrops(true);
    setObjectName("trackWidget");
    s_trackWidgets.append(this);
    // Only the main row has the hint to drag something in. It starts at x 140, where timeToX puts
    // time zero when nothing is scrolled.
    if (type == Main) {
        m_tipWidget = new QWidget(this);
        m_tipWidget->setFixedHeight(76);
        auto* layout = new QHBoxLayout(m_tipWidget);
        layout->setSpacing(10);
        layout->setContentsMargins(10, 0, 0, 0);
        auto* arrow = new QLabel(m_tipWidget);
        arrow->setFixedSize(16, 20);
        arrow->setStyleSheet("border-image: url(:/res/images/timeline/track_tip.png)");
        auto* text = new QLabel(tr("Start editing with drag asset here"), m_tipWidget);
        text->setObjectName("label_text_gray");
        layout->addWidget(arrow);
        layout->addWidget(text);
        m_tipWidget->move(140, 0);
    }
    videoSuffixes = QStringList{"rmvb", "flv", "f4v", "mpg", "mkv", "m4v", "avi", "mp4", "mov"};
    // AAC files are named ".aac"; ".acc" is kept for files named that way.
    audioSuffixes = QStringList{"wav", "wma", "mp3", "m4a", "acc", "aac"};
    engineManager = CKSEngineManager::getInstance();
    // Without tracking, Qt sends mouse moves only while a button is held down.
    setMouseTracking(true);
}

CKSTrackWidget::~CKSTrackWidget()
{
    s_trackWidgets.removeOne(this);
    // The markers hidden for the current clip die with their row (closing
    // the edit window): the next selection in a new one must not show them.
    for (CKSClipWidget* transition : qAsConst(m_transitionWidgets))
        s_hiddenTransitionWidgets.removeOne(transition);
}

CKSVideoTrack* CKSTrackWidget::videoTrack() const
{
    // Null for an audio track as well as for no track, so callers test the result rather than the
    // row's type.
    return dynamic_cast<CKSVideoTrack*>(m_track.data());
}

CKSTimeline* CKSTrackWidget::currentTimeline() const
{
    return engineManager ? engineManager->currentTimeline.data() : nullptr;
}

int CKSTrackWidget::trackIndex() const
{
    // In a list the row is an item widget on the list's viewport.
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        // The nearest list above decides: when the row is not one of its item widgets the answer
        // is -1, and layouts are not tried.
        if (const auto* list = qobject_cast<const QListWidget*>(ancestor)) {
            for (int row = 0; row < list->count(); ++row)
                if (list->itemWidget(list->item(row)) == this)
                    return row;
            return -1;
        }
    }
    // Outside a list the position in the parent's layout counts. Without a parent or a layout the
    // index is -1.
    const QWidget* parent = parentWidget();
    return parent && parent->layout() ? parent->layout()->indexOf(const_cast<CKSTrackWidget*>(this))
                                      : -1;
}

bool CKSTrackWidget::takeCurClipChanged()
{
    // The flag is cleared as it is read, so one change of the current clip is reported to one
    // caller.
    const bool changed = s_curClipChanged;
    s_curClipChanged = false;
    return changed;
}

void CKSTrackWidget::deleteChildWidgets()
{
    for (QWidget* child : findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        // The tip and the hover widget belong to the row itself and not to its contents, so they
        // survive.
        if (child == m_tipWidget || child == hoverWidget)
            continue;
        if (auto* clip = qobject_cast<CKSClipWidget*>(child))
            m_clipWidgets.removeOne(clip);
        child->hide();
        // Deletion waits for the event loop, so the child is hidden first and does not stay on
        // screen until then.
        child->deleteLater();
    }
}

void CKSTrackWidget::setClipsMuted(bool muted)
{
    for (CKSClipWidget* widget : qAsConst(m_clipWidgets)) {
        if (auto* video = qobject_cast<CKSVideoClipWidget*>(widget)) {
            // Switching the track's mute off must not clear the mark of a clip that is silent by
            // its own volume, so both are combined. Audio rows are covered too, since their
            // widgets are of the same class.
            video->muteMark = muted || playsSilent(video->getModelClip());
            video->update();
        }
    }
}

void CKSTrackWidget::setCurClipWidget(QWidget* widget)
{
    auto* clip = qobject_cast<CKSClipWidget*>(widget);
    // A null argument, or a widget that is not a clip widget, clears the selection. Setting the
    // current widget again raises it but does not count as a change.
    if (clip != s_curClipWidget) {
        s_curClipChanged = true;
        // Has to run while s_curClipWidget still points to the old clip, which becomes placeable
        // again as it loses the selection.
        if (s_curClipWidget)
            s_curClipWidget->setPlaceable(true);
    }
    s_curClipWidget = clip;
    if (clip)
        clip->raise();
}

void CKSTrackWidget::setHoverWidget(QWidget* widget)
{
    hoverWidget = qobject_cast<CKSHoverWidget*>(widget);
}

CKSClipWidget* CKSTrackWidget::clipWidgetAt(int index) const
{
    return index >= 0 && index < m_clipWidgets.size() ? m_clipWidgets.at(index) : nullptr;
}

int64_t CKSTrackWidget::xToTime(int x) const
{
    // Pixels per frame, from the ruler's ticks: 80 px for 30 frames is about 2.67.
    const float pixelsPerFrame = float(double(s_tickSpacingPx) / s_tickFrames);
    // The result falls on a whole frame. The 130 is timeToX's 140 less the handle, so a widget's
    // left edge converts to its in point. With 80 px per 30 frames and no scroll, x 210 is 80 px
    // in, which is 30 frames or 1000 ms.
    return int64_t(std::round((x + s_scrollValue - 130) / pixelsPerFrame) * kTrackFrameMsec);
}

int CKSTrackWidget::timeToX(int64_t msec) const
{
    // At 1 px per ms and a scroll of 100, 500 ms lands at 400 + 140 = 540. The value is clamped
    // while still a double, because converting one that is too large for an int is undefined.
    const double x = std::round(msec * s_pixPerMsec - s_scrollValue) + 140;
    return int(std::clamp(x, -kFarthestX, kFarthestX));
}

int CKSTrackWidget::clipXFor(int64_t inMsec) const
{
    // Steps back by the handle so that the clip's picture starts at its in point. A clip that
    // begins far to the left is held one desktop width off screen, so a widget's x alone does not
    // tell its time.
    return std::max(timeToX(inMsec) - kTrackHandle, -desktopWidth());
}

CKSClipWidget* CKSTrackWidget::clipWidgetAtX(int x) const
{
    return clipWidgetAtTime(xToTime(x));
}

CKSClipWidget* CKSTrackWidget::clipWidgetAtTime(int64_t msec) const
{
    for (CKSClipWidget* widget : m_clipWidgets) {
        // Both ends count as inside, so at a cut the widget that comes first in the list wins:
        // with clips 0 to 1000 and 1000 to 2000, time 1000 gives the first. A gap gives null.
        if (widget->getInPoint() <= msec && msec <= widget->getOutPoint())
            return widget;
    }
    return nullptr;
}

int CKSTrackWidget::indexOfClipWidget(CKSClipWidget* widget) const
{
    return m_clipWidgets.indexOf(widget);
}

CKSTrackWidget::SPlace CKSTrackWidget::placeOf(CKSClipWidget* widget) const
{
    // A marker is named by the clip before it: the one between clips 2 and 3 is {2, true}. Unlike
    // a pointer, such a place still means something after the widgets have been built anew. A
    // widget of another row gives index -1, which widgetAt answers with null.
    if (m_transitionWidgets.contains(widget))
        return {m_clipWidgets.indexOf(widget->getPreClipWidget()), true};
    return {m_clipWidgets.indexOf(widget), false};
}

CKSClipWidget* CKSTrackWidget::widgetAt(const SPlace& place) const
{
    CKSClipWidget* clip = clipWidgetAt(place.index);
    if (!clip || !place.transition)
        return clip;
    for (CKSClipWidget* marker : m_transitionWidgets)
        if (marker->getPreClipWidget() == clip)
            return marker;
    // The clip is there but has no marker after it, as with the last clip of the row.
    return nullptr;
}

void CKSTrackWidget::attachClipWidget(QWidget* widget)
{
    if (widget->parentWidget() != this)
        widget->setParent(this);
    auto* clip = qobject_cast<CKSClipWidget*>(widget);
    // Attaching twice must not connect twice, or each signal of the clip would run the slots here
    // two times.
    if (!clip || m_clipWidgets.contains(clip))
        return;
    // setParent hides a widget, so it has to be shown again after moving to this row.
    clip->show();
    m_clipWidgets.append(clip);
    clip->setTrackWidget(this);
    connect(clip, &CKSClipWidget::posChanged, this, &CKSTrackWidget::on_updateClipPos);
    connect(clip, &CKSClipWidget::triming, this, &CKSTrackWidget::on_triming);
    connect(clip, &CKSClipWidget::seekOnTriming, this, &CKSTrackWidget::seekOnTriming);
    connect(clip, &CKSClipWidget::signaltrimingMaintrackClip, this,
            &CKSTrackWidget::signaltrimingMaintrackClip);
}

void CKSTrackWidget::attachTransitionWidget(QWidget* widget)
{
    if (widget->parentWidget() != this)
        widget->setParent(this);
    auto* transition = qobject_cast<CKSClipWidget*>(widget);
    if (!transition || m_transitionWidgets.contains(transition))
        return;
    transition->show();
    m_transitionWidgets.append(transition);
    transition->setTrackWidget(this);
    connect(transition, &CKSClipWidget::posChanged, this, &CKSTrackWidget::on_updateClipPos);
    connect(transition, &CKSClipWidget::triming, this, &CKSTrackWidget::on_triming);
    // The main-track trimming signal that attachClipWidget forwards is not connected for markers.
    connect(transition, &CKSClipWidget::seekOnTriming, this, &CKSTrackWidget::seekOnTriming);
}

void CKSTrackWidget::disconnectClipWidget(CKSClipWidget* widget)
{
    disconnect(widget, &CKSClipWidget::posChanged, this, &CKSTrackWidget::on_updateClipPos);
    disconnect(widget, &CKSClipWidget::triming, this, &CKSTrackWidget::on_triming);
    disconnect(widget, &CKSClipWidget::seekOnTriming, this, &CKSTrackWidget::seekOnTriming);
}

void CKSTrackWidget::detachClipWidget(CKSClipWidget* widget)
{
    // The widget is neither hidden nor deleted here; what becomes of it is up to the caller.
    disconnectClipWidget(widget);
    m_clipWidgets.removeOne(widget);
}

void CKSTrackWidget::removeClipWidgetFromList(CKSClipWidget* widget)
{
    // Takes the widget from whichever list holds it and leaves its connections alone, unlike
    // detachClipWidget.
    m_clipWidgets.removeOne(widget);
    m_transitionWidgets.removeOne(widget);
}

void CKSTrackWidget::makeCurrent(CKSClipWidget* widget)
{
    widget->setSelected(true);
    setCurClipWidget(widget);
}

void CKSTrackWidget::makeCurrentAsBuilt(CKSClipWidget* widget)
{
    // During a rebuild beside the current clip, new widgets must not take the selection. Otherwise
    // each one built takes it in turn, and the last one keeps it.
    if (!s_buildingBesideCurrentClip)
        makeCurrent(widget);
}

void CKSTrackWidget::clearClipWidgets()
{
    // The current clip may belong to another row, since the selection is shared. Only the row that
    // holds it may remember and drop it.
    const bool holdsCurrent = s_curClipWidget && (m_clipWidgets.contains(s_curClipWidget) ||
                                                  m_transitionWidgets.contains(s_curClipWidget));
    // Has to come before the lists are emptied, because placeOf looks the widget up in them.
    if (holdsCurrent)
        rememberCurrentClipAt(placeOf(s_curClipWidget));
    // Widgets are deleted later: a rebuild may run inside one of their own
    // event handlers.
    for (CKSClipWidget* widget : qAsConst(m_clipWidgets)) {
        // The widget lives on until the event loop deletes it, and is cut off from the row for
        // that time.
        widget->setTrackWidget(nullptr);
        widget->hide();
        widget->deleteLater();
    }
    m_clipWidgets.clear();
    for (CKSClipWidget* transition : qAsConst(m_transitionWidgets)) {
        // Taken out before the deletion, so that the next change of selection does not show a
        // dying marker.
        s_hiddenTransitionWidgets.removeOne(transition);
        transition->setTrackWidget(nullptr);
        transition->hide();
        transition->deleteLater();
    }
    m_transitionWidgets.clear();
    if (m_trackType == Main)
        s_hiddenTransitionWidgets.clear();
}

int64_t CKSTrackWidget::probedDuration(const QString& path, const QStringList& suffixes,
                                       CKSClip* clip) const
{
    // The clip's span on the timeline stands in whenever the file's own length cannot be had: a
    // suffix not in the list, no streaming context or a failed probe.
    const int64_t span = clip->getOutPoint() - clip->getInPoint();
    if (!suffixes.contains(QFileInfo(path).suffix().toLower()))
        return span;
    CEkStreamingContext* context = engineManager ? engineManager->streamingContext() : nullptr;
    SEkAVFileInfo info;
    if (!context || !context->getAVFileInfo(CEkString::fromQString(path), &info, 0, nullptr))
        return span;
    // Integer division rounds down to a multiple of 30: 1000010 becomes 33333 * 30 = 999990.
    return info.duration / 30 * 30;
}

void CKSTrackWidget::placeBuiltWidget(CKSClipWidget* widget, CKSClip* clip, int64_t mediaDuration)
{
    attachClipWidget(widget);
    widget->setMoving(false);
    widget->setMediaPath(clip->currentPath.toQString());
    // Times are set before the move and the width update below, which work from them.
    widget->setTimes(clip->getInPoint() / 1000, clip->getOutPoint() / 1000, mediaDuration / 1000);
    widget->trimIn = clip->getTrimIn() / 1000;
    widget->trimOut = clip->getTrimOut() / 1000;
    widget->move(clipXFor(widget->getInPoint()), 0);
    // The thumbnails follow the trims.
    widget->updateWidth();
}

void CKSTrackWidget::markClipWidget(CKSVideoClipWidget* widget, CKSVideoClip* clip)
{
    widget->muteMark = playsSilent(clip);
    for (int i = 0; i < int(clip->fxCount()); ++i) {
        const CKSVideoClipFilter* fx = clip->getFxByIndex(i);
        if (!fx)
            continue;
        // The marks are only ever switched on here: one filter with a non-empty tag is enough,
        // whichever place it has among the clip's effects.
        widget->effectMark = widget->effectMark || !fx->getAttachment("TagEffect").isEmpty();
        widget->filterMark = widget->filterMark || !fx->getAttachment("TagFilter").isEmpty();
    }
    widget->update();
}

void CKSTrackWidget::buildVideoRow()
{
    CKSVideoTrack* track = videoTrack();
    if (!track)
        return;
    for (int i = 0; i < track->clipCount(); ++i) {
        auto* clip = dynamic_cast<CKSVideoClip*>(track->getClipByIndex(unsigned(i)));
        if (!clip)
            continue;
        const QString path = clip->currentPath.toQString();
        // A clip either plays media itself or only holds the place of a sticker or caption. For a
        // carrier, the widget stands for the carried object, which is looked up by time.
        if (clip->carrierType == CKSVideoClip::CarriesNothing) {
            auto* widget = new CKSVideoClipWidget(CKSClipWidget::VideoKind);
            placeBuiltWidget(widget, clip, probedDuration(path, videoSuffixes, clip));
            widget->setLabel(mediaLabel(clip));
            widget->refreshVolume();
            markClipWidget(widget, clip);
            makeCurrentAsBuilt(widget);
        }
        else if (clip->carrierType == CKSVideoClip::CarriesSticker) {
            std::vector<CKSTrackSticker*> stickers;
            // One microsecond past the in point lies within this clip, not on the cut it may share
            // with the clip before. When several objects are found, the first is shown; when none
            // is, the clip gets no widget.
            track->getStickersByTimelinePosition(clip->getInPoint() + 1, stickers);
            if (stickers.empty())
                continue;
            auto* widget =
                new CKSEffectClipWidget(CKSClipWidget::EffectKind, CKSClipWidget::StickerSubtype);
            widget->setModelObject(stickers.front());
            // A carrier has no media file to probe, so its span on the timeline serves as the
            // media duration.
            placeBuiltWidget(widget, clip, clip->getOutPoint() - clip->getInPoint());
        }
        else if (clip->carrierType == CKSVideoClip::CarriesCompoundCaption) {
            std::vector<CKSTrackCompoundCaption*> captions;
            track->getCompoundCaptionsByTimelinePosition(clip->getInPoint() + 1, captions);
            if (captions.empty())
                continue;
            auto* widget = new CKSEffectClipWidget(CKSClipWidget::EffectKind,
                                                   CKSClipWidget::CompoundCaptionSubtype);
            widget->setModelObject(captions.front());
            widget->setLabel(captions.front()->displayName);
            placeBuiltWidget(widget, clip, clip->getOutPoint() - clip->getInPoint());
        }
        else {
            // Captions: styled, with a renderer, or made from speech.
            std::vector<CKSTrackCaption*> captions;
            track->getCaptionsByTimelinePosition(clip->getInPoint() + 1, captions);
            if (captions.empty())
                continue;
            // The carrier type only chooses the subtype; the three sorts are found and labelled in
            // the same way. What is not told apart by name here becomes a plain caption.
            const int subtype = clip->carrierType == CKSVideoClip::CarriesRendererCaption
                                    ? CKSClipWidget::RendererCaptionSubtype
                                : clip->carrierType == CKSVideoClip::CarriesSpeechCaption
                                    ? CKSClipWidget::SpeechCaptionSubtype
                                    : CKSClipWidget::CaptionSubtype;
            auto* widget = new CKSEffectClipWidget(CKSClipWidget::EffectKind, subtype);
            widget->setModelObject(captions.front());
            widget->setLabel(captions.front()->getText());
            placeBuiltWidget(widget, clip, clip->getOutPoint() - clip->getInPoint());
        }
    }
}

void CKSTrackWidget::buildAudioRow()
{
    if (!m_track)
        return;
    for (int i = 0; i < m_track->clipCount(); ++i) {
        CKSClip* clip = m_track->getClipByIndex(unsigned(i));
        if (!clip)
            continue;
        const QString path = clip->currentPath.toQString();
        // Sound clips use the video clip widget with another kind, which is why setClipsMuted
        // reaches them too.
        auto* widget = new CKSVideoClipWidget(CKSClipWidget::AudioKind);
        placeBuiltWidget(widget, clip, probedDuration(path, audioSuffixes, clip));
        widget->setLabel(mediaLabel(clip));
        widget->refreshVolume();
        makeCurrentAsBuilt(widget);
    }
}

void CKSTrackWidget::buildEffectRow()
{
    const CKSTimeline* timeline = currentTimeline();
    if (!timeline)
        return;
    // Effects belong to the timeline and not to a track. A row picks out those whose uiIndex
    // equals its own position, which setEffectTrackIndex has to keep up to date when rows move.
    const int index = trackIndex();
    QList<CKSTimelineFilter*> effects;
    for (CKSTimelineFilter* fx = timeline->getFirstTimelineVideoFx(); fx;
         fx = timeline->getNextTimelineVideoFx(fx)) {
        if (fx->uiIndex == index)
            effects.append(fx);
    }
    if (effects.isEmpty())
        return;
    auto place = [this](CKSClipWidget* widget, const CKSTimelineFilter* fx) {
        attachClipWidget(widget);
        widget->setMoving(false);
        const int64_t in = fx->getInPoint() / 1000;
        // The end is added up in microseconds before dividing, so that rounding happens once: 1500
        // + 1500 gives 3 ms, where dividing each part first would give 1 + 1 = 2.
        widget->setTimes(in, (fx->getInPoint() + fx->getDuration()) / 1000,
                         fx->getDuration() / 1000);
        widget->move(clipXFor(in), 0);
    };
    // The first effect decides for the whole row: without an "Adjust" value, each effect gets a
    // block of its own.
    if (effects.first()->getAttachment("Adjust").isEmpty()) {
        for (CKSTimelineFilter* fx : qAsConst(effects)) {
            const int subtype =
                fx->uiType == 1 ? CKSClipWidget::FilterSubtype : CKSClipWidget::EffectSubtypeFx;
            auto* widget = new CKSEffectClipWidget(CKSClipWidget::EffectKind, subtype);
            // A packaged effect's own name is its package id.
            widget->setLabel(fx->displayName.isEmpty() ? fx->name().toQString() : fx->displayName);
            widget->setModelObject(fx);
            place(widget, fx);
        }
        return;
    }
    // Effects with the same "Adjust" value share one block. The two lists run in parallel, and
    // groups keep the order in which their keys first appear: values a, b, a give the groups a
    // with two effects and b with one.
    QList<QList<CKSTimelineFilter*>> groups;
    QStringList groupKeys;
    for (CKSTimelineFilter* fx : qAsConst(effects)) {
        const QString key = fx->getAttachment("Adjust");
        const int at = groupKeys.indexOf(key);
        if (at < 0) {
            groupKeys.append(key);
            groups.append({fx});
        }
        else {
            groups[at].append(fx);
        }
    }
    for (const QList<CKSTimelineFilter*>& group : qAsConst(groups)) {
        auto* widget =
            new CKSEffectClipWidget(CKSClipWidget::EffectKind, CKSClipWidget::AdjustSubtype);
        widget->setLabel(tr("adjust"));
        for (CKSTimelineFilter* fx : group)
            widget->filters.append(fx);
        // The first effect of the group gives the block its time span; the others are not looked
        // at for it.
        place(widget, group.first());
        makeCurrentAsBuilt(widget);
    }
}

void CKSTrackWidget::rebuildClipWidgets()
{
    // Only an effect row can do without a track. Other rows keep the widgets they have and just
    // emit the signal.
    if (!m_track && m_trackType != Effect) {
        emit updateTrack();
        return;
    }
    // Clearing also remembers the current clip if it is in this row, for restoreRememberedClip to
    // find after the building.
    clearClipWidgets();
    if (m_trackType == Main || m_trackType == Video)
        buildVideoRow();
    // Markers sit between neighbouring clip widgets, so those must all be in place first.
    if (m_trackType == Main)
        rebuildTransitionWidgets();
    if (m_trackType == Audio)
        buildAudioRow();
    if (m_trackType == Effect) {
        buildEffectRow();
        // An emptied effect row stops here: the remembered clip is not restored and updateTrack is
        // not emitted.
        if (m_clipWidgets.isEmpty())
            return;
    }
    if (s_timelineEmpty && !m_clipWidgets.isEmpty())
        s_timelineEmpty = false;
    restoreRememberedClip();
    emit updateTrack();
}

void CKSTrackWidget::rebuildBesideCurrentClip()
{
    // The earlier value is put back at the end rather than false, so a nested call does not end
    // the protection of the outer one.
    const bool outer = s_buildingBesideCurrentClip;
    s_buildingBesideCurrentClip = true;
    rebuildClipWidgets();
    s_buildingBesideCurrentClip = outer;
}

void CKSTrackWidget::rememberCurrentClipAt(const SPlace& place)
{
    // The row is taken down together with the place, because an index alone would fit a clip in
    // any row.
    s_rememberedTrackIndex = trackIndex();
    s_rememberedPlace = place;
    setCurClipWidget(nullptr);
}

void CKSTrackWidget::restoreRememberedClip()
{
    const int index = trackIndex();
    // Row 0 and a row without a position (-1) are left out, and so the default of -1 for "nothing
    // remembered" never matches.
    if (index != s_rememberedTrackIndex || index <= 0)
        return;
    // When the row has become shorter or the marker is gone, nothing is found, and the selection
    // is cleared instead of moving to a neighbour.
    if (CKSClipWidget* remembered = widgetAt(s_rememberedPlace)) {
        makeCurrent(remembered);
    }
    else {
        if (s_curClipWidget)
            s_curClipWidget->setSelected(false);
        setCurClipWidget(nullptr);
    }
    // Used up, so a later rebuild does not bring back an old selection.
    s_rememberedTrackIndex = -1;
    s_rememberedPlace = {};
    // Clearing and rebuilding set the flag along the way. It is consumed here, so the change is
    // announced once, after the final selection is known.
    if (s_curClipChanged) {
        s_curClipChanged = false;
        emit curEditClipChanged();
    }
}

void CKSTrackWidget::deleteTransitionWidget(CKSClipWidget* transition)
{
    disconnectClipWidget(transition);
    s_hiddenTransitionWidgets.removeOne(transition);
    m_transitionWidgets.removeOne(transition);
    // The clips on both sides point back to the marker. Without this, repositionClipWidgets would
    // still follow the link after the deletion.
    if (CKSClipWidget* pre = transition->getPreClipWidget())
        pre->setPostTransitionWidget(nullptr);
    if (CKSClipWidget* post = transition->getPostClipWidget())
        post->setPreTransitionWidget(nullptr);
    if (s_curClipWidget == transition)
        setCurClipWidget(nullptr);
    transition->hide();
    transition->deleteLater();
}

void CKSTrackWidget::rebuildTransitionWidgets()
{
    if (m_trackType != Main || !m_track)
        return;
    // Works on a copy, because deleteTransitionWidget takes each marker out of the member list.
    const QList<CKSClipWidget*> previous = m_transitionWidgets;
    for (CKSClipWidget* transition : previous)
        deleteTransitionWidget(transition);
    for (int i = 0; i + 1 < m_clipWidgets.size(); ++i) {
        CKSClipWidget* a = m_clipWidgets.at(i);
        CKSClipWidget* b = m_clipWidgets.at(i + 1);
        // No marker where either neighbour is a sticker or caption block.
        if (a->getClipWidgetType() != CKSClipWidget::VideoKind ||
            b->getClipWidgetType() != CKSClipWidget::VideoKind)
            continue;
        auto* marker = new CKSTransitionClipWidget();
        attachTransitionWidget(marker);
        marker->setMoving(false);
        // In microseconds: one second for a cut that has no transition yet.
        int64_t duration = 1000000;
        // The widget's index is used as the clip's index, so the widgets have to be in the track's
        // clip order.
        if (CKSTransition* model = m_track->getTransitionBySourceClipIndex(i)) {
            marker->setModelObject(model);
            duration = model->getDuration();
        }
        else {
            const int64_t lengthA = a->trimOut - a->trimIn;
            const int64_t lengthB = b->trimOut - b->trimIn;
            if (lengthA < 1000 || lengthB < 1000)
                duration = 2000 * std::min(lengthA, lengthB);
        }
        // Half the duration, turned into milliseconds in the same step: 1000000 / 2000 puts the
        // start 500 ms before the cut, so the marker is centred on it.
        const int64_t in = a->getOutPoint() - duration / 2000;
        marker->setTimes(in, in + duration / 1000, duration / 1000);
        marker->setPreClipWidget(a);
        marker->setPostClipWidget(b);
        marker->move(timeToX(in) - kTrackHandle, 13);
    }
}

void CKSTrackWidget::relayoutTransitionWidgets()
{
    for (CKSClipWidget* transition : qAsConst(m_transitionWidgets)) {
        auto* model = dynamic_cast<CKSTransition*>(transition->getModelObject());
        CKSClipWidget* pre = transition->getPreClipWidget();
        CKSClipWidget* post = transition->getPostClipWidget();
        // A marker without a transition model is left where it is, since there is no duration to
        // lay it out by.
        if (!model || !pre || !post)
            continue;
        const int64_t duration = model->getDuration() / 1000;
        // Half of the duration lies on each side of the cut: 1000 ms with the cut at 4000 gives
        // 3500 to 4500.
        transition->setTimes(pre->getOutPoint() - duration / 2, post->getInPoint() + duration / 2,
                             duration);
        transition->move(timeToX(transition->getInPoint()) - kTrackHandle, transition->y());
    }
}

void CKSTrackWidget::sortClipWidgets()
{
    // Clips with equal in points keep their order, so sorting again does not make them change
    // places.
    std::stable_sort(m_clipWidgets.begin(), m_clipWidgets.end(),
                     [](const CKSClipWidget* a, const CKSClipWidget* b) {
                         return a->getInPoint() < b->getInPoint();
                     });
    repositionClipWidgets();
}

void CKSTrackWidget::repositionClipWidgets()
{
    for (CKSClipWidget* widget : qAsConst(m_clipWidgets)) {
        widget->updatePosition();
        if (CKSClipWidget* transition = widget->getPostTransitionWidget())
            transition->updatePosition();
    }
}

void CKSTrackWidget::updateClipVisibility()
{
    const int desktop = desktopWidth();
    for (CKSClipWidget* widget : qAsConst(m_clipWidgets)) {
        const bool beyondRight = widget->x() > desktop;
        // Uses the time and not the widget's x, because clipXFor holds clips that begin far to the
        // left at a fixed place.
        const bool beyondLeft = timeToX(widget->getOutPoint()) < 0;
        widget->setVisible(!beyondRight && !beyondLeft);
        // Clips out of sight are spared the width update and get it when they come back into view.
        if (!beyondRight && !beyondLeft)
            widget->updateWidth();
    }
}

void CKSTrackWidget::setEffectTrackIndex(int index)
{
    if (m_trackType != Effect)
        return;
    // An effect block has its filter as model object, while an adjust block keeps several in its
    // filters list. Both have to learn the new index, or the next buildEffectRow would not find
    // them.
    for (CKSClipWidget* widget : qAsConst(m_clipWidgets)) {
        if (auto* fx = dynamic_cast<CKSTimelineFilter*>(widget->getModelObject()))
            fx->uiIndex = index;
        for (const QPointer<CKSTimelineFilter>& fx : qAsConst(widget->filters)) {
            // The list holds guarded pointers, which are null once a filter has been deleted.
            if (fx)
                fx->uiIndex = index;
        }
    }
}

void CKSTrackWidget::on_updateClipPos()
{
    if (!m_track)
        return;
    for (int i = 0; i < m_track->clipCount(); ++i) {
        // Widget i stands for clip i. A missing widget ends the whole update, so neither the
        // layout below nor the signal is reached.
        CKSClipWidget* widget = clipWidgetAt(i);
        if (!widget)
            return;
        const CKSClip* clip = m_track->getClipByIndex(unsigned(i));
        widget->setInOut(clip->getInPoint() / 1000, clip->getOutPoint() / 1000);
        if (CKSClipWidget* transition = widget->getPostTransitionWidget()) {
            // The marker keeps its length and moves with the clip's new end: 1000 ms with the end
            // at 3000 gives 2500 to 3500.
            const int64_t length = transition->getOutPoint() - transition->getInPoint();
            transition->setInOut(widget->getOutPoint() - length / 2,
                                 widget->getOutPoint() + length / 2);
        }
        // After setInOut, since the carried sticker or caption takes its span from the widget.
        spanCarriedObject(*widget);
    }
    repositionClipWidgets();
    lastTrimOffset = 0;
    emit updateTrack();
}

void CKSTrackWidget::on_curEditClipChanged()
{
    // Markers hidden for the previous clip return before new ones are hidden. If the selection
    // moves to the neighbour, the marker between the two is shown and then hidden again, and the
    // list stays right.
    for (QWidget* hidden : qAsConst(s_hiddenTransitionWidgets)) {
        hidden->show();
        hidden->raise();
    }
    s_hiddenTransitionWidgets.clear();
    if (!s_curClipWidget)
        return;
    for (CKSClipWidget* transition :
         {s_curClipWidget->getPreTransitionWidget(), s_curClipWidget->getPostTransitionWidget()}) {
        if (transition) {
            transition->hide();
            s_hiddenTransitionWidgets.append(transition);
        }
    }
}

void CKSTrackWidget::paintEvent(QPaintEvent* event)
{
    QFrame::paintEvent(event);
    if (!isSelected)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(0, 0, 0, 255));
    // The bar begins at time zero and follows the scroll until it reaches the left edge: a scroll
    // of 60 gives 80, and 140 or more gives 0.
    const int left = std::clamp(140 - s_scrollValue, 0, 140);
    painter.drawRoundedRect(rect().adjusted(left, 0, 0, 0), 2, 2);
}

#include "moc_KSTrackWidget.cpp"
