// Where a batch of warp points can change the picture, so that the passes
// spend their per-vertex and per-fragment work only there.
#include "engine/effects/beauty/face/EkWarpRegion.h"

#include "engine/effects/beauty/face/EkBaseWarpEffect.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

SEkWarpBounds EkWarpPointBounds(const SEkWarpMesh& mesh, size_t start, size_t count,
                                bool withPushes)
{
    constexpr float kUnbounded = std::numeric_limits<float>::infinity();
    SEkWarpBounds box{kUnbounded, kUnbounded, -kUnbounded, -kUnbounded};
    const size_t end = std::min(mesh.size(), start + count);
    float pushes = 0.0f;
    for (size_t k = start; k < end; ++k) {
        const float* ellipse = &mesh.ellipses[3 * k];
        const float* position = &mesh.positions[2 * k];
        // Inside the ellipse the first axis spans the radius, the second the
        // radius over the ratio: whichever is longer bounds it at any angle.
        const float ratio = ellipse[1];
        const float reach = ratio > 0.0f && std::isfinite(ratio)
                                ? std::fabs(ellipse[0]) / std::min(1.0f, ratio)
                                : kUnbounded;
        box.minX = std::min(box.minX, position[0] - reach);
        box.minY = std::min(box.minY, position[1] - reach);
        box.maxX = std::max(box.maxX, position[0] + reach);
        box.maxY = std::max(box.maxY, position[1] + reach);
        if (withPushes)
            pushes += std::fabs(mesh.parameters[4 * k]) + std::fabs(mesh.parameters[4 * k + 1]);
    }
    if (box.empty())
        return box;
    return {box.minX - pushes, box.minY - pushes, box.maxX + pushes, box.maxY + pushes};
}

SEkWarpBounds EkWarpEllipseBounds(const SEkWarpMesh& mesh, size_t start, size_t count)
{
    constexpr float kUnbounded = std::numeric_limits<float>::infinity();
    SEkWarpBounds box{kUnbounded, kUnbounded, -kUnbounded, -kUnbounded};
    const size_t end = std::min(mesh.size(), start + count);
    for (size_t k = start; k < end; ++k) {
        const float* ellipse = &mesh.ellipses[3 * k];
        const float* position = &mesh.positions[2 * k];
        // Semi-axes: the radius along the first axis, the radius over the
        // ratio along the second, the first turned by the angle.
        const double ratio = ellipse[1], angle = ellipse[2];
        const double first = std::fabs(double(ellipse[0]));
        double halfWidth = kUnbounded, halfHeight = kUnbounded;
        if (ratio > 0.0 && std::isfinite(ratio)) {
            const double second = first / ratio;
            if (std::isfinite(angle)) {
                const double c = std::cos(angle), s = std::sin(angle);
                halfWidth = std::hypot(first * c, second * s);
                halfHeight = std::hypot(first * s, second * c);
            }
            else
                halfWidth = halfHeight = std::max(first, second);
        }
        box.minX = std::min(box.minX, float(position[0] - halfWidth));
        box.minY = std::min(box.minY, float(position[1] - halfHeight));
        box.maxX = std::max(box.maxX, float(position[0] + halfWidth));
        box.maxY = std::max(box.maxY, float(position[1] + halfHeight));
    }
    return box;
}

SEkWarpMesh EkWarpInTextureSpace(const SEkWarpMesh& mesh, bool bottomUp)
{
    SEkWarpMesh lenses;
    for (size_t k = 0; k < mesh.size(); ++k) {
        const float* position = &mesh.positions[2 * k];
        const float* ellipse = &mesh.ellipses[3 * k];
        const float v = (position[1] + 1.0f) * 0.5f;
        const float texturePosition[2] = {(position[0] + 1.0f) * 0.5f, bottomUp ? v : 1.0f - v};
        const float textureEllipse[3] = {ellipse[0] * 0.5f, ellipse[1],
                                         bottomUp ? ellipse[2] : -ellipse[2]};
        lenses.append(texturePosition, mesh.ops[k], &mesh.parameters[4 * k], textureEllipse);
    }
    return lenses;
}

SEkWarpPixels EkWarpPixelsOf(const SEkWarpBounds& box, bool sourceBottomUp, int32_t width,
                             int32_t height)
{
    if (box.empty())
        return {0, 0, 0, 0};
    const auto span = [](float low, float high, int32_t size) {
        const float first = std::floor(low * float(size)) - 1.0f;
        const float last = std::ceil(high * float(size)) + 1.0f;
        // Comparisons that fail for a coordinate that is not a number reach the edge.
        return std::make_pair(first > 0.0f ? int32_t(std::min(first, float(size))) : 0,
                              last < float(size) ? int32_t(std::max(last, 0.0f)) : size);
    };
    const auto [left, right] = span(box.minX, box.maxX, width);
    const auto [bottom, top] = sourceBottomUp ? span(box.minY, box.maxY, height)
                                              : span(1.0f - box.maxY, 1.0f - box.minY, height);
    return {left, height - top, std::max(0, right - left), std::max(0, top - bottom)};
}

std::vector<SEkWarpPixels> EkWarpLensPixels(const SEkWarpMesh& lenses, size_t start, size_t count,
                                            bool sourceBottomUp, int32_t width, int32_t height)
{
    std::vector<SEkWarpPixels> own;
    for (size_t k = start; k < std::min(lenses.size(), start + count); ++k)
        own.push_back(
            EkWarpPixelsOf(EkWarpEllipseBounds(lenses, k, 1), sourceBottomUp, width, height));
    return own;
}

