/*
 * Works out which timeline object a clip stands for and where the overlay rectangle for it goes in
 * view pixels. resolveClipTarget finds the object and its kind; overlayGeometry then takes the
 * object's corner points on the canvas, maps them through the live window and fills in centre,
 * size, rotation, scales and time range. Captions, stickers and compound captions supply their own
 * corners, while a video clip's are computed from its crop region or its media size. Corner order
 * is shared by all of this code: top-left, bottom-left, bottom-right, top-right, with canvas y
 * pointing up.
 */
#include "app/player/overlay/KSOverlayGeometry.h"

#include "app/shell/KSEngineManager.h"
#include "app/shell/KSPreviewSize.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTrackCaption.h"
#include "app/timeline/KSTrackCompoundCaption.h"
#include "app/timeline/KSTrackSticker.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoClipFilter.h"
#include "app/timeline/KSVideoTrack.h"
#include "engine/project/effects/EkMaskGeneratorRegionInfo.h"
#include "engine/streaming/context/EkStreamingContext.h"
#include "engine/streaming/livewindow/EkLiveWindowWidget.h"

#include <QDebug>
#include <QLineF>

namespace {

// Box type of a compound caption's whole frame.
constexpr int kCompoundFrameBox = 2;

// The first of the objects, or none.
template <class Object>
SKSResolvedTarget firstOf(const std::vector<Object*>& objects, RECTTYPE type)
{
    // When several objects overlap at the time, the one the track's query lists first is taken.
    if (objects.empty())
        return {};
    return {objects.front(), type};
}

std::vector<QPointF> regionVertices(CKSVideoClip* clip, CKSTimeline* timeline,
                                    const std::vector<float>& points)
{
    float mw = 0, mh = 0;
    if (!mediaFrameSize(clip->currentPath.toQString(), mw, mh))
        return {};
    const SEkVideoResolution& video = timeline->videoResolution();
    const float tw = float(video.imageWidth);
    const float th = float(video.imageHeight);
    // k is the factor that fits the media into the timeline; here it converts the crop offset from
    // media pixels to canvas units. A 1000 x 1000 file in a 1920 x 1080 timeline gives min(1.92,
    // 1.08) = 1.08, so an offset of 100 becomes 108.
    const float k = std::min(tw / mw, th / mh);
    const QPointF crop = clip->getCropTranslation();
    const float cx = float(crop.x()), cy = float(crop.y());
    const float aspect = mw / mh;
    // Half the size of the fitted media, by which the region's relative coordinates are
    // multiplied. In the square example both halves are 540, so a point at -0.5 lies at -270
    // before the crop offset is added.
    const float hw = tw / th >= aspect ? aspect * th / 2 : tw / 2;
    const float hh = tw / th >= aspect ? th / 2 : tw / aspect / 2;
    // The region is read as an upright box: left and top come from the first point, right from the
    // second and bottom from the third. The caller must pass eight values.
    const float x0 = k * cx + hw * points[0];
    const float x1 = k * cx + hw * points[2];
    const float y0 = k * cy + hh * points[1];
    const float y2 = k * cy + hh * points[5];
    return {{x0, y0}, {x0, y2}, {x1, y2}, {x1, y0}};
}

QPointF midpoint(const QPointF& a, const QPointF& b)
{
    return (a + b) / 2.0;
}

// Captions, stickers and compound captions: the box is the object's own.
void placeBox(const std::vector<QPointF>& vertices, CEkLiveWindowWidget* liveWindow,
              float rotationZ, SKSOverlayGeometry& geometry)
{
    geometry.size = verticesToViewRect(liveWindow, vertices);
    // Opposite corners are averaged, which gives the centre of a rotated box as well. With any
    // other number of points the centre stays as the caller left it and the size is zero.
    if (vertices.size() == 4)
        geometry.centre = canvasToView(liveWindow, midpoint(vertices[0], vertices[2]));
    // The sign flips from counter-clockwise to clockwise and the fraction is cut off: 30.7 becomes
    // -30.
    geometry.rotation = int(-rotationZ);
}

bool clipGeometry(CKSVideoClip* clip, CKSTimeline* timeline, CEkLiveWindowWidget* liveWindow,
                  SKSOverlayGeometry& geometry)
{
    // Showing the box only reads the positioner: a clip without one is where
    // the positioner's rest values would put it, and its project stays as
    // it was saved. The edits switch the positioner on.
    CKSVideoClipFilter* positioner =
        clip->isPositionerEnabled() ? clip->getPositionerFx() : nullptr;
    const auto value = [positioner](const char* name, double rest) {
        return positioner ? positioner->getFloatVal(name) : rest;
    };
    const double scale = value("Scale X", 1);
    const std::vector<QPointF> vertices = clipVertices(clip, timeline);
    const QSizeF size = verticesToViewRect(liveWindow, vertices);
    // The corners describe the clip at scale 1, so the positioner's scale is applied here: 400 x
    // 200 view pixels at 1.5 give 600 x 300. "Scale X" serves both directions.
    geometry.size = size * scale;
    const QPointF crop = clip->getCropTranslation();
    // The centre is summed up in canvas units and mapped once at the end, because the live
    // window's mapping applies to points rather than to distances.
    QPointF centre(value("Trans X", 0) - crop.x(), value("Trans Y", 0) - crop.y());
    if (vertices.size() == 4)
        centre += midpoint(vertices[0], vertices[2]);
    geometry.centre = canvasToView(liveWindow, centre);
    geometry.rotation = int(-value("Rotation", 0));
    geometry.creationScale = geometry.refreshScale = scale;
    geometry.start = clip->getInPoint();
    geometry.end = clip->getOutPoint();
    return true;
}

} // namespace

