#pragma once

// The engine rig of the video source's tests with the tests' process helpers.
#include "tests/engine/streaming/source/EkVideoSourceEngineRig.h"
#include "tests/support/EkTestProcess.h"

// The playback flag that hands each presented frame to the host grabber.
constexpr uint32_t kHostOutputFrames = 0x4;
