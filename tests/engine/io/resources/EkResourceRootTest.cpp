#include "engine/io/resources/EkResourceRoot.h"

#include "tests/engine/io/resources/EkResourceTestTrees.h"

#include <gtest/gtest.h>

#include <string>

using namespace EkResourceTest;

TEST(EkResourceRoot, NameHashOverUtf16Units)
{
    EXPECT_EQ(EkResourceNameHash(u""), 0u);
    EXPECT_EQ(EkResourceNameHash(u"a"), 0x61u);
    EXPECT_EQ(EkResourceNameHash(u"ab"), 0x672u);
    EXPECT_EQ(EkResourceNameHash(u"shaders"), 0x09E7AC73u);

    // Long names fold their top bits back in; checked against a plain 64-bit
    // evaluation of the rule, with units above Latin-1.
    const std::u16string name = u"DrawTexture2DCommon.vert.xsc\u00e9\u4e2d";
    uint64_t h = 0;
    for (char16_t unit : name) {
        h = ((h << 4) + unit) & 0xFFFFFFFFu;
        h ^= (h & 0xF0000000u) >> 23;
        h &= 0x0FFFFFFFu;
    }
    EXPECT_EQ(EkResourceNameHash(name), h);
}

TEST(EkResourceRoot, PackerWritesTheShaderBundleLayout)
{
    const fs::path folder = scratchFolder("shader-layout");
    for (int i = 0; i < 315; ++i)
        writeFile(folder / "shaders" / ("Stage" + std::to_string(i) + ".vert.xsc"), "x");
    const PackedTree packed = packFolder(folder);

    const std::vector<unsigned char> rootAndFolder = {
        0, 0, 0, 0, 0, 2, 0, 0, 0, 1,    0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 0, // root
        0, 0, 0, 0, 0, 2, 0, 0, 1, 0x3B, 0, 0, 0, 2, 0, 0, 0, 0, 0, 0, 0, 0, // shaders
    };
    ASSERT_GE(packed.tree.size(), 22u * 317);
    EXPECT_EQ(std::vector<unsigned char>(packed.tree.begin(), packed.tree.begin() + 44),
              rootAndFolder);
    const std::vector<unsigned char> shadersRecord = {
        0, 7, 0x09, 0xE7, 0xAC, 0x73, 0, 's', 0, 'h', 0, 'a', 0, 'd', 0, 'e', 0, 'r', 0, 's'};
    EXPECT_EQ(std::vector<unsigned char>(packed.names.begin(), packed.names.begin() + 20),
              shadersRecord);
}

// Finds paths in trees packed from the same folder in both node sizes.
class EkResourceRootLookup : public testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite()
    {
        const fs::path folder = scratchFolder("lookup");
        writeFile(folder / "shaders" / "DrawTexture2DCommon.vert.xsc", "vertex");
        writeFile(folder / "shaders" / "DrawTexture2DCommon.frag.xsc", "fragment");
        // "ab" and "bR" share a hash: both must still be told apart.
        writeFile(folder / "pair" / "ab", "first");
        writeFile(folder / "pair" / "bR", "second");
        writeFile(folder / "top.json", std::string(2000, '{'));
        s_packed = new PackedTree(packFolder(folder));
    }
    static void TearDownTestSuite() { delete s_packed; }

    void SetUp() override
    {
        m_packed = *s_packed;
        if (GetParam() == 1)
            m_packed.downgradeToVersion1();
        m_root = new CEkResourceRoot(m_packed.version, m_packed.tree.data(), m_packed.names.data(),
                                     m_packed.data.data());
        m_root->ref();
    }
    void TearDown() override { m_root->deref(); }

    std::string content(std::u16string_view path) const
    {
        const int node = m_root->findNode(path);
        if (node < 0 || m_root->isContainer(node) || m_root->isCompressed(node))
            return "<none>";
        int64_t length = 0;
        const unsigned char* bytes = m_root->data(node, &length);
        return std::string(reinterpret_cast<const char*>(bytes), size_t(length));
    }

    static PackedTree* s_packed;
    PackedTree m_packed;
    CEkResourceRoot* m_root = nullptr;
};
PackedTree* EkResourceRootLookup::s_packed = nullptr;

TEST_P(EkResourceRootLookup, FindsFilesAndFolders)
{
    EXPECT_EQ(m_root->findNode(u"/"), 0);
    EXPECT_EQ(content(u"/shaders/DrawTexture2DCommon.vert.xsc"), "vertex");
    EXPECT_EQ(content(u"/shaders//DrawTexture2DCommon.frag.xsc"), "fragment");
    EXPECT_EQ(content(u"/pair/ab"), "first");
    EXPECT_EQ(content(u"/pair/bR"), "second");
    for (const char16_t* folder : {u"/shaders", u"/shaders/", u"//pair"}) {
        const int node = m_root->findNode(folder);
        ASSERT_GT(node, 0);
        EXPECT_TRUE(m_root->isContainer(node));
        EXPECT_EQ(m_root->childCount(node), 2u);
    }
    // The JSON file is long and repetitive: the packer stored it compressed.
    const int json = m_root->findNode(u"/top.json");
    ASSERT_GT(json, 0);
    EXPECT_TRUE(m_root->isCompressed(json));
}

TEST_P(EkResourceRootLookup, MissesWhatIsNotThere)
{
    for (const char16_t* path :
         {u"/Shaders/DrawTexture2DCommon.vert.xsc", u"/shaders/drawtexture2dcommon.vert.xsc",
          u"/pair/ba", u"/pair/ab/deeper", u"/top.json/x", u"/missing", u""}) {
        EXPECT_EQ(m_root->findNode(path), -1);
    }
}

INSTANTIATE_TEST_SUITE_P(TreeVersions, EkResourceRootLookup, testing::Values(1, 2),
                         [](const testing::TestParamInfo<int>& info) {
                             return "Version" + std::to_string(info.param);
                         });

TEST(EkResourceRoot, EmptyFolderGivesATreeWithOnlyTheRoot)
{
    const PackedTree packed = packFolder(scratchFolder("empty"));
    ASSERT_EQ(packed.tree.size(), 22u);
    CEkResourceRoot root(2, packed.tree.data(), packed.names.data(), packed.data.data());
    EXPECT_EQ(root.findNode(u"/"), 0);
    EXPECT_EQ(root.childCount(0), 0u);
    EXPECT_EQ(root.findNode(u"/anything"), -1);
}
