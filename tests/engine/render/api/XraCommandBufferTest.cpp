/*
 * Checks the front end of the command buffer, which validates each call against the open pass and
 * the device's features before handing it to a recording back end. The tests compare two lists,
 * the calls that reached the back end and the messages that were logged, and usually the pass
 * state too. Both lists accumulate, so they are cleared between steps to leave just the effect of
 * the call under test. A refused call must leave the pass state as it was. The last test follows
 * the reference counts of resources that recorded commands keep alive.
 */
#include "engine/render/api/XraCommandBuffer.h"

#include "tests/engine/render/api/XraTestFixture.h"

#include <functional>

using Calls = std::vector<std::string>;

namespace {

class XraCommandBufferTest : public XraContextTest {
protected:
    void SetUp() override
    {
        XraContextTest::SetUp();
        // The texture serves both as the colour attachment of the passes and as the input of
        // GenerateMipmap, so it needs both flags.
        colorTexture = makeTexture(256, 256, XraTextureRenderTarget | XraTextureMipmapped);
        // Creation hands a reference to the caller and Adopt takes it over, so the target needs no
        // release of its own.
        target = CXraRef<CXraGraphicsRenderTarget>::Adopt(CXraGraphicsRenderTarget::Create(
            SXraColorAttachment::FromTexture(colorTexture.Get()), nullptr, 0));
        commands = context->BeginCommandEncoding(0);
        ASSERT_NE(commands, nullptr);
        // Creating the texture and opening the encoding may already have recorded calls, so the
        // tests start from an empty list.
        context->calls.clear();
    }
    void TearDown() override
    {
        // A test may have ended the encoding itself, in which case it must not be ended twice. The
        // check for a context covers a setup that stopped before one existed. An open encoding
        // ends before the base fixture takes the context down.
        if (context && context->GetState() == EXraContextState::Encoding)
            context->EndCommandEncoding();
        XraContextTest::TearDown();
    }

    // Opens the pass the case starts in.
    void enter(EXraPassState pass)
    {
        if (pass == EXraPassState::GraphicsPass)
            commands->BeginGraphicsPass(target.Get(), 0);
        else if (pass == EXraPassState::BlitPass)
            commands->BeginBlitPass();
        // A failed ASSERT leaves this helper but not the test that called it, so the case would
        // still run and report its own failures.
        ASSERT_EQ(commands->GetPassState(), pass);
        // Drops the record of opening the pass, such as "BeginGraphicsPassImpl 0", so that the
        // case sees just its own calls.
        context->calls.clear();
        log.clear();
    }
    void leave()
    {
        // Closes whatever is open now, not what the case started in, because a case may itself
        // have begun or ended a pass. Clearing both lists stops one case's calls and messages from
        // spilling into the next.
        if (commands->GetPassState() == EXraPassState::GraphicsPass)
            commands->EndGraphicsPass();
        else if (commands->GetPassState() == EXraPassState::BlitPass)
            commands->EndBlitPass();
        context->calls.clear();
        log.clear();
    }

    CXraRef<CXraTexture> colorTexture;
    CXraRef<CXraGraphicsRenderTarget> target;
    // Handed out by the context when an encoding begins. It is not released here, and a test that
    // starts a new encoding must fetch it again.
    CXraCommandBuffer* commands = nullptr;
};

std::string wrongPass(const char* operation, const char* pass)
{
    // For example, "Draw" and "NoPass" give: Command buffer: You can't call 'Draw' while the
    // current pass is: NoPass.
    return std::string("Command buffer: You can't call '") + operation +
           "' while the current pass is: " + pass;
}

} // namespace

