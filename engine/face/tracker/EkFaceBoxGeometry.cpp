/*
 * Plain arithmetic on face boxes and plane pointers, with no state between calls. Right and bottom
 * edges are inclusive throughout, so a size is the difference plus 1 and the last valid column is
 * the limit minus 1. Crop boxes for YUV images go through one of the two alignment functions
 * before their planes are offset, because chroma has half the resolution. The square crop takes
 * the caller's previous crop as an argument, so remembering it between frames is the caller's job.
 */
#include "engine/face/tracker/EkFaceBoxGeometry.h"

#include "engine/face/tracker/EkTensorConverters.h"

#include <algorithm>

namespace {

// 5 becomes 6 and 4 stays 4.
int32_t roundUpEven(int32_t v)
{
    return v <= 0 ? 0 : (v + 1) / 2 * 2;
}

int32_t roundDownEven(int32_t v)
{
    return v <= 0 ? 0 : v / 2 * 2;
}

// The odd value at or below v: an even value minus 1.
int32_t roundDownOdd(int32_t v)
{
    // An odd inclusive edge after an even start gives an even pixel count: 4 to 9 is 6 columns. 0
    // becomes -1.
    return (v & 1) ? v : v - 1;
}

// Grows [low, high] by amount towards the side with more room within
// [0, limit - 1].
void growTowardsRoom(float& low, float& high, float amount, int32_t limit)
{
    // The growth is clamped at the limit and the part that does not fit is lost; it is not added
    // on the other side.
    if (low > float(limit) - high)
        low = std::max(low - amount, 0.0f);
    else
        high = std::min(high + amount, float(limit - 1));
}

} // namespace

SEkFaceBox EkFaceExpandBox(int32_t limitWidth, int32_t limitHeight, const SEkFaceBox& box,
                           float fraction)
{
    // The size and the growth are both cut to whole pixels: a box from 10 to 109 with fraction
    // 0.255 grows by 25 on either side, not 25.5.
    const float dx = float(int32_t(float(int32_t(box.right - box.left + 1)) * fraction));
    const float dy = float(int32_t(float(int32_t(box.bottom - box.top + 1)) * fraction));
    return {std::max(0.0f, box.left - dx), std::max(0.0f, box.top - dy),
            std::min(float(limitWidth - 1), box.right + dx),
            std::min(float(limitHeight - 1), box.bottom + dy)};
}

void EkFaceSquareCrop(int32_t limitWidth, int32_t limitHeight, const SEkFaceBox& box, float margin,
                      bool hasPrevious, const SEkFaceIntBox& previous, SEkFaceIntBox* squared,
                      SEkFaceIntBox* clipped)
{
    const float l = box.left, t = box.top, r = box.right, b = box.bottom;
    if (l < 0 || t < 0 || r > float(limitWidth - 1) || b > float(limitHeight - 1))
        margin *= 1.2f;
    const int32_t w = int32_t(r + 0.5f) - int32_t(l);
    const int32_t h = int32_t(b + 0.5f) - int32_t(t);
    const float halfW = 0.5f * margin * float(w), halfH = 0.5f * margin * float(h);
    SEkFaceIntBox crop;
    // The margins are those of the new box, so a face that grows inside the old crop also leads to
    // a new one.
    if (hasPrevious && l >= float(previous.left) + halfW && t >= float(previous.top) + halfH &&
        r <= float(previous.right) - halfW && b <= float(previous.bottom) - halfH) {
        crop = previous;
    }
    else {
        const int32_t gx = int32_t(float(w) * margin), gy = int32_t(float(h) * margin);
        crop = {int32_t(l) - gx, int32_t(t) - gy, int32_t(r) + gx, int32_t(b) + gy};
    }
    // Squaring moves right or bottom only when that edge is already past its limit, so clipping
    // the edges from before squaring gives the same result.
    const SEkFaceIntBox unsquared = crop;
    // Width minus height. A crop 100 wide and 140 high gives -40, so left moves out by 40; only a
    // crop past the right limit but not the left one grows to the right instead.
    const int32_t d = (crop.right - crop.left) - (crop.bottom - crop.top);
    if (d < 0) {
        if (crop.right > limitWidth - 1 && crop.left >= 0)
            crop.right -= d;
        else
            crop.left += d;
    }
    else if (crop.bottom > limitHeight - 1 && crop.top >= 0) {
        crop.bottom = crop.top + (crop.right - crop.left);
    }
    else {
        crop.top -= d;
    }
    *squared = crop;
    *clipped = {std::max(crop.left, 0), std::max(crop.top, 0),
                std::min(unsquared.right, limitWidth - 1),
                std::min(unsquared.bottom, limitHeight - 1)};
}

