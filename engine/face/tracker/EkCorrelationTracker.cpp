#include "engine/face/tracker/EkCorrelationTracker.h"
#include "engine/face/math/EkFloatMatrixOps.h"
#include "engine/face/tracker/EkFft.h"
#include "engine/face/tracker/EkGaussianFilter.h"

#include <cmath>
#include <utility>

namespace {

constexpr int kTargetPatch = 17;
constexpr double kTargetSigma = 2.0;
constexpr float kKeptShare = 0.99f;
constexpr float kLearnRate = 0.01f;

CEkFloatMatrix imageView(const float* image, int width, int height)
{
    return CEkFloatMatrix(height, width, 1, const_cast<float*>(image));
}

int oddHalf(int n)
{
    return n / 2 + (n / 2 % 2 == 0 ? 1 : 0);
}

// a = keep * a + rate * fresh, with fresh scaled in place as the decay of the
// last relearnt spectra relies on.
void blend(CEkFloatMatrix& a, CEkFloatMatrix& fresh)
{
    EkMatMultiplyScalar(a, kKeptShare, a);
    EkMatMultiplyScalar(fresh, kLearnRate, fresh);
    EkMatAddInto(a, fresh, a);
}

} // namespace

float EkPeakToSidelobeRatio(const CEkFloatMatrix& response, SEkMatPoint& peak)
{
    float low = 0, high = 0;
    SEkMatPoint lowAt;
    EkMatMinMaxLoc(response, low, high, lowAt, peak);
    const float mean = EkMatMean(response);
    const float deviation = EkMatStdDev(response, mean);
    return (high - mean) / (deviation + 0.00001f);
}

bool EkPeakToSidelobeAccepted(float ratio)
{
    return ratio >= kEkMinPeakToSidelobe;
}

void CEkCorrelationTracker::setWarpSeed(uint32_t seed)
{
    m_fixedSeed = true;
    m_seed = seed;
}

bool CEkCorrelationTracker::makeTarget()
{
    const int width = m_box.width();
    const int height = m_box.height();
    if (width >= kTargetPatch && height >= kTargetPatch) {
        const CEkFloatMatrix g = EkGaussianKernel1D(kTargetPatch, kTargetSigma);
        m_target.zeros(height, width, 1);
        if (g.empty() || m_target.empty())
            return false;
        const int top = (height - kTargetPatch) / 2;
        const int left = (width - kTargetPatch) / 2;
        for (int r = 0; r < kTargetPatch; ++r)
            for (int c = 0; c < kTargetPatch; ++c)
                *m_target.ptr(top + r, left + c) = g.data[r] * g.data[c];
    }
    else {
        CEkFloatMatrix delta;
        delta.zeros(height, width, 1);
        if (delta.empty())
            return false;
        *delta.ptr(height / 2, width / 2) = 1;
        m_target =
            EkGaussianBlur(delta, oddHalf(width), oddHalf(height), kTargetSigma, kTargetSigma);
    }
    float low = 0, high = 0;
    SEkMatPoint lowAt, peak;
    EkMatMinMaxLoc(m_target, low, high, lowAt, peak);
    if (m_target.empty() || !(high > 0))
        return false;
    EkMatDivideByScalar(m_target, high, m_target);
    m_targetPeak = {m_paste.x + peak.x, m_paste.y + peak.y};
    return true;
}

bool CEkCorrelationTracker::transformPadded(CEkFloatMatrix& spectrum)
{
    return EkRealFft2D(m_plan, m_padded, m_work, spectrum);
}

bool CEkCorrelationTracker::windowSpectrum(const CEkFloatMatrix& image, CEkFloatMatrix& spectrum)
{
    if (!EkCropWindow(image, m_box, m_window))
        return false;
    EkPreprocessWindow(m_window, m_hann);
    EkMatPaste(m_window, m_padded, m_paste.x, m_paste.y);
    return transformPadded(spectrum);
}

