// New clips from the browser and clips that need a row of their own: the
// floating clip widget that follows a drag, its drop, the new rows made above
// or below a row (at most five video rows), and clips moved to a new row.

#include "app/browser/KSAssetDrag.h"
#include "app/player/dialogs/KSMsgDialog.h"
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSAudioTrack.h"
#include "app/timeline/KSClipWidget.h"
#include "app/timeline/KSEffectClipWidget.h"
#include "app/timeline/KSHoverWidget.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTimelineFilter.h"
#include "app/timeline/KSTrackListWidget.h"
#include "app/timeline/KSTrackWidget.h"
#include "app/timeline/KSTransitionClipWidget.h"
#include "app/timeline/KSVideoClipWidget.h"
#include "app/timeline/KSVideoTrack.h"

#include <QDragEnterEvent>
#include <QMimeData>

#include <algorithm>

namespace {

// refuseSixthVideoRow compares this with CKSTrackWidget::s_videoTrackCount before a row is made:
// at 4 a fifth row is still made, at 5 the next one is refused. The message shown there spells the
// number out in its text, so a change here needs a change there too.
constexpr int kAddingMaxVideoRows = 5;

// This test splits effect clips in two. From EffectSubtypeFx upwards they get an Effect row, which
// has no model track; makeRowForClip treats the effect clips below that subtype like video clips
// and gives them a Video row with a track.
bool isFxClip(const CKSClipWidget* clip)
{
    return clip->getClipWidgetType() == CKSClipWidget::EffectKind &&
           clip->getEffectType() >= CKSClipWidget::EffectSubtypeFx;
}

// The clip widget kind and subtype of a browser item.
std::pair<int, int> clipKindOfItem(KSItemType type)
{
    // A type without a case of its own falls through to a video clip. The subtype 0 returned for
    // audio, video and transitions is a filler: makeClipWidget passes the subtype on for effects
    // only.
    switch (type) {
    case KSItemAudio:
        return {CKSClipWidget::AudioKind, 0};
    case KSItemDefaultCaption:
        return {CKSClipWidget::EffectKind, CKSClipWidget::CaptionSubtype};
    case KSItemCaption:
        return {CKSClipWidget::EffectKind, CKSClipWidget::RendererCaptionSubtype};
    case KSItemCompoundCaption:
        return {CKSClipWidget::EffectKind, CKSClipWidget::CompoundCaptionSubtype};
    case KSItemSticker:
        return {CKSClipWidget::EffectKind, CKSClipWidget::StickerSubtype};
    case KSItemEffect:
        return {CKSClipWidget::EffectKind, CKSClipWidget::EffectSubtypeFx};
    case KSItemFilter:
        return {CKSClipWidget::EffectKind, CKSClipWidget::FilterSubtype};
    case KSItemAdjust:
        return {CKSClipWidget::EffectKind, CKSClipWidget::AdjustSubtype};
    case KSItemTransition:
        return {CKSClipWidget::TransitionKind, 0};
    default:
        return {CKSClipWidget::VideoKind, 0};
    }
}

// The widget is created without a parent being passed, so the caller has to put it on a row at
// once, as onAddClip does.
CKSClipWidget* makeClipWidget(KSItemType type)
{
    const auto [kind, subtype] = clipKindOfItem(type);
    switch (kind) {
    case CKSClipWidget::EffectKind:
        return new CKSEffectClipWidget(kind, subtype);
    case CKSClipWidget::TransitionKind:
        return new CKSTransitionClipWidget(kind);
    // Audio clips come here as well as video clips: both use CKSVideoClipWidget and are told apart
    // by the kind handed to it.
    default:
        return new CKSVideoClipWidget(kind);
    }
}

} // namespace

// Null when no add is under way: the pointer is cleared when the clip settles or the add is
// cancelled, and clears itself if the widget is destroyed.
CKSClipWidget* CKSTrackListWidget::floatingClipWidget() const
{
    return m_floatingClip.data();
}