TEST_F(XraCommandBufferTest, EveryCallIsCheckedAgainstThePassState)
{
    // The lambdas in the table capture these objects by reference, so they must stay alive until
    // the loop has finished.
    auto pipeline = CXraRef<CXraGraphicsPipelineState>::Adopt(context->CreateGraphicsPipelineState(
        SXraGraphicsPipelineDesc(SXraRenderTargetFormat::Make(0, -1, -1, 0))));
    auto bindings = CXraRef<CXraShaderResourceBindings>::Adopt(
        context->CreateShaderResourceBindings(std::vector<SXraShaderResourceBinding>{}));
    // One empty binding is enough, since the record shows the count and not the contents.
    const SXraVertexBufferBinding vertexBuffers[1] = {};
    using P = EXraPassState;
    // Each row gives the starting pass, the call, what reaches the back end, the pass afterwards
    // and the messages. An accepted call is recorded and logs nothing. A call in the wrong pass
    // logs a message, records nothing and keeps the pass. A null target, pipeline or bindings
    // object is ignored without a message.
    struct Case {
        const char* name;
        P from;
        std::function<void()> call;
        Calls recorded;
        P to;
        Calls messages;
    };
    // This message has its own wording, without quotes or the name of the current pass, so
    // wrongPass cannot build it.
    const char* const notGraphicsOrCompute = "Command buffer: You can't call "
                                             "SetShaderResourceBindings while the current pass "
                                             "is not graphics or compute pass!";
    // Calls valid in one pass are paired with rows that make them from another, so loosening or
    // tightening a check shows up as a changed record, state or message.
    const Case cases[] = {
        {"begin graphics",
         P::NoPass,
         [&] { commands->BeginGraphicsPass(target.Get(), 0); },
         {"BeginGraphicsPassImpl 0"},
         P::GraphicsPass,
         {}},
        {"begin graphics without a target",
         P::NoPass,
         [&] { commands->BeginGraphicsPass(nullptr, 0); },
         {},
         P::NoPass,
         {}},
        {"begin graphics twice",
         P::GraphicsPass,
         [&] { commands->BeginGraphicsPass(target.Get(), 0); },
         {},
         P::GraphicsPass,
         {wrongPass("BeginGraphicsPass", "GraphicsPass")}},
        {"end graphics",
         P::GraphicsPass,
         [&] { commands->EndGraphicsPass(); },
         {"EndGraphicsPassImpl"},
         P::NoPass,
         {}},
        {"end graphics outside",
         P::NoPass,
         [&] { commands->EndGraphicsPass(); },
         {},
         P::NoPass,
         {wrongPass("EndGraphicsPass", "NoPass")}},
        {"begin blit",
         P::NoPass,
         [&] { commands->BeginBlitPass(); },
         {"BeginBlitPassImpl"},
         P::BlitPass,
         {}},
        {"begin blit in graphics",
         P::GraphicsPass,
         [&] { commands->BeginBlitPass(); },
         {},
         P::GraphicsPass,
         {wrongPass("BeginBlitPass", "GraphicsPass")}},
        {"end blit",
         P::BlitPass,
         [&] { commands->EndBlitPass(); },
         {"EndBlitPassImpl"},
         P::NoPass,
         {}},
        {"end blit in graphics",
         P::GraphicsPass,
         [&] { commands->EndBlitPass(); },
         {},
         P::GraphicsPass,
         {wrongPass("EndBlitPass", "GraphicsPass")}},
        {"draw outside",
         P::NoPass,
         [&] { commands->Draw(6, 0, 1, 0); },
         {},
         P::NoPass,
         {wrongPass("Draw", "NoPass")}},
        {"draw",
         P::GraphicsPass,
         [&] { commands->Draw(6, 0, 1, 0); },
         {"DrawImpl 6 0 1 0"},
         P::GraphicsPass,
         {}},
        {"draw indexed in blit",
         P::BlitPass,
         [&] { commands->DrawIndexed(6, 0, 0, 1, 0); },
         {},
         P::BlitPass,
         {wrongPass("DrawIndexed", "BlitPass")}},
        {"pipeline",
         P::GraphicsPass,
         [&] { commands->SetGraphicsPipelineState(pipeline.Get()); },
         {"SetGraphicsPipelineStateImpl"},
         P::GraphicsPass,
         {}},
        {"null pipeline",
         P::GraphicsPass,
         [&] { commands->SetGraphicsPipelineState(nullptr); },
         {},
         P::GraphicsPass,
         {}},
        {"pipeline in blit",
         P::BlitPass,
         [&] { commands->SetGraphicsPipelineState(pipeline.Get()); },
         {},
         P::BlitPass,
         {wrongPass("SetGraphicsPipelineState", "BlitPass")}},
        {"vertex buffers",
         P::GraphicsPass,
         [&] { commands->SetVertexBuffers(vertexBuffers, 1, nullptr, 0, false); },
         {"SetVertexBuffersImpl 1 0 0"},
         P::GraphicsPass,
         {}},
        {"vertex buffers outside",
         P::NoPass,
         [&] { commands->SetVertexBuffers(vertexBuffers, 1, nullptr, 0, true); },
         {},
         P::NoPass,
         {wrongPass("SetVertexBuffers", "NoPass")}},
        {"viewport",
         P::GraphicsPass,
         [&] {
             // The record holds the first four numbers, so the final 0 and 1 are not checked by
             // this row.
             commands->SetViewport({0, 0, 256, 256, 0, 1});
         },
         {"SetViewportImpl 0 0 256 256"},
         P::GraphicsPass,
         {}},
        {"viewport in blit",
         P::BlitPass,
         [&] { commands->SetViewport({}); },
         {},
         P::BlitPass,
         {wrongPass("SetViewport", "BlitPass")}},
        {"scissor",
         P::GraphicsPass,
         [&] {
             // Four different values show that none of them are swapped on the way to the back
             // end.
             commands->SetScissor({1, 2, 3, 4});
         },
         {"SetScissorImpl 1 2 3 4"},
         P::GraphicsPass,
         {}},
        {"scissor outside",
         P::NoPass,
         [&] { commands->SetScissor({}); },
         {},
         P::NoPass,
         {wrongPass("SetScissor", "NoPass")}},
        {"bindings",
         P::GraphicsPass,
         [&] { commands->SetShaderResourceBindings(bindings.Get()); },
         {"SetShaderResourceBindingsImpl"},
         P::GraphicsPass,
         {}},
        {"null bindings",
         P::GraphicsPass,
         [&] { commands->SetShaderResourceBindings(nullptr); },
         {},
         P::GraphicsPass,
         {}},
        {"bindings in blit",
         P::BlitPass,
         [&] { commands->SetShaderResourceBindings(bindings.Get()); },
         {},
         P::BlitPass,
         {notGraphicsOrCompute}},
        {"bindings outside",
         P::NoPass,
         [&] { commands->SetShaderResourceBindings(bindings.Get()); },
         {},
         P::NoPass,
         {notGraphicsOrCompute}},
        {"mipmaps",
         P::BlitPass,
         [&] { commands->GenerateMipmap(colorTexture.Get()); },
         {"GenerateMipmapImpl 256"},
         P::BlitPass,
         {}},
        {"mipmaps in graphics",
         P::GraphicsPass,
         [&] { commands->GenerateMipmap(colorTexture.Get()); },
         {},
         P::GraphicsPass,
         {wrongPass("GenerateMipmap", "GraphicsPass")}},
        // No front end: straight to the back end, whatever the pass.
        {"compute calls",
         P::NoPass,
         [&] {
             // The whole sequence sits in one row because the pass state stays NoPass throughout
             // the row's checks, and leave would not close a compute pass.
             commands->BeginComputePass();
             commands->DispatchCompute(1, 2, 3);
             commands->EndComputePass();
         },
         {"BeginComputePass", "DispatchCompute 1 2 3", "EndComputePass"},
         P::NoPass,
         {}},
        {"stencil reference",
         P::BlitPass,
         [&] { commands->StencilRef(3); },
         {"StencilRef 3"},
         P::BlitPass,
         {}},
    };
    // The checks use EXPECT, so a failing row still reaches leave and the following rows start
    // clean. The row's name is attached to each check because all rows share these lines.
    for (const Case& c : cases) {
        enter(c.from);
        // The call runs with both lists empty, so the comparisons below can demand exact equality
        // and would also catch extra calls or messages.
        c.call();
        EXPECT_EQ(context->calls, c.recorded) << c.name;
        EXPECT_EQ(commands->GetPassState(), c.to) << c.name;
        EXPECT_EQ(logged(), c.messages) << c.name;
        leave();
    }
}