bool mediaFrameSize(const QString& path, float& width, float& height, bool* unreadable)
{
    CEkStreamingContext* context = CKSEngineManager::getInstance()->streamingContext();
    SEkAVFileInfo info;
    // Only a failed probe sets *unreadable. It is never reset here, so callers have to start it at
    // false; a file with neither video nor image returns false without touching it.
    if (!context || !context->getAVFileInfo(CEkString::fromQString(path), &info, 0, nullptr)) {
        if (unreadable)
            *unreadable = true;
        return false;
    }
    if (info.mediaType != EkAVFileTypeVideo && info.mediaType != EkAVFileTypeImage)
        return false;
    const SEkVideoStreamInfo& stream = info.videoStreamInfo;
    // Pixel shape stretches the stored width, so it is applied before the sides are swapped. A
    // shown frame of 1920 x 1080 with displayRotation 1 comes out as 1080 x 1920.
    const int shownWidth = KSShownWidth(stream.width, stream.pixelAspectRatio);
    const bool turned = stream.displayRotation == 1 || stream.displayRotation == 3;
    width = float(turned ? stream.height : shownWidth);
    height = float(turned ? shownWidth : stream.height);
    return width > 0 && height > 0;
}

std::vector<float> clipCropRegionPoints(CKSVideoClip* clip)
{
    for (int i = 0; i < int(clip->rawFxCount()); ++i) {
        CKSVideoClipFilter* fx = clip->getRawFxByIndex(i);
        if (!fx || fx->name().toQString() != "Mask Generator")
            continue;
        CEkMaskGeneratorRegionInfo* regions = nullptr;
        fx->getRegionInfo("Region Info", &regions);
        if (!regions)
            continue;
        std::vector<float> points;
        // The points are copied out before the region info is released. The search ends at the
        // first effect that has region info, even when its first region does not have four points
        // and the result is empty.
        if (!regions->regions().empty() && regions->regions().front().points.size() == 8)
            points = regions->regions().front().points;
        regions->release();
        return points;
    }
    return {};
}

SKSResolvedTarget resolveClipTarget(CKSTimeline* timeline, int trackIndex, int clipIndex,
                                    int64_t time)
{
    // Negative indexes are refused first, since the casts to unsigned below would turn them into
    // huge ones.
    if (!timeline || trackIndex < 0 || clipIndex < 0)
        return {};
    CKSVideoTrack* track = timeline->getVideoTrackByIndex(unsigned(trackIndex));
    auto* clip = track ? dynamic_cast<CKSVideoClip*>(track->getClipByIndex(unsigned(clipIndex)))
                       : nullptr;
    if (!clip)
        return {};
    if (time == 0)
        time = clip->getInPoint() + 1;
    // A plain clip is its own target. For the carrier types the clip only names the kind to look
    // for: the query gets the track and the time, so the time should lie within the clip.
    switch (clip->carrierType) {
    case CKSVideoClip::CarriesNothing:
        return {clip, RectVideoClip};
    case CKSVideoClip::CarriesSticker: {
        std::vector<CKSTrackSticker*> stickers;
        track->getStickersByTimelinePosition(time, stickers);
        return firstOf(stickers, RectSticker);
    }
    case CKSVideoClip::CarriesCaption:
    case CKSVideoClip::CarriesSpeechCaption:
    case CKSVideoClip::CarriesRendererCaption: {
        std::vector<CKSTrackCaption*> captions;
        track->getCaptionsByTimelinePosition(time, captions);
        return firstOf(captions, RectCaption);
    }
    case CKSVideoClip::CarriesCompoundCaption: {
        std::vector<CKSTrackCompoundCaption*> captions;
        track->getCompoundCaptionsByTimelinePosition(time, captions);
        return firstOf(captions, RectCompoundCaption);
    }
    default:
        return {};
    }
}

