#pragma once

// The GPU rig of the colour effects with every built-in library registered,
// so that the face effects find their dependents, and renders that pass an
// effect context as the graph does for effects that keep one.
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/effects/framework/EkEffectContext.h"
#include "tests/engine/effects/color/EkGpuEffectTestRig.h"

class EkFaceEffectTestRig : public EkGpuEffectTestRig {
protected:
    void SetUp() override
    {
        // First, so that the rig's own colour-and-geometry registration is the refused one.
        EkRegisterBuiltinEffectsOnce();
        EkGpuEffectTestRig::SetUp();
    }

    IEkEffectContext* context(IEkVideoEffect* of)
    {
        IEkEffectContext* made = nullptr;
        EXPECT_EQ(of->CreateContext(false, &made), EkOk);
        if (made)
            m_objects.push_back(made);
        return made;
    }
    // Renders through the graph's entry into a new frame the size of `input`.
    IEkVideoFrame* renderOver(IEkVideoEffect* of, IEkVideoFrame* input, IEkEffectSettings* with,
                              IEkEffectContext* context)
    {
        SEkImagePosition rect;
        input->GetImagePosition(&rect);
        SEkEffectOutputSpec spec;
        spec.width = rect.width;
        spec.height = rect.height;
        IEkVideoFrame* out = nullptr;
        EXPECT_EQ(EkRenderVideoEffect(of, &input, 1, with, context, 0, &spec, &out), EkOk);
        return keep(out);
    }
};

// Frame rectangles of `width` x `height` centred on the canvas origin.
inline SEkImagePosition EkCentredRect(int32_t width, int32_t height)
{
    SEkImagePosition rect;
    rect.width = width;
    rect.height = height;
    return rect;
}

// A picture of one colour.
inline EkRgbaImage EkUniformPicture(int32_t width, int32_t height, float r, float g, float b,
                                    float a)
{
    EkRgbaImage pixels;
    for (int32_t i = 0; i < width * height; ++i)
        pixels.insert(pixels.end(), {r, g, b, a});
    return pixels;
}
