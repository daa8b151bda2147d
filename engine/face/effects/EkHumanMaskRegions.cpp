/*
 * Turns one facial contour and the detected faces of a frame into mask regions, polygons or
 * ellipses in normalised device coordinates, appended to the caller's list. One segment is chosen
 * for the whole frame, and each face then goes through the builder for that segment's kind.
 * Landmark polygons and the face outline start from 2D pixel points; offset polygons and ellipses
 * are laid out among the 3D points and projected with the face's model matrix. Builders check list
 * lengths before reading, and a last test for finite values decides whether a region is kept.
 * Nothing is remembered between calls.
 */
#include "engine/face/effects/EkHumanMaskRegions.h"

#include "engine/core/geometry/EkAngles.h"
#include "engine/effects/beauty/face/EkEllipseProjection.h"
#include "engine/face/effects/EkHumanMaskTables.h"
#include "engine/project/effects/EkHumanMaskLandmarks.h"
#include "engine/project/effects/EkMaskGeneratorRegionInfo.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kUnitScaleTolerance = 1e-5f;
// Inner-lip gap under this share of the mouth width: the mouth is closed.
constexpr float kOpenMouthRatio = 0.1f;
// Taken for each of the two forehead curves, with t running from 0 to 11/12. Leaving out t = 1
// keeps the point where the curves meet from appearing twice.
constexpr int kForeheadSamples = 12;

struct SPoint3 {
    float x, y, z;
};

// Does no bounds check: callers must first pass has3D with a count above i. Index 77 reads floats
// 231 to 233.
SPoint3 point3D(const SEkHumanMaskFace& face, int i)
{
    const float* p = &face.points3D[size_t(3 * i)];
    return {p[0], p[1], p[2]};
}

float distance(SPoint3 a, SPoint3 b)
{
    return std::sqrt((a.x - b.x) * (a.x - b.x) + (a.y - b.y) * (a.y - b.y) +
                     (a.z - b.z) * (a.z - b.z));
}

SPoint3 midpoint(SPoint3 a, SPoint3 b)
{
    return {(a.x + b.x) * 0.5f, (a.y + b.y) * 0.5f, (a.z + b.z) * 0.5f};
}

bool has2D(const SEkHumanMaskFace& face, int points)
{
    return face.points2D.size() >= size_t(2 * points);
}

bool has3D(const SEkHumanMaskFace& face, int points)
{
    return face.points3D.size() >= size_t(3 * points);
}

// The 3D points the face scale is measured between, by landmark set.
int scalePointCount(int set)
{
    // One more than the highest index faceScale reads: 77 for set 0, 33 for the other set. Keep
    // the two functions in step.
    return set == 0 ? 78 : 34;
}

// Measured between the untransformed 3D points, so the result is in the same units as the
// landmarks that the table offsets are added to.
float faceScale(const SEkHumanMaskFace& face, int set)
{
    if (set == 0)
        return distance(point3D(face, 77), point3D(face, 74));
    return distance(midpoint(point3D(face, 32), point3D(face, 33)),
                    midpoint(point3D(face, 10), point3D(face, 11)));
}

// False when the mouth is closed, or its width is 0 (no ratio to measure).
bool mouthIsOpen(const SEkHumanMaskFace& face, int set)
{
    // Highest index read below plus one: 102 for set 0, 111 for the other set.
    const int need = set == 0 ? 103 : 112;
    if (!has3D(face, need))
        return false;
    const float gap = set == 0 ? distance(point3D(face, 102), point3D(face, 98))
                               : distance(point3D(face, 95), point3D(face, 111));
    const float width = set == 0 ? distance(point3D(face, 84), point3D(face, 90))
                                 : distance(point3D(face, 70), point3D(face, 86));
    // Written as a negated comparison so that a NaN width is rejected too.
    if (!(width > 0.0f) || !std::isfinite(width))
        return false;
    // A gap of 3 over a width of 40 gives 0.075, closed; a gap of 6 gives 0.15, open. A NaN gap
    // fails the comparison and counts as closed.
    return std::min(gap / width, 1.0f) >= kOpenMouthRatio;
}

