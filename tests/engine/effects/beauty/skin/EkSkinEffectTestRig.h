#pragma once

// The render thread of the colour effects' tests with every built-in effect
// registered (the skin effects drive dependents of other libraries), and the
// numpy references of EkSkinReference.py.
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "tests/engine/effects/beauty/skin/EkRecordingFrameAllocator.h"
#include "tests/engine/effects/color/EkColorCorrectionReference.h"
#include "tests/support/EkEffectWithDependents.h"

class EkSkinEffectTest : public EkCorrectionEffectTest {
protected:
    void SetUp() override
    {
        // First, so that the rig's own registration of fewer rows is refused.
        EkRegisterBuiltinEffectsOnce();
        EkCorrectionEffectTest::SetUp();
    }
    void TearDown() override
    {
        // Before their manager goes.
        for (IEkVideoEffect* made : m_recordedEffects)
            made->Release();
        if (m_recordingManager) {
            m_recordingManager->Shutdown();
            m_recordingManager->Release();
        }
        if (m_recorder)
            m_recorder->Release();
        EkCorrectionEffectTest::TearDown();
    }
    // The effect with one instance of each dependent its descriptor names
    // attached, as the streaming processor attaches them.
    IEkVideoEffect* composite(const char* name) { return withDependents(effect(name)); }
    IEkVideoEffect* withDependents(IEkVideoEffect* made)
    {
        if (made)
            EkAttachDependentEffects(made, m_manager);
        return made;
    }
    // The effect with its dependents, its own frames taken through
    // `m_recorder`; the dependents use the rig's manager.
    IEkVideoEffect* recorded(const char* name)
    {
        if (!m_recordingManager) {
            m_recorder = new EkRecordingFrameAllocator(m_gpuAllocator);
            EXPECT_EQ(CreateVideoEffectResourceManager(m_hostAllocator, m_recorder, true,
                                                       &m_recordingManager),
                      EkOk);
        }
        IEkVideoEffect* made = nullptr;
        EXPECT_EQ(EkCreateVideoEffect(name, m_recordingManager, true, &made), EkOk) << name;
        if (made)
            m_recordedEffects.push_back(made);
        return withDependents(made);
    }
    EkRgbaImage numpyReference(const std::string& kind, const EkRgbaImage& picture, int32_t width,
                               int32_t height, const std::string& parameters) override
    {
        return EkNumpyPictureReference(std::string(EkBuildPath("EK_SKIN_EFFECT_SCRIPTS")) +
                                           "/EkSkinReference.py",
                                       kind, picture, width, height, parameters);
    }

    EkRecordingFrameAllocator* m_recorder = nullptr;
    IEkVideoEffectResourceManager* m_recordingManager = nullptr;
    std::vector<IEkVideoEffect*> m_recordedEffects;
};

// An opaque picture, top row first: skin (0.85, 0.6, 0.5) with fine detail
// of a fixed pseudo-random pattern over the left part, then three bands the
// skin key rejects: saturated blue, white and very dark red.
inline EkRgbaImage EkSkinTestPicture(int32_t width, int32_t height)
{
    static const float kBands[3][3] = {{0.1f, 0.2f, 0.9f}, {1.0f, 1.0f, 1.0f},
                                       {0.15f, 0.02f, 0.02f}};
    EkRgbaImage pixels;
    uint32_t state = 12345u;
    const int32_t skinColumns = width - 3 * (width / 8);
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            state = state * 1664525u + 1013904223u;
            const float detail = float(state >> 24) / 255.0f * 0.16f - 0.08f;
            if (x < skinColumns) {
                pixels.insert(pixels.end(), {0.85f + detail, 0.6f + detail, 0.5f + detail, 1.0f});
                continue;
            }
            const float* band = kBands[std::min(2, (x - skinColumns) / std::max(1, width / 8))];
            pixels.insert(pixels.end(), {band[0], band[1], band[2], 1.0f});
        }
    // Quantised as 8-bit frames hold it.
    for (float& value : pixels)
        value = std::round(value * 255.0f) / 255.0f;
    return pixels;
}

// Whether the pixel at column x of a picture of that width lies in the bands
// the skin key rejects.
inline bool EkIsSkinTestBand(int32_t x, int32_t width)
{
    return x >= width - 3 * (width / 8);
}
