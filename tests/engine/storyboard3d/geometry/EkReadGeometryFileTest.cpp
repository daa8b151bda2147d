/*
 * Feeds the geometry file reader with files made by a separate Python writer and checks which
 * meshes come back and what is logged. The table test runs one writer case at a time: a bad header
 * or index table fails the whole load, while a bad frame costs at most that frame. The other tests
 * look into the meshes of a good file, try paths that cannot be opened, and load the models
 * written for the storyboard transitions.
 */
#include "engine/storyboard3d/geometry/EkReadGeometryFile.h"
#include "engine/core/text/EkString.h"
#include "engine/storyboard3d/geometry/Ek3DGeometryCustom.h"
#include "tests/engine/storyboard3d/geometry/EkGeometryFileTestFiles.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <vector>

namespace {

using Meshes = std::vector<std::unique_ptr<CEk3DGeometryCustom>>;

struct SFileCase {
    const char* name;
    bool loads;
    size_t meshes;
    // Lines the load must log, each followed by the file's path when
    // `withPath` is set.
    std::vector<std::string> messages;
};

// Success and mesh count are separate: the empty file loads with 0 meshes, and a file with one
// unusable frame still loads with the other. The case index-size-1 logs a message yet keeps both
// meshes.
const SFileCase kCases[] = {
    {"empty", true, 0, {}},
    {"two-frames", true, 2, {}},
    {"index-size-1", true, 2, {"Xraa can't support unsigned byte index type."}},
    {"version-2", false, 0, {"Unsupported file version(2) in ", "Failed to read header of "}},
    {"header-size-23", false, 0, {"Invalid header size in ", "Failed to read header of "}},
    {"bad-signature", false, 0, {"Invalid signature in ", "Failed to read header of "}},
    {"short-header", false, 0, {"Failed to read header of "}},
    {"table-offset-23",
     false,
     0,
     {"Invalid frame index table offset in ", "Failed to read header of "}},
    {"table-beyond-end", false, 0, {"Failed to read frame index table of "}},
    {"table-count-huge", false, 0, {"Failed to read frame index table of "}},
    {"short-blocks", true, 2, {}},
    {"index-beyond-vertices", true, 1, {"has indices beyond its vertex count"}},
    {"index-size-0", true, 1, {"has indices of size 0; skipped"}},
};

class EkReadGeometryFileCaseTest : public testing::TestWithParam<SFileCase> {};

TEST_P(EkReadGeometryFileCaseTest, LoadsTheUsableFramesOrSaysWhy)
{
    const SFileCase& c = GetParam();
    const std::string path = EkWriteCgeCase(c.name);
    // Started after the file is written and before it is read, so that it covers the load itself.
    EkLogCapture log;
    Meshes meshes;
    EXPECT_EQ(EkReadGeometryFile(CEkString(path.c_str()), meshes), c.loads);
    EXPECT_EQ(meshes.size(), c.meshes);
    for (const std::string& message : c.messages)
        EXPECT_TRUE(log.contains(message)) << message << "\nlog:\n" << log.text();
    const bool headerOrTable = !c.loads;
    // Checked both ways: the line must appear when the load fails and must be absent when it
    // succeeds.
    EXPECT_EQ(log.contains("Failed to create GEO reader for " + path), headerOrTable) << log.text();
    if (!headerOrTable)
        return;
    // For failed loads the table's messages end in a space, so that the path can be appended
    // directly, as in "Invalid signature in " followed by the path.
    for (const std::string& message : c.messages)
        EXPECT_TRUE(log.contains(message + path)) << "names the file: " << message;
}

INSTANTIATE_TEST_SUITE_P(Files, EkReadGeometryFileCaseTest, testing::ValuesIn(kCases),
                         [](const auto& info) {
                             // Test names may not contain hyphens, so index-size-1 becomes
                             // index_size_1. Working on a copy leaves the name passed to the
                             // writer untouched.
                             std::string name = info.param.name;
                             for (char& ch : name)
                                 if (ch == '-')
                                     ch = '_';
                             return name;
                         });

TEST(EkReadGeometryFileTest, TwoFramesKeepTheirLayoutAndIgnoreTheFrameMatrix)
{
    Meshes meshes;
    ASSERT_TRUE(EkReadGeometryFile(CEkString(EkWriteCgeCase("two-frames").c_str()), meshes));
    ASSERT_EQ(meshes.size(), 2u);
    const CEk3DGeometryCustom& list = *meshes[0];
    EXPECT_EQ(list.topology(), Ek3DTriangleList);
    EXPECT_TRUE(list.isIndexed());
    EXPECT_EQ(list.indexType(), IndexUInt16);
    EXPECT_EQ(list.indexCount(), 6u);
    EXPECT_EQ(list.attributes(), 7u);
    EXPECT_TRUE(list.keepsHostCopy());
    // The cast is right only for IndexUInt16, which is checked above; element 5 is the last of the
    // six indices.
    EXPECT_EQ(static_cast<const uint16_t*>(list.indices())[5], 3);
    EXPECT_EQ(list.texCoords()[1], 1.0f);
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ(list.boundingBox(), (SEk3DBoundingBox{-1, 1, -1, 1, 0, 0}));

    const CEk3DGeometryCustom& strip = *meshes[1];
    EXPECT_EQ(strip.topology(), Ek3DTriangleStrip);
    EXPECT_FALSE(strip.isIndexed());
    EXPECT_EQ(strip.vertexCount(), 4u);
    EXPECT_EQ(strip.attributes(), 1u);
    EXPECT_EQ(strip.positions()[2], 0.5f);
    EXPECT_TRUE(strip.modelMatrix().isIdentity()) << "the frame's matrix is not applied";
}

TEST(EkReadGeometryFileTest, MissingFileAndEmptyPath)
{
    EkLogCapture log;
    Meshes meshes;
    EXPECT_FALSE(EkReadGeometryFile(CEkString(), meshes));
    const std::string missing = EkTestFolder() + "/missing.cge";
    EXPECT_FALSE(EkReadGeometryFile(CEkString(missing.c_str()), meshes));
    EXPECT_TRUE(log.contains("Failed to open file " + missing));
    EXPECT_TRUE(log.contains("Failed to create GEO reader for " + missing));
    EXPECT_TRUE(meshes.empty());
}

// Every model the build writes for the storyboard transitions loads whole.
TEST(EkReadGeometryFileTest, StoryboardTransitionModelsLoad)
{
    const std::string folder = EkFreshTestFolder();
    std::istringstream written(EkRunCgeWriter("storyboard '" + folder + "'"));
    int files = 0;
    std::string name;
    uint32_t vertices = 0, indices = 0;
    // The writer prints a file name, a vertex count and an index count for each model; the loop
    // ends when no full triple is left.
    while (written >> name >> vertices >> indices) {
        ++files;
        Meshes meshes;
        ASSERT_TRUE(EkReadGeometryFile(CEkString((folder + "/" + name).c_str()), meshes)) << name;
        ASSERT_EQ(meshes.size(), 1u) << name;
        EXPECT_EQ(meshes[0]->vertexCount(), vertices) << name;
        EXPECT_EQ(meshes[0]->indexCount(), indices) << name;
        EXPECT_EQ(meshes[0]->attributes(), 7u) << name;
    }
    // Without this count an empty listing would run none of the checks above and still pass.
    EXPECT_EQ(files, 7);
}

} // namespace
