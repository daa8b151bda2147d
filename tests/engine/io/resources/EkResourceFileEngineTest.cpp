#include "engine/io/resources/EkResourceFileEngine.h"

#include "engine/io/devices/EkFileDevice.h"
#include "engine/io/files/EkGenericFileEngine.h"
#include "engine/io/devices/EkIODevice.h"
#include "engine/io/resources/EkResourceInfo.h"
#include "engine/io/resources/EkResourceRoot.h"

#include "tests/engine/io/resources/EkResourceTestTrees.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkStringTestUtil.h"

#include <gtest/gtest.h>

#include <memory>

using namespace EkResourceTest;

namespace {

// 808 bytes of JSON that deflate well, as the encoder list does.
std::string exceptionList()
{
    std::string text = "[";
    while (text.size() < 790)
        text += "{\"model\":\"SM-G9\",\"codec\":\"h264\"},";
    text.resize(807);
    return text + "]";
}

// Two trees registered for the suite: both hold /videoeffect/assets, and they
// disagree on whether /both is a file or a folder.
class EkResourceFileEngineTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        const fs::path first = scratchFolder("engine-first");
        writeFile(first / "shaders" / "DrawTexture2DCommon.vert.xsc", "vertex stage");
        writeFile(first / "videoeffect" / "assets" / "first_tree.xslut", "first");
        writeFile(first / "android-encoder-exception-list.json", exceptionList());
        writeFile(first / "both", "a file here");
        const fs::path second = scratchFolder("engine-second");
        writeFile(second / "videoeffect" / "assets" / "second_tree.xslut", "second");
        writeFile(second / "both" / "inside", "a folder there");
        s_first = new PackedTree(packFolder(first));
        s_second = new PackedTree(packFolder(second));
        ASSERT_TRUE(s_first->registerTree());
        ASSERT_TRUE(s_second->registerTree());
    }
    static void TearDownTestSuite()
    {
        s_first->unregisterTree();
        s_second->unregisterTree();
        delete s_first;
        delete s_second;
    }

    static std::string readAll(CEkResourceFileEngine& engine)
    {
        std::string bytes(size_t(engine.size()), '\0');
        EXPECT_EQ(engine.read(bytes.data(), int64_t(bytes.size()) + 10), int64_t(bytes.size()));
        return bytes;
    }
    static std::string contentOf(const char* name)
    {
        CEkResourceFileEngine engine{CEkString(name)};
        if (!engine.open(CEkIODevice::ReadOnly))
            return "<not opened>";
        return readAll(engine);
    }

    static PackedTree* s_first;
    static PackedTree* s_second;
};
PackedTree* EkResourceFileEngineTest::s_first = nullptr;
PackedTree* EkResourceFileEngineTest::s_second = nullptr;

constexpr uint32_t kAllFlags = EkPermsMask | EkTypesMask | EkFlagsMask;
constexpr uint32_t kReadable = EkReadOwnerPerm | EkReadUserPerm | EkReadGroupPerm | EkReadOtherPerm;

} // namespace

TEST_F(EkResourceFileEngineTest, ResolvesNamesAsTheTreesHoldThem)
{
    const struct {
        const char* name;
        uint32_t flags;
        const char* absolutePath; // name kind 4
    } cases[] = {
        {":", kReadable | EkDirectoryType | EkExistsFlag | EkRootFlag, ":/"},
        {":/", kReadable | EkDirectoryType | EkExistsFlag | EkRootFlag, ":/"},
        {":/shaders/DrawTexture2DCommon.vert.xsc", kReadable | EkFileType | EkExistsFlag,
         ":/shaders"},
        {":/shaders//DrawTexture2DCommon.vert.xsc", kReadable | EkFileType | EkExistsFlag,
         ":/shaders/"},
        {":shaders/DrawTexture2DCommon.vert.xsc", kReadable | EkFileType | EkExistsFlag,
         ":/shaders"},
        {":/shaders/", kReadable | EkDirectoryType | EkExistsFlag, ":/shaders"},
        {":/Shaders/DrawTexture2DCommon.vert.xsc", 0, ":/Shaders"},
        {":/shaders/DrawTexture2DCommon.VERT.xsc", 0, ":/shaders"},
        {":/videoeffect/assets", kReadable | EkDirectoryType | EkExistsFlag, ":/videoeffect"},
    };
    for (const auto& c : cases) {
        CEkResourceFileEngine engine{CEkString(c.name)};
        EXPECT_EQ(engine.fileFlags(kAllFlags), c.flags) << c.name;
        EXPECT_EQ(engine.fileName(EkAbsolutePathName), CEkString(c.absolutePath)) << c.name;
    }
    // The bare colon is the root under its full name.
    CEkResourceFileEngine colon{CEkString(":")};
    EXPECT_EQ(colon.fileFlags(EkFlagsMask), uint32_t(EkExistsFlag | EkRootFlag));
    EXPECT_EQ(colon.fileName(EkDefaultName), CEkString(":/"));

    CEkResourceInfo withoutSlash(CEkString(":shaders/DrawTexture2DCommon.vert.xsc"));
    ASSERT_TRUE(withoutSlash.ensureInitialized());
    EXPECT_EQ(withoutSlash.absoluteFileName(), CEkString(":/shaders/DrawTexture2DCommon.vert.xsc"));

    CEkResourceFileEngine file{CEkString(":/shaders/DrawTexture2DCommon.vert.xsc")};
    EXPECT_EQ(file.fileName(EkBaseName), CEkString("DrawTexture2DCommon.vert.xsc"));
    EXPECT_EQ(file.fileName(EkPathName), CEkString(":/shaders"));
    EXPECT_EQ(contentOf(":/shaders//DrawTexture2DCommon.vert.xsc"), "vertex stage");
}

