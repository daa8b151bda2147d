/*
 * Turns mask regions into triangle meshes on the host. Each region's shape becomes an outline,
 * which is scaled, turned and moved, then spread into an outer and an inner ring. A strip between
 * the rings fades from 0 to the inner intensity, and triangle fans of constant intensity fill the
 * inside. With timeline coordinates the steps up to the rings work in full-resolution pixels, and
 * only the finished rings are normalised. That last step needs a positive proxy scale, so
 * EkShapeMaskScaleUsable has to be asked first.
 */
#include "engine/core/geometry/EkAngles.h"
#include "engine/core/geometry/EkVector2D.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/geometry/EkMaskOutline.h"
#include "engine/effects/geometry/EkMaskPolygon.h"
#include "engine/effects/geometry/EkShapeMaskRenderParams.h"
#include "engine/project/effects/EkMaskGeneratorRegionInfo.h"

#include <algorithm>
#include <cmath>

namespace {

// The anti-aliasing band of feather compensation, in normalised coordinates.
constexpr float kCompensation = 0.004f;

// The outline of the region before its transform; empty when it has none.
std::vector<float> regionOutline(const SEkMaskRegion& region)
{
    std::vector<float> outline;
    switch (region.shape) {
    case SEkMaskRegion::Ellipse:
        return EkEllipseOutline(region.ellipseCenterX, region.ellipseCenterY, region.ellipseA,
                                region.ellipseB, region.ellipseAngle);
    case SEkMaskRegion::CubicCurve:
        if (!EkFlattenBezierPath(region.points, &outline)) {
            ekCritical("Invalid bezier curve, points num has to be multiple of 3 ...");
            return {};
        }
        EkDropRepeatedPoints(&outline);
        return outline;
    case SEkMaskRegion::Polygon:
        outline = region.points;
        // A last value without a partner is dropped: 7 floats become 6, three points.
        outline.resize(outline.size() / 2 * 2);
        return outline;
    default:
        return {};
    }
}

// The region's own transform: scaled and turned about its anchor, then moved.
void transformOutline(const SEkMaskRegion& region, const SEkShapeMaskRenderParams& params,
                      std::vector<float>* outline)
{
    const float r = region.rotation * kEkPiF / 180.0f;
    const float cosR = std::cos(r), sinR = std::sin(r);
    const float width = float(params.rect.width), height = float(params.rect.height);
    for (size_t i = 0; i + 1 < outline->size(); i += 2) {
        const float l = ((*outline)[i] - region.anchorX) * region.scaleX;
        const float m = ((*outline)[i + 1] - region.anchorY) * region.scaleY;
        float x, y;
        if (params.timelineCoordinates) {
            x = l * cosR - m * sinR;
            y = m * cosR + l * sinR;
        }
        else {
            // Turned in pixels, so that a turn keeps the shape on a non-square output.
            const float across = l * width, down = m * height;
            // On a 200 by 100 output, an offset of 0.5 in x is 100 pixels; turned by 90 degrees it
            // is 100 pixels in y, which is 1.0 of the height.
            x = (across * cosR - down * sinR) / width;
            y = (across * sinR + down * cosR) / height;
        }
        (*outline)[i] = region.anchorX + region.translationX + x;
        (*outline)[i + 1] = region.anchorY + region.translationY + y;
    }
}

// Index i in both rings comes from outline point i, and the strip between them relies on that
// pairing.
struct SRings {
    std::vector<CEkVector2D> outer;
    std::vector<CEkVector2D> inner;
    float innerIntensity = 1.0f;
};

// The feather band's edges: each point pushed away from and towards the
// centre by the feather's share of its distance, plus the compensation.
SRings featherRings(const std::vector<float>& outline, const SEkShapeMaskRenderParams& params)
{
    const size_t n = outline.size() / 2;
    // A width of 250 gives 1, where the inner ring reaches the centre; the largest setting, 1000,
    // gives 4.
    const float feather = params.featherWidth / 1000.0f * 4.0f;
    CEkVector2D centre;
    for (size_t i = 0; i < n; ++i)
        centre = centre + CEkVector2D(outline[2 * i], outline[2 * i + 1]);
    // The mean of the points, not the centre of the area. n can't be 0, as regionMeshes returns
    // early on an empty outline.
    centre = centre * (1.0f / float(n));
    SRings rings;
    rings.innerIntensity = params.innerIntensity;
    // Once the inner ring has shrunk to the centre, a wider feather lowers the peak instead: a
    // feather of 1 leaves the intensity unchanged, 2 gives 0.75 of it and 4 gives 0.625.
    if (feather >= 1.0f)
        rings.innerIntensity *= (1.0f / feather + 1.0f) * 0.5f;
    float compensation = params.featherCompensation ? kCompensation : 0.0f;
    // The points are still in pixels here, where 0.004 would be far too thin to matter; a 1920 by
    // 1080 output makes it 15.36.
    if (params.timelineCoordinates)
        compensation *= 2.0f * float(std::max(params.rect.width, params.rect.height));
    for (size_t i = 0; i < n; ++i) {
        const CEkVector2D point(outline[2 * i], outline[2 * i + 1]);
        const CEkVector2D d = point - centre;
        const CEkVector2D unit = d.normalized();
        // In normalised coordinates, with the centre at 0, a point at 0.5 and a feather of 0.2,
        // the outer point lies at 0.604 and the inner one at 0.396.
        rings.outer.push_back(point + d * feather + unit * compensation);
        rings.inner.push_back(feather < 1.0f ? point - d * feather - unit * compensation : centre);
    }
    return rings;
}

// Centred full-resolution pixels to normalised coordinates of the output,
// whose proxy scale is num/den of the full resolution.
void timelineToNormalised(const SEkShapeMaskRenderParams& params, SRings* rings)
{
    // At half scale an output 960 wide stands for 1920 full pixels, so x = 480 becomes 0.5 and the
    // edge at 960 becomes 1.
    const double scale = double(params.proxyScale.num) / double(params.proxyScale.den);
    const double fullWidth = double(params.rect.width) / scale;
    const double fullHeight = double(params.rect.height) / scale;
    for (auto* ring : {&rings->outer, &rings->inner})
        for (CEkVector2D& point : *ring)
            point = CEkVector2D(float(2.0 * point.x() / fullWidth),
                                float(2.0 * point.y() / fullHeight));
}

void appendVertex(const CEkVector2D& point, float intensity, std::vector<float>* vertices)
{
    vertices->insert(vertices->end(), {point.x(), point.y(), intensity});
}

std::vector<SEkMaskMesh> regionMeshes(const SEkMaskRegion& region,
                                      const SEkShapeMaskRenderParams& params)
{
    std::vector<float> outline = regionOutline(region);
    const int32_t orientation = outline.empty() ? -1 : EkMaskOrientation(outline);
    // One empty mesh, not an empty list, so that draw doesn't mistake this for a mask without
    // regions.
    if (orientation == -1)
        return {SEkMaskMesh()};
    const bool concave = EkMaskIsConcave(outline, orientation);
    if (region.shape == SEkMaskRegion::CubicCurve) {
        outline = EkDropCollinearPoints(outline);
        if (outline.empty())
            return {SEkMaskMesh()};
    }
    transformOutline(region, params, &outline);
    SRings rings = featherRings(outline, params);
    if (params.timelineCoordinates)
        timelineToNormalised(params, &rings);

    const uint32_t n = uint32_t(rings.outer.size());
    std::vector<float> vertices;
    std::vector<uint32_t> indices;
    // Outer points get even indices and inner points odd ones; the fade comes from interpolating
    // the intensity between them.
    for (uint32_t i = 0; i < n; ++i) {
        appendVertex(rings.outer[i], 0.0f, &vertices);
        appendVertex(rings.inner[i], rings.innerIntensity, &vertices);
    }
    for (uint32_t i = 0; i + 1 < n; ++i)
        indices.insert(indices.end(),
                       {2 * i, 2 * i + 1, 2 * i + 2, 2 * i + 2, 2 * i + 3, 2 * i + 1});
    // Joins the last pair back to the first: with four points, triangles 6-7-0 and 0-1-7.
    indices.insert(indices.end(), {2 * n - 2, 2 * n - 1, 0, 0, 1, 2 * n - 1});

    // The inside starts from the inner ring. From a feather of 1 on, its points all lie on the
    // centre, so the fill has no area and the strip alone forms the mask.
    SEkMaskPolygon fill;
    fill.isConcave = concave ? 1 : 0;
    fill.orientation = orientation;
    fill.intensity = rings.innerIntensity;
    for (const CEkVector2D& point : rings.inner)
        fill.points.insert(fill.points.end(), {point.x(), point.y()});
    for (const SEkMaskPolygon& piece : EkDecomposeMaskPolygon(fill)) {
        // Taken before the piece's own vertices are added, at three floats each. After an outline
        // of four points it is 8, and a piece of four points gives triangles 8-9-10 and 8-10-11. A
        // piece of fewer than three points adds no triangle.
        const uint32_t base = uint32_t(vertices.size() / 3);
        const uint32_t m = uint32_t(piece.pointCount());
        for (uint32_t j = 2; j < m; ++j)
            indices.insert(indices.end(), {base, base + j - 1, base + j});
        for (uint32_t j = 0; j < m; ++j)
            appendVertex(piece.point(j), piece.intensity, &vertices);
    }
    return EkSplitMaskMesh(indices, vertices);
}

} // namespace

bool EkShapeMaskScaleUsable(const SEkShapeMaskRenderParams& params)
{
    // Each part must be positive by itself, so -1/-2 is refused too, and no zero reaches the
    // divisions in timelineToNormalised.
    return params.proxyScale.num > 0 && params.proxyScale.den > 0;
}

void EkBuildShapeMaskMeshes(SEkShapeMaskRenderParams* params)
{
    params->meshes.clear();
    if (!params->regionInfo)
        return;
    for (const SEkMaskRegion& region : params->regionInfo->regions())
        for (SEkMaskMesh& mesh : regionMeshes(region, *params))
            params->meshes.push_back(std::move(mesh));
}