TEST_F(XraCommandBufferTest, CallsTheDeviceCannotDoFallBack)
{
    // Every row here reaches the back end; what changes is the arguments. An unsupported argument
    // is replaced and a warning logged, while the draw itself still happens.
    struct Case {
        const char* name;
        std::set<int32_t> features;
        std::function<void()> call;
        const char* recorded;
        Calls warnings;
    };
    const char* const noInstancing =
        "Instance rendering is not supported in this device! Fallback to non-instanced rendering.";
    const char* const noVertexOffset = "Vertex offset is not supported in this device!";
    // Without instancing the instance count drops to 1, so 4 instances become "DrawImpl 6 0 1 0".
    // Without base vertex support the offset drops to 0: (36, 0, 12, 2, 0) becomes (36, 0, 0, 1,
    // 0), with the instancing warning logged before the offset one. The last row shows that a
    // first index of 6 needs no feature and that an offset of 0 gives no warning.
    const Case cases[] = {
        {"instanced draw without instancing",
         {},
         [&] { commands->Draw(6, 0, 4, 0); },
         "DrawImpl 6 0 1 0",
         {noInstancing}},
        {"instanced draw",
         {XraFeatureInstancing},
         [&] { commands->Draw(6, 0, 4, 0); },
         "DrawImpl 6 0 4 0",
         {}},
        {"indexed draw without instancing or base vertex",
         {},
         [&] { commands->DrawIndexed(36, 0, 12, 2, 0); },
         "DrawIndexedImpl 36 0 0 1 0",
         {noInstancing, noVertexOffset}},
        {"indexed draw with a base vertex",
         {XraFeatureBaseVertex},
         [&] { commands->DrawIndexed(36, 6, 12, 1, 0); },
         "DrawIndexedImpl 36 6 12 1 0",
         {}},
        {"indexed draw without an offset",
         {},
         [&] { commands->DrawIndexed(36, 6, 0, 1, 0); },
         "DrawIndexedImpl 36 6 0 1 0",
         {}},
    };
    for (const Case& c : cases) {
        // Assigning the whole set removes what the previous row enabled. It happens before the
        // draw, which is when the features matter.
        context->features = c.features;
        enter(EXraPassState::GraphicsPass);
        c.call();
        EXPECT_EQ(context->calls, Calls{c.recorded}) << c.name;
        EXPECT_EQ(logged(), c.warnings) << c.name;
        leave();
    }
}

