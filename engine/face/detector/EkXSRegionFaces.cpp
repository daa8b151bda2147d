/*
 * Supports face detection on parts of a frame: it clips a region, points the image planes at it,
 * shifts the faces found there back into frame space and merges the lists. The calls have to come
 * in that order, because the plane offsets rely on a clipped region and the merge compares boxes
 * in frame coordinates.
 */
#include "engine/face/detector/EkXSRegionFaces.h"

#include <algorithm>

namespace {

constexpr int64_t kRegionIdStep = 65535;
constexpr float kMostOverlap = 0.1f;

float area(const XSFaceInfo& face)
{
    return float(face.right - face.left) * float(face.bottom - face.top);
}

bool overlaps(const XSFaceInfo& a, const XSFaceInfo& b)
{
    const float areaA = area(a);
    const float areaB = area(b);
    // Also keeps the division below away from a zero area.
    if (areaA <= 0.0f || areaB <= 0.0f)
        return false;
    const float width = float(std::min(a.right, b.right) - std::max(a.left, b.left));
    const float height = float(std::min(a.bottom, b.bottom) - std::max(a.top, b.top));
    if (width <= 0.0f || height <= 0.0f)
        return false;
    // Dividing by the smaller box makes a small face inside a large one count in full. Boxes of
    // 100 x 100 and 40 x 40 sharing 20 x 20 give 400 / 1600 = 0.25, an overlap.
    return width * height / std::min(areaA, areaB) > kMostOverlap;
}

} // namespace

SEkDetectionRegion EkClipDetectionRegion(const SEkDetectionRegion& region, int width, int height)
{
    SEkDetectionRegion clipped;
    // A region wholly to the right of the frame gets left = right = width, which callers see as
    // empty.
    clipped.left = std::clamp(region.left, 0, width);
    clipped.top = std::clamp(region.top, 0, height);
    clipped.right = std::clamp(region.right, 0, width);
    clipped.bottom = std::clamp(region.bottom, 0, height);
    return clipped;
}

SEkImagePlanes EkRegionPlanes(const SEkImagePlanes& planes, int32_t format, int left, int top)
{
    const bool yuv = format == 0 || format == 4 || format == 5;
    SEkImagePlanes moved = planes;
    // Widened to 64 bits before multiplying, so large offsets do not overflow int.
    moved.planes[0] += int64_t(top) * planes.lineSizes[0] + int64_t(left) * (yuv ? 1 : 4);
    if (format == 4 || format == 5) {
        // Chroma is interleaved at half width, two bytes per pair of pixels, so the byte offset
        // equals left.
        moved.planes[1] += int64_t(top / 2) * planes.lineSizes[1] + left;
    } else if (format == 0) {
        for (int plane = 1; plane <= 2; ++plane)
            moved.planes[plane] += int64_t(top / 2) * planes.lineSizes[plane] + left / 2;
    }
    return moved;
}

void EkMoveRegionFaces(std::vector<XSFaceInfo>& faces, int index, int left, int top)
{
    for (XSFaceInfo& face : faces) {
        face.id += int64_t(index) * kRegionIdStep;
        face.left += left;
        face.right += left;
        face.top += top;
        face.bottom += top;
        for (int i = 0; i < 106; ++i) {
            face.landmarks[2 * i] += float(left);
            face.landmarks[2 * i + 1] += float(top);
        }
        for (int i = 0; i < 134; ++i) {
            face.extraLandmarks[2 * i] += float(left);
            face.extraLandmarks[2 * i + 1] += float(top);
        }
    }
}

std::vector<XSFaceInfo> EkMergeRegionFaces(const std::vector<std::vector<XSFaceInfo>>& regions)
{
    std::vector<XSFaceInfo> kept;
    for (const std::vector<XSFaceInfo>& faces : regions) {
        // Marks where this region's faces begin; only the faces before it are compared.
        const size_t earlier = kept.size();
        for (const XSFaceInfo& face : faces) {
            const bool covered = std::any_of(kept.begin(), kept.begin() + long(earlier),
                                             [&](const XSFaceInfo& k) { return overlaps(face, k); });
            if (!covered)
                kept.push_back(face);
        }
    }
    return kept;
}
