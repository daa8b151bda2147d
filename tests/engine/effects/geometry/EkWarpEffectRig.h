#pragma once

// Pictures, a render helper and the numpy references of the warp and pixel
// effects (EkWarpEffectReference.py).
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/render/worker/EkEffectImageTextureCache.h"
#include "tests/engine/effects/color/EkColorEffectReference.h"

#include <functional>
#include <string>

constexpr int32_t kEkByteFrame = EK_PIXFMT_TEXTURE_RGBA8;
constexpr int32_t kEkHalfFrame = EK_PIXFMT_TEXTURE_RGBA16F;

// One frame of ffmpeg's testsrc2 softened by a Gaussian blur, opaque, top row
// first: smooth enough that sub-texel differences of filtering stay small.
inline EkRgbaImage EkSmoothSourcePicture(int32_t width, int32_t height)
{
    const std::vector<EkRgbaImage> frames = EkFfmpegPictures(
        "-f lavfi -i testsrc2=size=" + std::to_string(width) + "x" + std::to_string(height) +
            " -frames:v 1 -vf gblur=sigma=3,format=rgba",
        width, height);
    return frames.size() == 1 ? frames[0] : EkRgbaImage();
}

// Each pixel holds its own texel centre: red (x + 0.5) / width, green
// (y + 0.5) / height from the top, blue 0, alpha 1.
inline EkRgbaImage EkCoordinatePicture(int32_t width, int32_t height)
{
    EkRgbaImage pixels;
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x)
            pixels.insert(pixels.end(),
                          {(float(x) + 0.5f) / float(width), (float(y) + 0.5f) / float(height),
                           0.0f, 1.0f});
    return pixels;
}

inline const float* EkPixelAt(const EkRgbaImage& pixels, int32_t width, int32_t x, int32_t y)
{
    return &pixels[(size_t(y) * size_t(width) + size_t(x)) * 4];
}

// The pictures numpy computes for the effect `kind`, one for each JSON object
// of parameters, in one run of the script.
inline std::vector<EkRgbaImage> EkWarpReferences(const std::string& kind,
                                                 const EkRgbaImage& picture, int32_t width,
                                                 int32_t height,
                                                 const std::vector<std::string>& parameters)
{
    std::string list = "[";
    for (const std::string& one : parameters)
        list += (list.size() > 1 ? ", " : "") + one;
    const size_t pixels = size_t(width) * size_t(height);
    const EkRgbaImage all = EkNumpyPictureReference(
        std::string(EkBuildPath("EK_WARP_EFFECT_SCRIPTS")) + "/EkWarpEffectReference.py", kind,
        picture, width, height, list + "]", pixels * parameters.size());
    std::vector<EkRgbaImage> pictures;
    for (size_t i = 0; i < parameters.size(); ++i)
        pictures.emplace_back(all.begin() + long(i * pixels * 4),
                              all.begin() + long((i + 1) * pixels * 4));
    return pictures;
}

inline EkRgbaImage EkWarpReference(const std::string& kind, const EkRgbaImage& picture,
                                   int32_t width, int32_t height, const std::string& parameters)
{
    return EkWarpReferences(kind, picture, width, height, {parameters})[0];
}

inline const char* EkJsonBool(bool value)
{
    return value ? "true" : "false";
}

// One picture to compare with numpy: the script's parameters, what to call
// it, and how the effect draws it.
struct SEkNumpyCase {
    std::string parameters;
    std::string what;
    std::function<EkRgbaImage()> render;
};

// Every case's picture against numpy's of the same input, all computed in one
// run of the script; RGBA8 results are compared with the reference clamped.
inline void EkExpectCasesAsNumpy(const std::string& kind, const EkRgbaImage& input, int32_t width,
                                 int32_t height, int32_t format,
                                 const std::vector<SEkNumpyCase>& cases, float largest,
                                 float mostly)
{
    std::vector<std::string> parameters;
    for (const SEkNumpyCase& c : cases)
        parameters.push_back(c.parameters);
    const std::vector<EkRgbaImage> references =
        EkWarpReferences(kind, input, width, height, parameters);
    for (size_t i = 0; i < cases.size(); ++i)
        EkExpectCodesWithin(cases[i].render(), references[i], largest, mostly,
                            format == kEkByteFrame, cases[i].what);
}

class EkWarpEffectTest : public EkGpuEffectTestRig {
protected:
    // The effect's picture of `source` stored in the format and row order;
    // the input must come out of the render as it went in.
    EkRgbaImage renderPicture(IEkVideoEffect* of, IEkEffectSettings* with,
                              const EkRgbaImage& source, int32_t width, int32_t height,
                              int32_t format, bool bottomUp)
    {
        IEkVideoFrame* input = gpuFrame(format, {width, height, 0, 0}, source, bottomUp);
        const EkRgbaImage before = picture(input);
        const EkRgbaImage result = picture(render(of, {input}, with, {width, height}));
        EXPECT_EQ(picture(input), before) << "the input was written";
        return result;
    }

    // The input as the texture holds it, for the references.
    EkRgbaImage stored(const EkRgbaImage& source, int32_t width, int32_t height, int32_t format)
    {
        return picture(gpuFrame(format, {width, height, 0, 0}, source, true));
    }

    bool identity(IEkVideoEffect* of, IEkEffectSettings* with)
    {
        IEkVideoFrame* input = gpuFrame(kEkByteFrame, {4, 4, 0, 0});
        uint32_t index = 7;
        return of->IsIdentity(&input, 1, with, nullptr, 0, &index) && index == 0;
    }
};

// Whether image files come to the GPU bottom row first.
inline bool EkImageFilesBottomUp(IEkVideoEffectResourceManager* manager, const std::string& image)
{
    CEkEffectImageTextureCache cache(manager, 1);
    CXraTexture* texture = nullptr;
    EXPECT_TRUE(cache.getImageTexture(CEkString(image.c_str()), &texture, nullptr));
    const auto held = CXraRef<CXraTexture>::Adopt(texture);
    cache.release();
    return held && EkIsBottomUp(held.Get());
}
