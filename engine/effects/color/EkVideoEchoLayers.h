#pragma once

#include "engine/core/geometry/EkColor.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

// The composite of "video echo" worked out ahead of drawing: which history
// entry each layer shows, and the passes of at most eight slots that stack
// the layers oldest first.

// Layers per pass: the fragment program reads eight textures.
constexpr int32_t kEkVideoEchoSlots = 8;

// The history entries (0 the newest) of layers 0 (the oldest) to
// `frameCount` - 1 (the current frame): every `interval`-th entry that the
// history holds, the oldest of them repeated until there are `frameCount`.
std::vector<size_t> EkVideoEchoLayerEntries(int32_t frameCount, int32_t interval,
                                            size_t historySize);

// The colour gain of each of `frameCount` layers: the listed colours, the
// last repeated, or without a list a ramp from blue (oldest) through green
// to red (newest).
std::vector<std::array<float, 3>> EkVideoEchoGains(int32_t frameCount,
                                                   const std::vector<SEkColor>& colors);

struct SEkVideoEchoSlot {
    // The layer drawn, or kPreviousPass for the result of the pass before.
    int32_t layer = 0;
    std::array<float, 3> gain = {1.0f, 1.0f, 1.0f};
    float opacity = 0.0f;
};
struct SEkVideoEchoPass {
    static constexpr int32_t kPreviousPass = -1;
    std::array<SEkVideoEchoSlot, kEkVideoEchoSlots> slots;
    // Drawn into a frame of its own that the next pass starts from; the
    // last pass draws into the output.
    bool intermediate = false;
};

// The passes that stack `gains.size()` layers: each slot after the carried
// result takes the next layer with its gain and the opacity of its position
// in the list (the last one past its end; 0.2 without a list); slots left
// over repeat the slot before with nothing added.
std::vector<SEkVideoEchoPass> EkVideoEchoPasses(const std::vector<std::array<float, 3>>& gains,
                                                const std::vector<float>& opacities);