SEkImagePlanes EkFaceCropPlanes(const SEkImagePlanes& planes, const SEkFaceIntBox& box,
                                int32_t format)
{
    SEkImagePlanes out = planes;
    const intptr_t left = box.left, top = box.top;
    if (format == 4 || format == 5) {
        // Interleaved chroma has a two-byte pair for two columns, so the byte offset equals left.
        // An odd left would start in the middle of a pair.
        out.planes[0] += top * planes.lineSizes[0] + left;
        out.planes[1] += (top / 2) * planes.lineSizes[1] + left;
    }
    else if (format == 0) {
        out.planes[0] += top * planes.lineSizes[0] + left;
        out.planes[1] += (top / 2) * planes.lineSizes[1] + left / 2;
        out.planes[2] += (top / 2) * planes.lineSizes[2] + left / 2;
    }
    else {
        out.planes[0] += top * planes.lineSizes[0] + 4 * left;
    }
    return out;
}

SEkFaceIntBox EkFaceAlignBoxInside(const SEkFaceIntBox& box)
{
    // A box of 3, 5, 10, 12 becomes 4, 6, 9, 11 here and 2, 4, 9, 11 with the Down variant.
    return {roundUpEven(box.left), roundUpEven(box.top), roundDownOdd(box.right),
            roundDownOdd(box.bottom)};
}

SEkFaceIntBox EkFaceAlignBoxDown(const SEkFaceIntBox& box)
{
    return {roundDownEven(box.left), roundDownEven(box.top), roundDownOdd(box.right),
            roundDownOdd(box.bottom)};
}

SEkFaceBox EkFaceNormaliseBox(const SEkFaceBox& box, int32_t limitWidth, int32_t limitHeight)
{
    SEkFaceBox out = box;
    // Clipping comes first, so the proportions and minimum sizes below are judged on the visible
    // part.
    if (out.right >= float(limitWidth))
        out.right = float(limitWidth - 1);
    if (out.bottom >= float(limitHeight))
        out.bottom = float(limitHeight - 1);
    out.left = std::max(out.left, 0.0f);
    out.top = std::max(out.top, 0.0f);
    const float w = out.right - out.left + 1, h = out.bottom - out.top + 1;
    if (w / h < 0.25f)
        growTowardsRoom(out.left, out.right, 0.25f * h, limitWidth);
    else if (w / h > 4.0f)
        growTowardsRoom(out.top, out.bottom, 0.25f * w, limitHeight);
    // Columns 10 to 19 are 10 pixels, so 6 are added to make 16.
    if (out.right - out.left < 16)
        growTowardsRoom(out.left, out.right, 16 - (out.right - out.left + 1), limitWidth);
    if (out.bottom - out.top < 16)
        growTowardsRoom(out.top, out.bottom, 16 - (out.bottom - out.top + 1), limitHeight);
    return out;
}

bool EkFaceIsUsableCrop(SEkFaceIntBox* box, int32_t width, int32_t height)
{
    if (box->right == width)
        box->right = width - 1;
    if (box->bottom == height)
        box->bottom = height - 1;
    // With inclusive edges a difference above 19 means at least 21 pixels.
    return box->left >= 0 && box->top >= 0 && box->right <= width - 1 &&
           box->bottom <= height - 1 && box->right - box->left > 19 && box->bottom - box->top > 19;
}

void EkFaceBytesToFloats(const uint8_t* source, int32_t lineSize, int32_t columns, int32_t rows,
                         float* destination, int32_t channels)
{
    // (byte - 0) * 1 is the byte itself: the tensor converter's vector steps
    // do the work.
    EkBytesToTensor(source, lineSize, columns * channels, rows, destination, 0.0f, 1.0f);
}
