#pragma once

// The "particle" effect on a llvmpipe render thread: its contexts, sprites
// made by ImageMagick, and pictures read back top row first.
#include "engine/storyboard3d/particles/render/EkParticleSystem.h"
#include "tests/engine/effects/color/EkGpuEffectTestRig.h"
#include "tests/engine/storyboard3d/EkStoryboard3DEffectsRegistered.h"
#include "tests/engine/storyboard3d/particles/EkParticleTestSystems.h"
#include "tests/support/EkTestFolders.h"

#include <string>

inline bool EkRunQuietly(const std::string& command)
{
    int status = -1;
    EkReadCommandOutput(command + " 2>&1", &status);
    return status == 0;
}

class EkParticleRenderRig : public EkGpuEffectTestRig {
protected:
    void SetUp() override
    {
        EkRegisterStoryboard3DEffectsOnce();
        EkGpuEffectTestRig::SetUp();
    }

    // A sprite PNG of ImageMagick's: "white" is opaque white, "radial" the
    // issue's radial gradient from white to none.
    std::string sprite(const std::string& name, const std::string& look = "white",
                       int32_t size = 64)
    {
        const std::string path = m_folder + "/" + name;
        const std::string image = look == "radial" ? "radial-gradient:white-none" : "xc:" + look;
        EXPECT_TRUE(EkRunQuietly("convert -size " + std::to_string(size) + "x" +
                                 std::to_string(size) + " " + image + " 'png:" + path + "'"));
        return path;
    }

    CEkParticleSystem* particleEffect()
    {
        return dynamic_cast<CEkParticleSystem*>(effect("particle"));
    }

    // Settings of the description text over the folder, at `time` of an
    // effect running from 0 to `end` (microseconds).
    IEkEffectSettings* particleSettings(IEkVideoEffect* of, const std::string& xml, int64_t time,
                                        int64_t end = 10000000)
    {
        IEkEffectSettings* values = settings(of);
        values->SetStringVal(CEkParticleSystemEffectDesc::ParamDescriptionString,
                             CEkString(xml.c_str()));
        values->SetStringVal(CEkParticleSystemEffectDesc::ParamResourceDir,
                             CEkString(m_folder.c_str()));
        values->SetTimes(time, 0, end);
        return values;
    }

    // The effect over a frame of opaque black: the output picture. A fresh
    // context's simulation starts at the first frame it sees, so a frame at
    // the in point is drawn first.
    EkRgbaImage overBlack(IEkVideoEffect* of, IEkEffectSettings* values,
                          CEkParticleSystemContext* context, int32_t width, int32_t height)
    {
        IEkVideoFrame* input =
            gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {width, height, 0, 0}, black(width, height), false);
        IEkVideoFrame* output = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {width, height, 0, 0});
        int64_t time = 0, start = 0, end = 0;
        values->GetTimes(&time, &start, &end);
        if (context && context->emitters().empty()) {
            values->SetTimes(start, start, end);
            EXPECT_EQ(of->Render(&input, 1, output, values, context, 0), EkOk);
            values->SetTimes(time, start, end);
        }
        EXPECT_EQ(of->Render(&input, 1, output, values, context, 0), EkOk);
        return picture(output);
    }

    static EkRgbaImage black(int32_t width, int32_t height)
    {
        EkRgbaImage pixels;
        for (int32_t i = 0; i < width * height; ++i)
            pixels.insert(pixels.end(), {0.0f, 0.0f, 0.0f, 1.0f});
        return pixels;
    }

    std::string m_folder = EkFreshTestFolder();
};

// Red of the pixel (x, y) of a picture `width` wide.
inline float EkRedAt(const EkRgbaImage& picture, int32_t width, int32_t x, int32_t y)
{
    return picture[(size_t(y) * size_t(width) + size_t(x)) * 4];
}
