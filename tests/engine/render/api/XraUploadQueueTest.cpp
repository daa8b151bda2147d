/*
 * Exercises the path of buffer writes from the call to the commit. Uploads and mappings are staged
 * in blocks of memory, wait in a queue, and reach their buffers when the context commits; the
 * blocks then go back to a pool for later writes. The tests count allocations to show when the
 * pool is used, and compare the log exactly to show which bad calls are reported and which are
 * ignored. The scratch buffer, kept by the same context, is checked for growth and release.
 */
#include "engine/render/api/XraUploadQueue.h"

#include "engine/render/api/XraMappedBuffer.h"
#include "tests/engine/render/api/XraMallocCounter.h"
#include "tests/engine/render/api/XraTestFixture.h"

#include <cstring>
#include <limits>

using Calls = std::vector<std::string>;

namespace {

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

} // namespace

TEST_F(XraContextTest, CommittedWritesReachTheirBuffersInQueueOrder)
{
    auto buffer = makeBuffer(16);
    ASSERT_TRUE(buffer->UploadData(0, "abcdefgh", 8));
    void* mapped = context->MapBuffer(buffer.Get(), 4, 8);
    ASSERT_NE(mapped, nullptr);
    std::memcpy(mapped, "MAPPEDxx", 8);
    ASSERT_TRUE(buffer->UploadData(10, "123456", 6));
    {
        CXraMappedBuffer scoped(buffer.Get(), 0, 2);
        ASSERT_NE(scoped.Data(), nullptr);
        // This mapping joins the queue when the scope closes, ahead of the older one that is
        // unmapped by hand below.
        std::memcpy(scoped.Data(), "ZZ", 2);
    }
    // Mappings join the queue when they are unmapped, after the second upload.
    context->UnmapBuffer(mapped);
    context->CommitBufferUploads();
    EXPECT_EQ(context->calls, Calls{"CommitBufferUploadsImpl 4"});
    // The uploads apply as "abcdefgh" at 0, "123456" at 10, "ZZ" at 0 and "MAPPEDxx" at 4. The
    // last one covers bytes 4 to 12 and so overwrites the "12" of the second.
    EXPECT_EQ(std::string(buffer->contents.begin(), buffer->contents.end()),
              std::string("ZZcdMAPPEDxx3456"));
    EXPECT_TRUE(context->GetUploadQueue().GetPendingUploads().empty());
    EXPECT_EQ(logged(), Calls{});
}

TEST_F(XraContextTest, StagingBlocksAreReusedByBestFitAfterACommit)
{
    auto buffer = makeBuffer(1024);
    CXraUploadQueue& queue = context->GetUploadQueue();
    const std::vector<uint8_t> bytes(300, 7);
    {
        XraMallocCounter allocations;
        ASSERT_TRUE(buffer->UploadData(0, bytes.data(), 100));
        ASSERT_TRUE(buffer->UploadData(100, bytes.data(), 200));
        ASSERT_EQ(allocations.count(), 2u);
        // Capacities are rounded up to multiples of 128: 100 becomes 128 and 200 becomes 256. The
        // second upload cannot share the first block, which stays in use until the commit.
        EXPECT_EQ(allocations.size(0), 128u);
        EXPECT_EQ(allocations.size(1), 256u);
    }
    context->CommitBufferUploads();
    EXPECT_EQ(queue.GetPooledCapacities(), (std::vector<int32_t>{128, 256}));
    {
        // 150 bytes take the 256-byte block.
        XraMallocCounter allocations;
        void* mapped = context->MapBuffer(buffer.Get(), 0, 150);
        ASSERT_NE(mapped, nullptr);
        EXPECT_EQ(allocations.count(), 0u);
        // A block leaves the pool while it is mapped or queued and returns with the next commit.
        EXPECT_EQ(queue.GetPooledCapacities(), std::vector<int32_t>{128});
        context->UnmapBuffer(mapped);
    }
    context->CommitBufferUploads();
    EXPECT_EQ(queue.GetPooledCapacities(), (std::vector<int32_t>{128, 256}));
    {
        // Nothing holds 300 bytes: the largest block goes, a 384-byte one comes.
        XraMallocCounter allocations;
        ASSERT_TRUE(buffer->UploadData(0, bytes.data(), 300));
        ASSERT_EQ(allocations.count(), 1u);
        EXPECT_EQ(allocations.size(0), 384u);
        // Giving up the 256-byte block keeps the pool at two blocks after the commit, where simply
        // adding the new one would make three.
        EXPECT_EQ(queue.GetPooledCapacities(), std::vector<int32_t>{128});
    }
    context->CommitBufferUploads();
    EXPECT_EQ(queue.GetPooledCapacities(), (std::vector<int32_t>{128, 384}));

    context->ReleaseCachedResources();
    EXPECT_EQ(queue.GetPooledCapacities(), std::vector<int32_t>{});
    EXPECT_EQ(logged(), Calls{});
}

TEST_F(XraContextTest, AWarmPoolServesAStreamOfMixedWritesWithoutNewBlocks)
{
    auto buffer = makeBuffer(1 << 20);
    context->writeUploads = false;
    const std::vector<uint8_t> bytes(4096, 1);
    const auto writeFrame = [&] {
        for (int i = 0; i < 10000; ++i) {
            // Lengths run from 64 to at most 4063, within the 4096 source bytes. Offsets are
            // multiples of 4096 below 1 MiB, so every write stays inside the buffer.
            const int32_t length = 64 + (i * 97) % 4000;
            const int32_t offset = (i * 4096) % (1 << 20);
            if (i % 2) {
                // Inside a lambda a failed ASSERT leaves only the lambda, not the test.
                ASSERT_TRUE(buffer->UploadData(offset, bytes.data(), length));
            }
            else {
                CXraMappedBuffer mapped(buffer.Get(), offset, length);
                ASSERT_NE(mapped.Data(), nullptr);
                std::memcpy(mapped.Data(), bytes.data(), size_t(length));
            }
        }
        context->CommitBufferUploads();
    };
    // The first frame starts with an empty pool and gets no block back before its commit, so it
    // leaves blocks for all the sizes that the second, identical frame asks for.
    writeFrame();
    XraMallocCounter allocations;
    writeFrame();
    EXPECT_EQ(allocations.count(), 0u);
}

