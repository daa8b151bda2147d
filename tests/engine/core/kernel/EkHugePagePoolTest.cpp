#include "engine/core/kernel/EkHugePagePool.h"

#include "tests/support/EkSanitizerBuild.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

// Whether the mapping that holds the address is one the kernel was asked to
// back with huge pages ("hg" among its VmFlags in /proc/self/smaps).
bool advisedForHugePages(const void* address)
{
    const uintptr_t at = reinterpret_cast<uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(smaps, line)) {
        uintptr_t start = 0, end = 0;
        char dash = 0;
        std::istringstream range(line);
        if (range >> std::hex >> start >> dash >> end && dash == '-' &&
            line.find(':') > line.find(' ')) {
            inside = start <= at && at < end;
            continue;
        }
        if (inside && line.rfind("VmFlags:", 0) == 0)
            return (line + " ").find(" hg ") != std::string::npos;
    }
    return false;
}

// A kernel built without transparent huge pages refuses the advice; the
// pool still hands out its blocks, on ordinary pages.
bool kernelHasHugePages()
{
    return std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled").good();
}

} // namespace

// Small blocks lie in memory advised for huge pages and a freed block goes to
// the next allocation of its size; blocks too large for the pool come from
// the global heap.
TEST(EkHugePagePool, SmallBlocksComeFromAdvisedMemoryAndAreReused)
{
    if (EkTestRunsUnderSanitizer())
        GTEST_SKIP() << "built with " << EkTestSanitizerName()
                     << ": blocks come from the global heap the sanitizer watches";
    const bool advised = kernelHasHugePages();
    struct Case {
        size_t size;
        bool pooled;
    };
    for (const Case& c :
         {Case{24, true}, Case{224, true}, Case{624, true}, Case{2048, true}, Case{4096, false}}) {
        SCOPED_TRACE(c.size);
        std::vector<void*> blocks;
        for (int i = 0; i < 64; ++i) {
            blocks.push_back(EkHugePagePoolAllocate(c.size));
            ASSERT_EQ(reinterpret_cast<uintptr_t>(blocks.back()) % 16, 0u);
            std::memset(blocks.back(), i, c.size);
        }
        EXPECT_EQ(advisedForHugePages(blocks.front()), c.pooled && advised);
        EXPECT_EQ(advisedForHugePages(blocks.back()), c.pooled && advised);
        for (int i = 0; i < 64; ++i)
            EXPECT_EQ(static_cast<unsigned char*>(blocks[size_t(i)])[c.size - 1], i);
        void* freed = blocks[10];
        EkHugePagePoolFree(freed, c.size);
        void* again = EkHugePagePoolAllocate(c.size);
        if (c.pooled) {
            EXPECT_EQ(again, freed);
        }
        blocks[10] = again;
        for (void* block : blocks)
            EkHugePagePoolFree(block, c.size);
    }
}

// Threads allocating and freeing at once never get one block twice.
TEST(EkHugePagePool, ThreadsNeverShareABlock)
{
    constexpr int kThreads = 4;
    constexpr int kBlocks = 2000;
    std::vector<std::vector<void*>> kept(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([t, &kept] {
            for (int i = 0; i < kBlocks; ++i) {
                void* block = EkHugePagePoolAllocate(240);
                std::memset(block, t, 240);
                if (i % 2)
                    EkHugePagePoolFree(block, 240);
                else
                    kept[size_t(t)].push_back(block);
            }
        });
    for (std::thread& thread : threads)
        thread.join();
    std::set<void*> distinct;
    for (int t = 0; t < kThreads; ++t)
        for (void* block : kept[size_t(t)]) {
            EXPECT_EQ(*static_cast<unsigned char*>(block), t);
            distinct.insert(block);
        }
    EXPECT_EQ(distinct.size(), size_t(kThreads * kBlocks / 2));
    for (void* block : distinct)
        EkHugePagePoolFree(block, 240);
}