// Call this once per row. The connections are not made unique, so a second call would run each
// slot twice for one signal. The last two connections and addedClip go from signal to signal,
// which passes the row's signal straight on to the panel.
void CKSTrackListWidget::connectDropSignals(CKSTrackWidget* row)
{
    connect(row, &CKSTrackWidget::addMainVideoClip, this, &CKSTrackListWidget::onAddMainVideoClip);
    // onAddClip finds its row through sender(), so it has to be reached through this signal;
    // called directly, it would find no row and do nothing.
    connect(row, &CKSTrackWidget::addClip, this, &CKSTrackListWidget::onAddClip);
    connect(row, &CKSTrackWidget::clipAddStateChanged, this,
            &CKSTrackListWidget::onClipAddStateChanged);
    connect(row, &CKSTrackWidget::addedClip, this, &CKSTrackListWidget::addedClip);
    connect(row, &CKSTrackWidget::addNewTrack, this, &CKSTrackListWidget::onAddNewTrack);
    connect(row, &CKSTrackWidget::movetoNewTrack, this, &CKSTrackListWidget::onMoveToNewTrack);
    connect(row, &CKSTrackWidget::addTrackUnderTopNullTrack, this,
            &CKSTrackListWidget::onAddTrackUnderTopNullTrack);
    connect(row, &CKSTrackWidget::addTrackUpBottomNullTrack, this,
            &CKSTrackListWidget::onAddTrackUpBottomNullTrack);
    connect(row, &CKSTrackWidget::addFilterOnClip, this, &CKSTrackListWidget::addFilterOnClip);
    connect(row, &CKSTrackWidget::importClipFromLocale, this,
            &CKSTrackListWidget::importClipFromLocale);
}

// Makes the model track, the row widget and the list item for a clip and attaches the clip. A
// negative modelIndex appends the track, any other value inserts it at that index. On false
// nothing has been made and *made is untouched. The caller detaches the clip from its old row
// beforehand.
bool CKSTrackListWidget::makeRowForClip(CKSClipWidget* clip, int row, int modelIndex,
                                        bool connectDuration, CKSTrackWidget** made)
{
    const int kind = clip->getClipWidgetType();
    if (kind == CKSClipWidget::TransitionKind)
        return false;
    // The timeline may be null. The row is then still made, but with a null track, so code that
    // later uses the track must check it.
    CKSTimeline* timeline = m_engineManager->currentTimeline.data();
    TrackWidgetType rowKind = Video;
    CKSTrack* track = nullptr;
    if (kind == CKSClipWidget::AudioKind) {
        rowKind = Audio;
        if (timeline)
            track = modelIndex < 0 ? static_cast<CKSTrack*>(timeline->appendAudioTrack())
                                   : timeline->insertAudioTrack(unsigned(modelIndex));
    }
    else if (isFxClip(clip)) {
        // Effect rows keep a null track. Their clips are tied to a row through the uiIndex of
        // their filters, which the callers set once the row exists.
        rowKind = Effect;
    }
    else {
        if (timeline)
            track = modelIndex < 0 ? static_cast<CKSTrack*>(timeline->appendVideoTrack())
                                   : timeline->insertVideoTrack(unsigned(modelIndex));
        // The count is shared by all rows and decides when refuseSixthVideoRow refuses, so it goes
        // up with each video row made here and must come down when such a row is removed, as
        // onClipAddStateChanged does.
        ++CKSTrackWidget::s_videoTrackCount;
    }
    auto* widget = new CKSTrackWidget(rowKind);
    widget->setTrack(track);
    widget->setHoverWidget(m_hoverWidget);
    auto* item = new CKSTrackListWidgetItem(rowKind);
    if (connectDuration)
        connect(widget, &CKSTrackWidget::updateTimelineDuration, this,
                &CKSTrackListWidget::updateTotalDuration);
    connectTrackRow(widget);
    // The item has to be in the list before setItemWidget can tie the row widget to it.
    // Renumbering follows, as the insertion pushes the rows from this position on down by one.
    insertItem(row, item);
    setItemWidget(item, widget);
    renumberRows();
    widget->attachClipWidget(clip);
    updateNullRowHeights();
    *made = widget;
    return true;
}

