/*
 * Exercises the life of a context: which thread it is current on, the states that gate its calls,
 * and what becomes of its resources when it or they are destroyed. The fixture supplies a context
 * that is already current on the test's thread and records each back end call in order. Most tests
 * drive the context through a sequence, then compare the recorded calls and the log with exact
 * lists, so an extra call or message fails as surely as a lost one.
 */
#include "engine/render/api/XraContext.h"

#include "tests/engine/render/api/XraTestFixture.h"

#include <functional>
#include <thread>

using Calls = std::vector<std::string>;

TEST_F(XraContextTest, ACurrentContextBelongsToOneThreadAtATime)
{
    EXPECT_EQ(CXraContext::GetCurrentContext(), context);
    EXPECT_TRUE(context->MakeCurrent()); // already current here: nothing to do
    EXPECT_TRUE(context->CheckOwnerThread());

    XraRecordingContext second(device);
    // This thread already has a current context, so a second one is refused and does not displace
    // the first.
    EXPECT_FALSE(second.MakeCurrent());
    // The current context is kept per thread: the new thread starts with none and can take second
    // while the first stays current outside. The join comes before the recorded calls are read, so
    // the two threads don't touch them at once.
    std::thread([&] {
        EXPECT_EQ(CXraContext::GetCurrentContext(), nullptr);
        // Current on the test's thread: not here too.
        EXPECT_FALSE(context->MakeCurrent());
        EXPECT_FALSE(context->CheckOwnerThread());
        EXPECT_TRUE(second.MakeCurrent());
        second.DoneCurrent();
    }).join();
    EXPECT_EQ(context->calls, Calls{});
    EXPECT_EQ(second.calls, (Calls{"MakeCurrentImpl", "DoneCurrentImpl"}));
    // Three calls were refused above, yet only one message is expected.
    EXPECT_EQ(logged(), Calls{"You are accessing XRAA context in a wrong thread!"});

    second.DoneCurrent(); // not current here: nothing
    context->DoneCurrent();
    EXPECT_EQ(CXraContext::GetCurrentContext(), nullptr);
    EXPECT_EQ(CXraContext::SetCurrentContext(&second), nullptr);
    // SetCurrentContext returns the context it replaces. Setting null again matters here: with
    // second still current, the MakeCurrent below would be refused as it was earlier.
    EXPECT_EQ(CXraContext::SetCurrentContext(nullptr), &second);
    EXPECT_TRUE(context->MakeCurrent());
    EXPECT_EQ(context->calls, (Calls{"DoneCurrentImpl", "MakeCurrentImpl"}));
}

// The encoding states gate everything that touches the GPU outside the
// command buffer.
TEST_F(XraContextTest, EncodingStatesRefuseWhatNeedsAnIdleContext)
{
    auto texture = makeTexture(64, 64);
    auto renderBuffer = makeRenderBuffer(64, 64, 1);
    // Two rows of 2 pixels at 8 bytes a row fill these 16 bytes. All arguments in the table fit
    // their targets, so the encoding state is the one reason left for a refusal.
    uint8_t pixels[16] = {};
    const SEkColor black{};
    struct Case {
        const char* name;
        std::function<bool()> call;
        const char* refusal;
    };
    const std::vector<Case> cases = {
        {"clear texture",
         [&] { return context->ClearTexture(texture.Get(), black, 0, 0, 0, 0, 0, 0); },
         "You can't clear texture while command buffer is not idle!"},
        {"clear render buffer",
         [&] { return context->ClearRenderBuffer(renderBuffer.Get(), black, 0, 0, 0, 0); },
         "You can't clear render buffer while command buffer is not idle!"},
        {"upload",
         [&] { return context->UploadTexture(texture.Get(), pixels, 8, 0, 0, 2, 2, 0, 0); },
         "You can't upload texture while command buffer is not idle!"},
        {"download",
         [&] { return context->DownloadTexture(texture.Get(), pixels, 8, 0, 0, 2, 2, 0, 0); },
         "You can't download texture while command buffer is not idle!"},
        {"commit",
         [&] {
             // The fixed false lets this call share the check made for the others; the logged
             // refusal and the empty call list are what prove it did nothing.
             context->CommitBufferUploads();
             return false;
         },
         "You can't commit buffer upload operations while command buffer is not idle!"},
        {"release caches",
         [&] {
             context->ReleaseCachedResources();
             return false;
         },
         "It not permitted to releasing cached resources while command buffer is not idle!"},
        {"external phase", [&] { return context->EnterExternalRenderingPhase(); },
         "It not permitted to entering external rendering phase while command buffer is not "
         "idle!"},
        {"second begin", [&] { return context->BeginCommandEncoding(0) != nullptr; },
         "Try to begin command encoding while command buffer is not idle!"},
    };
    for (const Case& c : cases) {
        ASSERT_NE(context->BeginCommandEncoding(0), nullptr);
        // Starting the encoding has recorded calls of its own. They are dropped here so that the
        // list holds just what the refused call lets through.
        context->calls.clear();
        log.clear();
        EXPECT_FALSE(c.call()) << c.name;
        EXPECT_EQ(logged(), Calls{c.refusal}) << c.name;
        EXPECT_EQ(context->calls, Calls{}) << c.name;
        // A refusal must not end the encoding that is under way, or the EndCommandEncoding below
        // would be one too many and log a message.
        EXPECT_EQ(context->GetState(), EXraContextState::Encoding) << c.name;
        context->EndCommandEncoding();
    }
}

