/*
 * Plans the echo composite with plain arithmetic, before any drawing. Entries and gains are both
 * indexed by layer, oldest first, so a layer number in a pass finds its gain and its frame alike.
 * Passes are chained: each one after the first starts from the result of the one before.
 */
#include "engine/effects/color/EkVideoEchoLayers.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kDefaultOpacity = 0.2f;

} // namespace

std::vector<size_t> EkVideoEchoLayerEntries(int32_t frameCount, int32_t interval,
                                            size_t historySize)
{
    std::vector<size_t> entries;
    const size_t step = size_t(std::max(interval, 1));
    // With frameCount 4, interval 3 and 8 entries this takes 0, 3 and 6, the padding adds another
    // 6, and the reversal gives 6, 6, 3, 0. An empty history gives an empty list.
    for (size_t entry = 0; entry < historySize && int32_t(entries.size()) < frameCount;
         entry += step)
        entries.push_back(entry);
    while (!entries.empty() && int32_t(entries.size()) < frameCount)
        entries.push_back(entries.back());
    std::reverse(entries.begin(), entries.end());
    return entries;
}

std::vector<std::array<float, 3>> EkVideoEchoGains(int32_t frameCount,
                                                   const std::vector<SEkColor>& colors)
{
    std::vector<std::array<float, 3>> gains;
    for (int32_t i = 0; i < frameCount; ++i) {
        if (!colors.empty()) {
            const SEkColor& color = colors[std::min(size_t(i), colors.size() - 1)];
            gains.push_back({color.red, color.green, color.blue});
            continue;
        }
        // A lone layer counts as the newest, which also avoids dividing by zero. The middle of
        // three has n = 0.5 and gets about 0.14 red, 0.73 green and 0.14 blue.
        const float n = frameCount > 1 ? float(i) / float(frameCount - 1) : 1.0f;
        const float newest = std::exp(-8.0f * (1.0f - n) * (1.0f - n));
        const float oldest = std::exp(-8.0f * n * n);
        gains.push_back({newest, std::max(0.0f, 1.0f - oldest - newest), oldest});
    }
    return gains;
}

std::vector<SEkVideoEchoPass> EkVideoEchoPasses(const std::vector<std::array<float, 3>>& gains,
                                                const std::vector<float>& opacities)
{
    const int32_t layers = int32_t(gains.size());
    std::vector<SEkVideoEchoPass> passes;
    int32_t next = 0;
    while (next < layers) {
        const bool carried = !passes.empty();
        SEkVideoEchoPass pass;
        // Ten layers do not fit, so the first pass takes eight; the second holds the carried
        // result plus two and is the last.
        pass.intermediate = layers - next + (carried ? 1 : 0) > kEkVideoEchoSlots;
        int32_t slot = 0;
        if (carried)
            pass.slots[slot++] = {SEkVideoEchoPass::kPreviousPass, {1.0f, 1.0f, 1.0f}, 1.0f};
        // Slot 0 holds the carried result or takes a layer on the first turn, so the padding can
        // read slot - 1.
        for (; slot < kEkVideoEchoSlots; ++slot) {
            if (next < layers) {
                const float opacity = opacities.empty()
                                          ? kDefaultOpacity
                                          : opacities[std::min(size_t(slot), opacities.size() - 1)];
                pass.slots[slot] = {next, gains[size_t(next)], opacity};
                ++next;
            }
            else
                pass.slots[slot] = {pass.slots[slot - 1].layer, {0.0f, 0.0f, 0.0f}, 0.0f};
        }
        passes.push_back(pass);
    }
    return passes;
}