TEST_F(XraCommandBufferTest, MipmapsOfNonPowerOfTwoTexturesNeedTheDevicesSupport)
{
    // Neither 300 nor 200 is a power of two, while 256 is; the last of these three lacks the
    // mipmap flag.
    auto npot = makeTexture(300, 200, XraTextureMipmapped);
    auto square = makeTexture(256, 256, XraTextureMipmapped);
    auto plain = makeTexture(256, 256);
    // A second context on the same device. It is declared before the texture it creates, so the
    // texture is released first and its context is still there at that moment.
    XraRecordingContext other(device);
    auto foreign = CXraRef<CXraTexture>::Adopt(
        other.CreateTexture(XraFormatRGBA8, {64, 64}, 1, XraTextureMipmapped));
    struct Case {
        const char* name;
        bool npotMipmaps;
        CXraTexture* texture;
        Calls recorded;
        Calls messages;
    };
    // The refusals differ: a texture without the mipmap flag and a null one are skipped silently,
    // while an unsupported size and another context's texture are logged. The number in the record
    // is the texture's width, 300 for the 300 x 200 one.
    const Case cases[] = {
        {"npot", false, npot.Get(), {}, {"Generating mipmap for NPOT texture is not supported!"}},
        {"npot supported", true, npot.Get(), {"GenerateMipmapImpl 300"}, {}},
        {"power of two", false, square.Get(), {"GenerateMipmapImpl 256"}, {}},
        {"without mipmaps", false, plain.Get(), {}, {}},
        {"null", false, nullptr, {}, {}},
        {"another context's",
         false,
         foreign.Get(),
         {},
         {"It's not allowed to generate mipmap for a texture comes from other thread!"}},
    };
    for (const Case& c : cases) {
        // The set is cleared for each row because support enabled for one texture would hide the
        // refusal of another.
        context->features.clear();
        if (c.npotMipmaps)
            context->features.insert(XraFeatureNpotMipmaps);
        enter(EXraPassState::BlitPass);
        commands->GenerateMipmap(c.texture);
        EXPECT_EQ(context->calls, c.recorded) << c.name;
        EXPECT_EQ(logged(), c.messages) << c.name;
        leave();
    }
}

TEST_F(XraCommandBufferTest, APassResolvingIntoASmallerTextureNeedsTheDevicesSupport)
{
    // The 1920 x 1080 attachment resolves into 1280 x 720, so the resolve texture is smaller in
    // both directions.
    auto multisampled = makeTexture(1920, 1080, XraTextureRenderTarget, 4);
    auto small = makeTexture(1280, 720);
    SXraColorAttachment attachment = SXraColorAttachment::FromTexture(multisampled.Get());
    attachment.SetResolveTexture(small.Get());
    auto resolving = CXraRef<CXraGraphicsRenderTarget>::Adopt(
        CXraGraphicsRenderTarget::Create(attachment, nullptr, 0));

    commands->BeginGraphicsPass(resolving.Get(), 0);
    // The pass was refused before it opened, so there is nothing to end and the next begin starts
    // from NoPass.
    EXPECT_EQ(commands->GetPassState(), EXraPassState::NoPass);
    EXPECT_EQ(logged(), Calls{"Resolve texture is smaller than color attachment!"});
    EXPECT_EQ(context->calls, Calls{});

    log.clear();
    // The feature is the single thing that changes between the two attempts, so the second one's
    // success is down to it.
    context->features.insert(XraFeatureResolveToAnySize);
    commands->BeginGraphicsPass(resolving.Get(), 0);
    EXPECT_EQ(commands->GetPassState(), EXraPassState::GraphicsPass);
    // The pass has to end here, or the next begin would be refused for the open pass and not for
    // its region.
    commands->EndGraphicsPass();

    // A region outside the resolve texture ends the call after its warning.
    resolving->colorAttachments[0].SetResolveRegion(1300, 0, 0, 0);
    // The pass that just succeeded left its calls in the list. Its log needs no clearing, as a
    // message from it would make the final check fail.
    context->calls.clear();
    commands->BeginGraphicsPass(resolving.Get(), 0);
    // The region starts at 1300, beyond the width of 1280. The feature is still on, so the bounds
    // check does not depend on it. The attachment was changed in an existing target, which shows
    // that the check happens when the pass begins.
    EXPECT_EQ(commands->GetPassState(), EXraPassState::NoPass);
    EXPECT_EQ(context->calls, Calls{});
    EXPECT_EQ(logged(), Calls{"Resolve region out of bounds!"});
}

