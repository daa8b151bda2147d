/*
 * Checks the size, sample count and format rules of render targets and their resolve settings.
 * Attachments are assembled from textures and render buffers made by the fixture, and nothing is
 * drawn. Most problems show up twice, as a special return value and as a logged warning, so the
 * tests compare both the result and the exact text of the log. Table-driven tests clear the log
 * before each case so that one case's warnings don't count against the next.
 */
#include "engine/render/api/XraRenderTarget.h"

#include "tests/engine/render/api/XraTestFixture.h"

using Calls = std::vector<std::string>;

namespace {

CXraRef<CXraGraphicsRenderTarget> targetOf(std::vector<SXraColorAttachment> attachments,
                                           CXraRenderBuffer* depthStencil = nullptr,
                                           int32_t flags = 0)
{
    // Adopt takes over the reference that Create returns, so the target is freed when the last
    // CXraRef to it goes.
    return CXraRef<CXraGraphicsRenderTarget>::Adopt(
        CXraGraphicsRenderTarget::Create(attachments, depthStencil, flags));
}

} // namespace

TEST_F(XraContextTest, ResolveRegionsFitTheAttachmentAndTheResolveTexture)
{
    // Wider and higher than the small resolve texture, so the out-of-bounds cases that use it are
    // caught by the resolve texture's edges and not by the attachment's.
    auto source = makeTexture(1920, 1080, XraTextureRenderTarget, 4);
    auto small = makeTexture(1280, 720, XraTextureMipmapped);
    auto large = makeTexture(2048, 2048);
    struct Case {
        const char* name;
        CXraTexture* resolveTexture;
        int32_t level;
        int32_t x, y, width, height;
        SXraSize expected;
        bool outOfBounds;
    };
    // A width or height of 0 means up to the edge: from x 100 and y 20 in 1280x720 that leaves
    // 1180x700. At level 1 the limits halve to 640x360. The refused cases pass the edge by little:
    // 1000 + 281 is 1281 and 700 + 21 is 721. In the last case 1 + 0x7FFFFFFF does not fit in 32
    // signed bits, so a plain sum could turn negative and look small enough.
    const Case cases[] = {
        {"empty region", small.Get(), 0, 0, 0, 0, 0, {1280, 720}, false},
        {"from an offset to the edges", small.Get(), 0, 100, 20, 0, 0, {1180, 700}, false},
        {"explicit region", small.Get(), 0, 10, 10, 300, 200, {300, 200}, false},
        {"resolve level 1", small.Get(), 1, 0, 0, 0, 0, {640, 360}, false},
        {"larger resolve texture", large.Get(), 0, 0, 0, 0, 0, {1920, 2048}, false},
        {"x beyond", small.Get(), 0, 1300, 0, 0, 0, {0, 0}, true},
        {"too wide", small.Get(), 0, 1000, 0, 281, 0, {0, 0}, true},
        {"too high", small.Get(), 0, 0, 700, 0, 21, {0, 0}, true},
        {"width wraps", small.Get(), 0, 1, 0, 0x7FFFFFFF, 0, {0, 0}, true},
    };
    for (const Case& c : cases) {
        log.clear();
        SXraColorAttachment attachment = SXraColorAttachment::FromTexture(source.Get());
        attachment.SetResolveTexture(c.resolveTexture);
        attachment.SetResolveRegion(c.x, c.y, c.width, c.height);
        // The resolve part exists here because SetResolveTexture has already been called; an
        // attachment without resolve settings has no level to set.
        attachment.resolve->level = uint16_t(c.level);
        EXPECT_EQ(attachment.ComputeResolveSize(), c.expected) << c.name;
        EXPECT_EQ(logged(), c.outOfBounds ? Calls{"Resolve region out of bounds!"} : Calls{})
            << c.name;
    }

    SXraColorAttachment plain = SXraColorAttachment::FromTexture(source.Get());
    // Starting at -1 shows that the getter writes zeros even when the attachment has no resolve
    // settings. The null arguments show that a caller may ask for just some of the values.
    int32_t x = -1, width = -1;
    plain.GetResolveRegion(&x, nullptr, &width, nullptr);
    EXPECT_EQ(x, 0);
    EXPECT_EQ(width, 0);
    EXPECT_EQ(plain.GetResolveTexture(), nullptr);
    EXPECT_EQ(plain.ComputeResolveSize(), SXraSize());

    // Copies carry their own resolve target.
    SXraColorAttachment resolved = SXraColorAttachment::FromTexture(source.Get());
    resolved.SetResolveRegion(1, 2, 3, 4);
    SXraColorAttachment copy = resolved;
    // Changes the original after the copy was made. If both shared one resolve object, the copy
    // would report 6 below instead of 2.
    resolved.SetResolveRegion(5, 6, 7, 8);
    int32_t y = 0;
    copy.GetResolveRegion(nullptr, &y, nullptr, nullptr);
    EXPECT_EQ(y, 2);
}

