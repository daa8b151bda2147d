// GPU frames brought back into host memory by EkConvertVideoFrame and
// EkConvertVideoFrameWithColorInfo: which helper effects they run, in which
// order and with which frame attributes, and the pixels that arrive.
#include "engine/core/text/EkByteArray.h"
#include "engine/effects/framework/EkBuiltinEffectEntry.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/effects/framework/EkVideoFrameTransfers.h"
#include "engine/effects/geometry/EkHostCopier.h"
#include "engine/render/frames/EkVideoFrameColorInfo.h"
#include "engine/render/image/EkImagePlanes.h"
#include "engine/render/image/EkPixelFormat.h"
#include "tests/engine/effects/geometry/EkGpuFrameTestRig.h"

#include <cstring>
#include <string>

namespace {

// Converts GPU frames through a resource manager that wraps the rig's real one and swaps in two
// logging helpers. Each helper appends a line to this function-local log as it runs, and tests
// compare the log with the expected calls in order. logging() builds the wrapper on first use and
// empties the log on every call, so passing it as the conversion's argument leaves just that
// conversion's calls to compare. Tests that need the real copier pass m_manager instead, which
// writes nothing to the log.
std::vector<std::string>& callLog()
{
    static std::vector<std::string> calls;
    return calls;
}

// Formats print as enum numbers, so the expected logs read 10 for RGBA, 7 for RGB24, 4 for NV12
// and 0 for the YUV420P step. Renumbering the enum breaks those strings even when the conversion
// is unchanged.
std::string formats(IEkVideoFrame* input, IEkVideoFrame* output)
{
    return std::to_string(input->GetPixelFormat()) + "->" +
           std::to_string(output->GetPixelFormat());
}

class EkLoggedCopierDesc : public CEkBaseEffectDescriptor {
public:
    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE1; }
};

// Stands in for "host_gpu_copier", whose YUV packing is not part of this
// library's tests: it logs what it was asked for and fills the host output
// with a BT.601 limited-range red (Y 81, U 90, V 240), or bytes of 0x7F.
class EkLoggedCopier : public CEkBaseVideoEffect {
protected:
    void getSupportedPixelFormats(uint32_t, std::vector<int32_t>* list) override
    {
        *list = {12, 13};
    }
    // The input is a GPU frame while the output is written through host planes, so the two lie in
    // different memories.
    bool allowsMixedMemoryLocations(IEkVideoFrame**, uint32_t, IEkVideoFrame*) override
    {
        return true;
    }
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                          IEkEffectSettings*, IEkEffectContext*, int32_t) override
    {
        // The levels are copied only when the attribute holds exactly two floats. Otherwise they
        // stay 0, so a missing attribute and one of another size both log as "hdr 0,0".
        const CEkByteArray hdr = output->GetAttribute(EkFrameAttrHdrInfo).toByteArray();
        float levels[2] = {0, 0};
        if (hdr.size() == int32_t(sizeof(levels)))
            std::memcpy(levels, hdr.constData(), sizeof(levels));
        // The attributes are read from the output frame, not from the input or the settings, so
        // the log shows what the conversion had set on it before the copier ran. The casts to int
        // drop fractions, which is why the tests use whole light levels.
        callLog().push_back(
            "host_gpu_copier " + formats(inputs[0], output) + " matrix " +
            std::to_string(output->GetAttribute(EkFrameAttrYuvColorMatrix).toInt()) + " tc " +
            std::to_string(output->GetAttribute(EkFrameAttrColorTransfer).toInt()) + " hdr " +
            std::to_string(int(levels[0])) + "," + std::to_string(int(levels[1])));
        SEkImagePlanes planes;
        SEkImagePosition rect;
        output->GetHostPlanes(&planes);
        output->GetImagePosition(&rect);
        const bool yuv = output->GetPixelFormat() == EK_PIXFMT_YUV420P;
        const uint8_t fill[3] = {uint8_t(yuv ? 81 : 0x7F), uint8_t(yuv ? 90 : 0x7F),
                                 uint8_t(yuv ? 240 : 0x7F)};
        // YUV420P has three planes to fill. Any other format is treated as one packed plane, so
        // only fill[0] is used for it.
        for (int plane = 0; plane < (yuv ? 3 : 1); ++plane) {
            // Chroma rows round up, so that an odd height still gets its last row: 5 luma rows
            // have 3 chroma rows, as do 6. Whole lines are then filled, padding included, which
            // makes a chroma width unnecessary.
            const int32_t rows = plane ? (rect.height + 1) / 2 : rect.height;
            for (int32_t y = 0; y < rows; ++y)
                std::memset(planes.planes[plane] + y * planes.lineSizes[plane], fill[plane],
                            size_t(planes.lineSizes[plane]));
        }
        return EkOk;
    }
};