CEkVector3D project(const CEkMatrix4x4& mvp, SPoint3 p)
{
    return mvp.map(CEkVector3D(p.x, p.y, p.z));
}

// Ellipse and anchor fields are tested for polygons as well, so their defaults have to be finite
// for a polygon to pass.
bool finiteRegion(const SEkMaskRegion& r)
{
    for (float v : r.points)
        if (!std::isfinite(v))
            return false;
    for (float v : {r.ellipseCenterX, r.ellipseCenterY, r.ellipseA, r.ellipseB, r.ellipseAngle,
                    r.anchorX, r.anchorY})
        if (!std::isfinite(v))
            return false;
    return true;
}

// Polygons scale about the mean of their vertices only when the contour
// asks for a scale other than 1.
void applyContourScale(SEkMaskRegion& region, const SEkHumanMaskContour& contour)
{
    if (std::fabs(contour.scaleX - 1.0f) <= kUnitScaleTolerance &&
        std::fabs(contour.scaleY - 1.0f) <= kUnitScaleTolerance)
        return;
    const size_t n = region.points.size() / 2;
    if (n == 0)
        return;
    // This is the mean of the vertices, not the centre of the area: closely spaced or repeated
    // vertices pull the anchor towards themselves.
    double sx = 0, sy = 0;
    for (size_t k = 0; k < n; ++k) {
        sx += region.points[2 * k];
        sy += region.points[2 * k + 1];
    }
    // The points stay where they are; scale and anchor are only recorded in the region.
    region.scaleX = contour.scaleX;
    region.scaleY = contour.scaleY;
    region.anchorX = float(sx / double(n));
    region.anchorY = float(sy / double(n));
}

// Drops just the region at hand, so one face with bad numbers does not cost the other faces their
// masks.
void appendIfFinite(CEkMaskGeneratorRegionInfo& regions, SEkMaskRegion&& region)
{
    if (finiteRegion(region))
        regions.regions().push_back(std::move(region));
}

bool landmarkPolygon(SEkMaskRegion& region, const SEkHumanMaskSegment& segment,
                     const SEkHumanMaskFace& face, const SEkHumanMaskGeometry& g)
{
    // The largest index decides how many points the face must have: indices up to 67 need 68
    // points, or 136 floats. An empty list is handled apart because max_element would return end,
    // which must not be dereferenced.
    const int need = segment.indices.empty()
                         ? 0
                         : *std::max_element(segment.indices.begin(), segment.indices.end()) + 1;
    if (!has2D(face, need))
        return false;
    const std::vector<float> ndc = EkLandmarksToNdc(face.points2D, g.width, g.height);
    for (int32_t i : segment.indices)
        region.points.insert(region.points.end(), {ndc[size_t(2 * i)], ndc[size_t(2 * i + 1)]});
    return true;
}

bool regionOffsetPolygon(SEkMaskRegion& region, const SEkHumanMaskSegment& segment,
                         const SEkHumanMaskFace& face, const SEkHumanMaskGeometry& g)
{
    // Starts from the points faceScale needs, even if the polygon uses lower ones: offset points
    // up to 57 in set 0 still require 78.
    int need = scalePointCount(segment.landmarkSet);
    for (const SEkHumanMaskOffsetPoint& p : segment.offsetPoints)
        need = std::max(need, p.point + 1);
    if (!has3D(face, need))
        return false;
    const float s = faceScale(face, segment.landmarkSet);
    const CEkMatrix4x4 mvp = g.projection * face.modelMatrix;
    // Offsets are added before projection, so they follow the head's pose. With a face scale of 2,
    // an offset of -0.1 moves the landmark by -0.2.
    for (const SEkHumanMaskOffsetPoint& p : segment.offsetPoints) {
        const SPoint3 base = point3D(face, p.point);
        const CEkVector3D q = project(
            mvp, {base.x + s * p.offset[0], base.y + s * p.offset[1], base.z + s * p.offset[2]});
        region.points.insert(region.points.end(), {q.x(), q.y()});
    }
    return true;
}