TEST_F(EkResourceFileEngineTest, FolderSharedByTwoTreesHoldsBoth)
{
    EXPECT_EQ(contentOf(":/videoeffect/assets/first_tree.xslut"), "first");
    EXPECT_EQ(contentOf(":/videoeffect/assets/second_tree.xslut"), "second");

    // The tree registered first decides what a path is.
    EkLogCapture capture;
    CEkResourceFileEngine both{CEkString(":/both")};
    EXPECT_EQ(both.fileFlags(EkTypesMask), uint32_t(EkFileType));
    EXPECT_EQ(capture.text(), "CEkResourceInfo: Resource [/both] has both data and children!\n");
}

TEST_F(EkResourceFileEngineTest, CompressedEntryReadsBackInflated)
{
    const char* name = ":/android-encoder-exception-list.json";
    CEkResourceInfo info{CEkString(name)};
    ASSERT_TRUE(info.ensureInitialized());
    EXPECT_TRUE(info.isCompressed());
    EXPECT_LT(info.size(), 808);

    CEkResourceFileEngine engine{CEkString(name)};
    ASSERT_TRUE(engine.open(CEkIODevice::ReadOnly));
    EXPECT_EQ(engine.size(), 808);
    EXPECT_EQ(readAll(engine), exceptionList());
}

TEST_F(EkResourceFileEngineTest, MapsWhatReadsWouldGive)
{
    const struct {
        const char* name;
        std::string content;
    } cases[] = {
        {":/shaders/DrawTexture2DCommon.vert.xsc", "vertex stage"},
        // A compressed entry maps its inflated bytes, not the stored ones.
        {":/android-encoder-exception-list.json", exceptionList()},
    };
    for (const auto& c : cases) {
        CEkResourceFileEngine engine{CEkString(c.name)};
        ASSERT_TRUE(engine.open(CEkIODevice::ReadOnly));
        ASSERT_TRUE(engine.supportsExtension(EkMapExtension));
        SEkMapExtensionOption whole{0, int64_t(c.content.size()), 0};
        SEkMapExtensionReturn mapped;
        ASSERT_TRUE(engine.extension(EkMapExtension, &whole, &mapped)) << c.name;
        EXPECT_EQ(std::string(reinterpret_cast<char*>(mapped.address), c.content.size()),
                  c.content);
        SEkMapExtensionOption tail{3, int64_t(c.content.size()) - 3, 0};
        ASSERT_TRUE(engine.extension(EkMapExtension, &tail, &mapped));
        EXPECT_EQ(mapped.address[0], static_cast<unsigned char>(c.content[3]));

        for (SEkMapExtensionOption outside :
             {SEkMapExtensionOption{0, whole.size + 1, 0}, SEkMapExtensionOption{-1, 2, 0},
              SEkMapExtensionOption{0, 0, 0}}) {
            EXPECT_FALSE(engine.extension(EkMapExtension, &outside, &mapped));
            EXPECT_EQ(mapped.address, nullptr);
            EXPECT_EQ(engine.error(), int(CEkFileDevice::UnspecifiedError));
            EXPECT_EQ(engine.errorString(), CEkString());
        }
        SEkUnMapExtensionOption unmap{mapped.address};
        EXPECT_TRUE(engine.extension(EkUnMapExtension, &unmap, nullptr));
    }
}