// Clip widgets hold milliseconds while this record holds microseconds, hence the factor: an
// in-point of 2500 becomes 2500000.
AddedClipInfo CKSTrackListWidget::addedInfoFor(CKSClipWidget* clip, int rowKind) const
{
    AddedClipInfo info;
    info.filePath = clip->mediaPath();
    info.inPoint = clip->getInPoint() * 1000;
    info.outPoint = clip->getOutPoint() * 1000;
    info.duration = clip->sourceDuration * 1000;
    info.trackType = rowKind;
    info.clipType = clip->getClipWidgetType();
    info.effectType = clip->getEffectType();
    return info;
}

// The -1 asks for the new model track to be appended instead of inserted at an index.
CKSTrackWidget* CKSTrackListWidget::addTrackForClip(CKSClipWidget* clip, int row, bool emitAdded)
{
    return insertTrackForClip(clip, row, -1, emitAdded);
}

// Clips that already own filters in the model are moved to the new row and return early without
// addedClip, whatever emitAdded says, since announcing them would present an existing effect as a
// new one. The others are announced if emitAdded is set. Returns null for a transition.
CKSTrackWidget* CKSTrackListWidget::insertTrackForClip(CKSClipWidget* clip, int row,
                                                       int modelIndex, bool emitAdded)
{
    CKSTrackWidget* widget = nullptr;
    if (!makeRowForClip(clip, row, modelIndex, true, &widget))
        return nullptr;
    const int subtype = clip->getEffectType();
    const bool fx = isFxClip(clip);
    // An adjust clip is left out because it can stand for several filters, kept in its filters
    // list, while other effects have the single model object moved here. A clip fresh from the
    // browser has no model object yet and goes on to the signal below.
    if (fx && subtype != CKSClipWidget::AdjustSubtype && clip->getModelObject()) {
        widget->moveTimelineFilter(clip);
        if (auto* filter = dynamic_cast<CKSTimelineFilter*>(clip->getModelObject()))
            filter->uiIndex = row;
        emit widget->selectTrack();
        return widget;
    }
    // With an empty filter list the adjust clip is new and is announced like other new clips.
    if (fx && subtype == CKSClipWidget::AdjustSubtype && !clip->filters.isEmpty()) {
        widget->moveAdjustFilters(clip);
        // The list holds guarded pointers, which turn null when a filter is destroyed, so each is
        // tested before use.
        for (const QPointer<CKSTimelineFilter>& filter : qAsConst(clip->filters))
            if (filter)
                filter->uiIndex = row;
        emit widget->selectTrack();
        return widget;
    }
    if (emitAdded)
        emit addedClip(widget, clip, addedInfoFor(clip, widget->getTrackType()));
    emit widget->selectTrack();
    return widget;
}

// This checks only the sort of clip, not whether there is room at its time; callers pair it with
// canPlaceClip. A null row or clip gives false, which lets addOnFloatingRow pass a clip's row
// without testing it first.
bool CKSTrackListWidget::rowAcceptsClip(CKSTrackWidget* row, CKSClipWidget* clip) const
{
    if (!row || !clip)
        return false;
    const int kind = clip->getClipWidgetType();
    const int subtype = clip->getEffectType();
    switch (row->getTrackType()) {
    case Main:
        return kind == CKSClipWidget::VideoKind;
    case Video:
        return kind == CKSClipWidget::VideoKind ||
               (kind == CKSClipWidget::EffectKind &&
                (subtype == CKSClipWidget::StickerSubtype || subtype < 3));
    case Audio:
        return kind == CKSClipWidget::AudioKind;
    case Effect: {
        if (kind != CKSClipWidget::EffectKind)
            return false;
        const bool adjust = subtype == CKSClipWidget::AdjustSubtype;
        // Adjust clips and other effects do not share a row. The row is judged by what it already
        // holds: it takes an adjust clip if another clip in it is an adjust clip, and a different
        // effect if another clip is not. The clip itself is skipped, as it may be attached here
        // already while it floats.
        const QList<CKSClipWidget*> others = row->clipWidgets();
        return std::any_of(others.begin(), others.end(), [&](const CKSClipWidget* other) {
            return other != clip && (other->getEffectType() == CKSClipWidget::AdjustSubtype) ==
                                        adjust;
        });
    }
    default:
        return false;
    }
}

