// "host_copier" converts host frames in row strips on the parallel runner.
#include "engine/effects/framework/EkVideoEffect.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/frames/EkHostVideoFrameAllocator.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/frames/EkVideoFrameColorInfo.h"
#include "engine/render/image/EkImageConverter.h"
#include "engine/render/image/EkPixelFormat.h"
#include "tests/engine/effects/geometry/EkGeometryEffectsRegistered.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// A whole image of a format, rows packed tightly, planes one after another.
struct SPackedImage {
    int32_t format;
    uint32_t width;
    uint32_t height;
    std::vector<uint8_t> bytes;

    // The last argument, 1, is the row alignment that packs rows tightly. The vector starts as
    // zeros.
    SPackedImage(int32_t format, uint32_t width, uint32_t height)
        : format(format), width(width), height(height),
          bytes(EkcImageBufferSize(format, width, height, 1))
    {
    }
    // The returned planes point into bytes, so they are valid while this image lives and its
    // vector is not resized. The alignment must match the constructor's, or the layout would not
    // fit the buffer.
    SEkImagePlanes planes()
    {
        SEkImagePlanes layout;
        EkcGetImagePlanesLayout(&layout, bytes.data(), format, width, height, 1);
        return layout;
    }
};

// Set-up builds a chain, allocator, then manager, then copier, and tear-down lets go of it in the
// opposite order.
class EkHostCopierTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        EkRegisterGeometryEffectsOnce();
        ASSERT_EQ(EkCreateHostVideoFrameAllocator(0, &m_allocator), EkOk);
        ASSERT_EQ(CreateVideoEffectResourceManager(m_allocator, nullptr, true, &m_manager), EkOk);
        ASSERT_EQ(m_manager->GetHostCopierEffect(&m_copier), EkOk);
    }
    void TearDown() override
    {
        // GoogleTest runs TearDown even when an assertion in SetUp has failed, so any of the three
        // pointers may still be null here.
        if (m_copier)
            m_copier->Release();
        if (m_manager) {
            // The manager is shut down while this fixture still holds its reference; releasing
            // first could leave nothing to call.
            m_manager->Shutdown();
            m_manager->Release();
        }
        if (m_allocator)
            m_allocator->Release();
    }

    // The caller owns the frame and must release it. A failed allocation is reported with EXPECT,
    // as the function returns a value.
    IEkVideoFrame* frame(int32_t format, uint32_t width, uint32_t height)
    {
        IEkVideoFrame* made = nullptr;
        EXPECT_EQ(m_allocator->AllocateVideoFrame(format, {int32_t(width), int32_t(height), 0, 0},
                                                  {1, 1}, {1, 1}, 0, &made),
                  EkOk);
        return made;
    }
    // The frame must have the image's format and size. Both layouts are passed because the frame's
    // line sizes may differ from the tightly packed ones.
    static void fill(IEkVideoFrame* frame, SPackedImage& image)
    {
        SEkImagePlanes source = image.planes(), destination;
        frame->GetHostPlanes(&destination);
        EkcCopyImage(&source, &destination, image.format, image.width, image.height);
    }
    // Copies the frame into an image of the frame's own format, so the result outlives the frame.
    // Row padding is left behind, which lets tests compare the byte vectors directly.
    static SPackedImage read(IEkVideoFrame* frame, uint32_t width, uint32_t height)
    {
        SPackedImage image(frame->GetPixelFormat(), width, height);
        SEkImagePlanes source, destination = image.planes();
        frame->GetHostPlanes(&source);
        EkcCopyImage(&source, &destination, image.format, width, height);
        return image;
    }

    IEkVideoFrameAllocator* m_allocator = nullptr;
    IEkVideoEffectResourceManager* m_manager = nullptr;
    IEkVideoEffect* m_copier = nullptr;
};

