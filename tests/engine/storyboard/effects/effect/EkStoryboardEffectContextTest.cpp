/*
 * Checks how an effect context loads storyboard descriptions and stores variables. Contexts that
 * load the same path through one parse context share a parsed description in its registry, which
 * counts one use for each context holding it; a description loaded from text belongs to its
 * context and stays out of the registry. Switching to a text, releasing the resources or
 * destroying the context gives the use back. Variables can be set from other threads, while a
 * snapshot, refreshed on request, holds a copy of their values for rendering.
 */
#include "engine/storyboard/effects/effect/EkStoryboardEffectContext.h"
#include "engine/storyboard/EkStoryboardDescription.h"
#include "engine/storyboard/EkStoryboardParseContext.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace {

std::string contextUtf8(const CEkString& text)
{
    return text.toUtf8().constData();
}

const std::string kScene = "<storyboard sceneWidth='1280' sceneHeight='720'>"
                           "<track source='a.png' width='100' height='50'/></storyboard>";

// Contexts of one parse context, as one storyboard effect hands them out;
// every context is released as the framework does, then destroyed.
class StoryboardEffectContextTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        for (CEkStoryboardEffectContext* context : m_contexts)
            release(context);
    }

    CEkStoryboardEffectContext* makeContext()
    {
        m_contexts.push_back(new CEkStoryboardEffectContext(nullptr));
        return m_contexts.back();
    }
    // Takes the pointer by reference and nulls the caller's slot, so releasing m_contexts[0]
    // inside a test keeps TearDown from releasing it again. Passing a local copy of the pointer
    // would leave the slot set.
    void release(CEkStoryboardEffectContext*& context)
    {
        if (!context)
            return;
        context->ReleaseResources();
        context->Release();
        context = nullptr;
    }
    CEkString writeFile(const std::string& name, const std::string& text)
    {
        const std::string path = EkTestFolder() + "/" + name;
        // The temporary stream closes at the end of this statement, so the text is written out
        // before a context reads it.
        std::ofstream(path) << text;
        return CEkString(path.c_str());
    }
    int32_t uses(const CEkString& path) { return m_parse->descriptions.useCount(path); }

    std::shared_ptr<CEkStoryboardParseContext> m_parse =
        std::make_shared<CEkStoryboardParseContext>();
    std::vector<CEkStoryboardEffectContext*> m_contexts;
};

} // namespace

TEST_F(StoryboardEffectContextTest, FileDescriptionsAreSharedByUseCount)
{
    const CEkString path = writeFile("scene.xml", kScene);
    CEkStoryboardEffectContext* first = makeContext();
    first->loadDescriptionFile(m_parse, path);
    ASSERT_TRUE(first->description());
    // The same path again in the same context must not count as a second use.
    first->loadDescriptionFile(m_parse, path);
    EXPECT_EQ(uses(path), 1);
    EXPECT_EQ(contextUtf8(first->fileFolder()), EkTestFolder());

    CEkStoryboardEffectContext* second = makeContext();
    second->loadDescriptionFile(m_parse, path);
    EXPECT_EQ(second->description(), first->description());
    EXPECT_EQ(uses(path), 2);

    release(m_contexts[0]);
    EXPECT_EQ(uses(path), 1);
    release(m_contexts[1]);
    EXPECT_EQ(uses(path), 0);
    EXPECT_EQ(m_parse->descriptions.size(), 0);
}

TEST_F(StoryboardEffectContextTest, DeletedFileKeepsRenderingFromTheRegistry)
{
    const CEkString path = writeFile("gone.xml", kScene);
    CEkStoryboardEffectContext* first = makeContext();
    first->loadDescriptionFile(m_parse, path);
    // The first context still holds its use, so the entry stays registered. The second context
    // takes the description from there and does not complain about the deleted file.
    std::filesystem::remove(contextUtf8(path));
    CEkStoryboardEffectContext* second = makeContext();
    EkLogCapture log;
    second->loadDescriptionFile(m_parse, path);
    EXPECT_TRUE(second->description());
    EXPECT_EQ(log.messages().size(), 0u) << log.text();
}

TEST_F(StoryboardEffectContextTest, TextAfterFileReleasesTheFile)
{
    const CEkString path = writeFile("scene.xml", kScene);
    CEkStoryboardEffectContext* context = makeContext();
    context->loadDescriptionFile(m_parse, path);
    context->loadDescriptionString(m_parse, CEkString(kScene.c_str()));
    // Taking a text gives up the file's only use, which drops its registry entry, and the context
    // forgets the path.
    EXPECT_EQ(uses(path), 0);
    EXPECT_FALSE(context->isFromFile());
    EXPECT_TRUE(context->filePath().isEmpty());
    ASSERT_TRUE(context->description());
    EXPECT_EQ(m_parse->descriptions.size(), 0) << "texts are never registered";

    // The same text keeps its description; another one is parsed anew.
    SEkStoryboardDescription* parsed = context->description();
    context->loadDescriptionString(m_parse, CEkString(kScene.c_str()));
    EXPECT_EQ(context->description(), parsed);
    const std::string other = "<storyboard sceneWidth='640' sceneHeight='360'/>";
    context->loadDescriptionString(m_parse, CEkString(other.c_str()));
    ASSERT_TRUE(context->description());
    EXPECT_EQ(context->description()->sceneWidth, 640.0);
}

