#pragma once

#include "engine/core/text/EkString.h"
#include "engine/effects/color/EkRecentlyUsedCache.h"

#include <array>
#include <cstdint>

// The colour remap's 256-entry tables: levels and tone curves baked per channel.

using EkRemapCurveTable = std::array<uint8_t, 256>;

// The curve text that stands for no change: the curve parameters' default.
extern const char kEkIdentityRemapCurve[];

// Input black, input white, output black, output white, each 0 to 1.
struct SEkRemapLevels {
    float inputBlack = 0.0f, inputWhite = 1.0f, outputBlack = 0.0f, outputWhite = 1.0f;
};

// The curve tables of curve texts, the 16 most recently used of them kept.
class CEkRemapCurveTables {
public:
    // The table of a curve text: 256 samples of the curve, each byte(clamp(y) x 255 + 0.5).
    const EkRemapCurveTable& table(const CEkString& text);
    // How many tables were computed rather than found.
    uint64_t computedCount() const { return m_computed; }

private:
    CEkRecentlyUsedCache<EkRemapCurveTable> m_tables;
    uint64_t m_computed = 0;
};

// The level of table entry i (0 to 255) for a channel: the master levels then the channel's
// own, as one straight line clamped to 0 to 255. Empty input ranges are widened to 0.0001.
std::array<float, 256> EkRemapChannelLevels(const SEkRemapLevels& master,
                                            const SEkRemapLevels& channel);

// RGBA8 texels of the table texture: for each channel X, T_X[T_M[round(level_X(i))]], alpha 255.
std::array<uint8_t, 1024> EkRemapTableTexels(const SEkRemapLevels& master,
                                             const SEkRemapLevels (&channels)[3],
                                             const EkRemapCurveTable& masterCurve,
                                             const EkRemapCurveTable* (&channelCurves)[3]);
