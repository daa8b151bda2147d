// Holders, pools and arrays keep their render objects between frames and
// replace them only when a request no longer fits.
#include "engine/effects/framework/EkGpuBufferHolder.h"
#include "engine/effects/framework/EkRenderTextureArray.h"
#include "engine/effects/framework/EkRenderTextureHolder.h"
#include "engine/effects/framework/EkRenderTexturePool.h"
#include "tests/engine/effects/framework/EkGpuTestContext.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class EkGpuResourceHoldersTest : public ::testing::Test {
protected:
    // A fatal failure here makes googletest skip the test body, so the tests can use m_context
    // without checking it.
    void SetUp() override { ASSERT_TRUE(m_context); }

    EkGpuTestContext m_context;
};

struct SRequest {
    uint32_t width;
    uint32_t height;
    bool exact;
    uint32_t expectedWidth;
    uint32_t expectedHeight;
    // Whether the texture is the one the previous request left; false for the first request of a
    // sequence, which finds nothing.
    bool reused;
};

TEST_F(EkGpuResourceHoldersTest, TextureHolderKeepsCommonSizesAndRoundsTheRest)
{
    struct Sequence {
        const char* name;
        int32_t alignment;
        std::vector<SRequest> requests;
    };
    // In a loose request a side that is large enough stays, and one that is too small grows to the
    // next multiple of the alignment. From 1008 x 512 a request for 900 x 700 keeps 1008 and
    // rounds 700 up to 704. An exact request must match to the pixel, so 999 x 500 replaces 1000 x
    // 500; the loose 1000 x 400 after it gives 1008 but keeps the unrounded 500.
    const Sequence sequences[] = {
        {"common sizes",
         16,
         {{1280, 720, false, 1280, 720, false}, {640, 360, false, 1280, 720, true}}},
        {"grows what is too small",
         16,
         {{1000, 500, false, 1008, 512, false},
          {900, 700, false, 1008, 704, false},
          {1008, 704, false, 1008, 704, true},
          {1920, 486, false, 1920, 704, false}}},
        {"exact",
         16,
         {{1000, 500, true, 1000, 500, false},
          {1000, 500, true, 1000, 500, true},
          {999, 500, true, 999, 500, false},
          {1000, 400, false, 1008, 500, false}}},
        {"alignment below 1", 0, {{33, 17, false, 33, 17, false}}},
    };
    for (const Sequence& sequence : sequences) {
        CEkRenderTextureHolder holder(XraFormatRGBA16F, true, sequence.alignment);
        CXraTexture* previous = nullptr;
        for (const SRequest& r : sequence.requests) {
            const std::string what = std::string(sequence.name) + " " + std::to_string(r.width) +
                                     "x" + std::to_string(r.height);
            ASSERT_TRUE(holder.ensureSize(r.width, r.height, r.exact)) << what;
            CXraTexture* texture = holder.texture();
            ASSERT_NE(texture, nullptr) << what;
            EXPECT_EQ(uint32_t(texture->GetSize().width), r.expectedWidth) << what;
            EXPECT_EQ(uint32_t(texture->GetSize().height), r.expectedHeight) << what;
            EXPECT_EQ(texture == previous, r.reused) << what;
            EXPECT_EQ(texture->GetFormat(), XraFormatRGBA16F);
            EXPECT_TRUE(texture->GetUsage() & XraTextureRenderTarget);
            previous = texture;
        }
    }
    CEkRenderTextureHolder sampled(XraFormatRGBA8, false, 1);
    ASSERT_TRUE(sampled.ensureSize(8, 8, true));
    EXPECT_FALSE(sampled.texture()->GetUsage() & XraTextureRenderTarget);
    sampled.release();
    EXPECT_EQ(sampled.texture(), nullptr);
}

TEST_F(EkGpuResourceHoldersTest, BufferHolderReusesWhatFits)
{
    CEkGpuBufferHolder holder(XraBufferUniform, XraBufferUpdateDynamic);
    ASSERT_TRUE(holder.ensureSize(128, true));
    CXraBuffer* first = holder.buffer();
    EXPECT_EQ(first->GetUsage(), XraBufferUniform);
    EXPECT_EQ(first->GetUpdateKind(), XraBufferUpdateDynamic);
    // 64 fits into the 128 already held, so a loose request keeps the buffer, while the exact one
    // below gets a new buffer of 64. At 256 the held buffer is too small, so even a loose request
    // replaces it.
    ASSERT_TRUE(holder.ensureSize(64, false));
    EXPECT_EQ(holder.buffer(), first);
    ASSERT_TRUE(holder.ensureSize(64, true));
    EXPECT_NE(holder.buffer(), first);
    EXPECT_EQ(holder.buffer()->GetSize(), 64);
    ASSERT_TRUE(holder.ensureSize(256, false));
    EXPECT_EQ(holder.buffer()->GetSize(), 256);
    holder.release();
    EXPECT_EQ(holder.buffer(), nullptr);
}

