#include "engine/face/tracker/EkGaussianFilter.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace {

const float kBinomial1[] = {1};
const float kBinomial3[] = {0.25f, 0.5f, 0.25f};
const float kBinomial5[] = {0.0625f, 0.25f, 0.375f, 0.25f, 0.0625f};
const float kBinomial7[] = {0.03125f, 0.109375f, 0.21875f, 0.28125f, 0.21875f, 0.109375f, 0.03125f};
const float* const kBinomials[] = {kBinomial1, kBinomial3, kBinomial5, kBinomial7};

int sizeFromSigma(double sigma)
{
    return static_cast<int>(std::lround(6 * sigma + 1)) | 1;
}

} // namespace

CEkFloatMatrix EkGaussianKernel1D(int n, double sigma)
{
    CEkFloatMatrix kernel;
    if (n < 1)
        return kernel;
    kernel.create(1, n, 1);
    if (kernel.empty())
        return kernel;
    if (n % 2 == 1 && n <= 7 && sigma <= 0) {
        std::copy_n(kBinomials[n / 2], n, kernel.data);
        return kernel;
    }
    if (sigma <= 0)
        sigma = ((n - 1) * 0.5 - 1) * 0.3 + 0.8;
    std::vector<double> values(n);
    double sum = 0;
    for (int i = 0; i < n; ++i) {
        const double x = i - (n - 1) / 2.0;
        values[i] = std::exp(-x * x / (2 * sigma * sigma));
        sum += values[i];
    }
    for (int i = 0; i < n; ++i)
        kernel.data[i] = static_cast<float>(values[i] / sum);
    return kernel;
}

void EkGaussianKernels(int width, int height, double sigmaX, double sigmaY, CEkFloatMatrix& kernelX,
                       CEkFloatMatrix& kernelY)
{
    if (sigmaY <= 0)
        sigmaY = sigmaX;
    sigmaX = std::max(sigmaX, 0.0);
    sigmaY = std::max(sigmaY, 0.0);
    if (width <= 0)
        width = sizeFromSigma(sigmaX);
    if (height <= 0)
        height = sizeFromSigma(sigmaY);
    kernelX = EkGaussianKernel1D(width, sigmaX);
    kernelY = width == height && std::fabs(sigmaX - sigmaY) < DBL_EPSILON
                  ? kernelX.clone()
                  : EkGaussianKernel1D(height, sigmaY);
}

CEkFloatMatrix EkGaussianBlur(const CEkFloatMatrix& input, int width, int height, double sigmaX,
                              double sigmaY)
{
    CEkFloatMatrix kernelX, kernelY;
    EkGaussianKernels(width, height, sigmaX, sigmaY, kernelX, kernelY);
    return input.separableFilter(kernelX, kernelY);
}
