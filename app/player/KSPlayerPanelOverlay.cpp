// The transform overlay's side of the player panel: which object gets the
// rectangle, where it goes, and what its gestures report.
#include "app/player/KSGraphicsScene.h"
#include "app/player/KSPlayerPanel.h"
#include "app/player/overlay/KSGraphicsRectItem.h"
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSClipWidget.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTrackCaption.h"
#include "app/timeline/KSTrackCompoundCaption.h"
#include "app/timeline/KSTrackSticker.h"
#include "app/timeline/KSTrackWidget.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoClipFilter.h"
#include "engine/streaming/livewindow/EkLiveWindowWidget.h"

namespace {

// Box type of one text item of a compound caption.
constexpr int kCompoundTextBox = 0;

// Tells whether a clip has no place in the picture that a rectangle could frame. An effect counts
// only with one of the three listed subtypes; for other effects the answer is false, and resolving
// the target decides.
bool showsNothingVisual(const CKSClipWidget* widget)
{
    switch (widget->getClipWidgetType()) {
    case CKSClipWidget::AudioKind:
    case CKSClipWidget::TransitionKind:
        return true;
    case CKSClipWidget::EffectKind:
        return widget->getEffectType() == CKSClipWidget::EffectSubtypeFx ||
               widget->getEffectType() == CKSClipWidget::FilterSubtype ||
               widget->getEffectType() == CKSClipWidget::AdjustSubtype;
    default:
        return false;
    }
}

} // namespace

void CKSPlayerPanel::showOverlayForCurrentClip()
{
    showOverlayForClipWidget(CKSTrackWidget::curClipWidget());
}

// Ends in one of three ways: the overlay is removed, kept as it is, or replaced by one for this
// clip. The steps run from cheap checks to the engine's geometry, and the new item is made last.
void CKSPlayerPanel::showOverlayForClipWidget(CKSClipWidget* clipWidget)
{
    if (!clipWidget || showsNothingVisual(clipWidget)) {
        removeOverlay();
        return;
    }
    CKSTimeline* timeline = m_currentTimeline;
    // Without a timeline nothing can be resolved, and an overlay already shown is left alone.
    if (!timeline)
        return;
    const int64_t position = m_engineManager->getTimelineCurrentPosition(timeline);
    // RectNone is a placeholder: the real type comes from resolving the indexes at the current
    // position, and createOverlayItem is given that one.
    const SKSOverlayTarget target{RectNone, clipWidget->getVideoTrackIndex(timeline),
                                  clipWidget->getIndexInTrack()};
    const SKSResolvedTarget resolved =
        resolveClipTarget(timeline, target.trackIndex, target.clipIndex, position);
    if (!resolved.object) {
        removeOverlay();
        return;
    }
    if (m_overlayItem) {
        // The same object keeps its rectangle, so selecting a clip again does not rebuild the
        // item. Its geometry is not refreshed here; syncOverlay does that.
        if (m_overlayItem->targetObject() == resolved.object) {
            if (m_fullscreenMode)
                removeOverlay();
            return;
        }
        removeOverlay();
    }
    SKSOverlayGeometry geometry;
    // The old overlay is already gone at this point, so this return and the next leave the picture
    // without a rectangle.
    if (!overlayGeometry(resolved.object, resolved.rectType, timeline, liveWindow(), geometry))
        return;
    // The start counts as inside and the end as outside. For a range of 1000 to 2000, time 1000
    // shows the rectangle and 2000 does not, so two clips that touch never both claim the shared
    // moment.
    if (m_currentTime < geometry.start || m_currentTime >= geometry.end)
        return;
    createOverlayItem(resolved.object,
                      {resolved.rectType, target.trackIndex, target.clipIndex});
}

