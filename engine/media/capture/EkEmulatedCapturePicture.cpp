/*
 * Computes the timing and the moving disc of a test picture purely from its arguments, so equal
 * inputs give equal pictures.
 */
#include "engine/media/capture/EkEmulatedCapturePicture.h"

#include "engine/render/image/EkHsvConversion.h"

#include <cmath>

namespace {

// One turn of the disc and of its hue.
constexpr int64_t CirclePeriod = 3000000;

} // namespace

int32_t EkCaptureTimerInterval(const SEkRational& frameRate)
{
    // Rounds to the nearest millisecond: 24/1 gives (1000 + 12) / 24 = 42. The numerator must not
    // be 0.
    return (frameRate.den * 1000 + frameRate.num / 2) / frameRate.num;
}

int64_t EkCaptureFrameTimestamp(uint32_t frameCounter, const SEkRational& frameRate)
{
    return EkRescaleRational(frameCounter, {frameRate.den, frameRate.num}, {1, 1000000});
}

int32_t EkCaptureSamplesPerTick(int32_t sampleRate)
{
    return sampleRate / 25;
}

SEkEmulatedCaptureDisc EkComputeEmulatedCaptureDisc(int64_t timestamp, uint32_t height)
{
    const double phase = double(timestamp % CirclePeriod) / double(CirclePeriod);
    const double angle = 2 * M_PI * phase;
    const uint32_t radius = height / 6;
    // For height 480 the radius is 80 and the orbit 160, so the disc just reaches 240, half the
    // height.
    const double orbit = double(height) / 2 - double(radius);
    SEkEmulatedCaptureDisc disc;
    disc.centerX = float(std::cos(angle) * orbit);
    disc.centerY = float(std::sin(angle) * orbit);
    disc.radius = float(radius);
    EkcHsvToRgb(float(phase * 360.0), 1, 1, &disc.red, &disc.green, &disc.blue);
    return disc;
}