// The clip must already be attached to a row, so that applying the scale to the rows and their
// clips reaches it too. The clip then becomes both the current and the floating one, and the
// change of current clip is reported last, when its label and times are in place.
void CKSTrackListWidget::beginFloatingClip(CKSClipWidget* clip, const SKSAssetItemInfo& info)
{
    clip->setLabel(info.displayName.isEmpty() ? info.name : info.displayName);
    clip->setMoving(true);
    applyPixPerMsec(CKSTrackWidget::pixPerMsec());
    clip->setMediaPath(info.filePath);
    // Browser items give their duration in microseconds: 5000000 becomes 5000 ms. The clip starts
    // at 0 for now; dropEvent sets the real in-point.
    const int64_t length = info.duration / 1000;
    clip->setTimes(0, length, length);
    CKSTrackWidget::setCurClipWidget(clip);
    m_floatingClip = clip;
    emitIfCurClipChanged();
}

void CKSTrackListWidget::onAddClip(SKSAssetItemInfo info)
{
    // While one clip is being added, further requests are ignored, so there is a single floating
    // clip for m_floatingClip to track.
    if (m_addState == AddAdding)
        return;
    auto* row = qobject_cast<CKSTrackWidget*>(sender());
    if (!row)
        return;
    // The state is set only after the sender is known. Set earlier, a failed cast would leave it
    // at AddAdding with no clip, and later adds would be ignored.
    m_addState = AddAdding;
    CKSClipWidget* clip = makeClipWidget(info.itemType);
    if (clip->getClipWidgetType() == CKSClipWidget::TransitionKind)
        row->attachTransitionWidget(clip);
    else
        row->attachClipWidget(clip);
    beginFloatingClip(clip, info);
}

// Unlike onAddClip, this puts the clip on the main row whichever row sent the signal, so it has no
// need of sender().
void CKSTrackListWidget::onAddMainVideoClip(SKSAssetItemInfo info)
{
    // This passes the item's own duration, in microseconds, and goes out before the state is
    // tested, so it is sent even when an add is already under way.
    emit changeTotalDuration(info.duration);
    if (m_addState == AddAdding)
        return;
    m_addState = AddAdding;
    CKSClipWidget* clip = new CKSVideoClipWidget(clipKindOfItem(info.itemType).first);
    m_mainRow->attachClipWidget(clip);
    clip->move(130, 0);
    beginFloatingClip(clip, info);
}

// Ends an add that succeeded: the clip stays on its row as an ordinary selected clip. Nothing
// happens without a floating clip, for instance after refuseSixthVideoRow has cancelled the add in
// the middle of a drop.
void CKSTrackListWidget::settleFloatingClip()
{
    if (!m_floatingClip)
        return;
    m_floatingClip->setSelected(true);
    m_floatingClip->setMoving(false);
    CKSTrackWidget::setTimelineEmpty(false);
    m_floatingClip = nullptr;
    if (m_mainRow->tipWidget() && m_mainRow->tipWidget()->isVisible())
        m_mainRow->tipWidget()->hide();
}

// AddIdle cancels the add and discards the floating clip, AddAdded keeps it, and any other state
// is just stored. The change of current clip is reported at the end in all cases.
void CKSTrackListWidget::onClipAddStateChanged(ClipAddState addState)
{
    m_addState = addState;
    if (addState == AddIdle) {
        if (CKSClipWidget* floating = m_floatingClip) {
            // The clip leaves its row before it is deleted, so the row's list keeps no pointer to
            // it. Transitions are attached by a call of their own and so are removed by one too.
            if (CKSTrackWidget* row = floating->trackWidget()) {
                if (floating->getClipWidgetType() == CKSClipWidget::TransitionKind)
                    row->removeClipWidgetFromList(floating);
                else
                    row->detachClipWidget(floating);
            }
            // The current clip is cleared before the widget goes, as dropEvent and others read it
            // as a plain pointer.
            CKSTrackWidget::setCurClipWidget(nullptr);
            floating->hide();
            // Deletion is put off until control is back in the event loop, because this slot can
            // run inside a signal sent by the row the clip sits on.
            floating->deleteLater();
            m_floatingClip = nullptr;
        }
        const int before = count();
        bool found = false;
        // Goes down from the top, removing empty video, audio and effect rows, and stops at the
        // first row with a clip. With an empty top row, an empty video row and a filled main row,
        // the video row goes and the walk ends at the main row. If no row has a clip, the timeline
        // is marked empty.
        for (int row = 0; row < count() && !found;) {
            CKSTrackWidget* widget = trackAt(row);
            const TrackWidgetType kind = widget ? widget->getTrackType() : Main;
            if (widget && !widget->clipWidgets().isEmpty()) {
                found = true;
                break;
            }
            if (kind == Video || kind == Audio || kind == Effect) {
                // takeItem hands the item over to the caller, hence the delete. The row index is
                // not advanced afterwards, because the next row has moved up into the same place.
                delete takeItem(row);
                widget->hide();
                widget->deleteLater();
                if (kind == Video)
                    CKSTrackWidget::s_videoTrackCount =
                        std::max(CKSTrackWidget::s_videoTrackCount - 1, 0);
                continue;
            }
            ++row;
        }
        // The rows below keep their tracks' row numbers, which the next
        // rebuild from the model (a refused drop, undo, reopening) goes by.
        if (count() != before)
            renumberRows();
        CKSTrackWidget::setTimelineEmpty(!found);
    }
    else if (addState == AddAdded) {
        settleFloatingClip();
    }
    emitIfCurClipChanged();
}