TEST_F(XraCommandBufferTest, AnotherContextsTextureIsNoColorAttachment)
{
    // Both contexts share the device and run in this one thread. The message speaks of another
    // thread, but what is tested is the context that owns the texture.
    XraRecordingContext other(device);
    auto foreign = CXraRef<CXraTexture>::Adopt(
        other.CreateTexture(XraFormatRGBA8, {64, 64}, 1, XraTextureRenderTarget));
    auto foreignTarget = CXraRef<CXraGraphicsRenderTarget>::Adopt(CXraGraphicsRenderTarget::Create(
        SXraColorAttachment::FromTexture(foreign.Get()), nullptr, 0));
    // Building the target around the foreign texture is accepted; the refusal comes when the pass
    // begins.
    commands->BeginGraphicsPass(foreignTarget.Get(), 0);
    EXPECT_EQ(commands->GetPassState(), EXraPassState::NoPass);
    EXPECT_EQ(logged(),
              Calls{"You can't use a texture comes from other thread as color attachment!"});
}

TEST_F(XraCommandBufferTest, RetainedResourcesLiveUntilTheEncodingEnds)
{
    // Held as a raw pointer because the test gives up its reference by hand halfway through.
    auto* pipeline = context->CreateGraphicsPipelineState(
        SXraGraphicsPipelineDesc(SXraRenderTargetFormat::Make(0, -1, -1, 0)));
    enter(EXraPassState::GraphicsPass);
    commands->SetGraphicsPipelineState(pipeline);
    // A null resource must be tolerated and leave nothing to release later.
    commands->RetainResource(nullptr);
    pipeline->release(); // the recorded command still holds it
    // The one reference left belongs to the command buffer. Reading the count is valid for as long
    // as that reference exists.
    EXPECT_EQ(pipeline->refCount(), 1);
    // Cached resources are kept while a pass is open.
    commands->ReleaseCachedResources();
    EXPECT_EQ(pipeline->refCount(), 1);
    commands->EndGraphicsPass();
    // The pipeline may be gone after this, so it is not touched again. The list below starts with
    // the pipeline call because enter cleared the begin, and the release attempted inside the pass
    // left no entry.
    context->EndCommandEncoding();
    EXPECT_EQ(context->calls, (Calls{"SetGraphicsPipelineStateImpl", "EndGraphicsPassImpl",
                                     "EndEncoding", "Commit 2", "Reset"}));

    // Outside a pass the context's release hands them to the back end.
    commands = context->BeginCommandEncoding(0);
    auto texture = makeTexture(8, 8);
    // Retaining the same texture twice must still balance: when the encoding ends, just the test's
    // own reference remains.
    commands->RetainResource(texture.Get());
    commands->RetainResource(texture.Get());
    context->EndCommandEncoding();
    EXPECT_EQ(texture->refCount(), 1);
    // No encoding is open now, so the buffer is reached through the context and ending an encoding
    // cannot release the texture. The explicit release below has to do it.
    context->commandBuffer()->RetainResource(texture.Get());
    // Drops the calls of the encoding that just ended, so the final comparison shows the release
    // alone.
    context->calls.clear();
    context->ReleaseCachedResources();
    EXPECT_EQ(texture->refCount(), 1);
    EXPECT_EQ(context->calls,
              (Calls{"ReleaseCachedResourcesImpl", "ReleaseCachedResourcesImpl 1"}));
}
