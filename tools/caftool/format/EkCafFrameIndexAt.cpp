#include "tools/caftool/format/EkCafFrameIndexAt.h"

#include "tools/caftool/format/EkCafFormat.h"
#include "tools/caftool/format/EkCafRepeatPattern.h"

#include <algorithm>
#include <cmath>

namespace {

// The tolerance is the single-precision 0.005 in both arithmetics.
constexpr float kBoundaryTolerance = 0.005f;

// Repeat patterns work in single precision on milliseconds.
uint32_t frameInPattern(const SEkRational& frameRate, uint32_t frameCount, int64_t timeUs,
                        int32_t loopMode, const SEkCafRepeatPattern& pattern)
{
    float t = float(double(timeUs) / 1e6 * 1000.0);
    if (t > pattern.start) {
        const float u = t - pattern.start;
        const float period = pattern.end - pattern.start;
        const float k = std::trunc(u / period);
        const float f = std::fmod(u, period);
        if (loopMode == EkCafLoopRepeat) {
            t = pattern.count <= 0 || k < pattern.count ? f + pattern.start
                                                        : u - pattern.count * period + pattern.end;
        }
        else {
            const float mirrored = int64_t(k) % 2 != 0 ? period - f : f;
            t = pattern.count <= 0 || 2 * pattern.count > k
                    ? pattern.start + mirrored
                    : u - 2 * pattern.count * period + pattern.start;
        }
    }
    const float framesPerSecond = float(frameRate.num) / float(frameRate.den);
    const float frame = std::trunc(t / (1000.0f / framesPerSecond) + kBoundaryTolerance);
    return std::min(uint32_t(std::max(frame, 0.0f)), frameCount - 1);
}

} // namespace

uint32_t EkCafFrameIndexAt(const SEkRational& frameRate, uint32_t frameCount, int64_t timeUs,
                           int32_t loopMode, const SEkCafRepeatPattern* pattern)
{
    if (frameCount == 0)
        return EkCafNoFrame;
    if (timeUs < 1)
        return 0;
    if (pattern && (loopMode == EkCafLoopRepeat || loopMode == EkCafLoopMirror))
        return frameInPattern(frameRate, frameCount, timeUs, loopMode, *pattern);

    const double framesPerSecond = double(frameRate.num) / double(frameRate.den);
    const uint64_t k =
        uint64_t(std::trunc(double(timeUs) / (1e6 / framesPerSecond) + double(kBoundaryTolerance)));
    if (k < frameCount)
        return uint32_t(k);
    switch (loopMode) {
    case EkCafLoopRepeat:
        return uint32_t(k % frameCount);
    case EkCafLoopMirror: {
        const uint64_t r = k % (2 * uint64_t(frameCount));
        return uint32_t(r / frameCount % 2 == 0 ? r : 2 * uint64_t(frameCount) - r - 1);
    }
    case EkCafLoopRepeatLastFrame:
        return frameCount - 1;
    default:
        return EkCafNoFrame;
    }
}