// The real "host_copier", logging its renders.
class EkLoggedHostCopier : public CEkHostCopier {
protected:
    // The entry is logged before the base class runs, so a call that fails there still shows. The
    // conversion itself is the real one, which lets a test check the pixels that come out of it.
    EkResult PrepareRender(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                           IEkEffectSettings* settings, IEkEffectContext* context,
                           int32_t renderMode, int32_t threadCount) override
    {
        callLog().push_back("host_copier " + formats(inputs[0], output));
        return CEkHostCopier::PrepareRender(inputs, count, output, settings, context, renderMode,
                                            threadCount);
    }
};

// A resource manager handing out the two logged helpers and, for the rest,
// what the real manager holds.
class EkLoggingManager : public CEkLightUnknown, public IEkVideoEffectResourceManager {
public:
    EK_DECLARE_IUNKNOWN

    explicit EkLoggingManager(IEkVideoEffectResourceManager* real) : m_real(real)
    {
        // Both helpers are created with this manager as theirs, while the manager keeps a
        // reference to each helper. That circle is opened by Shutdown, not by the destructor.
        EkCreateBuiltinVideoEffect<EkLoggedCopier, EkLoggedCopierDesc>("host_gpu_copier", this,
                                                                       true, &m_copier);
        EkCreateBuiltinVideoEffect<EkLoggedHostCopier, CEkHostCopierDesc>("host_copier", this, true,
                                                                          &m_hostCopier);
    }

    EkResult GetHostVideoFrameAllocator(IEkVideoFrameAllocator** allocator) override
    {
        return m_real->GetHostVideoFrameAllocator(allocator);
    }
    EkResult GetGpuVideoFrameAllocator(IEkVideoFrameAllocator** allocator) override
    {
        return m_real->GetGpuVideoFrameAllocator(allocator);
    }
    EkResult GetHostGpuCopierEffect(IEkVideoEffect** effect) override
    {
        return handOut(m_copier, effect);
    }
    EkResult GetHostCopierEffect(IEkVideoEffect** effect) override
    {
        return handOut(m_hostCopier, effect);
    }
    EkResult GetGpuResizerEffect(IEkVideoEffect** effect) override
    {
        return m_real->GetGpuResizerEffect(effect);
    }
    EkResult GetGpuTransform2DEffect(IEkVideoEffect** effect) override
    {
        return m_real->GetGpuTransform2DEffect(effect);
    }
    EkResult GetSetAlphaEffect(IEkVideoEffect** effect) override
    {
        return m_real->GetSetAlphaEffect(effect);
    }
    EkResult GetFastBlurEffect(IEkVideoEffect** effect) override
    {
        return m_real->GetFastBlurEffect(effect);
    }
    EkResult GetGaussianBlurEffect(IEkVideoEffect** effect) override
    {
        return m_real->GetGaussianBlurEffect(effect);
    }
    EkResult GetGpuCompositorEffect(IEkVideoEffect** effect) override
    {
        return m_real->GetGpuCompositorEffect(effect);
    }
    CEkParallelRunner* GetParallelRunner() override { return m_real->GetParallelRunner(); }
    CEkCafAsyncCacheManager* GetCafCacheManager(bool create) override
    {
        return m_real->GetCafCacheManager(create);
    }
    CEkCommonGpuPrograms* GetCommonGpuPrograms() override { return m_real->GetCommonGpuPrograms(); }
    void ReleaseCachedResources() override {}
    // Lets the helpers go, which hold this manager.
    void Shutdown() override
    {
        // Looping over the addresses of the members lets the null assignment reach the members
        // themselves. The renderer is released while the pointer is still valid. Call this once
        // only, since a second pass would go through null pointers.
        for (IEkVideoEffect** helper : {&m_copier, &m_hostCopier}) {
            (*helper)->ReleaseRenderer();
            (*helper)->Release();
            *helper = nullptr;
        }
    }

private:
    ~EkLoggingManager() override = default;
    // Adds a reference for the caller to release and leaves the manager's own in place. The effect
    // must not be null, so the two copiers cannot be asked for after Shutdown.
    static EkResult handOut(IEkVideoEffect* effect, IEkVideoEffect** out)
    {
        effect->AddRef();
        *out = effect;
        return EkOk;
    }

