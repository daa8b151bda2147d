#pragma once

#include "app/panels/KSEditTypes.h"

#include <QPointF>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <cstdint>
#include <vector>

class CEkLiveWindowWidget;
class CKSTimeline;
class CKSVideoClip;
class QObject;

// Which object the overlay frames: its kind and the clip that carries it
// (video track index, index in that track).
struct SKSOverlayTarget {
    RECTTYPE rectType = RectNone;
    int trackIndex = -1;
    int clipIndex = -1;
};

// The object a clip carries at a time and its kind.
struct SKSResolvedTarget {
    QObject* object = nullptr;
    RECTTYPE rectType = RectNone;
};

// Where the overlay rectangle of an object goes, in view pixels: its centre,
// its size, its rotation (whole degrees, clockwise on screen), the scales
// that fix its unscaled size when it is made and when it is refreshed, and
// the object's time range [start, end).
struct SKSOverlayGeometry {
    QPointF centre;
    QSizeF size;
    int rotation = 0;
    double creationScale = 1.0;
    double refreshScale = 1.0;
    int64_t start = 0;
    int64_t end = 0;
};

// The object carried by the clip at (track, clip) of the timeline at the
// time (0 meaning just after the clip's in point); none when the clip is not
// a video clip or carries nothing at that time.
SKSResolvedTarget resolveClipTarget(CKSTimeline* timeline, int trackIndex, int clipIndex,
                                    int64_t time);
// The four points of the first region of the clip's first "Mask Generator"
// with region data, as x, y pairs; empty when there is none or the region
// is not four points.
std::vector<float> clipCropRegionPoints(CKSVideoClip* clip);
// The clip's four corners in canvas coordinates (top-left, bottom-left,
// bottom-right, top-right): the area a four-point "Mask Generator" region
// crops, else the media fitted into the timeline.
std::vector<QPointF> clipVertices(CKSVideoClip* clip, CKSTimeline* timeline);
// The file's frame width and height as shown, quarter turns and pixel shape
// applied; false when the file cannot be probed (then *unreadable is set) or
// is neither video nor image.
bool mediaFrameSize(const QString& path, float& width, float& height,
                    bool* unreadable = nullptr);
// The media size of the file fitted into the timeline's video size; an
// invalid size for a file that cannot be read or is neither video nor image.
QSize fittedClipSize(CKSTimeline* timeline, const QString& path);
// In point <= time < out point; false for a null clip.
bool clipContainsTime(int64_t time, CKSVideoClip* clip);
// Width (top edge) and height (left edge) in view pixels of a four-vertex
// canvas box; an empty size, with a debug message, for any other count.
QSizeF verticesToViewRect(CEkLiveWindowWidget* liveWindow, const std::vector<QPointF>& vertices);
// The canvas point in view pixels, through the live window's fill mode.
QPointF canvasToView(CEkLiveWindowWidget* liveWindow, const QPointF& point);
// The rectangle's place for an object of the kind; false when the object is
// not of the kind's class or, for clips, has no positioner.
bool overlayGeometry(QObject* object, RECTTYPE type, CKSTimeline* timeline,
                     CEkLiveWindowWidget* liveWindow, SKSOverlayGeometry& geometry);
