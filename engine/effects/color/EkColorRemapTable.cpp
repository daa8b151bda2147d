/*
 * Computes the byte tables behind the colour remap on the CPU. Curve texts become 256-entry tables
 * cached by their text, and the master and channel levels are folded into one straight line per
 * channel. EkRemapTableTexels joins the two: the rounded level indexes the master curve, that
 * result indexes the channel's curve, and the bytes are packed as RGBA.
 */
#include "engine/effects/color/EkColorRemapTable.h"

#include "engine/effects/color/EkSampleBezierCurve.h"

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

constexpr float kNarrowestRange = 0.0001f;

uint8_t curveByte(float y)
{
    // Adding 0.5 before truncation rounds to nearest: 0.5 becomes 127.5 and then 128. Clamping
    // first keeps a curve that overshoots from wrapping in the cast.
    return uint8_t(int(std::clamp(y, 0.0f, 1.0f) * 255.0f + 0.5f));
}

// The input white, moved off an input black it (nearly) equals.
float widenedInputWhite(const SEkRemapLevels& levels)
{
    if (std::fabs(levels.inputWhite - levels.inputBlack) >= kNarrowestRange)
        return levels.inputWhite;
    // Keeps the direction of the range while giving the divisions in EkRemapChannelLevels a
    // divisor other than zero: black and white both at 0.5 give a white of 0.5001.
    return levels.inputBlack <= levels.inputWhite ? levels.inputBlack + kNarrowestRange
                                                  : levels.inputBlack - kNarrowestRange;
}

} // namespace

const char kEkIdentityRemapCurve[] = "(0,0),(0,0),(0.333333,0),(1,0),(0.666667,0),(1,0)";

const EkRemapCurveTable& CEkRemapCurveTables::table(const CEkString& text)
{
    if (const EkRemapCurveTable* cached = m_tables.find(text))
        return *cached;
    ++m_computed;
    auto computed = std::make_unique<EkRemapCurveTable>();
    // The default text is filled in directly, entry i holding exactly i, without going through the
    // curve sampler.
    if (text == CEkString(kEkIdentityRemapCurve))
        for (size_t i = 0; i < computed->size(); ++i)
            (*computed)[i] = uint8_t(i);
    else
        EkSampleBezierCurve(
            text, 256, [&](float value, int32_t i) { (*computed)[size_t(i)] = curveByte(value); });
    return *m_tables.insert(text, std::move(computed));
}

std::array<float, 256> EkRemapChannelLevels(const SEkRemapLevels& master,
                                            const SEkRemapLevels& channel)
{
    const float masterInputWhite = widenedInputWhite(master);
    const float channelInputWhite = widenedInputWhite(channel);
    const float s =
        (channel.outputWhite - channel.outputBlack) / (channelInputWhite - channel.inputBlack);
    const float slope =
        (master.outputWhite - master.outputBlack) / (masterInputWhite - master.inputBlack) * s;
    // In 0-to-1 units; the table runs 0 to 255, so it is scaled there.
    const float intercept = s * master.outputBlack - slope * master.inputBlack -
                            s * channel.inputBlack + channel.outputBlack;
    std::array<float, 256> levels{};
    for (size_t i = 0; i < levels.size(); ++i)
        levels[i] = std::clamp(slope * float(i) + intercept * 255.0f, 0.0f, 255.0f);
    return levels;
}

std::array<uint8_t, 1024> EkRemapTableTexels(const SEkRemapLevels& master,
                                             const SEkRemapLevels (&channels)[3],
                                             const EkRemapCurveTable& masterCurve,
                                             const EkRemapCurveTable* (&channelCurves)[3])
{
    std::array<uint8_t, 1024> texels{};
    for (size_t x = 0; x < 3; ++x) {
        const std::array<float, 256> levels = EkRemapChannelLevels(master, channels[x]);
        // Levels already lie in 0 to 255, so rounding stays in range: 255.5 truncates to 255, and
        // 127.5 picks entry 128.
        for (size_t i = 0; i < 256; ++i)
            texels[i * 4 + x] =
                (*channelCurves[x])[masterCurve[size_t(int(levels[i] + 0.5f) & 255)]];
    }
    for (size_t i = 0; i < 256; ++i)
        texels[i * 4 + 3] = 255;
    return texels;
}