TEST_F(XraContextTest, EncodingRunsTheCommandBufferThroughItsCycle)
{
    CXraCommandBuffer* commandBuffer = context->BeginCommandEncoding(0);
    ASSERT_EQ(commandBuffer, context->commandBuffer());
    EXPECT_EQ(context->GetState(), EXraContextState::Encoding);
    EXPECT_EQ(commandBuffer->refCount(), 2); // the back end's and the encoding's
    context->EndCommandEncoding();
    EXPECT_EQ(context->GetState(), EXraContextState::Idle);
    EXPECT_EQ(commandBuffer->refCount(), 1);
    // The commit ran while the context was committing (state 2).
    EXPECT_EQ(context->calls,
              (Calls{"GetCommandBuffer 0", "BeginEncoding 0", "EndEncoding", "Commit 2", "Reset"}));

    // Ending a second time only logs: the command buffer must not be committed or reset again.
    context->calls.clear();
    context->EndCommandEncoding();
    EXPECT_EQ(context->calls, Calls{});
    EXPECT_EQ(logged(),
              Calls{"Try to end command encoding while not currently encoding commands!"});
}

TEST_F(XraContextTest, AFailedEntryIntoAnExternalPhaseLeavesTheContextIdle)
{
    context->enterExternalSucceeds = false;
    EXPECT_FALSE(context->EnterExternalRenderingPhase());
    EXPECT_EQ(context->GetState(), EXraContextState::Idle);
    // Beginning to encode proves the context is usable again after the failure, beyond what its
    // state value says.
    ASSERT_NE(context->BeginCommandEncoding(0), nullptr);
    context->EndCommandEncoding();

    context->enterExternalSucceeds = true;
    context->calls.clear();
    context->LeaveExternalRenderingPhase(); // not in a phase: nothing
    EXPECT_TRUE(context->EnterExternalRenderingPhase());
    EXPECT_EQ(context->GetState(), EXraContextState::ExternalRendering);
    EXPECT_EQ(context->BeginCommandEncoding(0), nullptr);
    context->LeaveExternalRenderingPhase();
    EXPECT_EQ(context->GetState(), EXraContextState::Idle);
    EXPECT_EQ(context->calls,
              (Calls{"EnterExternalRenderingPhaseImpl", "LeaveExternalRenderingPhaseImpl"}));
    // One message covers the whole test: the failed entry and the leave without a phase are
    // silent, and only the begin inside the phase is reported.
    EXPECT_EQ(logged(), Calls{"Try to begin command encoding while command buffer is not idle!"});
}

TEST_F(XraContextTest, AResourceDestroyedOutsideIdleOrEncodingIsReported)
{
    auto texture = makeTexture(4, 4);
    ASSERT_TRUE(context->EnterExternalRenderingPhase());
    // This drops the last reference, so the texture is destroyed while the state is
    // ExternalRendering. Resetting it after the leave would log nothing.
    texture.Reset();
    context->LeaveExternalRenderingPhase();
    EXPECT_EQ(logged(), Calls{"You are destroying a XRAA resource while command buffer is not "
                              "idle or encoding!"});
}

TEST_F(XraContextTest, AContextDestroyedFirstLeavesItsResourcesAliveButUnusable)
{
    auto texture = makeTexture(16, 16);
    auto buffer = makeBuffer(64);
    // Sync objects are held as plain pointers here, so the test owes each one exactly one release,
    // made at the end after the context is gone.
    CXraSyncObject* fence = context->CreateSyncObject();
    CXraSyncObject* secondFence = context->CreateSyncObject();
    // Deleted while still current and with four objects outstanding, to get all three warnings: 2
    // resources (texture and buffer) and 2 sync objects, counted apart. The pointer is then
    // cleared so that nobody uses or deletes the context twice.
    delete context;
    context = nullptr;
    EXPECT_EQ(logged(),
              (Calls{"You should call DoneCurrent() before destructing CXraContext!",
                     "Destructing a CXraContext object with 2 unreleased resources!",
                     "Destructing a CXraContext object with 2 unreleased sync objects!"}));
    EXPECT_EQ(CXraContext::GetCurrentContext(), nullptr);
    EXPECT_EQ(texture->GetContext(), nullptr);
    EXPECT_FALSE(texture->IsUsable());
    // With its context gone the buffer refuses the upload and returns false, although 4 bytes
    // would fit in its 64.
    EXPECT_FALSE(buffer->UploadData(0, "data", 4));
    EXPECT_EQ(fence->GetContext(), nullptr);

    // Released afterwards, on this thread and on another: nothing reaches the
    // destroyed context (AddressSanitizer watches).
    log.clear();
    texture.Reset();
    fence->release();
    std::thread([&] {
        buffer.Reset();
        secondFence->release();
    }).join();
    EXPECT_EQ(logged(), Calls{});
}

// A resource released on another thread reports it and still leaves the
// context's set, so that the context's own end never reaches it.
TEST_F(XraContextTest, AResourceReleasedOnAnotherThreadLeavesTheContextsSet)
{
    auto texture = makeTexture(16, 16);
    auto buffer = makeBuffer(64);
    std::thread([&] {
        texture.Reset();
        buffer.Reset();
    }).join();
    // One report for each resource, as the context is still alive and belongs to the test's
    // thread.
    EXPECT_EQ(logged(), (Calls{"You are trying to release a XRAA resource in a wrong thread!",
                               "You are trying to release a XRAA resource in a wrong thread!"}));
    log.clear();
    // Leaving first avoids the warning about a missing DoneCurrent. The empty log then shows that
    // the context counted no unreleased resources, so both had left its set.
    context->DoneCurrent();
    delete context;
    context = nullptr;
    EXPECT_EQ(logged(), Calls{});
}
