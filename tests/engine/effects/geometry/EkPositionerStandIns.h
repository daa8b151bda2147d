#pragma once

// Stand-ins for the effects the positioner renders but whose renderers have
// not landed ("storyboard", "storyboard3d"): they keep the real
// descriptors, record what each render was given, and draw a mark the tests
// can find. Registered ahead of the built-in rows, so they win by name in
// this test program.
#include "engine/core/geometry/EkColor.h"
#include "engine/core/text/EkString.h"

#include <cstdint>
#include <string>
#include <vector>

struct IEkEffectContext;

// One render of a storyboard stand-in.
struct SEkStoryboardRender {
    std::string effect;
    int64_t time = 0;
    int64_t start = 0;
    int64_t end = 0;
    IEkEffectContext* context = nullptr;
    CEkString file;
    CEkString text;
    CEkString resourceDir;
    bool noBackground = false;
    uint32_t backgroundKind = 0;
    SEkColor background;
    float gain = 1.0f;
};

// What the stand-ins saw, reset by each test.
struct SEkPositionerStandInLog {
    std::vector<SEkStoryboardRender> storyboards;
    int32_t slotContextsReleased = 0;
    int32_t preloads = 0;
};
SEkPositionerStandInLog& EkPositionerStandIns();

// The colour (premultiplied) the storyboard stand-ins clear the left half
// of their output to; the right half is cleared to transparent black.
constexpr SEkColor kEkStoryboardMark{0.0f, 0.0f, 0.8f, 1.0f};

// Registers the stand-ins once; call before the built-in registration.
void EkRegisterPositionerStandIns();
