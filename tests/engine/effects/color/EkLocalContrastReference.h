#pragma once

// The numpy references of the halving chain, the definition, the fill
// colour and the texture style (EkLocalContrastReference.py).
#include "tests/engine/effects/color/EkColorCorrectionReference.h"

class EkLocalContrastEffectTest : public EkCorrectionEffectTest {
protected:
    EkRgbaImage numpyReference(const std::string& kind, const EkRgbaImage& picture, int32_t width,
                               int32_t height, const std::string& parameters) override
    {
        return localContrastReference(kind, picture, width, height, parameters);
    }

    // The picture as a frame of the format holds it.
    static EkRgbaImage storedAs(const EkRgbaImage& source, const SEkTestFormat& format)
    {
        EkRgbaImage stored = source;
        if (!format.eightBit)
            for (float& value : stored)
                value = EkHalfToFloat(EkFloatToHalf(value));
        return stored;
    }

    // The effect's identity answer for the settings; an identity passes input 0.
    bool identity(IEkVideoEffect* of, IEkEffectSettings* values)
    {
        IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {32, 18, 0, 0});
        uint32_t passed = 7;
        const bool answer = of->IsIdentity(&input, 1, values, nullptr, 0, &passed);
        if (answer) {
            EXPECT_EQ(passed, 0u);
        }
        return answer;
    }

    static EkRgbaImage localContrastReference(const std::string& kind, const EkRgbaImage& picture,
                                              int32_t width, int32_t height,
                                              const std::string& parameters,
                                              size_t outputPixels = 0)
    {
        return EkNumpyPictureReference(std::string(EkBuildPath("EK_COLOR_EFFECT_SCRIPTS")) +
                                           "/EkLocalContrastReference.py",
                                       kind, picture, width, height, parameters, outputPixels);
    }
};
