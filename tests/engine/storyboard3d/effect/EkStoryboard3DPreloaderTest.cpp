#include "engine/storyboard3d/effect/EkStoryboard3DPreloader.h"
#include "engine/storyboard/effects/EkStoryboardImageCache.h"
#include "tests/engine/storyboard3d/effect/EkStoryboard3DContextFixture.h"
#include "tests/engine/storyboard3d/effect/EkStoryboard3DImportGate.h"

#include <memory>
#include <thread>
#include <vector>

namespace {

using Context = CEkStoryboard3DEffectContext;

} // namespace

class EkStoryboard3DPreloaderTest : public EkStoryboard3DContextFixture {
protected:
    void SetUp() override
    {
        EkStoryboard3DContextFixture::SetUp();
        gate().reset();
        EkSetStoryboard3DModelImportHookForTesting(&CEkStoryboard3DImportGate::hook);
        writeTriangles("one.obj", 1);
        writeTriangles("two.obj", 2);
        picture("still.png", 8, 8);
    }
    void TearDown() override
    {
        gate().open();
        m_preloader.reset();
        for (Context* context : m_contexts)
            context->Release();
        EkSetStoryboard3DModelImportHookForTesting(nullptr);
        EkStoryboard3DContextFixture::TearDown();
    }
    static CEkStoryboard3DImportGate& gate() { return CEkStoryboard3DImportGate::instance(); }

    // A realtime context whose description has a model layer of `model` and
    // a plane showing a picture.
    Context* realtimeContext(const std::string& model)
    {
        auto* context = new Context(nullptr);
        context->setShared(true);
        context->setResourceFolder(text(m_folder + "/"));
        const std::string scene =
            "<storyboard3d><objectTable><camera id='C'/>" + modelLayer("L", model) +
            "<layer id='P' geometryType='plane' source='png'/></objectTable><imageSourceTable>"
            "<imageSource id='png' path='still.png'/></imageSourceTable></storyboard3d>";
        context->loadDescriptionString(m_environment, text(scene), -1.0, false, true);
        EXPECT_NE(context->description(), nullptr);
        m_contexts.push_back(context);
        return context;
    }

    // Two contexts queued, the worker held inside the first one's import.
    void holdFirstOfTwo(Context*& first, Context*& second)
    {
        first = realtimeContext("one.obj");
        second = realtimeContext("two.obj");
        m_preloader->enqueue(first);
        m_preloader->enqueue(second);
        gate().waitForArrivals(1);
    }

    std::unique_ptr<SEkStoryboard3DPreloader> m_preloader =
        std::make_unique<SEkStoryboard3DPreloader>();
    std::vector<Context*> m_contexts;
};

// Queued, then preloaded by "sb3d preloader" once its model import ends;
// a preloaded context is not queued again until it is released.
TEST_F(EkStoryboard3DPreloaderTest, ContextIsPreloadedWhenTheWorkerFinishes)
{
    Context* context = realtimeContext("one.obj");
    m_preloader->enqueue(context);
    EXPECT_EQ(context->preloadState(), Context::Queued);
    gate().waitForArrivals(1);
    EXPECT_EQ(gate().threads(), std::vector<std::string>{"sb3d preloader"});
    EXPECT_FALSE(context->isPreloaded());
    gate().open();
    context->waitForPreload();
    EXPECT_TRUE(context->isPreloaded());
    EXPECT_EQ(context->cachedModelCount(), 1u);
    ASSERT_NE(context->imageCache(), nullptr);
    EXPECT_EQ(context->imageCache()->count(), 1);

    m_preloader->enqueue(context);
    EXPECT_EQ(context->preloadState(), Context::Done);
    context->releaseDescription(false);
    EXPECT_EQ(context->preloadState(), Context::Idle);
    EXPECT_EQ(gate().arrived().size(), 1u);
}

// A queued context that is released leaves the queue unloaded; releasing
// the context being worked on waits for its work.
TEST_F(EkStoryboard3DPreloaderTest, RemovedContextsLeaveTheQueue)
{
    Context* first = nullptr;
    Context* second = nullptr;
    holdFirstOfTwo(first, second);
    second->releaseDescription(true);
    EXPECT_EQ(second->preloadState(), Context::Idle);
    gate().open();
    first->waitForPreload();
    // A third context runs after anything the queue still held.
    Context* third = realtimeContext("one.obj");
    m_preloader->enqueue(third);
    third->waitForPreload();
    EXPECT_EQ(gate().arrived(), (std::vector<std::string>{"one.obj", "one.obj"}));
    EXPECT_EQ(second->cachedModelCount(), 0u);

    // The worker is inside the first context's import when it is released.
    gate().reset();
    first->releaseDescription(true);
    first->loadDescriptionString(m_environment, text(description(modelLayer("L", "two.obj"))), -1.0,
                                 false, true);
    m_preloader->enqueue(first);
    gate().waitForArrivals(1);
    std::thread opener = gate().openLater();
    first->releaseDescription(true);
    EXPECT_EQ(gate().left(), 1);
    EXPECT_EQ(first->preloadState(), Context::Idle);
    EXPECT_EQ(first->cachedModelCount(), 0u);
    opener.join();
}

// A context seen queued that the preloader no longer holds (its worker
// finished it between the look and the lock, or another preloader holds
// it) keeps every reference: only the queue's own reference is given back.
TEST_F(EkStoryboard3DPreloaderTest, RemovingAContextItDoesNotHoldKeepsItsReferences)
{
    Context* first = nullptr;
    Context* second = nullptr;
    holdFirstOfTwo(first, second);
    SEkStoryboard3DPreloader other;
    other.remove(second);
    // The test's reference, the holding queue's and this one.
    EXPECT_EQ(second->AddRef(), 3u);
    second->Release();
    EXPECT_EQ(second->preloadState(), Context::Queued);
}

// The preloader goes while its worker is importing: the thread is stopped
// after that context, which ends preloaded; the queued one is let go.
TEST_F(EkStoryboard3DPreloaderTest, DestroyingThePreloaderWaitsForItsWorker)
{
    Context* first = nullptr;
    Context* second = nullptr;
    holdFirstOfTwo(first, second);
    std::thread opener = gate().openLater();
    m_preloader.reset();
    opener.join();
    EXPECT_EQ(gate().left(), 1);
    EXPECT_TRUE(first->isPreloaded());
    EXPECT_EQ(second->preloadState(), Context::Idle);
    second->releaseDescription(true);
    EXPECT_EQ(gate().arrived().size(), 1u);
}

// The render thread collects pipeline keys only after the preloader has
// imported a realtime context's models: it never imports beside it.
TEST_F(EkStoryboard3DPreloaderTest, PipelineKeysWaitForTheContextsPreload)
{
    ASSERT_EQ(m_effect->InitRenderer(), EkOk);
    Context* context = realtimeContext("one.obj");
    m_preloader->enqueue(context);
    gate().waitForArrivals(1);
    std::thread opener = gate().openLater();
    CEkStoryboard3D::PipelineKindKeys keys;
    m_effect->collectScenePipelineKeys(context, {false, true},
                                       context->description()->layers.front(), keys);
    opener.join();
    ASSERT_EQ(keys.size(), 1u);
    EXPECT_EQ(keys[0].first, EkStoryboard3DProgramKind::NoShading);
    EXPECT_TRUE(context->isPreloaded());
    EXPECT_EQ(gate().arrived().size(), 1u);
}
