#include "engine/face/detector/EkHumanDetectorPool.h"

#include <gtest/gtest.h>

// Without a pool every call gives its absent-pool answer, for both pool flags.
TEST(EkHumanDetectorPool, EveryCallTakesItsNoPoolPath)
{
    for (bool poolFlag : {false, true}) {
        int clientId = -1;
        EXPECT_FALSE(CEkHumanDetectorPool::registerClient(poolFlag, clientId, 0));
        EXPECT_EQ(clientId, -1);
        for (int slot = 0; slot < 3; ++slot)
            EXPECT_EQ(CEkHumanDetectorPool::getDetector(clientId, slot, poolFlag, slot != 1),
                      nullptr);
        EXPECT_FALSE(CEkHumanDetectorPool::releaseClient(poolFlag, clientId));
        int entryId = 4;
        EXPECT_FALSE(CEkHumanDetectorPool::registerFakeFaceModel(poolFlag, 0, entryId));
        EXPECT_EQ(entryId, -1);
        EXPECT_EQ(CEkHumanDetectorPool::getFakeFaceModel(entryId, poolFlag, 0), nullptr);
        EXPECT_FALSE(CEkHumanDetectorPool::releaseFakeFaceModel(poolFlag, entryId));
    }
}

TEST(EkHumanDetectorPool, SlotsAndFakeFaceTypes)
{
    const struct {
        uint64_t features;
        int slot;
    } slots[] = {{0x0, 0}, {0x10, 1}, {0x50, 1}, {0x40, 2}, {0x3, 0}, {0x2008, 0}};
    for (const auto& c : slots)
        EXPECT_EQ(EkDetectorSlotForFeatures(c.features), c.slot) << std::hex << c.features;

    const struct {
        const char* name;
        int type;
    } names[] = {
        {"default-fake-face.fbx", 0},  {"lip-fake-face.fbx", 1},  {"blusher-fake-face.fbx", 2},
        {"eyebrow-fake-face.fbx", 3},  {"eye-fake-face.fbx", 4},  {"front-fake-face.fbx", 5},
        {"Blusher-fake-face.fbx", -1}, {"blusher-fake-face", -1}, {"", -1}};
    for (const auto& c : names)
        EXPECT_EQ(EkFakeFaceModelType(c.name), c.type) << c.name;
    EXPECT_EQ(EkFakeFaceModelPath(0), ":/ar/default-fake-face.fbx");
    EXPECT_EQ(EkFakeFaceModelPath(5), ":/ar/makeup/front-fake-face.fbx");
    EXPECT_EQ(EkFakeFaceModelPath(6), "");
    EXPECT_EQ(EkFakeFaceModelPath(-1), "");
}
