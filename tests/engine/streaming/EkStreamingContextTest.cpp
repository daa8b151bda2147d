#include "engine/streaming/EkStreamingContext.h"

#include "engine/core/EkMessageLogger.h"
#include "engine/streaming/EkStreamingContextPrivate.h"
#include "engine/streaming/EkSystemInfo.h"
#include "tests/support/EkGuiApplication.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <QThread>

#include <vector>

namespace {

class EkStreamingContextTest : public testing::Test {
protected:
    void SetUp() override { EkEnsureGuiApplication(); }
    void TearDown() override { CEkStreamingContext::close(); }
};

} // namespace

// One context per process: a second init keeps the first with its flags and
// hook; close forgets it, and closing again does nothing. The machine is
// described at the first init of the process only.
TEST_F(EkStreamingContextTest, LifecycleAndFlags)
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