bool EkWarpPixelsApart(const std::vector<SEkWarpPixels>& pixels)
{
    const auto some = [](const SEkWarpPixels& r) { return r.width > 0 && r.height > 0; };
    return EkWarpJoinOverlapping(pixels).size() ==
           size_t(std::count_if(pixels.begin(), pixels.end(), some));
}

bool EkWarpLensLooksUpInside(const SEkWarpMesh& lenses, size_t k, int32_t width, int32_t height)
{
    const double radius = lenses.ellipses[3 * k], ratio = lenses.ellipses[3 * k + 1];
    if (!(radius > 0.0))
        return true;
    const float* t = &lenses.parameters[4 * k];
    // A pixel at lens distance D is looked up at distance |s(D)| along the
    // same ray. Beyond R by `slack`, the ellipse's box grows by at most half
    // a pixel along either axis.
    const double reach = ratio > 0.0 && std::isfinite(ratio)
                             ? std::max(1.0, 1.0 / ratio)
                             : std::numeric_limits<double>::infinity();
    const double slack = 0.5 / (double(std::max(width, height)) * reach);
    const auto inside = [&](double s) { return std::fabs(s) <= radius + slack; };
    // The map is monotonic on each of its branches, so their ends bound it:
    // scaled inside the inner radius, then the square-law or square-root
    // segment out to the rim.
    const double inner = double(t[3]) * radius;
    if (inner > 0.0 && !inside(std::min(inner, radius) / double(t[2])))
        return false;
    if (inner >= radius)
        return true;
    for (const double d : {std::max(inner, 0.0), radius}) {
        const double s = t[2] > 1.0f
                             ? d * d / (double(t[0]) * radius) + double(t[1]) * radius
                             : std::sqrt((d - double(t[1]) * radius) * double(t[0]) * radius);
        if (!inside(s))
            return false;
    }
    return true;
}

namespace {

// The grid line at or beyond device coordinate `at`, one more step out and
// within the grid.
int32_t lineBelow(float at, int32_t cells)
{
    const float line = std::floor((at + 1.0f) * 0.5f * float(cells)) - 1.0f;
    return line >= 0.0f ? int32_t(std::min(line, float(cells))) : 0;
}

int32_t lineAbove(float at, int32_t cells)
{
    const float line = std::ceil((at + 1.0f) * 0.5f * float(cells)) + 1.0f;
    return line <= float(cells) ? int32_t(std::max(line, 0.0f)) : cells;
}

} // namespace

SEkWarpGridCells EkWarpGridCellsAround(const SEkWarpBounds& box, int32_t side)
{
    const int32_t cells = side - 1;
    if (box.empty())
        return {0, 0, 0, 0};
    const SEkWarpGridCells around{lineBelow(box.minX, cells), lineBelow(box.minY, cells),
                                  lineAbove(box.maxX, cells), lineAbove(box.maxY, cells)};
    if (around.firstColumn >= around.lastColumn || around.firstRow >= around.lastRow)
        return {0, 0, 0, 0};
    return around;
}

std::vector<uint16_t> EkWarpGridIndices(int32_t side, const SEkWarpGridCells& cells)
{
    std::vector<uint16_t> indices;
    const int32_t columns = std::max(0, cells.lastColumn - cells.firstColumn);
    indices.reserve(size_t(std::max(0, cells.lastRow - cells.firstRow)) * size_t(columns) * 6);
    for (int32_t i = cells.firstRow; i < cells.lastRow; ++i)
        for (int32_t j = cells.firstColumn; j < cells.lastColumn; ++j)
            EkWarpAppendCellIndices(indices, side, i, j);
    return indices;
}

void EkWarpAppendCellIndices(std::vector<uint16_t>& indices, int32_t side, int32_t row,
                             int32_t column)
{
    const int32_t c = row * side + column;
    for (int32_t index : {c, c + side, c + 1, c + 1, c + side, c + side + 1})
        indices.push_back(static_cast<uint16_t>(index));
}

std::vector<SEkWarpPixels> EkWarpJoinOverlapping(const std::vector<SEkWarpPixels>& rects)
{
    const auto overlap = [](const SEkWarpPixels& a, const SEkWarpPixels& b) {
        return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height &&
               b.y < a.y + a.height;
    };
    std::vector<SEkWarpPixels> joined;
    for (SEkWarpPixels rect : rects) {
        if (rect.width <= 0 || rect.height <= 0)
            continue;
        // Those kept so far share no pixel; a rectangle that grows by
        // taking one in may now reach others, so the search starts over.
        for (size_t k = 0; k < joined.size();) {
            const SEkWarpPixels other = joined[k];
            if (!overlap(rect, other)) {
                ++k;
                continue;
            }
            const int32_t right = std::max(rect.x + rect.width, other.x + other.width);
            const int32_t top = std::max(rect.y + rect.height, other.y + other.height);
            rect.x = std::min(rect.x, other.x);
            rect.y = std::min(rect.y, other.y);
            rect.width = right - rect.x;
            rect.height = top - rect.y;
            joined.erase(joined.begin() + ptrdiff_t(k));
            k = 0;
        }
        joined.push_back(rect);
    }
    return joined;
}