// Ranges are checked in 64 bits before any block is taken.
TEST_F(XraContextTest, WritesOutsideTheBufferAreRefusedBeforeAnyBlockIsTaken)
{
    auto buffer = makeBuffer(64);
    // Some cases claim far more than these 8 bytes, so a refused upload must return before it
    // reads its source.
    const char data[8] = {};
    struct Case {
        int32_t offset;
        int32_t length;
        bool logged;
    };
    // Lengths of zero or less are refused silently, the other cases with a message. For 60 and 8
    // the end is 68, past 64. For kMax and 1 a 32-bit sum would wrap to a negative end and seem to
    // fit.
    const Case cases[] = {
        {10, 0, false},         {10, -5, false}, {60, 8, true},
        {-1, 4, true},          {kMax, 1, true}, {1, kMax, true},
        {kMax - 2, kMax, true}, {64, 1, true},   {std::numeric_limits<int32_t>::min(), 8, true},
    };
    for (const Case& c : cases) {
        log.clear();
        XraMallocCounter allocations;
        EXPECT_EQ(context->MapBuffer(buffer.Get(), c.offset, c.length), nullptr) << c.offset;
        EXPECT_FALSE(buffer->UploadData(c.offset, data, c.length)) << c.offset;
        EXPECT_EQ(allocations.count(), 0u) << c.offset;
        const Calls expected = c.logged ? Calls{"Mapping buffer data out of range!",
                                                "Upload buffer data out of range!"}
                                        : Calls{};
        EXPECT_EQ(logged(), expected) << c.offset << " " << c.length;
    }
    log.clear();
    EXPECT_EQ(context->MapBuffer(nullptr, 0, 4), nullptr);
    EXPECT_FALSE(buffer->UploadData(0, nullptr, 4));
    CXraMappedBuffer none(nullptr, 0, 4);
    EXPECT_EQ(none.Data(), nullptr);
    // Null buffers and null data are refused without a message, unlike bad ranges.
    EXPECT_EQ(logged(), Calls{});
    EXPECT_TRUE(context->GetUploadQueue().GetPendingUploads().empty());
}

TEST_F(XraContextTest, SizesWhoseRoundingWouldOverflowAreRefused)
{
    CXraUploadQueue& queue = context->GetUploadQueue();
    EXPECT_FALSE(queue.AcquireStagingBlock(kMax));
    // The smallest size that has to fail: the largest multiple of 128 in 32 bits is kMax - 127, so
    // one byte more would round up past the limit.
    EXPECT_FALSE(queue.AcquireStagingBlock(kMax - 126));
    EXPECT_FALSE(queue.AcquireStagingBlock(0));
    EXPECT_FALSE(queue.AcquireStagingBlock(-128));

    EXPECT_FALSE(context->EnsureScratchBuffer(kMax));
    // A refused request leaves the scratch buffer as it was, here still unallocated.
    EXPECT_EQ(context->GetScratchBuffer(), nullptr);
    EXPECT_EQ(context->GetScratchBufferSize(), 0);
}

TEST_F(XraContextTest, TheScratchBufferGrowsInAlignedPagesAndIsKept)
{
    ASSERT_TRUE(context->EnsureScratchBuffer(1));
    EXPECT_EQ(context->GetScratchBufferSize(), 4096);
    void* first = context->GetScratchBuffer();
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 64, 0u);
    ASSERT_TRUE(context->EnsureScratchBuffer(4096));
    // A request that fits exactly neither grows nor moves the buffer; one byte more takes the next
    // 4096-byte page.
    EXPECT_EQ(context->GetScratchBuffer(), first);
    ASSERT_TRUE(context->EnsureScratchBuffer(4097));
    EXPECT_EQ(context->GetScratchBufferSize(), 8192);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(context->GetScratchBuffer()) % 64, 0u);
    context->ReleaseCachedResources();
    EXPECT_EQ(context->GetScratchBuffer(), nullptr);
    EXPECT_EQ(context->GetScratchBufferSize(), 0);
}

TEST_F(XraContextTest, UnknownUnmapsAndWritesLeftAtTheEndAreReported)
{
    auto buffer = makeBuffer(64);
    int stranger = 0;
    // Unmapping null is ignored, so the single message below comes from the unknown pointer.
    context->UnmapBuffer(nullptr);
    context->UnmapBuffer(&stranger);
    EXPECT_EQ(logged(), Calls{"Unmap buffer failed cause mappedBufferDataPtr can't be found."});

    log.clear();
    ASSERT_NE(context->MapBuffer(buffer.Get(), 0, 8), nullptr);
    ASSERT_TRUE(buffer->UploadData(0, "12345678", 8));
    ASSERT_TRUE(buffer->UploadData(8, "12345678", 8));
    // The test gives up its own reference, so the one unreleased resource reported below is kept
    // alive by the queue.
    buffer.Reset();
    context->DoneCurrent();
    delete context;
    // Keeps TearDown from deleting the context a second time.
    context = nullptr;
    // The buffer lives on in the queue until the queue goes.
    EXPECT_EQ(logged(), (Calls{"Destructing a CXraContext object with 1 unreleased resources!",
                               "Some buffer is still mapped!",
                               "2 Buffer upload operations are still pending!"}));
}
