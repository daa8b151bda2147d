/*
 * Checks how a list of shader resource bindings is validated and how it keeps its resources alive.
 * The lists go through the recording context's CreateShaderResourceBindings, and the outcome is
 * read from IsValid, the stored entries, the log and the reference counts.
 */
#include "engine/render/api/XraShaderResourceBindings.h"

#include "tests/engine/render/api/XraTestFixture.h"

using Calls = std::vector<std::string>;

TEST_F(XraContextTest, BindingListsAreValidatedEntryByEntry)
{
    // Declared before foreign, so the texture is released while the context that made it still
    // exists.
    XraRecordingContext other(device);
    auto buffer = makeBuffer(256);
    auto texture = makeTexture(8, 8);
    auto foreign = CXraRef<CXraTexture>::Adopt(other.CreateTexture(XraFormatRGBA8, {8, 8}, 1, 0));
    auto sampler = CXraRef<CXraSampler>::Adopt(context->GetSampler(0, 2, 2, 0, 0, 0, 0, 0));
    // Fills in the fields directly, which allows numbers, kinds and null resources that make an
    // entry invalid.
    const auto entry = [](int32_t binding, int32_t kind, CXraResource* resource) {
        SXraShaderResourceBinding e;
        e.binding = binding;
        e.kind = kind;
        e.resource = resource;
        return e;
    };
    struct Case {
        const char* name;
        std::vector<SXraShaderResourceBinding> list;
        const char* message; // null: silent
        bool valid;
    };
    // A missing resource makes the list invalid without a message, so validity and log are checked
    // separately. Ownership by another context matters for images that are written; reading one is
    // accepted. In the last case the unknown kind 9 goes unreported, because checking ends at the
    // binding -1 before it.
    const Case cases[] = {
        {"empty", {}, nullptr, true},
        {"uniform buffer and texture",
         {SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageVertexBit, buffer.Get()),
          SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, texture.Get(),
                                                 sampler.Get())},
         nullptr,
         true},
        {"negative binding",
         {entry(-2, XraBindingUniformBuffer, buffer.Get())},
         "Invalid binding number -2!",
         false},
        {"unknown kind", {entry(0, 8, buffer.Get())}, "Unknown binding usage 8!", false},
        {"missing resource", {entry(0, XraBindingStorageRead, nullptr)}, nullptr, false},
        {"missing image", {entry(0, XraBindingImageRead, nullptr)}, nullptr, false},
        {"reads another context's image",
         {entry(0, XraBindingImageRead, foreign.Get())},
         nullptr,
         true},
        {"writes another context's image",
         {entry(0, XraBindingImageWrite, foreign.Get())},
         "You can't bind an image comes from other thread to write!",
         false},
        {"read-writes another context's image",
         {entry(0, XraBindingImageReadWrite, foreign.Get())},
         "You can't bind an image comes from other thread to write!",
         false},
        {"stops at the first bad entry",
         {entry(0, XraBindingUniformBuffer, buffer.Get()), entry(-1, 0, buffer.Get()),
          entry(1, 9, buffer.Get())},
         "Invalid binding number -1!",
         false},
    };
    for (const Case& c : cases) {
        log.clear();
        auto bindings = CXraRef<CXraShaderResourceBindings>::Adopt(
            context->CreateShaderResourceBindings(c.list));
        EXPECT_EQ(bindings->IsValid(), c.valid) << c.name;
        // One bad entry empties the whole list: the last case keeps nothing, although its first
        // entry is valid.
        EXPECT_EQ(bindings->GetBindings().size(), c.valid ? c.list.size() : 0u) << c.name;
        EXPECT_EQ(logged(), c.message ? Calls{c.message} : Calls{}) << c.name;
    }
}

TEST_F(XraContextTest, BindingsHoldOneReferencePerDistinctResource)
{
    auto buffer = makeBuffer(256);
    auto texture = makeTexture(8, 8);
    auto sampler = CXraRef<CXraSampler>::Adopt(context->GetSampler(0, 2, 2, 0, 0, 0, 0, 0));
    // The buffer appears in two entries on purpose, to tell counting per resource from counting
    // per entry.
    const std::vector<SXraShaderResourceBinding> list = {
        SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageVertexBit, buffer.Get()),
        SXraShaderResourceBinding::MakeUniformBufferRange(1, XraStageFragmentBit, buffer.Get(), 64,
                                                          128),
        SXraShaderResourceBinding::MakeTexture(2, XraStageFragmentBit, texture.Get(),
                                               sampler.Get()),
    };
    EXPECT_EQ(list[1].offset, 64);
    EXPECT_EQ(list[1].size, 128);
    // An entry made without a range reports size 0, not the buffer's 256 bytes.
    EXPECT_EQ(list[0].size, 0);
    CXraShaderResourceBindings* bindings =
        context->CreateShaderResourceBindings(list.data(), list.data() + list.size());
    // One reference is the local one and one belongs to the bindings; counting per entry would
    // give 3. The list itself holds plain pointers and adds none.
    EXPECT_EQ(buffer->refCount(), 2);
    EXPECT_EQ(texture->refCount(), 2);
    EXPECT_EQ(sampler->refCount(), 2); // the caller's and the cache's
    bindings->release();
    // The release destroyed the bindings, which gave back their single reference to each, leaving
    // the local ones.
    EXPECT_EQ(buffer->refCount(), 1);
    EXPECT_EQ(texture->refCount(), 1);
}