TEST_F(XraContextTest, TheResolveRowOffsetAppliesOnlyWhereResolvesCoverWholeImages)
{
    auto source = makeTexture(1280, 720, XraTextureRenderTarget, 4);
    auto taller = makeTexture(1280, 1024);
    auto shorter = makeTexture(1280, 600);
    SXraColorAttachment attachment = SXraColorAttachment::FromTexture(source.Get());
    attachment.SetResolveTexture(taller.Get());
    // 1024 - 720 is 304, the number of rows by which the resolve texture is higher than the
    // attachment.
    EXPECT_EQ(attachment.GetResolveRowOffset(), 304);
    context->features.insert(XraFeatureResolveToAnySize);
    // With the feature present the same pair of sizes needs no offset.
    EXPECT_EQ(attachment.GetResolveRowOffset(), 0);
    // Without this the feature would still be on and the size check under test would not apply.
    context->features.clear();
    attachment.SetResolveTexture(shorter.Get());
    EXPECT_EQ(attachment.GetResolveRowOffset(), 0);
    // The log was not cleared in between, so this also shows that the two earlier calls with the
    // higher texture gave no warning.
    EXPECT_EQ(logged(), Calls{"Resolve texture is smaller than color attachment!"});
}

TEST_F(XraContextTest, RenderTargetSizesMustAgree)
{
    auto a = makeTexture(640, 480, XraTextureRenderTarget);
    auto b = makeTexture(640, 480, XraTextureRenderTarget);
    auto c = makeTexture(320, 240, XraTextureRenderTarget);
    auto colorBuffer = makeRenderBuffer(640, 480, 4);
    auto otherBuffer = makeRenderBuffer(320, 240, 4);
    // The size check does not look at sample counts: this buffer has 1 sample and colorBuffer has
    // 4, and only widths and heights matter in the table.
    auto depth = makeRenderBuffer(640, 480, 1, XraRenderBufferDepthStencil, XraFormatD24S8);
    auto smallDepth = makeRenderBuffer(320, 240, 1, XraRenderBufferDepthStencil, XraFormatD16);
    const auto tex = [](const CXraRef<CXraTexture>& t) {
        return SXraColorAttachment::FromTexture(t.Get());
    };
    const auto rb = [](const CXraRef<CXraRenderBuffer>& r) {
        return SXraColorAttachment::FromRenderBuffer(r.Get());
    };
    struct Case {
        const char* name;
        CXraRef<CXraGraphicsRenderTarget> target;
        SXraSize expected;
        const char* warning;
    };
    // {-1, -1} means that no common size exists, either because two attachments disagree, which is
    // logged, or because there is nothing to measure, which is silent. Empty attachments are
    // passed over, so the size comes from the next one, and without color attachments the depth
    // buffer alone decides.
    const Case cases[] = {
        {"one texture", targetOf({tex(a)}), {640, 480}, nullptr},
        {"two textures", targetOf({tex(a), tex(b)}), {640, 480}, nullptr},
        {"texture and render buffer", targetOf({tex(a), rb(colorBuffer)}), {640, 480}, nullptr},
        {"empty attachment skipped",
         targetOf({SXraColorAttachment::Empty(), tex(a)}),
         {640, 480},
         nullptr},
        {"textures differ",
         targetOf({tex(a), tex(c)}),
         {-1, -1},
         "Target color texture size mismatch!"},
        {"render buffers differ",
         targetOf({rb(colorBuffer), rb(otherBuffer)}),
         {-1, -1},
         "Target color render buffer size mismatch!"},
        {"with depth", targetOf({tex(a)}, depth.Get()), {640, 480}, nullptr},
        {"depth differs",
         targetOf({tex(a)}, smallDepth.Get()),
         {-1, -1},
         "Target depth/stencil render buffer size mismatch!"},
        {"depth only", targetOf({}, smallDepth.Get()), {320, 240}, nullptr},
        {"nothing", targetOf({SXraColorAttachment::Empty()}), {-1, -1}, nullptr},
    };
    for (const Case& c : cases) {
        // This also drops anything logged while the whole table was being built.
        log.clear();
        EXPECT_EQ(XraComputeRenderTargetSize(c.target.Get()), c.expected) << c.name;
        EXPECT_EQ(logged(), c.warning ? Calls{c.warning} : Calls{}) << c.name;
    }
    context->features.insert(XraFeatureUnsizedRenderTargets);
    // With this feature even the single-texture target, which gave 640x480 above, reports no size.
    // The parentheses keep the macro from splitting its argument at the comma.
    EXPECT_EQ(XraComputeRenderTargetSize(cases[0].target.Get()), (SXraSize{-1, -1}));
}