bool CKSTrackListWidget::showsEmptyVideoRow() const
{
    // Starts at 1 and stops before the last index, leaving out the empty rows at the top and
    // bottom: with 6 rows it looks at rows 1 to 4.
    for (int row = 1; row < count() - 1; ++row)
        if (const CKSTrackWidget* widget = trackAt(row);
            widget && widget->getTrackType() == Video && widget->clipWidgets().isEmpty())
            return true;
    return false;
}

// True means the clip was refused and the user told; the caller must then stop without placing it,
// since a floating clip has been scheduled for deletion.
bool CKSTrackListWidget::refuseSixthVideoRow(CKSClipWidget* clip)
{
    // Rows show every clip of their tracks, so a video row showing none is
    // the one a moved clip was carried out of as its only clip. It goes
    // once the new row stands: the move adds no row.
    if (CKSTrackWidget::s_videoTrackCount < kAddingMaxVideoRows ||
        !CKSTrackWidget::isVideoTrackClip(clip) || showsEmptyVideoRow())
        return false;
    // The add is cancelled before the dialog opens, because exec runs its own event loop and the
    // floating clip would otherwise stay on screen and count as being added while the message is
    // up.
    onClipAddStateChanged(AddIdle);
    (new CKSMsgDialog(tr("There are already 5 video tracks"), QString(), this))->exec();
    return true;
}

// Video tracks are indexed upwards from the bottom while rows are counted downwards. Beside a row
// whose track has index 2, a new track above gets 3, and one below gets 2 and pushes the present
// one up. Effects get -1, as they have no track, and audio placed below a row goes in at index 0.
int CKSTrackListWidget::modelIndexForNewRow(CKSTrackWidget* curTrackWidget,
                                            InsertPosLineRegion direct, CKSClipWidget* clip) const
{
    if (isFxClip(clip))
        return -1;
    if (direct == BelowRow && clip->getClipWidgetType() == CKSClipWidget::AudioKind)
        return 0;
    // A row without a track, such as an effect row, counts as index 0, so a row above it asks for
    // index 1 and one below it for 0.
    const int index = curTrackWidget->track() ? curTrackWidget->track()->getIndex() : 0;
    return direct == BelowRow ? index : index + 1;
}