// Returns null when the object has no geometry, and then leaves the current overlay untouched.
// Otherwise the new item replaces it, and the panel keeps the pointer in m_overlayItem.
CKSGraphicsRectItem* CKSPlayerPanel::createOverlayItem(QObject* object, SKSOverlayTarget target)
{
    SKSOverlayGeometry geometry;
    if (!overlayGeometry(object, target.rectType, m_currentTimeline, liveWindow(), geometry))
        return nullptr;
    auto* item = new CKSGraphicsRectItem(
        object, QSize(int(geometry.size.width()), int(geometry.size.height())),
        int(geometry.centre.x()), int(geometry.centre.y()));
    item->setRotation(geometry.rotation);
    // The constructor took whole pixels; this call passes the fractions as well, so a width of
    // 100.7 is not left at 100. creationScale is for a new item, while syncOverlay passes
    // refreshScale.
    item->setGeometry(float(geometry.centre.x()), float(geometry.centre.y()),
                      float(geometry.size.width()), float(geometry.size.height()),
                      geometry.creationScale);
    item->rectType = target.rectType;
    item->trackIndex = target.trackIndex;
    item->clipIndex = target.clipIndex;
    // Comes after rotation and geometry, because the text areas are mapped into the item's own
    // coordinates and depend on how it is placed.
    if (target.rectType == RectCompoundCaption)
        updateCompoundTextAreas(item);
    connect(item, &CKSGraphicsRectItem::signalRectRotateChange, this,
            &CKSPlayerPanel::onGraphisRectRotateChange);
    connect(item, &CKSGraphicsRectItem::signalRectTranslationChange, this,
            &CKSPlayerPanel::onGraphisRectTranslationChange);
    connect(item, &CKSGraphicsRectItem::signalRectScaleChange, this,
            &CKSPlayerPanel::onGraphisRectScaleChange);
    connect(item, &CKSGraphicsRectItem::signalTextRectClicked, this,
            &CKSPlayerPanel::signalCompoundCaptionTextRectClicked);
    connect(item, &CKSGraphicsRectItem::signalSaveCurrentOperator, this,
            &CKSPlayerPanel::onSaveCurrentOperator);
    // Must come before the assignment: removeOverlay deletes whatever m_overlayItem points to,
    // which would otherwise be the new item.
    removeOverlay();
    m_overlayItem = item;
    m_graphicsScene->addItem(item);
    item->setSelected(true);
    return item;
}

// Reads the geometry again from the object the overlay already stands for and moves the rectangle
// there. If none can be had, the rectangle stays where it was.
void CKSPlayerPanel::syncOverlay()
{
    if (!m_overlayItem)
        return;
    SKSOverlayGeometry geometry;
    if (!overlayGeometry(m_overlayItem->targetObject(), m_overlayItem->rectType,
                         m_currentTimeline, liveWindow(), geometry))
        return;
    m_overlayItem->setGeometry(float(geometry.centre.x()), float(geometry.centre.y()),
                               float(geometry.size.width()), float(geometry.size.height()),
                               geometry.refreshScale);
    // Only a video clip takes its rotation from here. Captions and stickers get theirs through
    // rotateOverlayTo when the edit panel reports a rotation.
    if (m_overlayItem->rectType == RectCompoundCaption)
        updateCompoundTextAreas(m_overlayItem);
    else if (m_overlayItem->rectType == RectVideoClip)
        m_overlayItem->setRotation(geometry.rotation);
}

void CKSPlayerPanel::removeOverlay()
{
    if (!m_overlayItem)
        return;
    // removeItem hands ownership back to the caller, so the delete is needed. Clearing the pointer
    // makes a second call harmless.
    m_graphicsScene->removeItem(m_overlayItem);
    delete m_overlayItem;
    m_overlayItem = nullptr;
}

// Does nothing for a null item or one whose object is not a compound caption, so callers need not
// check first.
void CKSPlayerPanel::updateCompoundTextAreas(CKSGraphicsRectItem* item)
{
    auto* caption = item ? dynamic_cast<CKSTrackCompoundCaption*>(item->targetObject()) : nullptr;
    if (!caption)
        return;
    QMap<int, QPolygonF> areas;
    for (int i = 0; i < caption->getCaptionCount(); ++i) {
        std::vector<QPointF> vertices;
        caption->getCaptionBoundingVertices(i, kCompoundTextBox, vertices);
        QPolygonF polygon;
        // The corners go from canvas to view to item coordinates. The view point is used as a
        // scene point, which fits because layoutLiveWindow gives the scene the view's own
        // rectangle.
        for (const QPointF& vertex : vertices)
            polygon << canvasToView(liveWindow(), vertex);
        // The key is the caption's index. An item without corners still gets an entry, with an
        // empty polygon.
        areas.insert(i, item->mapFromScene(polygon));
    }
    item->setTextAreas(areas);
}

// The caller must make sure that an overlay exists. The sign is turned because Qt counts clockwise
// angles as positive, and the fraction is dropped: 30.7 becomes -30.
void CKSPlayerPanel::rotateOverlayTo(float rotationZ)
{
    m_overlayItem->setRotation(int(-rotationZ));
}