// The context is destroyed without releasing its resources first: the text
// description it owns goes with it (AddressSanitizer reports a leak else)
// and a file's registry use is given back.
TEST_F(StoryboardEffectContextTest, DestructionFreesWhatIsStillHeld)
{
    const CEkString path = writeFile("scene.xml", kScene);
    // Both contexts here are made without makeContext, so TearDown does not release them, and
    // Release runs without a ReleaseResources before it; destruction has to do that work.
    auto* withText = new CEkStoryboardEffectContext(nullptr);
    withText->loadDescriptionString(m_parse, CEkString(kScene.c_str()));
    ASSERT_TRUE(withText->description());
    withText->Release();

    auto* withFile = new CEkStoryboardEffectContext(nullptr);
    withFile->loadDescriptionFile(m_parse, path);
    EXPECT_EQ(uses(path), 1);
    withFile->Release();
    EXPECT_EQ(uses(path), 0);
}

TEST_F(StoryboardEffectContextTest, BadInputLeavesNoDescriptionAndIsLogged)
{
    const CEkString missing(std::string(EkTestFolder() + "/missing.xml").c_str());
    const CEkString unreadable = writeFile("locked.xml", kScene);
    std::filesystem::permissions(contextUtf8(unreadable), std::filesystem::perms::none);
    const bool canStillRead = bool(std::ifstream(contextUtf8(unreadable))); // root reads anyway
    const CEkString noStoryboard = writeFile("other.xml", "<scene><track/></scene>");
    struct SCase {
        CEkString path;
        std::string message;
    };
    std::vector<SCase> cases = {
        {missing, "Description file " + contextUtf8(missing) + " doesn't exists!"},
        {noStoryboard, "Invalid storyboard description file " + contextUtf8(noStoryboard)}};
    // Without this check the case would fail for a user who can read the file despite its
    // permissions. The expected text stops at "due to ", leaving the reason open.
    if (!canStillRead)
        cases.push_back(
            {unreadable, "Failed to open file " + contextUtf8(unreadable) + " due to "});
    for (const SCase& bad : cases) {
        CEkStoryboardEffectContext* context = makeContext();
        EkLogCapture log;
        context->loadDescriptionFile(m_parse, bad.path);
        EXPECT_FALSE(context->description()) << bad.message;
        EXPECT_TRUE(log.contains(bad.message)) << log.text();
        // The next frame tries again.
        log.clear();
        // The log was just cleared, so the message can only come from this second load.
        context->loadDescriptionFile(m_parse, bad.path);
        EXPECT_TRUE(log.contains(bad.message)) << log.text();
    }
    EXPECT_EQ(m_parse->descriptions.size(), 0);
}

TEST_F(StoryboardEffectContextTest, TextWithoutStoryboardIsRecordedAndNotParsedAgain)
{
    CEkStoryboardEffectContext* context = makeContext();
    const CEkString text("<scene/>");
    context->loadDescriptionString(m_parse, text);
    EXPECT_FALSE(context->description());
    // Recorded even though no description came of it, so a repeat can be recognised and skipped,
    // unlike a bad file, which is tried again at the next load.
    EXPECT_EQ(context->descriptionText(), text);
    // A fault of the parser would be logged again; the same text is not read.
    EkLogCapture log;
    context->loadDescriptionString(m_parse, CEkString("<storyboard"));
    const size_t once = log.messages().size();
    context->loadDescriptionString(m_parse, CEkString("<storyboard"));
    EXPECT_EQ(log.messages().size(), once);
}

TEST_F(StoryboardEffectContextTest, VariablesDefaultToZeroAndIgnoreEmptyNames)
{
    CEkStoryboardEffectContext* context = makeContext();
    IEkStoryboardEffectContext* variables = nullptr;
    // A successful QueryInterface hands out a reference of its own, given back by
    // variables->Release() at the end; without that the context would outlive TearDown.
    ASSERT_EQ(context->QueryInterface(EkIID_IEkStoryboardEffectContext,
                                      reinterpret_cast<void**>(&variables)),
              EkOk);
    EXPECT_EQ(variables->getVariable(CEkString("never")), 0.0);
    variables->setVariable(CEkString(), 5.0);
    EXPECT_EQ(variables->getVariable(CEkString()), 0.0);
    variables->setVariable(CEkString("speed"), 2.5);
    variables->setVariable(CEkString("speed"), 3.5);
    EXPECT_EQ(variables->getVariable(CEkString("speed")), 3.5);
    // The snapshot is filled by this call, which has to come after the last set for 3.5 to be in
    // it.
    context->refreshVariableSnapshot();
    EXPECT_EQ(context->variableSnapshot().at(CEkString("speed")), 3.5);
    variables->Release();
}

// Four threads set variables while the render thread takes its snapshot
// every frame and reads them (clean under ThreadSanitizer).
TEST_F(StoryboardEffectContextTest, VariablesAreSetFromOtherThreadsWhileRendering)
{
    CEkStoryboardEffectContext* context = makeContext();
    std::atomic<bool> done{false};
    std::vector<std::thread> setters;
    // Each thread writes only its own name, v0 to v3, counting up to 2000, so the final values do
    // not depend on how the threads interleave. t is captured by value because the loop goes on
    // while the threads run.
    for (int t = 0; t < 4; ++t)
        setters.emplace_back([context, t] {
            const CEkString name(std::string("v" + std::to_string(t)).c_str());
            for (int i = 1; i <= 2000; ++i)
                context->setVariable(name, double(i));
        });
    std::thread renderer([&] {
        while (!done.load()) {
            context->refreshVariableSnapshot();
            (void)context->getVariable(CEkString("v0"));
        }
    });
    for (std::thread& setter : setters)
        setter.join();
    // The flag goes up only after the setters have finished, so the renderer can keep refreshing
    // during their writes. The renderer must be joined before the test returns, as it captures
    // done and context by reference.
    done = true;
    renderer.join();
    for (int t = 0; t < 4; ++t)
        EXPECT_EQ(context->getVariable(CEkString(std::string("v" + std::to_string(t)).c_str())),
                  2000.0);
}