    // Borrowed without a reference: the real manager has to outlive this wrapper.
    IEkVideoEffectResourceManager* m_real;
    IEkVideoEffect* m_copier = nullptr;
    IEkVideoEffect* m_hostCopier = nullptr;
};

class EkConvertVideoFrameTest : public EkGpuFrameTestRig {
protected:
    void TearDown() override
    {
        if (m_logging) {
            // Shutdown has to precede Release. While the helpers still hold the manager, dropping
            // the fixture's reference alone would leave them keeping one another alive.
            m_logging->Shutdown();
            m_logging->Release();
        }
        // The rig is torn down last because the wrapper points to the rig's m_manager without
        // owning it.
        EkGpuFrameTestRig::TearDown();
    }

    IEkVideoEffectResourceManager* logging()
    {
        if (!m_logging)
            m_logging = new EkLoggingManager(m_manager);
        // The log is static and outlives a test, so entries from an earlier one would otherwise be
        // compared too.
        callLog().clear();
        return m_logging;
    }

    EkLoggingManager* m_logging = nullptr;
};

TEST_F(EkConvertVideoFrameTest, RgbaComesStraightFromTheCopier)
{
    IEkVideoFrame* source = gpuPicture(EkTestPattern(9, 5));
    IEkVideoFrame* converted = nullptr;
    ASSERT_EQ(EkConvertVideoFrame(source, logging(), EK_PIXFMT_RGBA, &converted), EkOk);
    keep(converted);
    // A single entry means that the copier wrote RGBA by itself, with no host copier after it.
    // This call takes no colour arguments, and the attributes read as zeros.
    EXPECT_EQ(callLog(),
              (std::vector<std::string>{"host_gpu_copier 12->10 matrix 0 tc 0 hdr 0,0"}));
    EXPECT_EQ(converted->GetPixelFormat(), EK_PIXFMT_RGBA);
}

TEST_F(EkConvertVideoFrameTest, OtherFormatsGoThroughYuv420pAndTheHostCopier)
{
    IEkVideoFrame* source = gpuPicture(EkTestPattern(8, 6), {1, 1}, {1, 1}, 3);
    const float levels[2] = {1000.0f, 400.0f};
    IEkVideoFrame* converted = nullptr;
    // Matrix 1 is BT.601, transfer 2 HLG.
    ASSERT_EQ(EkConvertVideoFrameWithColorInfo(source, logging(), EK_PIXFMT_RGB24, 1, 2, levels,
                                               &converted),
              EkOk);
    keep(converted);
    // The GPU copier's output format, 0, is the host copier's input format, which shows the second
    // step working on the first one's result. The colour values have to be on that intermediate
    // frame already.
    EXPECT_EQ(callLog(),
              (std::vector<std::string>{"host_gpu_copier 12->0 matrix 1 tc 2 hdr 1000,400",
                                        "host_copier 0->7"}));
    SEkImagePosition rect;
    converted->GetImagePosition(&rect);
    EXPECT_EQ(rect.width, 8);
    EXPECT_EQ(rect.height, 6);
    EXPECT_EQ(converted->GetDisplayRotation(), 3);
    // The red the copier packed, read back by BT.601.
    SEkImagePlanes planes;
    converted->GetHostPlanes(&planes);
    // Y 81, U 90, V 240 gives red 1.164 x 65 + 1.596 x 112 = 254, while green and blue come out at
    // about 0 or just below and are clamped. Row 5 is the last of six, so the fill and the
    // conversion must have reached the bottom.
    for (int32_t x = 0; x < 8; ++x) {
        const uint8_t* pixel = planes.planes[0] + 5 * planes.lineSizes[0] + x * 3;
        EXPECT_NEAR(pixel[0], 255, 3);
        EXPECT_NEAR(pixel[1], 0, 3);
        EXPECT_NEAR(pixel[2], 0, 3);
    }
    // The light levels travel as values.
    const CEkByteArray hdr = converted->GetAttribute(EkFrameAttrHdrInfo).toByteArray();
    ASSERT_EQ(hdr.size(), 8);
    EXPECT_EQ(std::memcmp(hdr.constData(), levels, 8), 0);
}