// Places a new clip beside the row where the insert line stood. A neighbouring row with room at
// the clip's in-point is used before a new row is made, which also means the limit on video rows
// is not tested in that case.
void CKSTrackListWidget::onAddNewTrack(CKSTrackWidget* curTrackWidget, InsertPosLineRegion direct,
                                       QWidget* widget)
{
    auto* clip = qobject_cast<CKSClipWidget*>(widget);
    if (!clip || !curTrackWidget)
        return;
    onShowInsertPosLine(nullptr, BelowRow, false);
    const int curRow = rowOfTrack(curTrackWidget);
    CKSTrackWidget* adjacent = trackAt(direct == BelowRow ? curRow + 1 : curRow - 1);
    if (adjacent && !adjacent->isNullRow() &&
        adjacent->canPlaceClip(clip->getInPoint(), clip) &&
        (direct == BelowRow || rowAcceptsClip(adjacent, clip))) {
        if (CKSTrackWidget* old = clip->trackWidget())
            old->detachClipWidget(clip);
        adjacent->attachClipWidget(clip);
        emit addedClip(adjacent, clip, addedInfoFor(clip, adjacent->getTrackType()));
        return;
    }
    if (refuseSixthVideoRow(clip))
        return;
    const int modelIndex = modelIndexForNewRow(curTrackWidget, direct, clip);
    if (CKSTrackWidget* old = clip->trackWidget())
        old->detachClipWidget(clip);
    // Inserting at the row's own position puts the new row above it, as the row itself moves down.
    // For row 3 the new row is 3 when above and 4 when below.
    insertTrackForClip(clip, direct == BelowRow ? curRow + 1 : curRow, modelIndex, true);
}

// The counterpart of onAddNewTrack for a clip that is already in the project: the model's clip or
// filters are moved along with the widget, and addedClip is not sent. srcIndex is the clip's index
// in the source track before the move.
void CKSTrackListWidget::onMoveToNewTrack(CKSTrackWidget* curTrackWidget,
                                          InsertPosLineRegion direct, QWidget* widget,
                                          CKSTrackWidget* srcTrackWidget, int srcIndex)
{
    auto* clip = qobject_cast<CKSClipWidget*>(widget);
    if (!clip || !curTrackWidget)
        return;
    onShowInsertPosLine(nullptr, BelowRow, false);
    const int curRow = rowOfTrack(curTrackWidget);
    CKSTrackWidget* adjacent = trackAt(direct == BelowRow ? curRow + 1 : curRow - 1);
    // Going up, the neighbour may be neither the main row nor the row the clip came from. Going
    // down, both are allowed, so source and target can be the same row here.
    const bool usable =
        adjacent && !adjacent->isNullRow() && rowAcceptsClip(adjacent, clip) &&
        adjacent->canPlaceClip(clip->getInPoint(), clip) &&
        (direct == BelowRow || (!adjacent->isMainTrack && adjacent != srcTrackWidget));
    if (usable) {
        // Set only in the branch that has checked srcTrackWidget for null, so the rebuild further
        // down can use that pointer without a test. It stays false for effects and for a clip that
        // stays in its row.
        bool sourceMoved = false;
        if (CKSTrackWidget* old = clip->trackWidget())
            old->detachClipWidget(clip);
        adjacent->attachClipWidget(clip);
        const int row = rowOfTrack(adjacent);
        if (isFxClip(clip) && clip->getEffectType() != CKSClipWidget::AdjustSubtype) {
            adjacent->moveTimelineFilter(clip);
            if (auto* filter = dynamic_cast<CKSTimelineFilter*>(clip->getModelObject()))
                filter->uiIndex = row;
        }
        else if (isFxClip(clip)) {
            adjacent->moveAdjustFilters(clip);
            for (const QPointer<CKSTimelineFilter>& filter : qAsConst(clip->filters))
                if (filter)
                    filter->uiIndex = row;
        }
        else if (CKSTimeline* timeline = m_engineManager->currentTimeline.data();
                 timeline && srcTrackWidget && srcTrackWidget->track() && adjacent->track()) {
            // The model takes its position in microseconds, so the widget's in-point is
            // multiplied: 1500 ms is passed as 1500000.
            const bool moved = timeline->moveClipToTrackByPosition(
                srcTrackWidget->track(), unsigned(srcIndex), adjacent->track(),
                clip->getInPoint() * 1000, !srcTrackWidget->isMainTrack,
                srcTrackWidget->getTrackType() != Audio, true);
            if (!moved && direct == BelowRow)
                adjacent->track()->changeClipInPoint(srcIndex, clip->getInPoint() * 1000, false,
                                                     true);
            sourceMoved = srcTrackWidget != adjacent;
        }
        // The clip, current, is built again at its place by time in the row
        // it went to, and stays current while the row it left is built.
        adjacent->sortClipWidgets();
        adjacent->rebuildClipWidgets();
        // The row left may have closed the gap (the main row does): its
        // blocks follow its track, as the release no longer knows it.
        if (sourceMoved)
            srcTrackWidget->rebuildBesideCurrentClip();
        // This comes last because it can take away the row the clip left, and the code above still
        // uses that row.
        onRemoveEmptyTrack();
        return;
    }
    if (refuseSixthVideoRow(clip))
        return;
    const int modelIndex = modelIndexForNewRow(curTrackWidget, direct, clip);
    moveClipToNewTrackRow(clip, direct == BelowRow ? curRow + 1 : curRow, modelIndex,
                          srcTrackWidget, srcIndex);
    onRemoveEmptyTrack();
}