QSize fittedClipSize(CKSTimeline* timeline, const QString& path)
{
    if (!timeline)
        return {};
    float mw = 0, mh = 0;
    bool unreadable = false;
    if (!mediaFrameSize(path, mw, mh, &unreadable)) {
        if (unreadable)
            qDebug().noquote() << "file is not supported: " + path;
        return {};
    }
    const SEkVideoResolution& video = timeline->videoResolution();
    const int tw = int(video.imageWidth);
    const int th = int(video.imageHeight);
    const float a = mw / mh;
    // Media narrower than the timeline fills its height, other media its width. In 1920 x 1080, a
    // 1000 x 1000 file becomes 1080 x 1080 and a 2000 x 1000 file 1920 x 960.
    if (a < float(tw) / float(th))
        return QSize(int(float(th) * a), th);
    return QSize(tw, int(float(tw) / a));
}

std::vector<QPointF> clipVertices(CKSVideoClip* clip, CKSTimeline* timeline)
{
    if (!clip || !timeline)
        return {};
    const std::vector<float> points = clipCropRegionPoints(clip);
    // A crop region takes precedence over the media's own size. If the media cannot be measured,
    // this path gives no corners, while the one below gives four corners at the origin.
    if (!points.empty())
        return regionVertices(clip, timeline, points);
    const QSize size = fittedClipSize(timeline, clip->currentPath.toQString());
    // An invalid QSize is -1 x -1 and would turn the box inside out, so it counts as zero. A size
    // of 1920 x 1080 gives corners at 960 left and right and 540 above and below the centre.
    const qreal w = size.isValid() ? size.width() : 0;
    const qreal h = size.isValid() ? size.height() : 0;
    return {{-w / 2, h / 2}, {-w / 2, -h / 2}, {w / 2, -h / 2}, {w / 2, h / 2}};
}

bool clipContainsTime(int64_t time, CKSVideoClip* clip)
{
    // The out point is excluded, so where one clip ends and the next begins only the later one
    // contains the time.
    return clip && clip->getInPoint() <= time && time < clip->getOutPoint();
}

QPointF canvasToView(CEkLiveWindowWidget* liveWindow, const QPointF& point)
{
    const CEkPointF view =
        liveWindow->mapCanvasToView(CEkPointF(float(point.x()), float(point.y())));
    return QPointF(view.x, view.y);
}

QSizeF verticesToViewRect(CEkLiveWindowWidget* liveWindow, const std::vector<QPointF>& vertices)
{
    if (vertices.size() != 4) {
        qDebug() << "vertices invalid";
        return QSizeF(0, 0);
    }
    const QPointF p0 = canvasToView(liveWindow, vertices[0]);
    const QPointF p1 = canvasToView(liveWindow, vertices[1]);
    const QPointF p3 = canvasToView(liveWindow, vertices[3]);
    // Edge lengths are measured between mapped points, so a rotated box keeps its true width and
    // height. Corners 0, 1 and 3 at (100, 100), (100, 200) and (300, 100) give 200 x 100.
    return QSizeF(float(QLineF(p0, p3).length()), float(QLineF(p0, p1).length()));
}

bool overlayGeometry(QObject* object, RECTTYPE type, CKSTimeline* timeline,
                     CEkLiveWindowWidget* liveWindow, SKSOverlayGeometry& geometry)
{
    // The timeline is not checked here: only clips use it, and clipVertices answers a null one
    // with no corners.
    if (!object || !liveWindow)
        return false;
    std::vector<QPointF> vertices;
    switch (type) {
    case RectCaption: {
        auto* caption = dynamic_cast<CKSTrackCaption*>(object);
        if (!caption)
            return false;
        caption->getBoundingVertices(vertices);
        placeBox(vertices, liveWindow, caption->getRotationZ(), geometry);
        geometry.creationScale = geometry.refreshScale = caption->getScaleY();
        geometry.start = caption->getInPoint();
        geometry.end = geometry.start + caption->getDuration();
        return true;
    }
    case RectSticker: {
        auto* sticker = dynamic_cast<CKSTrackSticker*>(object);
        if (!sticker)
            return false;
        sticker->getBoundingVertices(vertices);
        placeBox(vertices, liveWindow, sticker->getRotationZ(), geometry);
        geometry.creationScale = geometry.refreshScale = sticker->getScale();
        geometry.start = sticker->getInPoint();
        geometry.end = geometry.start + sticker->getDuration();
        return true;
    }
    case RectCompoundCaption: {
        auto* caption = dynamic_cast<CKSTrackCompoundCaption*>(object);
        if (!caption)
            return false;
        caption->getCompoundBoundingVertices(kCompoundFrameBox, vertices);
        placeBox(vertices, liveWindow, caption->getRotationZ(), geometry);
        // This is the one kind whose two scales come from different axes: X 1.5 and Y 2 give a
        // creation scale of 2 and a refresh scale of 1.5.
        geometry.creationScale = caption->getScaleY();
        geometry.refreshScale = caption->getScaleX();
        geometry.start = caption->getInPoint();
        geometry.end = geometry.start + caption->getDuration();
        return true;
    }
    case RectVideoClip: {
        auto* clip = dynamic_cast<CKSVideoClip*>(object);
        return clip && clipGeometry(clip, timeline, liveWindow, geometry);
    }
    default:
        return false;
    }
}
