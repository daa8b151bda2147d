/*
 * Holds one grey image at three sizes and fills the smaller ones on demand by bilinear sampling.
 * create must succeed first and the caller must fill levels[0], because level reads its pixels
 * from there. Smaller levels are recomputed on each request, so they follow a changed levels[0]
 * but cost a full downscale every time.
 */
#include "engine/face/tracker/EkFaceGreyPyramid.h"

#include <algorithm>

bool SEkFaceGreyPyramid::create(int width, int height)
{
    if (width <= 0 || height <= 0)
        return false;
    levels[0].create(height, width, 1);
    // Rounding up keeps every side at least 1: a width of 5 gives 3 here and 2 on the quarter
    // level.
    levels[1].create((height + 1) / 2, (width + 1) / 2, 1);
    levels[2].create((height + 3) / 4, (width + 3) / 4, 1);
    return !levels[0].empty() && !levels[1].empty() && !levels[2].empty();
}

const CEkFloatMatrix& SEkFaceGreyPyramid::level(int wanted, int* usedLevel)
{
    *usedLevel = 1;
    if (wanted == 2 || wanted == 3) {
        if (EkFaceDownscaleGrey(levels[0], levels[wanted - 1])) {
            *usedLevel = wanted;
            // The reference points into this object, and the next request for the same level
            // overwrites its pixels.
            return levels[wanted - 1];
        }
    }
    return levels[0];
}

bool EkFaceDownscaleGrey(const CEkFloatMatrix& source, CEkFloatMatrix& target)
{
    if (source.empty() || target.empty() || source.channels != 1 || target.channels != 1 ||
        target.cols > source.cols || target.rows > source.rows)
        return false;
    const float scaleX = float(source.cols) / float(target.cols);
    const float scaleY = float(source.rows) / float(target.rows);
    for (int y = 0; y < target.rows; ++y) {
        // Maps the target row's centre to a source row: at scale 2, row 0 lands on 0.5 and blends
        // rows 0 and 1 equally. The clamp keeps the truncation below from giving an index outside
        // the source.
        const float sy = std::clamp((float(y) + 0.5f) * scaleY - 0.5f, 0.0f, float(source.rows - 1));
        const int y0 = int(sy);
        const int y1 = std::min(y0 + 1, source.rows - 1);
        const float fy = sy - float(y0);
        const float* row0 = source.ptr(y0, 0);
        const float* row1 = source.ptr(y1, 0);
        float* out = target.ptr(y, 0);
        for (int x = 0; x < target.cols; ++x) {
            const float sx = std::clamp((float(x) + 0.5f) * scaleX - 0.5f, 0.0f, float(source.cols - 1));
            const int x0 = int(sx);
            const int x1 = std::min(x0 + 1, source.cols - 1);
            const float fx = sx - float(x0);
            const float top = row0[x0] + fx * (row0[x1] - row0[x0]);
            const float bottom = row1[x0] + fx * (row1[x1] - row1[x0]);
            out[x] = top + fy * (bottom - top);
        }
    }
    return true;
}