bool projectedEllipse(SEkMaskRegion& region, const SEkHumanMaskSegment& segment,
                      const SEkHumanMaskContour& contour, const SEkHumanMaskFace& face,
                      const SEkHumanMaskGeometry& g)
{
    if (!has3D(face, std::max(scalePointCount(segment.landmarkSet), segment.centreIndex + 1)))
        return false;
    const float s = faceScale(face, segment.landmarkSet);
    const SPoint3 c = point3D(face, segment.centreIndex);
    SEkEllipse3D ellipse;
    ellipse.rx = s * segment.axisA;
    ellipse.ry = s * segment.axisB;
    // The table holds degrees and the projection works in radians, so 60 becomes about 1.047 here;
    // the projected angle is turned back into degrees for the region.
    ellipse.roll = segment.angle / kEkDegreesPerRadian;
    ellipse.centre[0] = c.x + s * segment.centreOffset[0];
    ellipse.centre[1] = c.y + s * segment.centreOffset[1];
    ellipse.centre[2] = c.z + s * segment.centreOffset[2];
    SEkScreenEllipse projected;
    EkProjectEllipse(projected, ellipse, g.projection * face.modelMatrix);
    region.shape = SEkMaskRegion::Ellipse;
    region.ellipseCenterX = projected.centreX;
    region.ellipseCenterY = projected.centreY;
    region.ellipseA = projected.a;
    region.ellipseB = projected.b;
    region.ellipseAngle = projected.angle * kEkDegreesPerRadian;
    // Anchoring at the projected centre makes the contour's scale resize the ellipse without
    // shifting it. Scale and anchor are set here because applyContourScale is run for polygons
    // only.
    region.anchorX = projected.centreX;
    region.anchorY = projected.centreY;
    region.scaleX = contour.scaleX;
    region.scaleY = contour.scaleY;
    return true;
}

CEkPointF cubic(const CEkPointF& p0, const CEkPointF& p1, const CEkPointF& p2, const CEkPointF& p3,
                float t)
{
    const float u = 1.0f - t;
    const float a = u * u * u, b = 3 * u * u * t, c = 3 * u * t * t, d = t * t * t;
    return {a * p0.x + b * p1.x + c * p2.x + d * p3.x, a * p0.y + b * p1.y + c * p2.y + d * p3.y};
}

} // namespace

// In a 1920 by 1080 frame the pixel (480, 270) becomes (-0.5, 0.5). A width or height of 0 yields
// infinities or NaN, which the region builders here later discard through appendIfFinite.
std::vector<float> EkLandmarksToNdc(const std::vector<float>& points, float width, float height)
{
    std::vector<float> out(points.size());
    for (size_t k = 0; k + 1 < points.size(); k += 2) {
        out[k] = points[k] / width * 2.0f - 1.0f;
        out[k + 1] = 1.0f - points[k + 1] / height * 2.0f;
    }
    return out;
}

