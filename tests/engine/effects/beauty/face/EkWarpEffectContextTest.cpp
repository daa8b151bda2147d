#include "engine/effects/beauty/face/EkWarpEffectContext.h"

#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

const char* const kTwoPoints = "<warp><controlPoint id='74' op='zoom' trans='(0.5,0.8,0)'/>"
                               "<controlPoint id='77'/></warp>";

std::string writeFile(const std::string& name, const std::string& text)
{
    const std::string path = EkTestFolder() + "/" + name;
    std::ofstream(path) << text;
    return path;
}

// A context as a descriptor makes it, released at the end of the test.
struct SContext {
    SContext() : context(new CEkWarpEffectContext(nullptr)) {}
    ~SContext() { context->Release(); }
    CEkWarpEffectContext* operator->() const { return context; }
    size_t size(uint32_t kind, int32_t variant = 0) const
    {
        std::lock_guard<std::mutex> guard(context->lock());
        const std::vector<SEkWarpControlPoint>* points = context->controlPoints(kind, variant);
        return points ? points->size() : 0;
    }
    bool has(uint32_t kind, int32_t variant = 0) const
    {
        std::lock_guard<std::mutex> guard(context->lock());
        return context->controlPoints(kind, variant) != nullptr;
    }
    CEkWarpEffectContext* context;
};

std::vector<SEkWarpControlPoint> points(int count, uint32_t kind)
{
    std::vector<SEkWarpControlPoint> list(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        list[i].id = i;
        list[i].kind = kind;
    }
    return list;
}

TEST(EkWarpEffectContext, AnswersItsInterface)
{
    SContext c;
    void* object = nullptr;
    ASSERT_EQ(c->QueryInterface(EkIID_IEkWarpEffectContext, &object), EkOk);
    EXPECT_EQ(object, static_cast<IEkWarpEffectContext*>(c.context));
    static_cast<IEkWarpEffectContext*>(object)->Release();
    EXPECT_EQ(c->QueryInterface(EkIID_IEkWarpEffectContext, nullptr), EkErrNullPointer);
}

TEST(EkWarpEffectContext, SecondLoadReadsNoFileAlsoInAnotherContext)
{
    const std::string path = writeFile("two.xml", kTwoPoints);
    SContext first;
    first->loadWarpDescription(CEkString(path.c_str()), 0x1, 0);
    EXPECT_EQ(first.size(0x1), 2u);
    EXPECT_EQ(first->landmarksType, EkWarpLandmarks106);

    // Changed on disk, then gone: the cached text serves every later load.
    writeFile("two.xml", "<warp><controlPoint/></warp>");
    SContext second;
    second->loadWarpDescription(CEkString(path.c_str()), 0x2, 3);
    EXPECT_EQ(second.size(0x2, 3), 2u);
    std::filesystem::remove(path);
    second->resetAndLoadWarpDescription(CEkString(path.c_str()), 0x1);
    EXPECT_FALSE(second.has(0x2, 3));
    EXPECT_EQ(second.size(0x1), 2u);
    {
        std::lock_guard<std::mutex> guard(second->lock());
        EXPECT_EQ(second->controlPoints(0x1, 0)->at(0).kind, 0x1u);
    }

    // The uncached reload reads the disk and fails quietly on a missing file.
    EkLogCapture log;
    second->reloadWarpDescriptionUncached(CEkString(path.c_str()), 0x1);
    EXPECT_FALSE(second.has(0x1));
    EXPECT_TRUE(log.contains("Warp Description file loading failed"));
}

// A file typed for one kind gives nothing to another, and a first load for
// the wrong kind does not keep the right kind from its points later.
TEST(EkWarpEffectContext, TypedFileServesItsKindWhateverLoadCameFirst)
{
    const std::string path = writeFile(
        "eyes.xml", "<warp type='eyeSizeWarp'><controlPoint id='74' op='zoom'/></warp>");
    SContext c;
    c->loadWarpDescription(CEkString(path.c_str()), 0x1, 0);
    EXPECT_FALSE(c.has(0x1));
    EXPECT_EQ(c->landmarksType, EkWarpLandmarksNone);
    c->loadWarpDescription(CEkString(path.c_str()), 0x2, 0);
    EXPECT_EQ(c.size(0x2), 1u);
    EXPECT_EQ(c->landmarksType, EkWarpLandmarks106);
}

TEST(EkWarpEffectContext, MissingFileLogsAndCachesNothing)
{
    const std::string path = EkTestFolder() + "/later.xml";
    std::filesystem::remove(path);
    SContext c;
    EkLogCapture log;
    c->loadWarpDescription(CEkString(path.c_str()), 0x1, 0);
    EXPECT_TRUE(log.contains("Warp Description file loading failed"));
    EXPECT_FALSE(c.has(0x1));
    writeFile("later.xml", kTwoPoints);
    c->loadWarpDescription(CEkString(path.c_str()), 0x1, 0);
    EXPECT_EQ(c.size(0x1), 2u);
}

TEST(EkWarpEffectContext, EmptyAndSixtyEightPointFiles)
{
    SContext c;
    c->landmarksType = EkWarpLandmarks106;
    // No point for the kind: the context stays as it was.
    c->loadWarpDescription(CEkString(writeFile("empty.xml", "<warp/>").c_str()), 0x8, 0);
    EXPECT_FALSE(c.has(0x8));
    EXPECT_EQ(c->landmarksType, EkWarpLandmarks106);
    // Points for another scheme switch the warp off.
    c->loadWarpDescription(
        CEkString(writeFile("68.xml", "<warp landmarksType='68'><controlPoint/></warp>").c_str()),
        0x8, 0);
    EXPECT_EQ(c.size(0x8), 1u);
    EXPECT_EQ(c->landmarksType, EkWarpLandmarksNone);
}

TEST(EkWarpEffectContext, AddRemoveAndResetRules)
{
    SContext c;
    c->addWarpDescription(points(3, 0x4), 0x4, 0);
    // A second list for the same slot is discarded.
    c->addWarpDescription(points(5, 0x4), 0x4, 0);
    EXPECT_EQ(c.size(0x4), 3u);
    c->addWarpDescription(points(5, 0x4), 0x4, 1);
    EXPECT_EQ(c.size(0x4, 1), 5u);

    // Removing an absent slot changes nothing; removing makes room.
    c->removeWarpDescription(0x4, 7);
    c->removeWarpDescription(0x40, 0);
    EXPECT_EQ(c.size(0x4), 3u);
    c->removeWarpDescription(0x4, 0);
    EXPECT_FALSE(c.has(0x4));
    c->addWarpDescription(points(2, 0x4), 0x4, 0);
    EXPECT_EQ(c.size(0x4), 2u);

    const SEkWarpControlPoint table[4] = {};
    c->addControlPoints(table, 4, 0x10, 2);
    EXPECT_EQ(c.size(0x10, 2), 4u);

    // A reset keeps only the new list.
    c->resetAndAddWarpDescription(points(1, 0x20), 0x20);
    EXPECT_FALSE(c.has(0x4, 1));
    EXPECT_FALSE(c.has(0x10, 2));
    EXPECT_EQ(c.size(0x20), 1u);
    c->clearWarpDescriptions();
    EXPECT_FALSE(c.has(0x20));
}

} // namespace
