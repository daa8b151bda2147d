#pragma once

// The numpy references of the colour corrections and the edge-keeping,
// directional, zoom and spiral blurs (EkColorCorrectionReference.py), and a
// small rig that renders one of those effects.
#include "tests/engine/effects/color/EkColorEffectReference.h"

#include <functional>

inline EkRgbaImage EkCorrectionReference(const std::string& kind, const EkRgbaImage& picture,
                                         int32_t width, int32_t height,
                                         const std::string& parameters)
{
    return EkNumpyPictureReference(std::string(EkBuildPath("EK_COLOR_EFFECT_SCRIPTS")) +
                                       "/EkColorCorrectionReference.py",
                                   kind, picture, width, height, parameters);
}

// The picture formats the effects render, with whether the reference is
// stored in 8 bits.
struct SEkTestFormat {
    int32_t format;
    bool eightBit;
    const char* name;
};
inline constexpr SEkTestFormat kEkTestFormats[] = {{EK_PIXFMT_TEXTURE_RGBA8, true, "RGBA8"},
                                                   {EK_PIXFMT_TEXTURE_RGBA16F, false, "RGBA16F"}};

class EkCorrectionEffectTest : public EkGpuEffectTestRig {
protected:
    using SetValues = std::function<void(IEkEffectSettings*)>;

    void TearDown() override
    {
        for (IEkVideoEffect* made : m_refusingEffects)
            made->Release();
        if (m_refusingManager) {
            m_refusingManager->Shutdown();
            m_refusingManager->Release();
        }
        if (m_refusingAllocator)
            m_refusingAllocator->Release();
        EkGpuEffectTestRig::TearDown();
    }

    // The effect made on a manager whose GPU allocator refuses every frame.
    IEkVideoEffect* effectWithoutFrames(const char* name)
    {
        if (!m_refusingManager) {
            EXPECT_EQ(
                EkCreateGpuVideoFrameAllocator(16ull << 20, false, true, &m_refusingAllocator),
                EkOk);
            m_refusingAllocator->Shutdown();
            EXPECT_EQ(CreateVideoEffectResourceManager(m_hostAllocator, m_refusingAllocator, true,
                                                       &m_refusingManager),
                      EkOk);
        }
        IEkVideoEffect* made = nullptr;
        EXPECT_EQ(EkCreateVideoEffect(name, m_refusingManager, true, &made), EkOk) << name;
        if (made)
            m_refusingEffects.push_back(made);
        return made;
    }

    // A mipmapped blur whose levels cannot be allocated: the input is copied,
    // the failure answered and `message` logged.
    void expectCopyWithoutLevels(const char* name, int32_t lengthId, int32_t mipmapId,
                                 const char* message)
    {
        IEkVideoEffect* blur = effectWithoutFrames(name);
        const EkRgbaImage source = EkBandedAlphaPicture("testsrc2", 64, 36);
        IEkVideoFrame* input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {64, 36, 0, 0}, source, true);
        IEkVideoFrame* out = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {64, 36, 0, 0});
        IEkEffectSettings* values = settings(blur);
        values->SetFloatVal(lengthId, 100.0);
        values->SetBooleanVal(mipmapId, true);
        EkLogCapture log;
        EXPECT_EQ(blur->Render(&input, 1, out, values, nullptr, 0), EkErrUnexpected);
        EXPECT_TRUE(log.contains(message)) << log.text();
        EkExpectPictureNear(picture(out), source, 1e-3f, true, "copied");
        // The plain path needs no frame of its own.
        values->SetBooleanVal(mipmapId, false);
        EXPECT_EQ(blur->Render(&input, 1, out, values, nullptr, 0), EkOk);
    }

    // Every value of the effect's picture at the extremes `set` gives is
    // finite, with and without the mipmap.
    void expectFiniteAtExtremes(const char* name, int32_t mipmapId, const SetValues& set)
    {
        IEkVideoEffect* blur = effect(name);
        for (const bool mipmap : {false, true}) {
            const EkRgbaImage result =
                rendered(blur, EkBandedAlphaPicture("smptebars", 64, 36), 64, 36,
                         EK_PIXFMT_TEXTURE_RGBA16F, mipmap, [&](IEkEffectSettings* v) {
                             set(v);
                             v->SetBooleanVal(mipmapId, mipmap);
                         });
            ASSERT_FALSE(result.empty());
            for (float value : result)
                ASSERT_TRUE(std::isfinite(value)) << name;
        }
    }

    // The effect rendered from `source` (top row first) stored in the
    // orientation, at the input's size; the output frame in `out` if given.
    EkRgbaImage rendered(IEkVideoEffect* of, const EkRgbaImage& source, int32_t width,
                         int32_t height, int32_t format, bool bottomUp, const SetValues& set,
                         IEkVideoFrame** out = nullptr)
    {
        IEkVideoFrame* input = gpuFrame(format, {width, height, 0, 0}, source, bottomUp);
        IEkEffectSettings* values = settings(of);
        if (!input || !values)
            return {};
        set(values);
        IEkVideoFrame* result = render(of, {input}, values, {width, height});
        if (out)
            *out = result;
        return result ? picture(result) : EkRgbaImage();
    }

    // The numpy picture of `kind`; fixtures of other effect families name
    // their own script.
    virtual EkRgbaImage numpyReference(const std::string& kind, const EkRgbaImage& picture,
                                       int32_t width, int32_t height, const std::string& parameters)
    {
        return EkCorrectionReference(kind, picture, width, height, parameters);
    }

    // Renders in both orientations and both formats and compares each with
    // the numpy picture of `kind` for the JSON parameters (without the
    // closing brace; "eightBit" is added): every channel within `largest`
    // codes and 99.9 % of them within `mostly` (`largest` when 0). Numpy
    // gets the picture as the frame holds it.
    void expectMatchesNumpy(const char* effectName, const std::string& kind,
                            const EkRgbaImage& source, int32_t width, int32_t height,
                            const std::string& parameters, const SetValues& set, float largest,
                            const std::string& what, float mostly = 0.0f)
    {
        expectMatchesNumpy(effect(effectName), kind, source, width, height, parameters, set,
                           largest, what, mostly);
    }
    // The same for an effect made by the test.
    void expectMatchesNumpy(IEkVideoEffect* of, const std::string& kind, const EkRgbaImage& source,
                            int32_t width, int32_t height, const std::string& parameters,
                            const SetValues& set, float largest, const std::string& what,
                            float mostly = 0.0f)
    {
        ASSERT_TRUE(of);
        for (const SEkTestFormat& format : kEkTestFormats) {
            EkRgbaImage stored = source;
            if (!format.eightBit)
                for (float& value : stored)
                    value = EkHalfToFloat(EkFloatToHalf(value));
            const EkRgbaImage reference = numpyReference(
                kind, stored, width, height,
                parameters + ", \"eightBit\": " + (format.eightBit ? "true}" : "false}"));
            for (const bool bottomUp : {true, false}) {
                const EkRgbaImage result =
                    rendered(of, stored, width, height, format.format, bottomUp, set);
                EkExpectCodesWithin(
                    result, reference, largest, mostly > 0 ? mostly : largest, format.eightBit,
                    what + " " + format.name + (bottomUp ? " bottom-up" : " top-down"));
            }
        }
    }

private:
    IEkVideoFrameAllocator* m_refusingAllocator = nullptr;
    IEkVideoEffectResourceManager* m_refusingManager = nullptr;
    std::vector<IEkVideoEffect*> m_refusingEffects;
};
