#pragma once

#include "engine/inference/ops/XnWinogradMatrix.h"

#include <cstdint>

// The matrices of the Winograd convolution F(m x m, k x k) by the Cook-Toom
// construction, in single precision: A (alpha x m) for the output, B
// (alpha x alpha) for the input and G (alpha x k) for the kernel, alpha =
// m + k - 1, so that a tile Y = At [(G g Gt) x (Bt d B)] A for a k x k
// kernel g and an alpha x alpha window d. The finite interpolation points
// are 0, s, -s, 2s, -2s, ...; the last row of each matrix stands for the
// point at infinity. With scaling, G's rows are divided by the points'
// products f and B's columns multiplied by them, which makes Bt integral
// for s = 1 (the form the fixed transform routines hold).
class XnWinogradGenerator {
public:
    XnWinogradGenerator(int32_t unit, int32_t kernel, float interpolationScale, bool scaling);

    const CXnTensor* A() const { return m_a.get(); }
    const CXnTensor* B() const { return m_b.get(); }
    const CXnTensor* G() const { return m_g.get(); }

    // A tensor {alpha^2, ceil(oc / unitCo), ceil(ic / unitCi), unitCi,
    // unitCo} for weights {oc, ic, k, k}, with memory only when `allocate`.
    CXnTensor* ShapeWeights(const CXnTensor* weights, int32_t unitCi, int32_t unitCo,
                            bool allocate) const;
    // Plane xy of dst: entry xy of G g Gt for every (output, input) kernel,
    // at [o / unitCo][j / unitCi][j % unitCi][o % unitCo]; padding lanes 0.
    void TransformWeights(CXnTensor* dst, const CXnTensor* weights) const;

private:
    XnMatrix m_a, m_g, m_b;
    int32_t m_unit, m_kernel;
};