TEST_F(EkConvertVideoFrameTest, AYuvTargetKeepsTheMatrix)
{
    IEkVideoFrame* source = gpuPicture(EkTestPattern(8, 6));
    IEkVideoFrame* converted = nullptr;
    ASSERT_EQ(EkConvertVideoFrameWithColorInfo(source, logging(), EK_PIXFMT_NV12, 2, 0, nullptr,
                                               &converted),
              EkOk);
    keep(converted);
    EXPECT_EQ(callLog(), (std::vector<std::string>{"host_gpu_copier 12->0 matrix 2 tc 0 hdr 0,0",
                                                   "host_copier 0->4"}));
    // Both variables start at values the test does not expect, so a call that leaves them
    // untouched fails the checks.
    int32_t matrix = -1;
    bool fullRange = true;
    EkGetVideoFrameYuvColorInfo(converted, &matrix, &fullRange);
    EXPECT_EQ(matrix, 2);
    EXPECT_FALSE(fullRange);
    // With null levels the attribute stays empty instead of holding two zero floats. The log
    // cannot tell these apart, as the copier prints "0,0" for both.
    EXPECT_TRUE(converted->GetAttribute(EkFrameAttrHdrInfo).toByteArray().isEmpty());
}

// A fallback copy right after the picture was read back into host memory, in
// every format a reader asks for, with the copy program first built after it.
TEST_F(EkConvertVideoFrameTest, ACopyAfterAReadBackDrawsThePicture)
{
    const SEkPicture picture = EkTestPattern(9, 5);
    for (int32_t format : {EK_PIXFMT_NV21, EK_PIXFMT_YUV420P, EK_PIXFMT_RGBA}) {
        // Every round makes a new source, so each format is read back from a frame that no earlier
        // round has touched.
        IEkVideoFrame* source = gpuPicture(picture);
        IEkVideoFrame* converted = nullptr;
        ASSERT_EQ(EkConvertVideoFrame(source, m_manager, format, &converted), EkOk) << format;
        keep(converted);
        IEkVideoFrame* copy = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {9, 5, 0, 0});
        ASSERT_EQ(EkCopyGpuVideoFrame(source, copy, m_manager), EkOk) << format;
        EXPECT_GT(EkFramePsnr(readPicture(copy).pixels, picture.pixels), 40.0) << format;
    }
}

TEST_F(EkConvertVideoFrameTest, TheRealCopierReadsTheGpuPictureBack)
{
    const SEkPicture picture = EkTestPattern(9, 5);
    IEkVideoFrame* source = gpuPicture(picture);
    IEkVideoFrame* converted = nullptr;
    ASSERT_EQ(EkConvertVideoFrame(source, m_manager, EK_PIXFMT_RGBA, &converted), EkOk);
    keep(converted);
    SEkImagePlanes planes;
    converted->GetHostPlanes(&planes);
    // Host rows are lineSizes[0] bytes apart and may be padded, whereas the picture's floats are
    // packed at 36 a row. The bytes must match exactly after rounding: 0.5 x 255 = 127.5 is
    // expected as 128.
    for (int32_t y = 0; y < 5; ++y)
        for (int32_t x = 0; x < 9 * 4; ++x)
            ASSERT_EQ(planes.planes[0][y * planes.lineSizes[0] + x],
                      std::lround(picture.pixels[size_t(y * 9 * 4 + x)] * 255.0f))
                << "row " << y << " byte " << x;
}

TEST_F(EkConvertVideoFrameTest, BadArgumentsAreRefusedWithoutAFrame)
{
    IEkVideoFrame* host = nullptr;
    ASSERT_EQ(
        m_hostAllocator->AllocateVideoFrame(EK_PIXFMT_RGBA, {4, 4, 0, 0}, {1, 1}, {1, 1}, 0, &host),
        EkOk);
    keep(host);
    IEkVideoFrame* gpu = gpuPicture(EkTestPattern(4, 4));
    // Starting from a non-null pointer proves that the refused call resets the output to null, and
    // does not merely leave it alone.
    IEkVideoFrame* converted = gpu;
    EXPECT_EQ(EkConvertVideoFrame(host, logging(), EK_PIXFMT_RGBA, &converted), EkErrInvalidArg);
    EXPECT_EQ(converted, nullptr);
    EXPECT_TRUE(callLog().empty());
    EXPECT_EQ(EkConvertVideoFrame(nullptr, m_manager, EK_PIXFMT_RGBA, &converted),
              EkErrNullPointer);
    EXPECT_EQ(EkConvertVideoFrame(gpu, nullptr, EK_PIXFMT_RGBA, &converted), EkErrNullPointer);
    EXPECT_EQ(EkConvertVideoFrame(gpu, m_manager, EK_PIXFMT_RGBA, nullptr), EkErrNullPointer);
}

} // namespace