TEST_F(EkGpuResourceHoldersTest, BadSizesGiveFalseAndHoldNothing)
{
    const int32_t beyond = m_context->GetLimit(0) * 4 + 1;
    CEkRenderTextureHolder texture(XraFormatRGBA8, true, 16);
    EXPECT_FALSE(texture.ensureSize(0, 16, true));
    EXPECT_FALSE(texture.ensureSize(16, 0, false));
    EXPECT_FALSE(texture.ensureSize(uint32_t(beyond), 16, true));
    EXPECT_EQ(texture.texture(), nullptr);
    // A good texture is made first to show that a failed request also drops what was held:
    // afterwards the holder is empty, not left with the old 16 x 16.
    ASSERT_TRUE(texture.ensureSize(16, 16, true));
    EXPECT_FALSE(texture.ensureSize(16, uint32_t(beyond), false));
    EXPECT_EQ(texture.texture(), nullptr);

    CEkGpuBufferHolder buffer(XraBufferVertex, XraBufferUpdateStatic);
    EXPECT_FALSE(buffer.ensureSize(0, true));
    EXPECT_FALSE(buffer.ensureSize(-4, false));
    EXPECT_EQ(buffer.buffer(), nullptr);
}

// Runs without the fixture, so the test sets up no context. Constructing the holders and the pool
// must still work; the pool's four initial buffers are then absent and acquire() gives null.
TEST(EkGpuResourceHoldersWithoutContext, NothingIsCreated)
{
    CEkRenderTextureHolder texture(XraFormatRGBA8, true, 16);
    EXPECT_FALSE(texture.ensureSize(16, 16, false));
    CEkGpuBufferHolder buffer(XraBufferVertex, XraBufferUpdateStatic);
    EXPECT_FALSE(buffer.ensureSize(16, false));
    CEkRenderTexturePool pool(64, XraBufferUniform, 4);
    EXPECT_EQ(pool.freeCount(), 0u);
    EXPECT_EQ(pool.acquire(), nullptr);
}

TEST_F(EkGpuResourceHoldersTest, PoolGrowsInAFrameAndTrimsBackToItsInitialCount)
{
    CEkRenderTexturePool pool(68, XraBufferUniform, 16);
    EXPECT_EQ(pool.freeCount(), 16u);
    std::vector<CXraBuffer*> acquired;
    for (int i = 0; i < 20; ++i) {
        CXraBuffer* buffer = pool.acquire();
        ASSERT_NE(buffer, nullptr);
        EXPECT_EQ(buffer->GetSize(), 68);
        EXPECT_EQ(buffer->GetUpdateKind(), XraBufferUpdateDynamic);
        acquired.push_back(buffer);
    }
    EXPECT_EQ(pool.inUseCount(), 20u);
    EXPECT_EQ(pool.freeCount(), 0u);
    // Makes the buffers available again although the test still holds its references to them:
    // being in use by a frame and being referenced are separate things.
    pool.recycleAll();
    EXPECT_EQ(pool.freeCount(), 20u);
    // The next frame takes the buffers back in the order they were used.
    CXraBuffer* again = pool.acquire();
    EXPECT_EQ(again, acquired[0]);
    // Each acquire() hands out a reference, so this second one for the same buffer is given back
    // at once; the first 20 follow at the end of the test. Releasing is not recycling, hence the
    // check below adds both counts.
    again->release();
    pool.trim();
    EXPECT_EQ(pool.freeCount() + pool.inUseCount(), 16u);
    pool.recycleAll();
    EXPECT_EQ(pool.freeCount(), 16u);
    for (CXraBuffer* buffer : acquired)
        buffer->release();
}

// An array whose allocator makes colour render buffers and counts them.
class EkRenderTextureArrayTest : public EkGpuResourceHoldersTest {
protected:
    // The allocator captures the test object to count calls and reach the context, so an array
    // must not outlive the test. It counts before it creates, so failed creations are included.
    CEkRenderTextureArray makeArray(uint32_t slots, int32_t alignment = 128)
    {
        return CEkRenderTextureArray(
            slots,
            [this](uint32_t, uint32_t width, uint32_t height) -> CXraRenderBuffer* {
                ++m_allocations;
                SXraRenderBufferDesc desc;
                desc.kind = XraRenderBufferColor;
                desc.format = XraFormatRGBA8;
                desc.size = {int32_t(width), int32_t(height)};
                return m_context->CreateRenderBuffer(desc);
            },
            alignment);
    }
    static SXraSize sizeAt(const CEkRenderTextureArray& array, uint32_t slot)
    {
        CXraRenderBuffer* buffer = array.textureAt(slot);
        // No real buffer measures -1 x -1, so an empty slot fails a size comparison instead of
        // crashing.
        return buffer ? buffer->GetSize() : SXraSize{-1, -1};
    }

    int m_allocations = 0;
};

