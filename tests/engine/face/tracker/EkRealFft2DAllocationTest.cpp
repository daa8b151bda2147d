/*
 * Counts calls to malloc while 2-D transforms run, to show that a built plan asks for no further
 * memory. The malloc defined here takes the place of the library's in the whole test program,
 * raises a shared counter and passes the request on. The test reads the counter before the first
 * transform, after it, and again after three forward and inverse pairs; the last two readings must
 * be equal.
 */
#include "engine/face/math/EkFloatMatrix.h"
#include "engine/face/tracker/EkRealFft2D.h"
#include "tests/support/EkSanitizerBuild.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstddef>

// Counting malloc by interposition; sanitizers bring their own allocator.
#ifdef EK_TEST_SANITIZER
#define EK_COUNT_ALLOCATIONS 0
#else
#define EK_COUNT_ALLOCATIONS 1
#endif

#if EK_COUNT_ALLOCATIONS
namespace {
std::atomic<long> allocationCount{0};
}
extern "C" void* __libc_malloc(size_t size);
extern "C" void* malloc(size_t size)
{
    // Relaxed order is enough: the number alone matters, and no other data is handed between
    // threads through it.
    allocationCount.fetch_add(1, std::memory_order_relaxed);
    return __libc_malloc(size);
}
#endif

// Once the plan holds its configurations, a transform pair allocates
// nothing, also for columns longer than 132 values.
TEST(EkRealFft2D, AllocatesNothingOnceThePlanIsBuilt)
{
#if !EK_COUNT_ALLOCATIONS
    GTEST_SKIP() << "allocation counting needs the system allocator, not " EK_TEST_SANITIZER "'s";
#else
    for (const auto& shape : {std::pair<int, int>{128, 128}, std::pair<int, int>{64, 256},
                              std::pair<int, int>{32, 16}, std::pair<int, int>{512, 64}}) {
        CEkFloatMatrix input, work, spectrum, back;
        input.create(shape.first, shape.second, 1);
        for (long i = 0; i < input.count(); ++i)
            input.data[i] = static_cast<float>(i % 17);
        work.create(shape.first, shape.second, 2);
        spectrum.create(shape.second, shape.first, 2);
        back.create(shape.first, shape.second, 1);
        EkRealFft2DPlan plan;
        const long unplanned = allocationCount.load();
        ASSERT_TRUE(EkRealFft2D(plan, input, work, spectrum));
        // The inverse has not run yet at this point, so the first forward call must already have
        // built what both directions need.
        const long before = allocationCount.load();
        // Without this check a counter that never moves would let the equality below pass and
        // prove nothing.
        ASSERT_GT(before, unplanned) << "building the plan is seen to allocate";
        for (int i = 0; i < 3; ++i) {
            ASSERT_TRUE(EkRealFft2D(plan, input, work, spectrum));
            ASSERT_TRUE(EkRealFft2DInverse(plan, spectrum, work, back));
        }
        EXPECT_EQ(allocationCount.load(), before) << shape.first << "x" << shape.second;
        // Input value 5 is 5 % 17 = 5, so the pair of transforms must restore it with no scale
        // factor left over.
        EXPECT_NEAR(back.data[5], 5.0f, 1e-4f);
    }
#endif
}
