#include "tools/caftool/format/EkCafFrameIndexAt.h"

#include "tools/caftool/format/EkCafFormat.h"
#include "tools/caftool/format/EkCafRepeatPattern.h"

#include <algorithm>
#include <cmath>

namespace {

// The single-precision 0.005 of the format, in every arithmetic.
constexpr double kBoundaryTolerance = double(0.005f);

// A frame position held to the sequence before it becomes an integer: NaN
// and negative positions show the first frame, anything past the end the
// last.
uint32_t heldFrame(double frame, uint32_t frameCount)
{
    if (!(frame > 0))
        return 0;
    return frame < double(frameCount - 1) ? uint32_t(frame) : frameCount - 1;
}

// Works in double precision on milliseconds: single precision cannot tell a
// pattern's end from its start beyond 2^24 ms. The caller passes only
// patterns whose end lies after their start.
uint32_t frameInPattern(const SEkRational& frameRate, uint32_t frameCount, int64_t timeUs,
                        int32_t loopMode, const SEkCafRepeatPattern& pattern)
{
    const double start = pattern.start, end = pattern.end, count = pattern.count;
    double t = double(timeUs) / 1e6 * 1000.0;
    if (t > start) {
        const double u = t - start;
        const double period = end - start;
        const double k = std::trunc(u / period);
        const double f = std::fmod(u, period);
        if (loopMode == EkCafLoopRepeat) {
            t = count <= 0 || k < count ? f + start : u - count * period + end;
        }
        else {
            const double mirrored = std::fmod(k, 2.0) != 0 ? period - f : f;
            t = count <= 0 || 2 * count > k ? start + mirrored : u - 2 * count * period + start;
        }
    }
    const double framesPerSecond = double(frameRate.num) / double(frameRate.den);
    return heldFrame(std::trunc(t / (1000.0 / framesPerSecond) + kBoundaryTolerance), frameCount);
}

} // namespace

uint32_t EkCafFrameIndexAt(const SEkRational& frameRate, uint32_t frameCount, int64_t timeUs,
                           int32_t loopMode, const SEkCafRepeatPattern* pattern)
{
    if (frameCount == 0)
        return EkCafNoFrame;
    if (timeUs < 1)
        return 0;
    // A sequence without a usable rate stays on its first frame.
    if (frameRate.num <= 0 || frameRate.den <= 0)
        return 0;
    // A pattern whose end is not after its start (or is NaN) repeats nothing.
    if (pattern && pattern->end > pattern->start &&
        (loopMode == EkCafLoopRepeat || loopMode == EkCafLoopMirror))
        return frameInPattern(frameRate, frameCount, timeUs, loopMode, *pattern);

    const double framesPerSecond = double(frameRate.num) / double(frameRate.den);
    // Held to 2^63, which only times of millennia at extreme rates reach.
    const double position =
        std::trunc(double(timeUs) / (1e6 / framesPerSecond) + kBoundaryTolerance);
    const uint64_t k = uint64_t(std::min(position, 9223372036854775807.0));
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
