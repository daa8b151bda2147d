#pragma once

// The numpy references of the edge effect and the master keyer
// (EkEdgeKeyerReference.py) and a rig that renders them.
#include "tests/engine/effects/color/EkColorCorrectionReference.h"

class EkEdgeKeyerTest : public EkCorrectionEffectTest {
protected:
    EkRgbaImage numpyReference(const std::string& kind, const EkRgbaImage& picture, int32_t width,
                               int32_t height, const std::string& parameters) override
    {
        return EkNumpyPictureReference(std::string(EkBuildPath("EK_COLOR_EFFECT_SCRIPTS")) +
                                           "/EkEdgeKeyerReference.py",
                                       kind, picture, width, height, parameters);
    }

    // Whether the effect answers identity for the values `set` gives.
    bool identity(IEkVideoEffect* of, const SetValues& set)
    {
        IEkEffectSettings* values = settings(of);
        set(values);
        IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {8, 8, 0, 0});
        uint32_t index = 99;
        const bool answer = of->IsIdentity(&input, 1, values, nullptr, 0, &index);
        EXPECT_EQ(index, answer ? 0u : 99u);
        return answer;
    }

    // The effect's picture in every format and orientation, each value
    // finite, for a `width` x `height` picture of testsrc2.
    void expectFiniteEverywhere(const char* name, int32_t width, int32_t height,
                                const SetValues& set)
    {
        IEkVideoEffect* of = effect(name);
        const EkRgbaImage source = EkTestSourcePicture(width, height, 0.5f);
        for (const SEkTestFormat& format : kEkTestFormats)
            for (const bool bottomUp : {true, false}) {
                const EkRgbaImage result =
                    rendered(of, source, width, height, format.format, bottomUp, set);
                ASSERT_EQ(result.size(), source.size()) << width << "x" << height;
                for (float value : result)
                    ASSERT_TRUE(std::isfinite(value)) << width << "x" << height;
            }
    }
};

// A picture of two halves split at column `split`, top row first.
inline EkRgbaImage EkTwoHalves(int32_t width, int32_t height, int32_t split,
                               const std::array<float, 4>& left, const std::array<float, 4>& right)
{
    EkRgbaImage pixels;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            const auto& colour = x < split ? left : right;
            pixels.insert(pixels.end(), colour.begin(), colour.end());
        }
    return pixels;
}
