#pragma once

#include "engine/face/math/EkFloatMatrix.h"

// Gaussian kernels and blur of the correlation tracker's small-box target.

// 1 x n kernel summing to 1. Odd n up to 7 with a non-positive sigma gives
// the fixed binomial kernels; otherwise a non-positive sigma is derived from n.
CEkFloatMatrix EkGaussianKernel1D(int n, double sigma);

// Horizontal and vertical kernels; non-positive sizes follow from the sigmas
// (6 sigma + 1, made odd), a non-positive sigma y takes sigma x.
void EkGaussianKernels(int width, int height, double sigmaX, double sigmaY, CEkFloatMatrix& kernelX,
                       CEkFloatMatrix& kernelY);

// One-channel blur by CEkFloatMatrix::separableFilter: the border that the
// kernels cannot cover stays 0.
CEkFloatMatrix EkGaussianBlur(const CEkFloatMatrix& input, int width, int height, double sigmaX,
                              double sigmaY);
