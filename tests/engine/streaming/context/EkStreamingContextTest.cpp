#include "engine/streaming/context/EkStreamingContext.h"

#include "engine/core/kernel/EkEvent.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/kernel/EkPlatformEventHandler.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/streaming/context/EkStreamingContextPrivate.h"
#include "engine/streaming/engine/EkSystemInfo.h"
#include "tests/support/EkGuiApplication.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>

#include <thread>

#include <vector>

namespace {

class EkStreamingContextTest : public testing::Test {
protected:
    void SetUp() override { EkEnsureGuiApplication(); }
    void TearDown() override { CEkStreamingContext::close(); }
};

// A suite of its own, so that its process (CTest runs each suite in one)
// makes no context before it does.
class EkStreamingContextFirstInitTest : public EkStreamingContextTest {};

class EkCountingHandler : public CEkPlatformEventHandler {
public:
    int delivered = 0;
    void onEvent(CEkEvent*) override { ++delivered; }
};

} // namespace

// The first init makes the GUI-thread bridge: an event posted from an engine
// thread reaches its handler when the GUI thread's event loop runs, with no
// other set-up by the application.
TEST_F(EkStreamingContextTest, InitMakesTheBridgeForEngineEvents)
{
    ASSERT_NE(CEkStreamingContext::init({}, 0), nullptr);
    EkCountingHandler handler;
    std::thread engineThread(
        [&] { CEkPlatformEventHandler::postEvent(&handler, new CEkEvent(2002)); });
    engineThread.join();
    EXPECT_EQ(handler.delivered, 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(handler.delivered, 1);
}

// One context per process: a second init keeps the first with its flags and
// hook; close forgets it, and closing again does nothing. The machine is
// described at the first init of the process only.
TEST_F(EkStreamingContextFirstInitTest, LifecycleAndFlags)
{
    EkLogCapture log;
    EkSetLogFilterLevel(3); // debug lines too
    std::vector<CEkProjObject*> firstHook, secondHook;
    auto* object = reinterpret_cast<CEkProjObject*>(&firstHook);

    CEkStreamingContext* context = CEkStreamingContext::init(
        [&](CEkProjObject* detached) { firstHook.push_back(detached); }, 0x80);
    ASSERT_NE(context, nullptr);
    EXPECT_EQ(context->flags(), 0x85u);
    EXPECT_TRUE(log.contains("CPU count: " + std::to_string(QThread::idealThreadCount())));
    EXPECT_TRUE(log.contains("Primary screen size: "));
    EXPECT_EQ(EkGetSystemInfo()->processorCount, QThread::idealThreadCount());
    EXPECT_GT(EkGetSystemInfo()->primaryScreenWidth, 0);
    EXPECT_EQ(EkGetSystemInfo()->osDescription, CEkString("Unknown"));

    EXPECT_EQ(CEkStreamingContext::init(
                  [&](CEkProjObject* detached) { secondHook.push_back(detached); }, 0),
              context);
    EXPECT_EQ(CEkStreamingContext::getInstance(), context);
    EXPECT_EQ(context->flags(), 0x85u);
    // Project objects report their detach through the private part.
    context->getPrivate()->notifyProjectObjectDetached(object);
    EXPECT_EQ(firstHook, std::vector<CEkProjObject*>{object});
    EXPECT_TRUE(secondHook.empty());
    EXPECT_EQ(context->getPrivate()->creationFlags(), 0x85);

    CEkStreamingContext::close();
    EXPECT_EQ(CEkStreamingContext::getInstance(), nullptr);
    CEkStreamingContext::close();

    log.clear();
    context = CEkStreamingContext::init({}, 0x4);
    EXPECT_EQ(context->flags(), 0x5u);
    EXPECT_FALSE(log.contains("CPU count: "));
    EXPECT_TRUE(log.contains("Corvid SDK version: 3.0.0, build number: 0"));
    // Without a hook a detach reaches no one.
    context->getPrivate()->notifyProjectObjectDetached(object);
    EXPECT_EQ(firstHook.size(), 1u);
}

// The engine's flags, derived bit by bit from the context's.
TEST_F(EkStreamingContextTest, EngineFlagTable)
{
    const std::pair<uint32_t, uint32_t> cases[] = {
        {0x1, 0x4},         {0x2, 0x8},     {0x4, 0x10},      {0x8, 0x1},         {0x10, 0x20},
        {0x20, 0x40},       {0x40, 0x80},   {0x80, 0x100},    {0x40000, 0x20000}, {0x200, 0x200},
        {0x400, 0x400},     {0x800, 0x800}, {0x1000, 0x1000}, {0x4000, 0x4000},   {0x8000, 0x8000},
        {0x10000, 0x10000}, {0x100, 0},     {0x2000, 0},      {0x20000, 0},       {0x85, 0x114},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EkEngineFlagsFromContextFlags(c.first), c.second) << std::hex << c.first;
}

// The table holds what createTimeline made; a timeline without an engine
// timeline answers its cached position without making the engine.
TEST_F(EkStreamingContextTest, TimelineTable)
{
    CEkStreamingContext* context = CEkStreamingContext::init({}, 0);
    SEkVideoResolution video;
    video.imageWidth = 1280;
    video.imageHeight = 720;
    CEkProjTimeline* timeline = reinterpret_cast<CEkProjTimeline*>(&video);
    // The private part registers the effect catalogue, logging the effects
    // this test process has no engine effects for, before the capture.
    context->getPrivate();
    EkLogCapture log;
    EXPECT_FALSE(context->createTimeline(video, {61, 1}, {48000, 1, 2}, &timeline, 0));
    EXPECT_EQ(timeline, nullptr);
    EXPECT_EQ(log.messages(), std::vector<std::string>{"Video fps is too large!\n"});
    EXPECT_TRUE(context->createTimeline(video, {30, 1}, {48000, 1, 2}, nullptr, 0));
    ASSERT_TRUE(context->createTimeline(video, {30, 1}, {48000, 1, 2}, &timeline, 0));
    EXPECT_EQ(context->engineTimelineId(timeline), 0);

    log.clear();
    EXPECT_EQ(context->getTimelineCurrentPosition(timeline), 0);
    EXPECT_EQ(context->engine(), nullptr);
    EXPECT_TRUE(log.messages().empty());
    EXPECT_TRUE(context->removeTimeline(timeline));
    EXPECT_FALSE(timeline->isAttached());
    EXPECT_FALSE(context->removeTimeline(timeline));
    EXPECT_EQ(context->getTimelineCurrentPosition(timeline), 0);
    EXPECT_EQ(log.messages(), std::vector<std::string>{"failed to get timelineInfo\n"});
    timeline->release();
}