void EkAddHumanMaskContourRegions(CEkMaskGeneratorRegionInfo& regions,
                                  const SEkHumanMaskContour& contour,
                                  const CEkHumanMaskLandmarks& landmarks,
                                  const SEkHumanMaskGeometry& geometry)
{
    // The choice depends only on which set has faces, not on whether their lists are long enough:
    // a face that is too short is skipped and does not fall back to the next segment. The set
    // number is tested first, so landmarks() is asked for 0 or 1 only.
    const auto chosen = std::find_if(contour.segments.begin(), contour.segments.end(),
                                     [&](const SEkHumanMaskSegment& s) {
                                         return (s.landmarkSet == 0 || s.landmarkSet == 1) &&
                                                !landmarks.landmarks(s.landmarkSet).faces.empty();
                                     });
    if (chosen == contour.segments.end())
        return;
    const SEkHumanMaskSegment& segment = *chosen;
    for (const SEkHumanMaskFace& face : landmarks.landmarks(segment.landmarkSet).faces) {
        if (contour.id == kEkHumanMaskOpenMouthContour && !mouthIsOpen(face, segment.landmarkSet))
            continue;
        SEkMaskRegion region;
        region.shape = SEkMaskRegion::Polygon;
        bool built = false;
        switch (segment.kind) {
        case SEkHumanMaskSegment::LandmarkPolygon:
            built = landmarkPolygon(region, segment, face, geometry);
            break;
        case SEkHumanMaskSegment::OffsetPolygon:
            built = regionOffsetPolygon(region, segment, face, geometry);
            break;
        case SEkHumanMaskSegment::ProjectedEllipse:
            built = projectedEllipse(region, segment, contour, face, geometry);
            break;
        default:
            break;
        }
        // An unknown segment kind also ends here, since built stays false.
        if (!built)
            continue;
        if (region.shape == SEkMaskRegion::Polygon)
            applyContourScale(region, contour);
        appendIfFinite(regions, std::move(region));
    }
}

void EkAddHumanMaskFaceOutlineRegion(CEkMaskGeneratorRegionInfo& regions,
                                     const SEkHumanMaskContour& contour,
                                     const CEkHumanMaskLandmarks& landmarks,
                                     const SEkHumanMaskGeometry& geometry)
{
    if (contour.segments.empty())
        return;
    const SEkHumanMaskSegment& segment = contour.segments.front();
    if (segment.landmarkSet != 0 && segment.landmarkSet != 1)
        return;
    int need = 88; // the eye corners 55 and 58 and the nose tip 87
    for (int32_t i : segment.indices)
        need = std::max(need, i + 1);
    for (const SEkHumanMaskFace& face : landmarks.landmarks(segment.landmarkSet).faces) {
        // Must come before front() and back() below, which are undefined on an empty list.
        if (!has2D(face, need) || segment.indices.empty())
            continue;
        const std::vector<float> ndc =
            EkLandmarksToNdc(face.points2D, geometry.width, geometry.height);
        const auto P = [&](int i) { return CEkPointF(ndc[size_t(2 * i)], ndc[size_t(2 * i + 1)]); };
        const CEkPointF eyes((P(55).x + P(58).x) * 0.5f, (P(55).y + P(58).y) * 0.5f);
        // Reflects the nose tip through the midpoint of the eye corners in both axes, so the point
        // leans with a tilted head. Eyes at (0, 0.2) and nose at (0.05, -0.1) give (-0.05, 0.5).
        const CEkPointF top(2.0f * eyes.x - P(87).x, 2.0f * eyes.y - P(87).y);
        const CEkPointF first = P(segment.indices.front());
        const CEkPointF last = P(segment.indices.back());
        SEkMaskRegion region;
        region.shape = SEkMaskRegion::Polygon;
        for (int32_t i : segment.indices)
            region.points.insert(region.points.end(), {P(i).x, P(i).y});
        // Doubling the end point as a control makes the curve leave the outline vertically, and
        // the control at top.y makes it reach the top horizontally. The second curve mirrors this,
        // leaving the top along the same horizontal line.
        for (int i = 0; i < kForeheadSamples; ++i) {
            const CEkPointF p =
                cubic(last, last, CEkPointF(last.x, top.y), top, float(i) / kForeheadSamples);
            region.points.insert(region.points.end(), {p.x, p.y});
        }
        for (int i = 0; i < kForeheadSamples; ++i) {
            const CEkPointF p =
                cubic(top, CEkPointF(first.x, top.y), first, first, float(i) / kForeheadSamples);
            region.points.insert(region.points.end(), {p.x, p.y});
        }
        // The second curve stops at t = 11/12, so its end is added by hand. With the 33 outline
        // indices this makes 33 + 12 + 12 + 1 = 58 vertices, all of which count in the scale
        // anchor.
        region.points.insert(region.points.end(), {first.x, first.y});
        applyContourScale(region, contour);
        appendIfFinite(regions, std::move(region));
    }
}