void CKSPlayerPanel::onCaptionBoundChangebyEditPanel(CKSTrackCaption* caption,
                                                     EDITOPERATION operation)
{
    if (!caption || !m_overlayItem)
        return;
    // 8 is a caption value no panel sends today.
    constexpr int kCaptionReserved = 8;
    // Switching on the int lets the bare value 8 stand beside the named operations. Rotation sets
    // the angle alone; the others listed can change the box, so they read the whole geometry
    // again.
    switch (int(operation)) {
    case CaptionRotate:
        rotateOverlayTo(caption->getRotationZ());
        break;
    case CaptionTranslate:
    case CaptionScale:
    case CaptionStyle:
    case kCaptionReserved:
    case CaptionAlignment:
    case CaptionText:
    case CaptionFont:
    case CaptionSpacing:
        syncOverlay();
        break;
    default:
        break;
    }
}

void CKSPlayerPanel::onStickerBoundChangebyEditPanel(CKSTrackSticker* sticker,
                                                     EDITOPERATION operation)
{
    if (!sticker || !m_overlayItem)
        return;
    // Other operations leave the rectangle as it is.
    if (operation == StickerRotate)
        rotateOverlayTo(sticker->getRotationZ());
    else if (operation == StickerTranslate || operation == StickerScale)
        syncOverlay();
}

void CKSPlayerPanel::onCompoundCaptionBoundChangebyEditPanel(CKSTrackCompoundCaption* caption,
                                                             EDITOPERATION operation)
{
    if (!caption || !m_overlayItem)
        return;
    switch (operation) {
    case CompoundCaptionRotate:
        rotateOverlayTo(caption->getRotationZ());
        break;
    case CompoundCaptionScale:
    case CompoundCaptionTranslate:
    case CompoundCaptionText:
    case CompoundCaptionFont:
        syncOverlay();
        break;
    default:
        break;
    }
    // Asks for a repaint after every operation, including those the switch ignores.
    update();
}

void CKSPlayerPanel::onClipBoundChangebyEditPanel(CKSVideoClip* clip, EDITOPERATION operation)
{
    if (!clip || !m_overlayItem)
        return;
    if (operation == ClipRotate) {
        // The positioner is switched on before it is asked for, since the rotation is read from
        // it. This changes the clip, not just the overlay; if there is still no positioner, the
        // rectangle keeps its angle.
        clip->setPositionerEnabled(true);
        if (CKSVideoClipFilter* positioner = clip->getPositionerFx())
            rotateOverlayTo(float(positioner->getFloatVal("Rotation")));
    }
    else if (operation == ClipScale || operation == ClipTranslate) {
        syncOverlay();
    }
}

void CKSPlayerPanel::onGraphisRectRotateChange(int rotate, RECTTYPE type)
{
    emit signalGraphisRectRotateChange(rotate, type);
}

// Works only as a slot called by the item's signal: in a plain call sender() is null and nothing
// is reported.
void CKSPlayerPanel::onGraphisRectTranslationChange(QPointF point, RECTTYPE type)
{
    auto* item = qobject_cast<CKSGraphicsRectItem*>(sender());
    if (!item)
        return;
    // The rectangle reports before it keeps the new position: its last
    // position is still the previous step's.
    CEkLiveWindowWidget* live = liveWindow();
    const QPointF from = item->lastScenePos();
    const CEkPointF before = live->mapViewToCanvas(CEkPointF(float(from.x()), float(from.y())));
    const CEkPointF after = live->mapViewToCanvas(CEkPointF(float(point.x()), float(point.y())));
    // Both points are mapped before subtracting, so the offset between the two origins cancels
    // out. Canvas points (10, 5) and then (14, 2) give a move of (4, -3).
    emit signalGraphisRectTranslationChange(CEkPointF(after.x - before.x, after.y - before.y),
                                            type);
}

void CKSPlayerPanel::onGraphisRectScaleChange(float scaleX, float scaleY, RECTTYPE type)
{
    // The text areas belong to the size of the rectangle, so a scale gesture on a compound caption
    // computes them anew.
    if (type == RectCompoundCaption)
        updateCompoundTextAreas(m_overlayItem);
    emit signalGraphisRectScaleChange(scaleX, scaleY, type);
}

void CKSPlayerPanel::onSaveCurrentOperator()
{
    // The same label is recorded whichever type of rectangle was edited.
    m_engineManager->saveCurrentOperator("caption change");
}