TEST_F(EkRenderTextureArrayTest, ModesDecideWhatIsReusedAndWhatGrows)
{
    struct Step {
        uint32_t slot;
        uint32_t width;
        uint32_t height;
        int32_t mode;
        SXraSize expected;
        bool created;
    };
    struct Sequence {
        const char* name;
        std::vector<Step> steps;
    };
    // Growing sizes round up to multiples of 128. In mode 1, 1300 x 100 after 1280 x 720 gives
    // 1408, which is 11 * 128, and keeps 720, though 1280 x 720 itself was taken unrounded. Mode 7
    // reuses only an exact match, so 100 x 50 replaces a 256 x 128 buffer by another of that size.
    // In mode 2 slot 1 asks for 500 x 500 but receives 1024 x 640, the size of slot 0, and 1100 x
    // 300 in slot 2 widens that to 1152 x 640.
    const Sequence sequences[] = {
        {"exact",
         {{0, 100, 50, 0, {100, 50}, true},
          {0, 100, 50, 0, {100, 50}, false},
          {0, 90, 50, 0, {90, 50}, true}}},
        {"at least",
         {{0, 1280, 720, 1, {1280, 720}, true},
          {0, 1000, 700, 1, {1280, 720}, false},
          {0, 1300, 100, 1, {1408, 720}, true},
          {1, 3840, 2160, 1, {3840, 2160}, true}}},
        {"other modes take an exact fit, else grow as mode 1",
         {{0, 200, 100, 7, {256, 128}, true},
          {0, 256, 128, 7, {256, 128}, false},
          {0, 100, 50, 7, {256, 128}, true}}},
        {"shared size",
         {{0, 1000, 600, 2, {1024, 640}, true},
          {1, 500, 500, 2, {1024, 640}, true},
          {1, 500, 500, 2, {1024, 640}, false},
          {2, 1100, 300, 2, {1152, 640}, true}}},
    };
    for (const Sequence& sequence : sequences) {
        CEkRenderTextureArray array = makeArray(3);
        for (const Step& step : sequence.steps) {
            const std::string what = std::string(sequence.name) + " slot " +
                                     std::to_string(step.slot) + " " + std::to_string(step.width);
            // The counter runs on across the sequences, so each step compares with the count just
            // before it. The check asks whether anything was allocated, not how often.
            const int before = m_allocations;
            ASSERT_TRUE(array.ensureTexture(step.slot, step.width, step.height, step.mode)) << what;
            EXPECT_EQ(sizeAt(array, step.slot), step.expected) << what;
            EXPECT_EQ(m_allocations > before, step.created) << what;
        }
    }
}

TEST_F(EkRenderTextureArrayTest, SharedSizeWithMixedSlotsStartsOverAtTheRequest)
{
    CEkRenderTextureArray array = makeArray(3);
    ASSERT_TRUE(array.ensureTexture(0, 640, 360, 0));
    ASSERT_TRUE(array.ensureTexture(1, 1280, 720, 0));
    // The slots disagree, so the common size counts as (0, 0): every slot
    // goes and only the requested one comes back, at the rounded request.
    ASSERT_TRUE(array.ensureTexture(2, 300, 200, 2));
    EXPECT_EQ(array.textureAt(0), nullptr);
    EXPECT_EQ(array.textureAt(1), nullptr);
    // 300 rounds up to 3 * 128 and 200 to 2 * 128. The 1280 x 720 of slot 1 would have held the
    // request but is not taken over.
    EXPECT_EQ(sizeAt(array, 2), (SXraSize{384, 256}));
    array.releaseAll();
    EXPECT_EQ(array.textureAt(2), nullptr);
}

TEST_F(EkRenderTextureArrayTest, BadRequestsAndFailedCreationsGiveFalse)
{
    CEkRenderTextureArray array = makeArray(2);
    EXPECT_FALSE(array.ensureTexture(2, 16, 16, 0));
    EXPECT_FALSE(array.ensureTexture(0, 0, 16, 1));
    EXPECT_FALSE(array.ensureTexture(0, 16, 0, 2));
    EXPECT_EQ(array.textureAt(2), nullptr);
    // The allocator was not called: a slot out of range or a side of zero is turned down first.
    EXPECT_EQ(m_allocations, 0);

    CEkRenderTextureArray failing(
        1, [](uint32_t, uint32_t, uint32_t) { return nullptr; }, 128);
    EXPECT_FALSE(failing.ensureTexture(0, 16, 16, 1));
    EXPECT_EQ(failing.textureAt(0), nullptr);

    const uint32_t beyond = uint32_t(m_context->GetLimit(0)) * 4 + 1;
    // The slot is filled first because the oversized request that follows must empty it, not leave
    // the 16 x 16 buffer in place.
    ASSERT_TRUE(array.ensureTexture(0, 16, 16, 0));
    EXPECT_FALSE(array.ensureTexture(0, beyond, 16, 0));
    EXPECT_EQ(array.textureAt(0), nullptr);
}

} // namespace
