#pragma once

// The "storyboard3d" effect made through the registry on a llvmpipe render
// thread, rendering small descriptions over ffmpeg's testsrc2 (filters) or
// testsrc2 and smptebars (transitions) at 320x180.
#include "engine/storyboard3d/EkStoryboard3DDesc.h"
#include "engine/storyboard3d/effect/EkStoryboard3D.h"
#include "engine/storyboard3d/effect/EkStoryboard3DEffectContext.h"
#include "engine/storyboard3d/effect/EkStoryboard3DFrameState.h"
#include "tests/engine/effects/color/EkGpuEffectTestRig.h"
#include "tests/engine/storyboard3d/EkStoryboard3DEffectsRegistered.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestFolders.h"

#include <climits>
#include <initializer_list>
#include <string>
#include <vector>

// A description of the default camera and `objects` (layers, lights)
// over the image sources; `root` adds attributes to the root element.
inline std::string
EkStoryboard3DSceneText(const std::string& objects, const std::string& root = "",
                        const std::string& sources = "<imageSource id='in1' path=':1'/>"
                                                     "<imageSource id='in2' path=':2'/>")
{
    return "<storyboard3d duration='1000' " + root + "><imageSourceTable>" + sources +
           "</imageSourceTable><objectTable><camera id='C'/>" + objects +
           "</objectTable></storyboard3d>";
}

// A layer of the imported model `file`, with the id "M".
inline std::string EkStoryboard3DModelLayer(const std::string& file)
{
    return "<layer id='M' geometryType='geometryLoader'><geometryParamSet><param "
           "name='modelFile' value='" +
           file + "'/></geometryParamSet></layer>";
}

class EkStoryboard3DEffectRig : public EkGpuEffectTestRig {
protected:
    static constexpr int32_t kWidth = 320;
    static constexpr int32_t kHeight = 180;
    using Desc = CEkStoryboard3DDesc;

    void SetUp() override
    {
        EkRegisterStoryboard3DEffectsOnce();
        EkGpuEffectTestRig::SetUp();
        m_effect = effect("storyboard3d");
        ASSERT_NE(m_effect, nullptr);
        m_settings = settings(m_effect);
        // A 2 second effect, 0.5 s in.
        m_settings->SetTimes(500000, 0, 2000000);
    }

    void TearDown() override
    {
        // A context gives its description back to the effect's registry.
        for (IEkEffectContext* each : m_contexts)
            each->Release();
        EkGpuEffectTestRig::TearDown();
    }

    CEkStoryboard3D* storyboard() { return dynamic_cast<CEkStoryboard3D*>(m_effect); }

    // Gives the effect the engine effects its storyboard filters render
    // through, as the streaming graph does with the descriptor's dependents.
    void attachFilterEffects(std::initializer_list<const char*> names)
    {
        for (const char* name : names)
            m_effect->AddDependentEffect(CEkByteArray(name), effect(name));
    }

    // A context of the effect: realtime ones are preloaded on its thread.
    CEkStoryboard3DEffectContext* context(bool realtime = false)
    {
        IEkEffectContext* made = nullptr;
        EXPECT_EQ(m_effect->CreateContext(realtime, &made), EkOk);
        if (made)
            m_contexts.push_back(made);
        return dynamic_cast<CEkStoryboard3DEffectContext*>(made);
    }

    void describe(const std::string& text)
    {
        m_settings->SetStringVal(Desc::ParamDescriptionString, CEkString(text.c_str()));
    }

    // ffmpeg's testsrc2 (opaque) or smptebars as a GPU frame.
    IEkVideoFrame* input(const std::string& source = "testsrc2")
    {
        EkRgbaImage pixels;
        if (source == "testsrc2") {
            pixels = EkTestSourcePicture(kWidth, kHeight);
        }
        else {
            const std::string bytes =
                EkFfmpegRgbaBytes("-f lavfi -i " + source + "=size=" + std::to_string(kWidth) +
                                  "x" + std::to_string(kHeight) + " -frames:v 1");
            for (unsigned char byte : bytes)
                pixels.push_back(byte / 255.0f);
        }
        EXPECT_EQ(pixels.size(), size_t(kWidth * kHeight * 4)) << source;
        return gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kWidth, kHeight, 0, 0}, pixels, false);
    }
    IEkVideoFrame* output(int32_t format = EK_PIXFMT_TEXTURE_RGBA8)
    {
        return gpuFrame(format, {kWidth, kHeight, 0, 0});
    }

    EkResult render(const std::vector<IEkVideoFrame*>& inputs, IEkVideoFrame* out,
                    CEkStoryboard3DEffectContext* with, int32_t flag = 0)
    {
        std::vector<IEkVideoFrame*> frames = inputs;
        return m_effect->Render(frames.data(), uint32_t(frames.size()), out, m_settings, with,
                                flag);
    }

    // The frame state preparation leaves for `inputs`, without drawing.
    void prepare(const std::vector<IEkVideoFrame*>& inputs, CEkStoryboard3DEffectContext* with,
                 SEkStoryboard3DFrameState& frame)
    {
        std::vector<IEkVideoFrame*> frames = inputs;
        storyboard()->prepareFrame(frames.data(), uint32_t(frames.size()), output(), m_settings,
                                   with, 0, frame);
    }

    std::vector<IEkEffectContext*> m_contexts;
    IEkVideoEffect* m_effect = nullptr;
    IEkEffectSettings* m_settings = nullptr;
    std::string m_folder = EkFreshTestFolder();
};

// The largest channel difference of two pictures, in 1/255 steps.
inline int32_t EkMaxDifference255(const EkRgbaImage& a, const EkRgbaImage& b)
{
    float largest = a.size() == b.size() ? 0.0f : 1.0f;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        largest = std::max(largest, std::fabs(a[i] - b[i]));
    return int32_t(std::lround(largest * 255.0f));
}
