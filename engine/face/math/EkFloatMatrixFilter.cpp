/*
 * Applies a row kernel and then a column kernel in two one-dimensional passes, with a temporary
 * buffer carrying the row sums from the first to the second. An nx by ny filter thus costs nx + ny
 * products per value rather than nx times ny.
 */
#include "engine/face/math/EkFloatMatrix.h"

#include <cstddef>
#include <vector>

// Valid-region correlation only: no border extension, so the result keeps
// the input's size with the uncovered border left at 0.
CEkFloatMatrix CEkFloatMatrix::separableFilter(const CEkFloatMatrix& kernelX,
                                               const CEkFloatMatrix& kernelY) const
{
    CEkFloatMatrix result;
    result.zeros(rows, cols, 1);
    if (result.empty() || kernelX.empty() || kernelY.empty())
        return result;
    const int kx = static_cast<int>(kernelX.count());
    const int ky = static_cast<int>(kernelY.count());
    // For cols = 10 and kx = 5, six windows fit (j = 0 to 5) and their sums land in columns 2 to
    // 7.
    const int validCols = cols - 2 * (kx / 2);
    const int validRows = rows - 2 * (ky / 2);
    if (validCols <= 0 || validRows <= 0)
        return result;
    std::vector<float> horizontal(static_cast<size_t>(rows) * validCols);
    for (int r = 0; r < rows; ++r)
        for (int j = 0; j < validCols; ++j) {
            float sum = 0;
            for (int k = 0; k < kx; ++k)
                sum += *ptr(r, j + k) * kernelX.data[k];
            horizontal[static_cast<size_t>(r) * validCols + j] = sum;
        }
    for (int i = 0; i < validRows; ++i)
        for (int j = 0; j < validCols; ++j) {
            float sum = 0;
            for (int k = 0; k < ky; ++k)
                sum += horizontal[static_cast<size_t>(i + k) * validCols + j] * kernelY.data[k];
            *result.ptr(i + ky / 2, j + kx / 2) = sum;
        }
    return result;
}
