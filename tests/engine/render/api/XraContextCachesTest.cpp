/*
 * Checks how a context hands out samplers: asking again for the same slot and description must
 * give back the same object, and the back end is called only when the cache has no entry. Requests
 * go through request(), which holds the result in a counted reference, while the fixture's context
 * records the back end calls and its log keeps the warnings. The tests then compare pointers,
 * reference counts and those records.
 */
#include "tests/engine/render/api/XraTestFixture.h"

#include <algorithm>

using Calls = std::vector<std::string>;

namespace {

struct SamplerRequest {
    uint32_t slot;
    SXraSamplerDesc desc;
};

// Adopt takes over the reference that GetSampler returns without adding one, so a cached sampler
// held by one caller counts 2.
CXraRef<CXraSampler> request(CXraContext* context, const SamplerRequest& r)
{
    const SXraSamplerDesc& d = r.desc;
    return CXraRef<CXraSampler>::Adopt(context->GetSampler(r.slot, d.minFilter, d.magFilter,
                                                           d.mipmapMode, d.addressU, d.addressV,
                                                           d.addressW, d.reserved));
}

} // namespace

TEST_F(XraContextTest, SamplersAreMadeOncePerSlotAndDescription)
{
    const SXraSamplerDesc linear{2, 2, 0, 0, 0, 0, 0};
    const SXraSamplerDesc repeat{2, 2, 0, 1, 1, 0, 0};
    SXraSamplerDesc reservedSet = linear;
    reservedSet.reserved = 5;
    struct Case {
        SamplerRequest first;
        SamplerRequest second;
        bool same;
    };
    const Case cases[] = {
        {{0, linear}, {0, linear}, true},
        {{3, linear}, {3, linear}, true},
        {{0, linear}, {1, linear}, false},
        {{0, linear}, {0, repeat}, false},
        // Every value is part of the key, even one no back end reads.
        {{0, linear}, {0, reservedSet}, false},
        // Slots above 7 fall back to slot 0.
        {{9, linear}, {0, linear}, true},
        {{7, repeat}, {7, repeat}, true},
    };
    for (const Case& c : cases) {
        auto first = request(context, c.first);
        auto second = request(context, c.second);
        ASSERT_TRUE(first && second);
        EXPECT_EQ(first.Get() == second.Get(), c.same) << c.first.slot << " " << c.second.slot;
        EXPECT_EQ(second->GetDesc(), c.second.desc);
    }
    // Slot 9 is asked for once in the table, hence a single warning; slot 7 is the last one
    // accepted without it.
    EXPECT_EQ(logged(), Calls{"Sampler slot index out of range!"});

    // The cache keeps one reference of its own; a release starts again.
    auto cached = request(context, {2, linear});
    EXPECT_EQ(cached->refCount(), 2);
    context->calls.clear();
    context->ReleaseCachedResources();
    EXPECT_EQ(cached->refCount(), 1);
    auto fresh = request(context, {2, linear});
    // The old sampler is still held by cached, so its address can't be reused and differing
    // pointers prove a new object.
    EXPECT_NE(fresh.Get(), cached.Get());
    EXPECT_EQ(context->calls, (Calls{"ReleaseCachedResourcesImpl", "ReleaseCachedResourcesImpl 0",
                                     "CreateSampler"}));
}

TEST_F(XraContextTest, ASlotKeepsManyDescriptionsAndRemembersFailures)
{
    std::vector<CXraRef<CXraSampler>> first;
    for (int32_t i = 0; i < 100; ++i)
        first.push_back(request(context, {5, {1, 1, 0, 0, 0, 0, i}}));
    for (int32_t i = 0; i < 100; ++i)
        EXPECT_EQ(request(context, {5, {1, 1, 0, 0, 0, 0, i}}).Get(), first[size_t(i)].Get()) << i;
    // The last field alone makes 100 keys within slot 5. The second pass finds them all, so the
    // count stays at 100 instead of 200.
    EXPECT_EQ(std::count(context->calls.begin(), context->calls.end(), "CreateSampler"), 100);

    // A sampler the back end could not make is cached as null too.
    context->samplerCreationFails = true;
    context->calls.clear();
    EXPECT_FALSE(request(context, {6, {2, 2, 0, 0, 0, 0, 0}}));
    EXPECT_FALSE(request(context, {6, {2, 2, 0, 0, 0, 0, 0}}));
    // The first request misses and fails, the second finds the stored null, so creation is tried
    // once.
    EXPECT_EQ(context->calls, Calls{"CreateSampler"});
}
