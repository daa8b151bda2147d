// The resizer as the render functions reach it: as the effect rendered, and
// behind EkPrepareEffectInputFrames, which resizes inputs whose geometry is
// not the output's.
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/effects/framework/EkBaseGPUVideoEffect.h"
#include "engine/effects/framework/EkBuiltinEffectEntry.h"
#include "engine/effects/framework/EkRenderVideoEffect.h"
#include "engine/render/image/EkImagePlanes.h"
#include "engine/render/image/EkPixelFormat.h"
#include "tests/engine/effects/geometry/EkGpuFrameTestRig.h"

#include <cmath>

namespace {

// A GPU effect of two inputs whose output takes the first input's proxy
// scale; it keeps the inputs it was given.
class EkKeepInputsDesc : public CEkBaseEffectDescriptor {
public:
    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    // The flag decides which proxy scale the output and the resized inputs get, even when the spec
    // names another.
    int32_t getFlags() override { return EkVideoEffectGpu | EkVideoEffectFirstProxyScale; }
    int32_t getMinInputCount() override { return 2; }
    int32_t getMaxInputCount() override { return 2; }
};

// It draws nothing, so the content of its output means nothing and the tests look at the output's
// format at most. The inputs it holds show what the render functions made of the originals.
class EkKeepInputsEffect : public CEkBaseGPUVideoEffect {
public:
    IEkVideoFrame* given[2] = {};
    ~EkKeepInputsEffect() override
    {
        for (IEkVideoFrame* frame : given)
            if (frame)
                frame->Release();
    }

protected:
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame*,
                          IEkEffectSettings*, IEkEffectContext*, int32_t) override
    {
        for (uint32_t i = 0; i < count; ++i) {
            // An input resized on the way in belongs to the render call and may be let go when
            // that returns. The extra reference keeps it readable for the test until the
            // destructor releases it.
            inputs[i]->AddRef();
            // The descriptor allows exactly two inputs, so the index stays within the array. Each
            // test renders once with an effect of its own, so the entry is still null here.
            given[i] = inputs[i];
        }
        return EkOk;
    }
};

class EkGpuResizerRenderPathsTest : public EkGpuFrameTestRig {
protected:
    EkKeepInputsEffect* keepInputsEffect()
    {
        IEkVideoEffect* made = nullptr;
        // The inner parentheses are needed: without them the macro would split its arguments at
        // the comma between the template parameters.
        EXPECT_EQ((EkCreateBuiltinVideoEffect<EkKeepInputsEffect, EkKeepInputsDesc>(
                      "test keep inputs", m_manager, true, &made)),
                  EkOk);
        // The cast holds because the template above was told to make this very type. keep() hands
        // the effect to the rig, so given stays readable for the rest of the test.
        return static_cast<EkKeepInputsEffect*>(keep(made));
    }

    // A host RGBA frame holding the picture.
    IEkVideoFrame* hostPicture(const SEkPicture& picture, SEkRational proxy)
    {
        IEkVideoFrame* made = nullptr;
        EXPECT_EQ(m_hostAllocator->AllocateVideoFrame(EK_PIXFMT_RGBA,
                                                      {picture.width, picture.height, 0, 0}, {1, 1},
                                                      proxy, 0, &made),
                  EkOk);
        SEkImagePlanes planes;
        made->GetHostPlanes(&planes);
        // Rows are reached through lineSizes, as a host row may be longer than width * 4 bytes.
        // Values from 0 to 1 are rounded to the nearest byte: 0.5 gives 127.5 and so 128.
        for (int32_t y = 0; y < picture.height; ++y)
            for (int32_t x = 0; x < picture.width * 4; ++x)
                planes.planes[0][y * planes.lineSizes[0] + x] = uint8_t(
                    std::lround(picture.pixels[size_t(y * picture.width * 4 + x)] * 255.0f));
        return keep(made);
    }
};

// The picture halved by averaging each 2 x 2 block, as a linear sampler does
// at the blocks' shared corner.
EkRgbaImage halved(const SEkPicture& picture)
{
    // Built in the order readPicture() results are compared in: row by row, four channels to a
    // pixel. A 64 x 36 picture gives 32 x 18, and pixel (1, 0) averages columns 2 and 3 of rows 0
    // and 1.
    EkRgbaImage pixels;
    for (int32_t y = 0; y < picture.height / 2; ++y)
        for (int32_t x = 0; x < picture.width / 2; ++x)
            for (int c = 0; c < 4; ++c)
                pixels.push_back((picture.at(2 * x, 2 * y)[c] + picture.at(2 * x + 1, 2 * y)[c] +
                                  picture.at(2 * x, 2 * y + 1)[c] +
                                  picture.at(2 * x + 1, 2 * y + 1)[c]) /
                                 4.0f);
    return pixels;
}

