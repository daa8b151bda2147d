/*
 * Pools one plane of 4-float pixels with SSE, handling the four lanes of a pixel at once.
 * WalkBands divides the output into cells whose windows may cross the input's edge and runs whose
 * windows lie inside it, and calls one of two lambdas supplied by the pooling function. Border
 * cells clamp or clip their coordinates, while interior runs read without bounds checks, so the
 * limits from InteriorBand are what keeps those reads inside the input. Strides must be positive,
 * as they are used as divisors.
 */
#include "engine/inference/ops/XnPoolPlanes.h"

#include <algorithm>
#include <cfloat>

#include <emmintrin.h>

namespace {

// Floor division for a positive divisor, so that negative pads still give
// bands whose interior windows lie inside the plane.
int32_t FloorDiv(int32_t value, int32_t divisor)
{
    // Integer division truncates towards zero: -3 / 2 gives -1, and because -1 * 2 is above -3 the
    // result is lowered to -2.
    const int32_t quotient = value / divisor;
    return quotient * divisor > value ? quotient - 1 : quotient;
}

// Rows (or columns) whose windows lie wholly inside: [begin, end).
struct Band {
    int32_t begin;
    int32_t end;
};

Band InteriorBand(int32_t extent, int32_t pad, int32_t kernel, int32_t stride, int32_t outputs)
{
    // begin is the first window that starts at or after 0, end is one past the last that finishes
    // within the extent. Extent 7, pad 1, kernel 3, stride 2 and 4 outputs give begin 2 / 2 = 1
    // and end 5 / 2 + 1 = 3, so cells 0 and 3 are border.
    const int32_t begin = pad > 0 ? (pad + stride - 1) / stride : 0;
    const int32_t end = FloorDiv(extent + pad - kernel, stride) + 1;
    // A kernel larger than the input can leave begin at or above end, which means that there is no
    // interior.
    return {std::min(begin, outputs), std::max(0, std::min(end, outputs))};
}

const float* Pixel(const XnPoolPlane& plane, int32_t y, int32_t x)
{
    return plane.input + (int64_t(y) * plane.inputWidth + x) * 4;
}

float* OutputPixel(const XnPoolPlane& plane, int32_t y, int32_t x)
{
    return plane.output + (int64_t(y) * plane.outputWidth + x) * 4;
}

// Walks the output rows: border rows wholly through the border cell, the
// others split into border columns and one interior run. A row is written
// at its own position even when the top and bottom bands overlap.
template <typename Border, typename Interior>
void WalkBands(const XnPoolPlane& plane, const XnPoolWindow& w, Border border, Interior interior)
{
    const Band rows = InteriorBand(plane.inputHeight, w.py, w.kh, w.sy, plane.outputHeight);
    const Band columns = InteriorBand(plane.inputWidth, w.px, w.kw, w.sx, plane.outputWidth);
    for (int32_t oy = 0; oy < plane.outputHeight; ++oy) {
        const bool borderRow = oy < rows.begin || oy >= rows.end;
        // With crossed column bands the two border loops below would overlap and compute some
        // cells twice, so the whole row takes the border path instead.
        if (borderRow || columns.begin >= columns.end) {
            for (int32_t ox = 0; ox < plane.outputWidth; ++ox)
                border(oy, ox);
            continue;
        }
        for (int32_t ox = 0; ox < columns.begin; ++ox)
            border(oy, ox);
        interior(oy, columns.begin, columns.end);
        for (int32_t ox = columns.end; ox < plane.outputWidth; ++ox)
            border(oy, ox);
    }
}

} // namespace