// Gives a moved clip a new row and moves its model data there: filters for an effect, the track's
// clip for the others. The new row's duration signal is not relayed here, unlike for rows made by
// insertTrackForClip.
void CKSTrackListWidget::moveClipToNewTrackRow(CKSClipWidget* clip, int row, int modelIndex,
                                               CKSTrackWidget* src, int srcIndex)
{
    if (CKSTrackWidget* old = clip->trackWidget())
        old->detachClipWidget(clip);
    CKSTrackWidget* widget = nullptr;
    if (!makeRowForClip(clip, row, modelIndex, false, &widget))
        return;
    if (widget->getTrackType() == Effect) {
        // The position is read back from the list once the row stands in it, and the filters store
        // it as their uiIndex.
        const int index = rowOfTrack(widget);
        if (clip->getEffectType() == CKSClipWidget::AdjustSubtype) {
            widget->moveAdjustFilters(clip);
            for (const QPointer<CKSTimelineFilter>& filter : qAsConst(clip->filters))
                if (filter)
                    filter->uiIndex = index;
        }
        else {
            widget->moveTimelineFilter(clip);
            if (auto* filter = dynamic_cast<CKSTimelineFilter*>(clip->getModelObject()))
                filter->uiIndex = index;
        }
        // An effect dropped from the browser (at no index of a row) is
        // recorded here. One moved with the mouse is recorded by its release,
        // once: the row it left may stand empty until then, and a step taken
        // now would keep that gap in the rows' numbers, which hides the rows
        // below it when the step is undone to.
        if (srcIndex < 0)
            m_engineManager->saveCurrentOperator("createClip");
    }
    else if (CKSTimeline* timeline = m_engineManager->currentTimeline.data();
             timeline && src && src->track() && widget->track()) {
        timeline->moveClipToTrackByPosition(src->track(), unsigned(srcIndex), widget->track(),
                                            clip->getInPoint() * 1000, !src->isMainTrack,
                                            src->getTrackType() != Audio, true);
        // The clip, current, is built again in its new row first, and stays
        // current while the row it left is built. That row may have closed
        // the gap (the main row does): its blocks follow its track, as the
        // release no longer knows it.
        widget->rebuildClipWidgets();
        src->rebuildBesideCurrentClip();
        onRemoveEmptyTrack();
    }
    emit widget->selectTrack();
}

// The clip sits on the empty top row when this is called, and is taken off it before it gets a row
// of its own. isMove tells a clip already in the project from a new one, and so whether addedClip
// is sent for clips that are not effects.
void CKSTrackListWidget::onAddTrackUnderTopNullTrack(QWidget* widget, bool isMove)
{
    auto* clip = qobject_cast<CKSClipWidget*>(widget);
    if (!clip)
        return;
    onShowInsertPosLine(nullptr, BelowRow, false);
    if (refuseSixthVideoRow(clip)) {
        // A clip moved up from its row is refused as a drop there is: the
        // model keeps it where it was, and its row builds it again from that.
        if (isMove) {
            m_topNullRow->detachClipWidget(clip);
            clip->hide();
            clip->deleteLater();
        }
        return;
    }
    // Effects go to row 1, right under the empty top row. Other clips go below the effect rows:
    // with 2 of those, at rows 1 and 2, the new row is 3. Its model track is appended, in line
    // with the topmost video row having the highest index.
    m_topNullRow->detachClipWidget(clip);
    if (isFxClip(clip))
        addTrackForClip(clip, 1, true);
    else
        addTrackForClip(clip, effectRowCount() + 1, !isMove);
    onRemoveEmptyTrack();
}

