#include "engine/core/kernel/EkMediaAllocatorPolicy.h"

#include "tests/support/EkLogCapture.h"
#include "tests/support/EkSanitizerBuild.h"

#include <gtest/gtest.h>

#include <malloc.h>

#include <cstring>
#include <memory>
#include <vector>

// Megabyte buffers come from the heap, not from mappings of their own, and
// their memory stays with the process once freed, ready for the next ones.
TEST(EkMediaAllocatorPolicy, MegabyteBuffersComeFromTheHeapAndStayForReuse)
{
    constexpr size_t kBlock = 1 << 20;
    EkLogCapture log;
    const bool applied = EkApplyMediaAllocatorPolicy();
    // Whatever the allocator, the outcome is known: a refusal is reported.
    EXPECT_EQ(log.contains("The allocator kept its own limits for large buffers."), !applied)
        << log.text();
    if (!EkTestAllocatorIsObservable())
        GTEST_SKIP() << "built with " << EkTestSanitizerName()
                     << ": its allocator follows none of glibc's limits and keeps none of its "
                        "counts";
    ASSERT_TRUE(applied);
    const struct mallinfo2 before = mallinfo2();
    std::vector<std::unique_ptr<char[]>> blocks;
    for (int i = 0; i < 16; ++i) {
        blocks.emplace_back(new char[kBlock]);
        std::memset(blocks.back().get(), i, kBlock);
    }
    EXPECT_EQ(mallinfo2().hblks, before.hblks);
    blocks.clear();
    EXPECT_GE(mallinfo2().fordblks, before.fordblks + 15 * kBlock);
}
