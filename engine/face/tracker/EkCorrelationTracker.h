#pragma once

#include "engine/face/math/EkFloatMatrix.h"
#include "engine/face/tracker/EkRealFft2D.h"
#include "engine/face/tracker/EkTrackerWindow.h"

#include <cstdint>

// Peak-to-sidelobe ratio below which a response is not trusted.
constexpr float kEkMinPeakToSidelobe = 5.7f;

// (peak - mean) / (deviation + 0.00001) of a correlation response; the first
// maximum goes to peak.
float EkPeakToSidelobeRatio(const CEkFloatMatrix& response, SEkMatPoint& peak);
// False also for a ratio that is not a number (a degenerate filter).
bool EkPeakToSidelobeAccepted(float ratio);

// Follows one box over grey float images (one value per pixel) with an
// adaptive correlation filter learnt in the frequency domain. One thread at
// a time; all matrices keep their size while the box size does.
class CEkCorrelationTracker {
public:
    CEkCorrelationTracker() = default;
    CEkCorrelationTracker(const CEkCorrelationTracker&) = delete;
    CEkCorrelationTracker& operator=(const CEkCorrelationTracker&) = delete;

    // The warp that init learns from is drawn from this seed; by default the
    // clock's seconds, so trackers started in the same second agree.
    void setWarpSeed(uint32_t seed);

    // 1 when the filter is learnt; 0 for a box outside the image, narrower or
    // lower than 2 px, or 8192 px and more.
    int init(const float* image, int width, int height, const SEkTrackerBox& box);
    // 1 with the moved box; 0 when not initialised, the box (before or after
    // the move) leaves the image, or the response peak is not trusted. The
    // box is then unchanged.
    int track(const float* image, int width, int height, SEkTrackerBox& box);

    const SEkTrackerBox& box() const { return m_box; }
    int dftWidth() const { return m_dftWidth; }
    int dftHeight() const { return m_dftHeight; }
    SEkMatPoint pasteOffset() const { return m_paste; }
    const CEkFloatMatrix& target() const { return m_target; }
    const CEkFloatMatrix& numerator() const { return m_numerator; }
    const CEkFloatMatrix& newNumerator() const { return m_newNumerator; }

private:
    // moved false: the box is where the frame's window was taken.
    int relearn(const CEkFloatMatrix& image, bool moved);
    bool makeTarget();
    // Crop at the box, preprocess, paste and transform into spectrum.
    bool windowSpectrum(const CEkFloatMatrix& image, CEkFloatMatrix& spectrum);
    bool transformPadded(CEkFloatMatrix& spectrum);

    bool m_relearned = false;
    CEkFloatMatrix m_window;
    CEkFloatMatrix m_frameSpectrum;
    SEkTrackerBox m_box;
    CEkFloatMatrix m_hann;
    CEkFloatMatrix m_target;
    CEkFloatMatrix m_targetSpectrum;
    CEkFloatMatrix m_filter;
    CEkFloatMatrix m_numerator;
    CEkFloatMatrix m_denominator;
    CEkFloatMatrix m_newNumerator;
    CEkFloatMatrix m_newDenominator;
    CEkFloatMatrix m_windowSpectrum;
    CEkFloatMatrix m_response;
    CEkFloatMatrix m_responseSpectrum;
    int m_dftWidth = 0;
    int m_dftHeight = 0;
    SEkMatPoint m_paste;
    // The target's peak in the padded window: where a still box responds.
    SEkMatPoint m_targetPeak;
    CEkFloatMatrix m_padded;
    CEkFloatMatrix m_work;
    EkRealFft2DPlan m_plan;
    bool m_fixedSeed = false;
    uint32_t m_seed = 0;
};