void CKSTrackListWidget::onAddTrackUpBottomNullTrack(QWidget* widget, bool isMove)
{
    auto* clip = qobject_cast<CKSClipWidget*>(widget);
    if (!clip)
        return;
    // The new row takes the place of the empty bottom row, which moves down: from row 6 to 7, say.
    // The item is looked up anew, as its row changes with each insertion, and a negative result
    // means it is not in the list.
    const int bottomRow = row(m_bottomNullItem);
    if (bottomRow < 0)
        return;
    m_bottomNullRow->detachClipWidget(clip);
    addTrackForClip(clip, bottomRow, !isMove);
    onRemoveEmptyTrack();
}

void CKSTrackListWidget::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData() && event->mimeData()->hasFormat(kAssetItemMimeFormat))
        event->acceptProposedAction();
    else
        event->ignore();
    QListWidget::dragEnterEvent(event);
}

void CKSTrackListWidget::dragMoveEvent(QDragMoveEvent* event)
{
    // Between two rows there is no item under the cursor, and no row widget to handle the move.
    // Points 5 pixels below and then 5 above are tried, and the first row found gets the insert
    // line: at height 200 the row at 205 comes before the one at 195.
    if (!CKSTrackWidget::timelineEmpty() && !itemAt(event->pos())) {
        for (int dy : {5, -5}) {
            const QPoint probe = event->pos() + QPoint(0, dy);
            CKSTrackWidget* row = qobject_cast<CKSTrackWidget*>(itemWidget(itemAt(probe)));
            if (!row)
                continue;
            // The probe is in viewport coordinates and is converted to the row's own before it is
            // passed on.
            m_mainRow->updateInsertPosLine(row->mapFrom(viewport(), probe), row, false);
            break;
        }
    }
    QListWidget::dragMoveEvent(event);
}

bool CKSTrackListWidget::addOnFloatingRow(CKSClipWidget* clip)
{
    CKSTrackWidget* row = clip->trackWidget();
    // rowAcceptsClip has to come first: it also rejects a null row, which canPlaceClip is then not
    // called on.
    if (!rowAcceptsClip(row, clip) || !row->canPlaceClip(clip->getInPoint(), clip))
        return false;
    emit addedClip(row, clip, addedInfoFor(clip, row->getTrackType()));
    return true;
}

void CKSTrackListWidget::dropEvent(QDropEvent* event)
{
    CKSClipWidget* current = CKSTrackWidget::curClipWidget();
    SKSAssetItemInfo info;
    // The item is read last, after the cheaper tests, and fills info, which is used only when all
    // of them pass.
    if (!event->mimeData() || !event->mimeData()->hasFormat(kAssetItemMimeFormat) ||
        CKSTrackWidget::timelineEmpty() || !current || !readDraggedAssetItem(event, &info)) {
        event->ignore();
        QListWidget::dropEvent(event);
        return;
    }
    // The clip's horizontal position gives its in-point, and the times must be set before a row is
    // chosen, as canPlaceClip is asked about that in-point. At 2000 ms, an item of 3000000
    // microseconds gets the times 2000, 5000 and 3000.
    const int64_t in = m_mainRow->xToTime(current->x());
    const int64_t length = info.duration / 1000;
    current->setTimes(in, in + length, length);
    // A shown insert line wins over the row the clip floats over. Its row and region are both read
    // before onAddNewTrack runs, as that hides the line first.
    if (CKSTrackWidget* lineRow = m_mainRow->getInsertLineTrack()) {
        onAddNewTrack(lineRow, m_mainRow->getInsertLineRegion(), current);
    }
    else if (!addOnFloatingRow(current)) {
        // Settled, the clip would stay on screen with nothing under it in
        // the project: the add ends as a cancelled one.
        onShowInsertPosLine(nullptr, BelowRow, false);
        onClipAddStateChanged(AddIdle);
        event->ignore();
        return;
    }
    // onAddNewTrack has already hidden the line, but a clip added to its floating row gets here
    // without that.
    onShowInsertPosLine(nullptr, BelowRow, false);
    m_addState = AddAdded;
    settleFloatingClip();
    emitIfCurClipChanged();
    emit updateTotalDuration();
    event->acceptProposedAction();
}
