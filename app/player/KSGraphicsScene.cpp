/*
 * Passes material drops on the picture on as a signal and works out which clip's object a left
 * press hits. The press handler takes the timeline and its current position from the engine
 * manager, walks the content tracks from the top down and tests the press against each object's
 * turned rectangle. The first hit ends the search, so an object that lies higher hides those below
 * it.
 */
#include "app/player/KSGraphicsScene.h"

#include "app/player/KSMaterialDrop.h"
#include "app/player/overlay/KSGraphicsRectItem.h"
#include "app/player/overlay/KSOverlayGeometry.h"
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSClipWidget.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTrackWidget.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoTrack.h"

#include <QGraphicsSceneDragDropEvent>
#include <QGraphicsSceneMouseEvent>
#include <QTransform>
#include <QWidget>

CKSGraphicsScene::CKSGraphicsScene(QObject* parent) : QGraphicsScene(parent)
{
    clearFocus();
    // Without an index the scene looks items up by a linear scan and has nothing to update when an
    // item moves.
    setItemIndexMethod(QGraphicsScene::NoIndex);
}

void CKSGraphicsScene::dragEnterEvent(QGraphicsSceneDragDropEvent* event)
{
    KSWelcomeMaterialDrag(event);
}

// The base class is not called, so items under the cursor get no drag events of their own.
void CKSGraphicsScene::dragMoveEvent(QGraphicsSceneDragDropEvent* event)
{
    KSFollowMaterialDrag(event);
}

void CKSGraphicsScene::dropEvent(QGraphicsSceneDragDropEvent* event)
{
    if (const SKSAssetItemInfo* record = KSTakeMaterialDrop(event))
        emit signalAddItem(record);
}

namespace {

// Video track 0 holds the background.
constexpr int kFirstContentTrack = 1;

// The area of the object's rectangle on the picture, margins included.
QPolygonF pickArea(const SKSOverlayGeometry& geometry)
{
    const QSize size(int(geometry.size.width()), int(geometry.size.height()));
    QTransform place;
    // QTransform applies the later call to a point first: the rectangle turns about its own origin
    // and is then moved to the centre. With centre (100, 50) and rotation 90, the point (10, 0)
    // turns to (0, 10) and lands on (100, 60).
    place.translate(geometry.centre.x(), geometry.centre.y());
    place.rotate(geometry.rotation);
    return place.map(QPolygonF(CKSGraphicsRectItem::boundingRectFor(size)));
}

} // namespace

void CKSGraphicsScene::mousePressEvent(QGraphicsSceneMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    CKSEngineManager* manager = CKSEngineManager::getInstance();
    CKSTimeline* timeline = manager->currentTimeline.data();
    if (!timeline || !liveWindow)
        return;
    const int64_t time = manager->getTimelineCurrentPosition(timeline);
    // Without a current clip widget both stay -1, which matches no pair in the loop.
    int selectedTrack = -1;
    int selectedClip = -1;
    if (const CKSClipWidget* current = CKSTrackWidget::curClipWidget()) {
        selectedTrack = current->getVideoTrackIndex(timeline);
        selectedClip = current->getIndexInTrack();
    }
    // Three tracks are visited as 2, then 1; with one track or none the loop does not run.
    for (int t = int(timeline->videoTrackCount()) - 1; t >= kFirstContentTrack; --t) {
        const CKSVideoTrack* track = timeline->getVideoTrackByIndex(unsigned(t));
        const int count = track ? int(track->clipCount()) : 0;
        for (int c = 0; c < count; ++c) {
            auto* clip = dynamic_cast<CKSVideoClip*>(track->getClipByIndex(unsigned(c)));
            if (!clipContainsTime(time, clip))
                continue;
            const SKSResolvedTarget target = resolveClipTarget(timeline, t, c, time);
            SKSOverlayGeometry geometry;
            if (!overlayGeometry(target.object, target.rectType, timeline, liveWindow, geometry))
                continue;
            if (!pickArea(geometry).containsPoint(event->scenePos(), Qt::OddEvenFill))
                continue;
            // The base class delivers the press to the items of the scene, which lets the overlay
            // rectangle handle it.
            if (t == selectedTrack && c == selectedClip)
                QGraphicsScene::mousePressEvent(event);
            else
                emit signalGraphisRectClick(t, c);
            return;
        }
    }
    emit signalGraphisRectClick(-1, -1);
}

#include "moc_KSGraphicsScene.cpp"
