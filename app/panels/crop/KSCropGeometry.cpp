/*
 * Turns a crop rectangle drawn on a canvas into normalised edges, then into an anchor and scale
 * for the project, and works out how far a turned frame must be zoomed. The functions share no
 * state: the halves from fittedFrameHalves are the unit in which the edges are measured and later
 * read back.
 */
#include "app/panels/crop/KSCropGeometry.h"

#include <cmath>

namespace {

// The degree conversion the rotation zoom has always used.
constexpr float kPi = 3.141592653f;

} // namespace

QSizeF fittedFrameHalves(float frameWidth, float frameHeight, float canvasWidth,
                         float canvasHeight)
{
    // The negated test also catches NaN, for which each comparison is false.
    if (!(frameWidth > 0 && frameHeight > 0 && canvasWidth > 0 && canvasHeight > 0))
        return QSizeF(0, 0);
    const float aspect = frameWidth / frameHeight;
    if (canvasWidth / canvasHeight >= aspect)
        return QSizeF(aspect * canvasHeight / 2, canvasHeight / 2);
    // A 1920 x 1080 frame on a 1080 x 1920 canvas is limited by the width: halves 540 and 303.75.
    return QSizeF(canvasWidth / 2, canvasWidth / aspect / 2);
}

float cropRotationZoom(double angle, float width, float height)
{
    float a = float(std::fabs(angle));
    // A turn past 90 degrees needs the same zoom as its mirror image: 135 counts as 45.
    if (a > 90)
        a = 180 - a;
    const float diagonal = std::sqrt(width * width + height * height);
    const bool landscape = width >= height;
    // The angle between the diagonal and the shorter side. The zoom peaks when the turn equals it:
    // about 2.04 at 60.6 degrees for 1920 x 1080.
    const float theta = float(landscape ? std::atan2(width, height) : std::atan2(height, width)) /
                        kPi * 180;
    const double cosine = std::cos(double((theta - a) * kPi / 180));
    return float(cosine * diagonal / (landscape ? height : width));
}

SKSCropEdges normalisedCropEdges(const QPointF& topLeft, const QPointF& bottomRight,
                                 const QSizeF& halves)
{
    // Both halves are divisors and must not be zero; applyCrop checks this before calling.
    const float hw = float(halves.width()), hh = float(halves.height());
    return {float(topLeft.x()) / hw, float(bottomRight.x()) / hw, float(topLeft.y()) / hh,
            float(bottomRight.y()) / hh};
}

bool cropPlacement(const SKSCropEdges& edges, float fileWidth, float fileHeight,
                   float projectWidth, float projectHeight, SKSCropPlacement& placement)
{
    const QSizeF halves = fittedFrameHalves(fileWidth, fileHeight, projectWidth, projectHeight);
    const float hw = float(halves.width()), hh = float(halves.height());
    const float cropWidth = edges.right * hw - edges.left * hw;
    const float cropHeight = edges.top * hh - edges.bottom * hh;
    if (!(hw > 0 && hh > 0 && cropWidth > 0 && cropHeight > 0))
        return false;
    // The smaller of the two fitting scales, so the whole crop stays visible. In a 1920 x 1080
    // project, the left half of a frame that size gets scale 1 and anchorX -480.
    const float scale = cropWidth / cropHeight >= projectWidth / projectHeight
                            ? projectWidth / cropWidth
                            : projectHeight / cropHeight;
    const float anchorX = (edges.right * fileWidth / 2 + edges.left * fileWidth / 2) / 2;
    const float anchorY = (edges.bottom * fileHeight / 2 + edges.top * fileHeight / 2) / 2;
    if (!allFinite({scale, anchorX, anchorY}))
        return false;
    placement = {anchorX, anchorY, scale};
    return true;
}

bool allFinite(std::initializer_list<double> values)
{
    for (double value : values)
        if (!std::isfinite(value))
            return false;
    return true;
}