TEST_F(XraContextTest, SampleCountsAreReportedNotRefused)
{
    auto single = makeTexture(64, 64, XraTextureRenderTarget, 1);
    auto multi = makeRenderBuffer(64, 64, 4);
    auto depth = makeRenderBuffer(64, 64, 1, XraRenderBufferDepthStencil, XraFormatD16);
    auto target = targetOf({SXraColorAttachment::FromTexture(single.Get()),
                            SXraColorAttachment::FromRenderBuffer(multi.Get())},
                           depth.Get());
    // Against 4 samples the single-sampled texture and depth buffer are reported and the 4-sample
    // render buffer is not. The check goes on after the first mismatch, so both warnings appear,
    // color first.
    XraCheckRenderTargetSampleCounts(target.Get(), 4);
    EXPECT_EQ(logged(), (Calls{"Color attachment texture sample count doesn't match that of "
                               "graphics pipeline!",
                               "Depth/Stencil attachment render buffer sample count doesn't match "
                               "that of graphics pipeline!"}));
    log.clear();
    // The same target against 1 sample turns the result round: now the render buffer is the one
    // that differs.
    XraCheckRenderTargetSampleCounts(target.Get(), 1);
    EXPECT_EQ(logged(), Calls{"Color attachment render buffer sample count doesn't match that of "
                              "graphics pipeline!"});
    // Rendering multisampled into single-sampled textures skips the textures.
    log.clear();
    auto renderToTexture = targetOf({SXraColorAttachment::FromTexture(single.Get())}, nullptr,
                                    XraRenderTargetMultisampledRenderToTexture);
    XraCheckRenderTargetSampleCounts(renderToTexture.Get(), 4);
    EXPECT_EQ(logged(), Calls{});
}

TEST_F(XraContextTest, ATargetIsCompatibleWithTheFormatOfItsAttachments)
{
    auto color = makeTexture(64, 64, XraTextureRenderTarget, 1, XraFormatRGBA16F);
    auto depth = makeRenderBuffer(64, 64, 1, XraRenderBufferDepthStencil, XraFormatD24S8);
    auto target = targetOf({SXraColorAttachment::FromTexture(color.Get())}, depth.Get());
    // The remaining checks each change one part of this matching format, so a failure points to
    // the part that is no longer compared.
    EXPECT_TRUE(target->IsCompatible(
        SXraRenderTargetFormat::Make(XraFormatRGBA16F, XraFormatD24S8, -1, 0)));
    EXPECT_FALSE(
        target->IsCompatible(SXraRenderTargetFormat::Make(XraFormatRGBA8, XraFormatD24S8, -1, 0)));
    // Here the format names no depth buffer but the target has one, which makes them incompatible.
    EXPECT_FALSE(target->IsCompatible(SXraRenderTargetFormat::Make(XraFormatRGBA16F, -1, -1, 0)));
    EXPECT_FALSE(target->IsCompatible(
        SXraRenderTargetFormat::Make(XraFormatRGBA16F, XraFormatD24S8, -1, 1)));
    EXPECT_FALSE(target->IsCompatible(SXraRenderTargetFormat::MakeFromList(
        {XraFormatRGBA16F, XraFormatRGBA16F}, XraFormatD24S8, -1, 0)));
    auto colorOnly = targetOf({SXraColorAttachment::FromTexture(color.Get())});
    // The reverse is allowed: a target without a depth buffer fits a format that names one.
    EXPECT_TRUE(colorOnly->IsCompatible(
        SXraRenderTargetFormat::Make(XraFormatRGBA16F, XraFormatD16, -1, 0)));
    // The target was created without load actions, so these are the defaults: depth is cleared to
    // 1.0, while color is left at its default action.
    EXPECT_EQ(target->depthLoadAction, XraLoadClear);
    EXPECT_EQ(target->colorLoadAction, XraLoadDefault);
    EXPECT_EQ(target->depthClearValue, 1.0f);
}