// Converts the same bytes twice, through the copier effect and with a single EkcConvertImage call,
// and asks for identical bytes. Any seam between strips would show as a difference.
TEST_F(EkHostCopierTest, StripsGiveWhatOneConversionGives)
{
    struct SCase {
        int32_t from;
        int32_t to;
        int32_t matrix;
        int32_t range;
    };
    // Direct steps and routes through one or two intermediate images, and a
    // plain copy; odd sizes keep the last strip's odd row and the odd chroma
    // column.
    const SCase cases[] = {{EK_PIXFMT_YUV420P, EK_PIXFMT_RGBA, EkYuvColorMatrixBt709, 0},
                           {EK_PIXFMT_YUV420P, EK_PIXFMT_RGB24, EkYuvColorMatrixBt601, 1},
                           {EK_PIXFMT_NV12, EK_PIXFMT_RGBA, EkYuvColorMatrixBt2020, 0},
                           {EK_PIXFMT_NV21, EK_PIXFMT_RGB24, EkYuvColorMatrixBt709, 1},
                           {EK_PIXFMT_YUYV422, EK_PIXFMT_BGRA, EkYuvColorMatrixBt601, 0},
                           {EK_PIXFMT_GRAY8, EK_PIXFMT_RGBA, EkYuvColorMatrixBt709, 0},
                           {EK_PIXFMT_RGBA, EK_PIXFMT_YUV420P, EkYuvColorMatrixBt601, 0},
                           {EK_PIXFMT_RGBA, EK_PIXFMT_NV12, EkYuvColorMatrixBt709, 1},
                           {EK_PIXFMT_P010, EK_PIXFMT_P010, EkYuvColorMatrixBt709, 0}};
    // The sizes go from many rows to few: 61 rows, then 6, then a single row that cannot be
    // divided further.
    const uint32_t sizes[][2] = {{97, 61}, {64, 6}, {33, 1}};
    for (const SCase& c : cases) {
        // A pair without a route stops the test here with its format numbers. Equal formats are
        // exempt, since a plain copy needs no route.
        ASSERT_TRUE(c.from == c.to || EkcFindConversionRoute(c.from, c.to))
            << c.from << " -> " << c.to;
        for (const auto& size : sizes) {
            const uint32_t width = size[0], height = size[1];
            SCOPED_TRACE(testing::Message()
                         << c.from << " -> " << c.to << " at " << width << "x" << height);
            SPackedImage source(c.from, width, height);
            // The byte wraps at 256: i = 10 gives 310 + 1 = 311, stored as 55. Without i / 7 the
            // bytes would repeat every 256; with it, bytes 256 apart differ by 36 or 37, so
            // displaced rows are noticed.
            for (size_t i = 0; i < source.bytes.size(); ++i)
                source.bytes[i] = uint8_t(i * 31 + i / 7);
            IEkVideoFrame* input = frame(c.from, width, height);
            IEkVideoFrame* output = frame(c.to, width, height);
            fill(input, source);
            // Both frames get the same matrix and range, which are also handed to the reference
            // conversion below. Otherwise the two results could differ for reasons other than the
            // strips.
            for (IEkVideoFrame* tagged : {input, output})
                EkSetVideoFrameYuvColorInfo(tagged, c.matrix, c.range);

            ASSERT_EQ(m_copier->Render(&input, 1, output, nullptr, nullptr, 0), EkOk);

            SPackedImage expected(c.to, width, height);
            // The reference starts from a fresh converter state for each case and size, so nothing
            // carries over from an earlier route. The source bytes are still the original ones, as
            // fill() gave the frame its own copy.
            SEkImageConverter state;
            EkcInitImageConverter(&state);
            SEkImagePlanes from = source.planes(), to = expected.planes();
            ASSERT_TRUE(EkcConvertImage(&state, &from, c.from, width, height, &to, c.to, c.matrix,
                                        c.range));
            EkcReleaseImageConverter(&state);
            EXPECT_EQ(read(output, width, height).bytes, expected.bytes);
            input->Release();
            output->Release();
        }
    }
}

// The copy's result is judged indirectly: input and copy are both converted to RGBA as BT.601 and
// must agree byte for byte.
TEST_F(EkHostCopierTest, DifferentYuvColoursAreOnlyAWarningAndTheInputsColoursRule)
{
    const uint32_t width = 32, height = 16;
    SPackedImage source(EK_PIXFMT_YUV420P, width, height);
    for (size_t i = 0; i < source.bytes.size(); ++i)
        source.bytes[i] = uint8_t(i * 13);
    IEkVideoFrame* input = frame(EK_PIXFMT_YUV420P, width, height);
    IEkVideoFrame* output = frame(EK_PIXFMT_NV12, width, height);
    fill(input, source);
    // The tags differ in matrix alone, the range being 0 in both, so the matrix is what triggers
    // the warning.
    EkSetVideoFrameYuvColorInfo(input, EkYuvColorMatrixBt601, 0);
    EkSetVideoFrameYuvColorInfo(output, EkYuvColorMatrixBt709, 0);
    IEkVideoFrame* rgb = frame(EK_PIXFMT_RGBA, width, height);
    EkSetVideoFrameYuvColorInfo(rgb, EkYuvColorMatrixBt601, 0);
    {
        // The capture lives in its own block, so it covers this one render and ends before the
        // conversions further down.
        EkLogCapture log;
        ASSERT_EQ(m_copier->Render(&input, 1, output, nullptr, nullptr, 0), EkOk);
        EXPECT_TRUE(log.contains("Copy between two YUV video frame with different colorspace!"));
    }
    // YUV to YUV keeps the samples; converting both to RGB with the input's
    // matrix shows which matrix the copy used.
    IEkVideoFrame* viaCopy = frame(EK_PIXFMT_RGBA, width, height);
    // Retagging has to wait until the copy is done, since the differing tag is what that render
    // tests. Had the copy converted the samples to BT.709, reading them as BT.601 now would give
    // other colours than the input.
    EkSetVideoFrameYuvColorInfo(output, EkYuvColorMatrixBt601, 0);
    ASSERT_EQ(m_copier->Render(&output, 1, viaCopy, nullptr, nullptr, 0), EkOk);
    ASSERT_EQ(m_copier->Render(&input, 1, rgb, nullptr, nullptr, 0), EkOk);
    EXPECT_EQ(read(viaCopy, width, height).bytes, read(rgb, width, height).bytes);
    for (IEkVideoFrame* made : {input, output, rgb, viaCopy})
        made->Release();
}

TEST_F(EkHostCopierTest, DescriptorAndRefusedTextureFormats)
{
    SEkEffectInfo info;
    ASSERT_EQ(m_copier->GetInfo(&info), EkOk);
    // 0xE0 sets bits 5, 6 and 7 and no others; the comparison is exact, so an added flag fails
    // too.
    EXPECT_EQ(info.flags, 0xE0);
    EXPECT_EQ(info.minInputCount, 1);
    EXPECT_EQ(info.maxInputCount, 1);
    std::vector<int32_t> formats;
    m_copier->GetSupportedPixelFormats(0, &formats);
    // Vectors compare in order, so the formats must come back ascending, with 12 and 13 absent.
    EXPECT_EQ(formats, (std::vector<int32_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 14, 15, 16}));
    uint32_t index = 0;
    IEkVideoFrame* input = frame(EK_PIXFMT_RGBA, 8, 8);
    // Even one RGBA frame without any settings must not be reported as an identity.
    EXPECT_FALSE(m_copier->IsIdentity(&input, 1, nullptr, nullptr, 0, &index));
    input->Release();
}

} // namespace