TEST_F(EkGpuResizerRenderPathsTest, TheManagersResizerRendersIntoTheSpecsGeometry)
{
    IEkVideoEffect* resizer = nullptr;
    ASSERT_EQ(m_manager->GetGpuResizerEffect(&resizer), EkOk);
    keep(resizer);
    const SEkPicture picture = EkTestPattern(64, 36);
    IEkVideoFrame* source = gpuPicture(picture);
    // Half the pixels at proxy scale 1/2 hold the whole picture.
    const SEkEffectOutputSpec spec{32, 18, {1, 1}, {1, 2}};
    IEkVideoFrame* output = nullptr;
    ASSERT_EQ(EkRenderVideoEffect(resizer, &source, 1, nullptr, nullptr, 0, &spec, &output), EkOk);
    keep(output);
    SEkImagePosition rect;
    SEkRational proxy;
    output->GetImagePosition(&rect);
    output->GetProxyScale(&proxy);
    EXPECT_EQ(rect.width, 32);
    EXPECT_EQ(rect.height, 18);
    EXPECT_EQ(proxy, (SEkRational{1, 2}));
    // A floor on the PSNR and not equality, since the sampler and the 8 bit target both round.
    EXPECT_GE(EkFramePsnr(readPicture(output).pixels, halved(picture)), 40.0);
}

TEST_F(EkGpuResizerRenderPathsTest, InputsOfAnotherProxyScaleAreResizedBeforeTheEffect)
{
    EkKeepInputsEffect* effect = keepInputsEffect();
    // The first input sets proxy scale 1/2; the second, a host frame at full
    // scale, is uploaded and drawn at half size into its own 64 x 36 pixels.
    const SEkPicture picture = EkTestPattern(64, 36);
    // The inputs differ in proxy scale and also in where they live, so the second needs an upload
    // as well as a resize.
    IEkVideoFrame* inputs[2] = {gpuPicture(EkTestPattern(32, 18), {1, 1}, {1, 2}),
                                hostPicture(picture, {1, 1})};
    // The spec asks for proxy scale 1/1, but the effect's flag lets the first input's 1/2 win; the
    // resized input below has it.
    const SEkEffectOutputSpec spec{32, 18, {1, 1}, {1, 1}};
    IEkVideoFrame* output = nullptr;
    ASSERT_EQ(EkRenderVideoEffect(effect, inputs, 2, nullptr, nullptr, 0, &spec, &output), EkOk);
    keep(output);

    // The same frame, not a copy: an input whose geometry already fits is passed through
    // untouched.
    EXPECT_EQ(effect->given[0], inputs[0]);
    IEkVideoFrame* resized = effect->given[1];
    ASSERT_NE(resized, nullptr);
    SEkImagePosition rect;
    SEkRational proxy;
    resized->GetImagePosition(&rect);
    resized->GetProxyScale(&proxy);
    EXPECT_EQ(resized->GetMemoryLocation(), EkMemoryLocationGpu);
    // The pixel size stays at 64 x 36 while the proxy scale changes, so the frame now stands for a
    // canvas twice as large, and the picture takes up half of it each way.
    EXPECT_EQ(rect.width, 64);
    EXPECT_EQ(rect.height, 36);
    EXPECT_EQ(proxy, (SEkRational{1, 2}));
    // The halved picture in the middle of a transparent frame.
    const EkRgbaImage small = halved(picture);
    // The 32 x 18 picture sits centred in 64 x 36: (64 - 32) / 2 = 16 columns and (36 - 18) / 2 =
    // 9 rows are left free on each side. Pixel (16, 9) is therefore the first of the small
    // picture.
    EkRgbaImage expected;
    for (int32_t y = 0; y < 36; ++y)
        for (int32_t x = 0; x < 64; ++x)
            for (int c = 0; c < 4; ++c)
                expected.push_back(x >= 16 && x < 48 && y >= 9 && y < 27
                                       ? small[size_t(((y - 9) * 32 + x - 16) * 4 + c)]
                                       : 0.0f);
    EXPECT_GE(EkFramePsnr(readPicture(resized).pixels, expected), 40.0);
}

TEST_F(EkGpuResizerRenderPathsTest, AResizedHalfFloatInputStaysHalfFloat)
{
    EkKeepInputsEffect* effect = keepInputsEffect();
    // Equal in pixels but not in proxy scale, which is enough to have the second one resized.
    // Nothing is written into the frames, as the checks concern formats alone.
    IEkVideoFrame* inputs[2] = {gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {16, 8, 0, 0}, {1, 1}, {1, 2}),
                                gpuFrame(EK_PIXFMT_TEXTURE_RGBA16F, {16, 8, 0, 0})};
    const SEkEffectOutputSpec spec{16, 8, {1, 1}, {1, 1}};
    IEkVideoFrame* output = nullptr;
    ASSERT_EQ(EkRenderVideoEffect(effect, inputs, 2, nullptr, nullptr, 0, &spec, &output), EkOk);
    keep(output);
    ASSERT_NE(effect->given[1], nullptr);
    // A different frame proves that the resize took place; otherwise the format check below would
    // merely read back the original input.
    EXPECT_NE(effect->given[1], inputs[1]);
    EXPECT_EQ(effect->given[1]->GetPixelFormat(), EK_PIXFMT_TEXTURE_RGBA16F);
    // One half-float input is enough to make the output half float, although the first input is 8
    // bit.
    EXPECT_EQ(output->GetPixelFormat(), EK_PIXFMT_TEXTURE_RGBA16F);
}

} // namespace