int CEkCorrelationTracker::init(const float* image, int width, int height, const SEkTrackerBox& box)
{
    if (!image || !EkBoxInsideImage(box, width, height) || box.width() < 2 || box.height() < 2)
        return 0;
    const int dftWidth = EkOptimalDftSize(box.width());
    const int dftHeight = EkOptimalDftSize(box.height());
    if (dftWidth < 0 || dftHeight < 0)
        return 0;
    const CEkFloatMatrix view = imageView(image, width, height);
    m_filter.release();
    m_box = box;
    m_dftWidth = dftWidth;
    m_dftHeight = dftHeight;
    m_paste = {(dftWidth - box.width()) / 2, (dftHeight - box.height()) / 2};
    m_relearned = false;
    m_hann = EkHannWindow2D(box.width(), box.height());
    if (m_hann.empty() || !EkCropWindow(view, m_box, m_window) || !makeTarget())
        return 0;

    // Runs of the half spectrum that the transform leaves unwritten stay 0.
    for (CEkFloatMatrix* spectrum :
         {&m_targetSpectrum, &m_frameSpectrum, &m_newNumerator, &m_newDenominator,
          &m_windowSpectrum, &m_responseSpectrum, &m_work, &m_numerator, &m_denominator})
        spectrum->zeros(dftHeight, dftWidth, 2);
    m_response.zeros(dftHeight, dftWidth, 1);
    m_padded.zeros(dftHeight, dftWidth, 1);
    EkMatPaste(m_target, m_padded, m_paste.x, m_paste.y);
    if (!transformPadded(m_targetSpectrum))
        return 0;

    CEkFloatMatrix warped =
        EkRandomWarp(m_window, m_fixedSeed ? m_seed : EkRandomWarpSeedFromClock());
    EkPreprocessWindow(warped, m_hann);
    EkMatPaste(warped, m_padded, m_paste.x, m_paste.y);
    if (!transformPadded(m_windowSpectrum))
        return 0;
    EkMatMulSpectrums(m_targetSpectrum, m_windowSpectrum, m_numerator, true);
    EkMatMulSpectrums(m_windowSpectrum, m_windowSpectrum, m_denominator, true);
    EkMatDivSpectrums(m_numerator, m_denominator, m_filter, false);
    return m_filter.empty() ? 0 : 1;
}

int CEkCorrelationTracker::track(const float* image, int width, int height, SEkTrackerBox& box)
{
    if (m_filter.empty() || !image)
        return 0;
    if (m_relearned) {
        blend(m_numerator, m_newNumerator);
        blend(m_denominator, m_newDenominator);
        EkMatDivSpectrums(m_numerator, m_denominator, m_filter, false);
    }
    const CEkFloatMatrix view = imageView(image, width, height);
    if (!windowSpectrum(view, m_frameSpectrum))
        return 0;
    // H already holds G conj(F0) / |F0|^2, so F H is the window's correlation
    // with the learnt one smoothed by the target; F conj(H) would square the
    // window's phase and leave no peak to find.
    EkMatMulSpectrums(m_frameSpectrum, m_filter, m_responseSpectrum, false);
    if (!EkRealFft2DInverse(m_plan, m_responseSpectrum, m_work, m_response))
        return 0;
    SEkMatPoint peak;
    if (!EkPeakToSidelobeAccepted(EkPeakToSidelobeRatio(m_response, peak)))
        return 0;

    // Measured from where the target peaks: for boxes of 17 px and more that
    // is half a DFT side minus one, and the half side would drift the box by
    // a pixel up and left on every frame of a still scene.
    const int dx = peak.x - m_targetPeak.x;
    const int dy = peak.y - m_targetPeak.y;
    const SEkTrackerBox moved{m_box.left + dx, m_box.top + dy, m_box.right + dx, m_box.bottom + dy};
    // A move out of the image would leave nothing to relearn from: report
    // the loss before any state changes.
    if (!EkBoxInsideImage(moved, width, height))
        return 0;
    m_box = moved;
    box = moved;
    m_relearned = true;
    return relearn(view, dx != 0 || dy != 0);
}

int CEkCorrelationTracker::relearn(const CEkFloatMatrix& image, bool moved)
{
    // A box that stayed put relearns from the window just transformed.
    if (!moved)
        std::swap(m_windowSpectrum, m_frameSpectrum);
    else if (!windowSpectrum(image, m_windowSpectrum))
        return 0;
    EkMatMulSpectrums(m_targetSpectrum, m_windowSpectrum, m_newNumerator, true);
    EkMatMulSpectrums(m_windowSpectrum, m_windowSpectrum, m_newDenominator, true);
    return 1;
}
