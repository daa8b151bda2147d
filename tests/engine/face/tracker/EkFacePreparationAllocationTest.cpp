#include "engine/face/tracker/EkFaceImagePreparer.h"
#include "engine/face/tracker/ResizeHelper.h"
#include "tests/engine/face/tracker/EkFaceTestFrames.h"
#include "tests/support/EkSanitizerBuild.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <functional>

// Heap statistics need the system allocator: a sanitizer build skips the test.
#ifndef EK_TEST_SANITIZER
namespace {

// Bytes the heap hands out, in arena chunks and in mapped blocks: unchanged
// over a frame that neither allocates nor frees.
size_t heapInUse()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// After a first frame has grown the scratch buffers, three more frames leave
// the heap exactly as it was.
void expectNoAllocationPerFrame(const char* what, const std::function<bool()>& frame)
{
    ASSERT_TRUE(frame()) << what;
    const size_t before = heapInUse();
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(frame()) << what;
    EXPECT_EQ(heapInUse(), before) << what;
}

} // namespace
#endif

TEST(EkFacePreparation, PreparersAllocateNothingPerFrame)
{
#ifdef EK_TEST_SANITIZER
    GTEST_SKIP() << "heap statistics need the system allocator, not " EK_TEST_SANITIZER "'s";
#else
    const SEkTestFrame rgba = EkFfmpegFrame("testsrc2=size=1280x720:rate=1", "", 10, 1280, 720);
    const SEkTestFrame nv12 = EkFfmpegFrame("testsrc2=size=1280x720:rate=1", "", 4, 1280, 720);
    ASSERT_FALSE(rgba.bytes.empty());
    ASSERT_FALSE(nv12.bytes.empty());

    ResizeHelper helper;
    ASSERT_TRUE(helper.init(256, 256, 32));
    EkcImageView outputs[2];
    EkNetworkPlacement placement;
    for (const SEkTestFrame* frame : {&rgba, &nv12})
        for (int32_t rotation = 0; rotation < 4; ++rotation)
            expectNoAllocationPerFrame("letterbox", [&] {
                return helper.convert(frame->view, rotation, EkNetworkBoth, {1280, 1280, 0, 0},
                                      outputs, &placement);
            });

    CEkFaceImagePreparer preparer;
    ASSERT_TRUE(preparer.init(160, 160));
    float factor = 0;
    SEkFaceIntBox aligned;
    for (const SEkTestFrame* frame : {&rgba, &nv12}) {
        const int32_t format = frame->view.format;
        expectNoAllocationPerFrame("whole picture", [&] {
            return preparer.prepareImage(frame->view.planes, 1280, 720, format, 90, true, true,
                                         &factor);
        });
        expectNoAllocationPerFrame("crop", [&] {
            return preparer.prepareCrop(frame->view.planes, {100, 100, 419, 339}, format, 180, true,
                                        true, &aligned, &factor);
        });
    }
    CEkFaceShrinkPadPreparer shrinkPad;
    ASSERT_TRUE(shrinkPad.init(1280, 720, 0.6f));
    expectNoAllocationPerFrame("shrink and pad",
                               [&] { return shrinkPad.run(rgba.view.planes, 10) != nullptr; });
#endif
}
