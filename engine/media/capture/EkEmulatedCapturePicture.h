#pragma once

#include "engine/core/geometry/EkRational.h"

#include <cstdint>

// The schedule and the test picture of the emulated capture device: a disc of
// a sixth of the height circling the centre once every 3 seconds while its hue
// runs once through the colour circle.

// Milliseconds between two ticks of a capture timer, rounded to the nearest
// (40 at 25/1).
int32_t EkCaptureTimerInterval(const SEkRational& frameRate);

// The timestamp in microseconds of the frame the counter names.
int64_t EkCaptureFrameTimestamp(uint32_t frameCounter, const SEkRational& frameRate);

// Audio samples delivered with each frame: one 25th of a second.
int32_t EkCaptureSamplesPerTick(int32_t sampleRate);

// Where and in which colour the disc is drawn; the centre is relative to the
// picture's centre, y upwards, in pixels.
struct SEkEmulatedCaptureDisc {
    float centerX = 0;
    float centerY = 0;
    float radius = 0;
    float red = 0;
    float green = 0;
    float blue = 0;
};

// The picture is centred, so only its height matters.
SEkEmulatedCaptureDisc EkComputeEmulatedCaptureDisc(int64_t timestamp, uint32_t height);
