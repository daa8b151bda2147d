/*
 * Checks where a stroking context gets its lines, from a file shared through the instance's
 * registry or from a string whose line info it owns alone, and how long lines and meshes live. A
 * file's line info is counted per context and goes with the last one, and the cached meshes go
 * with their line info. The tests therefore watch the registry's use counts, the sets now in the
 * cache and the builds so far. Setting another source gives up the former one, even when the new
 * one turns out to be unusable.
 */
#include "engine/text/lines/EkLineStrokingContext.h"

#include "engine/text/lines/EkLineMeshCache.h"
#include "tests/engine/text/lines/EkLineTestSupport.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <memory>
#include <thread>
#include <vector>

namespace {

// Lines of three and two points, so a context that loads this has two meshes.
const char* const kTwoLines =
    "{\"sceneWidth\": 200, \"sceneHeight\": 100, \"lines\": ["
    "{\"id\": 1, \"points\": [{\"position\": {\"x\": 10, \"y\": 10}}, "
    "{\"position\": {\"x\": 60, \"y\": 40}}, {\"position\": {\"x\": 120, \"y\": 20}}]},"
    "{\"id\": 2, \"points\": [{\"position\": {\"x\": 20, \"y\": 80}}, "
    "{\"position\": {\"x\": 180, \"y\": 80}}]}]}";

// One line from the default position to (50, 50), which makes one mesh. The different mesh count
// tells it apart from kTwoLines.
const char* const kOneLine = "{\"sceneWidth\": 200, \"sceneHeight\": 100, \"lines\": [{\"id\": 3, "
                             "\"points\": [{}, {\"position\": {\"x\": 50, \"y\": 50}}]}]}";

// A context is let go through Release() and not through delete, so the smart pointer needs a
// deleter of its own.
struct SContextDeleter {
    void operator()(CEkLineStrokingContext* context) const { context->Release(); }
};
using CContextPtr = std::unique_ptr<CEkLineStrokingContext, SContextDeleter>;

CContextPtr newContext()
{
    return CContextPtr(new CEkLineStrokingContext(nullptr));
}

class EkLineStrokingContextTest : public testing::Test {
protected:
    // The folder is made on the first call and kept for the test, so files of different names lie
    // side by side. The returned path is also the key under which useCount() looks a file up.
    CEkString writeFile(const std::string& name, const std::string& content)
    {
        if (m_folder.empty())
            m_folder = EkFreshTestFolder();
        const std::string path = m_folder + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        return CEkString::fromUtf8(path.c_str(), int(path.size()));
    }
    // A path that no context holds any more counts 0.
    int useCount(const CEkString& path) const
    {
        return m_instance.lineInfoRegistry()->useCount(path);
    }
    int registered() const { return m_instance.lineInfoRegistry()->size(); }
    const CEkLineMeshCache& cache() const { return *m_instance.meshCache(); }