void XnMaxPoolPlane(const XnPoolPlane& plane, const XnPoolWindow& w)
{
    // Starting from 0 would give a wrong maximum for windows that hold only negative values.
    const __m128 lowest = _mm_set1_ps(-FLT_MAX);
    auto border = [&](int32_t oy, int32_t ox) {
        const int32_t y0 = oy * w.sy - w.py;
        const int32_t x0 = ox * w.sx - w.px;
        __m128 best = lowest;
        for (int32_t ky = 0; ky < w.kh; ++ky) {
            // Positions in the padding read the nearest edge pixel: with a height of 7, row -1
            // reads row 0 and row 7 reads row 6.
            const int32_t y = std::min(std::max(y0 + ky, 0), plane.inputHeight - 1);
            for (int32_t kx = 0; kx < w.kw; ++kx) {
                const int32_t x = std::min(std::max(x0 + kx, 0), plane.inputWidth - 1);
                best = _mm_max_ps(best, _mm_loadu_ps(Pixel(plane, y, x)));
            }
        }
        _mm_storeu_ps(OutputPixel(plane, oy, ox), best);
    };
    auto interior = [&](int32_t oy, int32_t begin, int32_t end) {
        const int32_t y0 = oy * w.sy - w.py;
        // Distance in floats between the windows of neighbouring output cells: a stride of 2 gives
        // 8. The loop below uses it to gather four cells in one pass over the kernel.
        const int64_t step = int64_t(w.sx) * 4;
        int32_t ox = begin;
        for (; ox + 4 <= end; ox += 4) {
            __m128 best0 = lowest, best1 = lowest, best2 = lowest, best3 = lowest;
            for (int32_t ky = 0; ky < w.kh; ++ky) {
                const float* row = Pixel(plane, y0 + ky, ox * w.sx - w.px);
                for (int32_t kx = 0; kx < w.kw; ++kx) {
                    const float* cell = row + kx * 4;
                    best0 = _mm_max_ps(best0, _mm_loadu_ps(cell));
                    best1 = _mm_max_ps(best1, _mm_loadu_ps(cell + step));
                    best2 = _mm_max_ps(best2, _mm_loadu_ps(cell + 2 * step));
                    best3 = _mm_max_ps(best3, _mm_loadu_ps(cell + 3 * step));
                }
            }
            float* out = OutputPixel(plane, oy, ox);
            _mm_storeu_ps(out, best0);
            _mm_storeu_ps(out + 4, best1);
            _mm_storeu_ps(out + 8, best2);
            _mm_storeu_ps(out + 12, best3);
        }
        // Finishes the up to three cells left over from the blocks of four.
        for (; ox < end; ++ox) {
            __m128 best = lowest;
            for (int32_t ky = 0; ky < w.kh; ++ky) {
                const float* row = Pixel(plane, y0 + ky, ox * w.sx - w.px);
                for (int32_t kx = 0; kx < w.kw; ++kx)
                    best = _mm_max_ps(best, _mm_loadu_ps(row + kx * 4));
            }
            _mm_storeu_ps(OutputPixel(plane, oy, ox), best);
        }
    };
    WalkBands(plane, w, border, interior);
}

void XnAveragePoolPlane(const XnPoolPlane& plane, const XnPoolWindow& w)
{
    auto border = [&](int32_t oy, int32_t ox) {
        const int32_t y0 = oy * w.sy - w.py;
        const int32_t x0 = ox * w.sx - w.px;
        // The window is clipped to the input, so padding is not read and adds nothing to the sum.
        const int32_t yBegin = std::max(y0, 0), yEnd = std::min(y0 + w.kh, plane.inputHeight);
        const int32_t xBegin = std::max(x0, 0), xEnd = std::min(x0 + w.kw, plane.inputWidth);
        __m128 sum = _mm_setzero_ps();
        for (int32_t y = yBegin; y < yEnd; ++y) {
            for (int32_t x = xBegin; x < xEnd; ++x)
                sum = _mm_add_ps(sum, _mm_loadu_ps(Pixel(plane, y, x)));
        }
        // A window past the padded plane (an output sized by other pads than
        // the window's) covers nothing: each side counts from 0.
        int64_t divisor;
        // For width 7, kernel 3, pad 1 and stride 2, cell 0 starts at -1: excluding padding it
        // counts columns 0 and 1, so 2, and including it min(8, 2) + 1 = 3. The second form still
        // stops at the far edge of the padding.
        if (w.excludePadding)
            divisor = int64_t(std::max(0, yEnd - yBegin)) * std::max(0, xEnd - xBegin);
        else
            divisor = int64_t(std::max(0, std::min(plane.inputWidth + w.px, x0 + w.kw) - x0)) *
                      std::max(0, std::min(plane.inputHeight + w.py, y0 + w.kh) - y0);
        // An empty window stores 0 instead of multiplying by the reciprocal of 0.
        const __m128 result =
            divisor <= 0 ? _mm_setzero_ps() : _mm_mul_ps(sum, _mm_set1_ps(1.0f / float(divisor)));
        _mm_storeu_ps(OutputPixel(plane, oy, ox), result);
    };
    // Interior windows contain no padding, so both divisor modes come to kw * kh and one scale
    // serves them all.
    const __m128 scale = _mm_set1_ps(1.0f / float(w.kw * w.kh));
    auto interior = [&](int32_t oy, int32_t begin, int32_t end) {
        const int32_t y0 = oy * w.sy - w.py;
        for (int32_t ox = begin; ox < end; ++ox) {
            __m128 sum = _mm_setzero_ps();
            for (int32_t ky = 0; ky < w.kh; ++ky) {
                const float* row = Pixel(plane, y0 + ky, ox * w.sx - w.px);
                for (int32_t kx = 0; kx < w.kw; ++kx)
                    sum = _mm_add_ps(sum, _mm_loadu_ps(row + kx * 4));
            }
            _mm_storeu_ps(OutputPixel(plane, oy, ox), _mm_mul_ps(sum, scale));
        }
    };
    WalkBands(plane, w, border, interior);
}