TEST_F(EkResourceFileEngineTest, SeeksBackAfterSeekingPastTheEnd)
{
    CEkResourceFileEngine engine{CEkString(":/shaders/DrawTexture2DCommon.vert.xsc")};
    ASSERT_TRUE(engine.open(CEkIODevice::ReadOnly));
    char buffer[32];
    EXPECT_TRUE(engine.seek(100));
    EXPECT_EQ(engine.read(buffer, sizeof buffer), 0);
    EXPECT_TRUE(engine.seek(200));
    EXPECT_TRUE(engine.seek(7));
    EXPECT_EQ(engine.pos(), 7);
    ASSERT_EQ(engine.read(buffer, sizeof buffer), 5);
    EXPECT_EQ(std::string(buffer, 5), "stage");
    EXPECT_FALSE(engine.seek(-1));
}

TEST_F(EkResourceFileEngineTest, CorruptCompressedEntryDoesNotOpen)
{
    const fs::path folder = scratchFolder("corrupt");
    writeFile(folder / "list.json", exceptionList());
    PackedTree packed = packFolder(folder);
    CEkResourceRoot root(2, packed.tree.data(), packed.names.data(), packed.data.data());
    int64_t stored = 0;
    const unsigned char* bytes = root.data(root.findNode(u"/list.json"), &stored);
    ASSERT_TRUE(root.isCompressed(root.findNode(u"/list.json")));
    // Damage the deflate stream behind the length and the zlib header.
    const size_t at = size_t(bytes - packed.data.data()) + 6;
    for (size_t i = at; i < at + 8; ++i)
        packed.data[i] ^= 0x5A;
    ASSERT_TRUE(packed.registerTree());

    EkLogCapture capture;
    CEkResourceFileEngine engine{CEkString(":/list.json")};
    EXPECT_FALSE(engine.open(CEkIODevice::ReadOnly));
    EXPECT_EQ(engine.errorString(), CEkString("Input data is corrupted"));
    EXPECT_EQ(engine.size(), 0);
    EXPECT_TRUE(capture.contains("EkUncompress"));
    packed.unregisterTree();
}

TEST_F(EkResourceFileEngineTest, IsReadOnly)
{
    CEkResourceFileEngine engine{CEkString(":/shaders/DrawTexture2DCommon.vert.xsc")};
    for (uint32_t mode : {CEkIODevice::WriteOnly, CEkIODevice::ReadWrite, CEkIODevice::Append})
        EXPECT_FALSE(engine.open(mode | CEkIODevice::WriteOnly));
    EXPECT_FALSE(engine.remove());
    EXPECT_FALSE(engine.rename(CEkString(":/x")));
    EXPECT_FALSE(engine.setPermissions(0x7777));
    EXPECT_EQ(engine.write("x", 1), -1);

    CEkResourceFileEngine missing{CEkString(":/shaders/missing.xsc")};
    EXPECT_FALSE(missing.open(CEkIODevice::ReadOnly));
    EXPECT_EQ(missing.errorString(), CEkString("No such file or directory"));

    EkLogCapture capture;
    CEkResourceFileEngine unnamed{CEkString()};
    EXPECT_FALSE(unnamed.open(CEkIODevice::ReadOnly));
    EXPECT_EQ(capture.text(), "CEkResourceFileEngine::open: Missing file name\n");
}

TEST(EkFileEngineFactory, ColonFirstMeansResource)
{
    const struct {
        const char* name;
        bool resource;
    } cases[] = {
        {":/shaders/x.xsc", true}, {":x", true},       {":", true},
        {"/tmp/a:b", false},       {"C:/file", false}, {"relative/:x", false},
        {"http://host/x", false},  {"plain", false},
    };
    for (const auto& c : cases) {
        std::unique_ptr<CEkAbstractFileEngine> engine(
            CEkAbstractFileEngine::create(CEkString(c.name)));
        ASSERT_TRUE(engine);
        EXPECT_EQ(dynamic_cast<CEkResourceFileEngine*>(engine.get()) != nullptr, c.resource)
            << c.name;
        EXPECT_EQ(dynamic_cast<CEkGenericFileEngine*>(engine.get()) != nullptr, !c.resource)
            << c.name;
    }
}