    std::string m_folder;
    // Outlives the contexts, which are locals of the test bodies, so the registry and the cache
    // are still there when those are released.
    CEkLineStrokingInstance m_instance;
};

TEST_F(EkLineStrokingContextTest, ContextsNamingOneFileShareItsLineInfo)
{
    const CEkString path = writeFile("lines.json", kTwoLines);
    CContextPtr first = newContext();
    CContextPtr second = newContext();
    first->setLineInfoFile(&m_instance, path);
    second->setLineInfoFile(&m_instance, path);

    ASSERT_NE(first->lineInfo(), nullptr);
    EXPECT_EQ(first->lineInfo(), second->lineInfo());
    EXPECT_EQ(useCount(path), 2);
    EXPECT_TRUE(first->isFromFile());
    EXPECT_EQ(first->filePath(), path);
    ASSERT_NE(first->meshSet(), nullptr);
    EXPECT_EQ(first->meshSet(), second->meshSet());
    EXPECT_EQ(first->meshSet()->meshes().size(), 2u);
    // The second context asked for the meshes of the same line info and so found the set already
    // built.
    EXPECT_EQ(cache().buildCount(), 1);

    // Gives up this context's use alone: the count falls from 2 to 1, and the meshes stay for the
    // second context. The context itself remains valid, just without lines.
    first->cleanup();
    EXPECT_EQ(first->lineInfo(), nullptr);
    EXPECT_EQ(first->meshSet(), nullptr);
    EXPECT_EQ(useCount(path), 1);
    EXPECT_EQ(cache().setCount(), 1);
    // The last release deletes the line info, and its meshes leave the cache.
    second->ReleaseResources();
    EXPECT_EQ(registered(), 0);
    EXPECT_EQ(cache().setCount(), 0);
}

TEST_F(EkLineStrokingContextTest, TheSamePathAgainReadsNothing)
{
    const CEkString path = writeFile("lines.json", kTwoLines);
    CContextPtr context = newContext();
    context->setLineInfoFile(&m_instance, path);
    const CEkLineInfo* loaded = context->lineInfo();
    ASSERT_NE(loaded, nullptr);
    // With the file gone, a second read would fail, log a message and leave the context without
    // lines. The unchanged pointer and the empty log show that none was tried.
    std::filesystem::remove(path.toUtf8().constData());

    EkLogCapture log;
    context->setLineInfoFile(&m_instance, path);
    EXPECT_EQ(context->lineInfo(), loaded);
    // Still 1: naming the same path again must not take a second use, which a single release could
    // not give back.
    EXPECT_EQ(useCount(path), 1);
    EXPECT_EQ(log.text(), "");
}

TEST_F(EkLineStrokingContextTest, SwitchingToAStringGivesTheFileBack)
{
    const CEkString path = writeFile("lines.json", kTwoLines);
    CContextPtr context = newContext();
    context->setLineInfoFile(&m_instance, path);
    context->setLineInfoString(&m_instance, CEkString(kOneLine));

    // This context was the file's one user, so the switch removes the file from the registry.
    EXPECT_EQ(registered(), 0);
    EXPECT_FALSE(context->isFromFile());
    EXPECT_TRUE(context->filePath().isEmpty());
    EXPECT_EQ(context->infoString(), CEkString(kOneLine));
    ASSERT_NE(context->meshSet(), nullptr);
    EXPECT_EQ(context->meshSet()->lineInfo(), context->lineInfo());
    EXPECT_EQ(context->meshSet()->meshes().size(), 1u);

    // And back: the string's line info goes with its meshes.
    context->setLineInfoFile(&m_instance, path);
    EXPECT_TRUE(context->infoString().isEmpty());
    EXPECT_EQ(useCount(path), 1);
    EXPECT_EQ(cache().setCount(), 1);
    // Three builds: the file, the string, and the file again, because its first line info was
    // deleted at the switch and took its meshes along.
    EXPECT_EQ(cache().buildCount(), 3);
}

TEST_F(EkLineStrokingContextTest, MeshesAreBuiltOncePerLineInfo)
{
    const CEkString path = writeFile("lines.json", kTwoLines);
    std::vector<CContextPtr> contexts;
    for (int i = 0; i < 3; ++i) {
        contexts.push_back(newContext());
        // Stands for an effect that is handed its parameter anew on each frame: 15 calls in all,
        // for one build.
        for (int frame = 0; frame < 5; ++frame)
            contexts.back()->setLineInfoFile(&m_instance, path);
    }
    EXPECT_EQ(cache().buildCount(), 1);

    // Strings belong to their context: one line info, and one build, each.
    const CEkString text(kOneLine);
    for (const CContextPtr& context : contexts) {
        for (int frame = 0; frame < 5; ++frame)
            context->setLineInfoString(&m_instance, text);
    }
    // The one build for the file plus one for each of the three strings.
    EXPECT_EQ(cache().buildCount(), 4);
    // The file's set left when the third context switched to its string, so the three string sets
    // remain.
    EXPECT_EQ(cache().setCount(), 3);
    EXPECT_NE(contexts[0]->lineInfo(), contexts[1]->lineInfo());
}

struct SFailureCase {
    const char* name;
    const char* content;     // file content; null: no file at all
    // Also decides which message is expected: the one for strings quotes the content, the one for
    // files names the path.
    bool asString;           // hand the content over as the string parameter
    const char* logFragment; // after the path or string
};

// The parameters are mixed into the existing fixture, so these cases use the same instance and
// helpers.
class EkLineStrokingContextFailureTest : public EkLineStrokingContextTest,
                                         public testing::WithParamInterface<SFailureCase> {};

// Every failure is logged and leaves the context without lines, so the
// effect stops drawing what the previous parameter named.
TEST_P(EkLineStrokingContextFailureTest, LeavesNoLinesAndLogs)
{
    const SFailureCase& c = GetParam();
    CContextPtr context = newContext();
    // Starts from lines that work, so the null pointers checked at the end prove that the failure
    // cleared them.
    context->setLineInfoString(&m_instance, CEkString(kOneLine));
    ASSERT_NE(context->meshSet(), nullptr);

    // Begins after the good string, so what it holds comes from the failing call.
    EkLogCapture log;
    std::string expected;
    if (c.asString) {
        context->setLineInfoString(&m_instance, CEkString(c.content));
        expected = std::string("Line stroking info string: ") + c.content + " is invalid!";
    }
    else {
        // For the missing file, the path lies in a fresh folder where nothing was written.
        const CEkString path = c.content ? writeFile("lines.json", c.content)
                                         : CEkString(EkFreshTestFolder().c_str()) + "/missing.json";
        context->setLineInfoFile(&m_instance, path);
        const std::string utf8 = path.toUtf8().constData();
        expected = c.content ? "Line stroking info file: " + utf8 + " is invalid!"
                             : "Failed to open line stroking info file " + utf8;
    }
    EXPECT_EQ(context->lineInfo(), nullptr);
    EXPECT_EQ(context->meshSet(), nullptr);
    EXPECT_TRUE(log.contains(expected)) << log.text();
    // A file that could not be used must not stay registered, or contexts naming it later would
    // find it there.
    EXPECT_EQ(registered(), 0);
    EXPECT_EQ(cache().setCount(), 0);
}

// FileWithoutScene and StringWithZeroScene are well-formed JSON: they are refused for their scene
// size and not for their syntax.
INSTANTIATE_TEST_SUITE_P(
    Cases, EkLineStrokingContextFailureTest,
    testing::Values(SFailureCase{"MissingFile", nullptr, false, nullptr},
                    SFailureCase{"InvalidJsonFile", "{\"sceneWidth\": 200,", false, nullptr},
                    SFailureCase{"GarbageFile", "\x01\x02garbage\xff", false, nullptr},
                    SFailureCase{"EmptyFile", "", false, nullptr},
                    SFailureCase{"FileWithoutScene", "{\"lines\": []}", false, nullptr},
                    SFailureCase{"TruncatedString", "{\"sceneWidth\": 200, \"lines\": [{\"id\"",
                                 true, nullptr},
                    SFailureCase{"StringWithZeroScene", "{\"sceneWidth\": 0, \"sceneHeight\": 0}",
                                 true, nullptr}),
    [](const testing::TestParamInfo<SFailureCase>& info) { return std::string(info.param.name); });

TEST_F(EkLineStrokingContextTest, AnEmptyStringLeavesNoLines)
{
    CContextPtr context = newContext();
    context->setLineInfoString(&m_instance, CEkString(kOneLine));
    EkLogCapture log;
    // Having no string is a normal setting and not a failure: the former lines and their meshes
    // go, and nothing is logged.
    context->setLineInfoString(&m_instance, CEkString());
    EXPECT_EQ(context->lineInfo(), nullptr);
    EXPECT_EQ(context->meshSet(), nullptr);
    EXPECT_EQ(cache().setCount(), 0);
    EXPECT_EQ(log.text(), "");
}

// Giving up the lines is the interface's release of resources; a context
// released without it still frees what it alone owns.
TEST_F(EkLineStrokingContextTest, AContextGoingWithoutCleanupFreesItsStringLines)
{
    CContextPtr context = newContext();
    context->setLineInfoString(&m_instance, CEkString(kOneLine));
    EXPECT_EQ(cache().setCount(), 1);
    // The deleter calls Release() with no cleanup() before it, so the context's own end has to
    // delete the line info, which in turn takes its meshes out of the cache.
    context.reset();
    EXPECT_EQ(cache().setCount(), 0);
}

TEST_F(EkLineStrokingContextTest, StringsAreReadAsUtf8)
{
    CContextPtr context = newContext();
    const std::string text = "{\"title\": \"线条 – ✓\", \"sceneWidth\": 200, \"sceneHeight\": "
                             "100, \"lines\": [{\"id\": 1, \"points\": [{}, {\"position\": "
                             "{\"x\": 9}}]}]}";
    // The length is in bytes, as text.size() gives it. The title takes more bytes than it has
    // characters, so a character count would cut the document short.
    context->setLineInfoString(&m_instance, CEkString::fromUtf8(text.c_str(), int(text.size())));
    ASSERT_NE(context->lineInfo(), nullptr);
    EXPECT_EQ(context->lineInfo()->lines.size(), 1u);
}

// Two contexts of one instance on the render threads, with the file
// registered in between, share one line info: the later one takes the
// registered line info and lets its own copy go.
TEST_F(EkLineStrokingContextTest, ConcurrentContextsShareOneLineInfo)
{
    const CEkString first = writeFile("first.json", kTwoLines);
    const CEkString second = writeFile("second.json", kOneLine);
    const CEkString text(kOneLine);
    constexpr int kThreads = 8;
    std::vector<CContextPtr> contexts;
    // Filled before the first thread starts and not resized afterwards, so the threads may read
    // the vector without a lock.
    for (int i = 0; i < kThreads; ++i)
        contexts.push_back(newContext());

    EkLogCapture log;
    std::atomic<int> ready{0};
    std::atomic<int> missingMeshes{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < kThreads; ++i) {
        threads.emplace_back([&, i] {
            // A context is used by one thread alone; what the threads share is the instance with
            // its registry and cache.
            CEkLineStrokingContext* context = contexts[size_t(i)].get();
            ready.fetch_add(1);
            // Spins until the eight threads have arrived, so that their calls overlap instead of
            // running one after the other.
            while (ready.load() < kThreads) {
            }
            for (int round = 0; round < 40; ++round) {
                // Thread 0 takes the second file in rounds 0, 3, 6 and so on, thread 1 in rounds
                // 2, 5, 8. One thread thus gives a file up while others are taking it.
                context->setLineInfoFile(&m_instance, (round + i) % 3 ? first : second);
                missingMeshes += context->meshSet() == nullptr;
                // In rounds 4, 9 and so on up to 39 the string replaces the file, which drops the
                // thread's use of it.
                if (round % 5 == 4) {
                    context->setLineInfoString(&m_instance, text);
                    missingMeshes += context->meshSet() == nullptr;
                }
            }
            // Round 39 ends on the string, so this last call brings the threads to a common end
            // state: eight uses of the first file and none of the second.
            context->setLineInfoFile(&m_instance, first);
        });
    }
    for (std::thread& thread : threads)
        thread.join();

    EXPECT_EQ(missingMeshes.load(), 0);
    // One use per context: a lost or doubled count during the rounds would show here.
    EXPECT_EQ(useCount(first), kThreads);
    EXPECT_EQ(useCount(second), 0);
    for (const CContextPtr& context : contexts)
        EXPECT_EQ(context->lineInfo(), contexts[0]->lineInfo());
    for (const CContextPtr& context : contexts)
        context->cleanup();
    EXPECT_EQ(registered(), 0);
    EXPECT_EQ(cache().setCount(), 0);
    EXPECT_FALSE(log.contains("Invalid object!!!")) << log.text();
    EXPECT_FALSE(log.contains("Invalid key!!!")) << log.text();
}

TEST(EkLineStrokingInstanceTest, DestroyedWhileAContextHoldsAFile)
{
    const std::string folder = EkFreshTestFolder();
    const std::string path = folder + "/lines.json";
    std::ofstream(path) << kTwoLines;
    // On the heap and outside the fixture, because it has to be destroyed in the middle of the
    // test while the context lives on.
    auto* instance = new CEkLineStrokingInstance;
    CContextPtr context = newContext();
    context->setLineInfoFile(instance, CEkString(path.c_str()));
    ASSERT_NE(context->lineInfo(), nullptr);

    EkLogCapture log;
    // The context still holds its file, which is the one object the message counts.
    delete instance;
    EXPECT_TRUE(log.contains("1 object(s) have not been destroyed yet!!!")) << log.text();
    // The context goes later without touching the registry it outlived.
    context.reset();
}

} // namespace
