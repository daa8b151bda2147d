#include "engine/io/resources/EkResourceRegistry.h"

#include "engine/io/files/EkFile.h"
#include "engine/io/resources/EkResourceBundles.h"
#include "engine/io/resources/EkResourceRoot.h"

#include "tests/engine/io/resources/EkResourceTestTrees.h"

#include <gtest/gtest.h>

using namespace EkResourceTest;

namespace {

std::vector<CEkResourceRoot*> registeredRoots()
{
    CEkResourceRegistryLocker locker;
    return locker.roots();
}

uint32_t be32(const unsigned char* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

// Width and height from a PNG's header chunk.
std::pair<uint32_t, uint32_t> pngSize(const unsigned char* png)
{
    return {be32(png + 16), be32(png + 20)};
}

} // namespace

// The trees of the application and the engine are linked as object files, so
// their start-up code ran before main: the application's tree first, then the
// engine's six bundles.
TEST(EkResourceRegistry, StartUpRegisteredTheApplicationTreeFirstAndTheSixBundles)
{
    const std::vector<CEkResourceRoot*> roots = registeredRoots();
    ASSERT_GE(roots.size(), 7u);
    CEkResourceRoot* app = roots.front();
    for (const char16_t* name : {u"/default_black.png", u"/default_transparent.png"}) {
        const int node = app->findNode(name);
        ASSERT_GT(node, 0);
        EXPECT_FALSE(app->isContainer(node));
    }

    // Registering again, as the streaming context does, changes nothing.
    EkRegisterAppResources();
    EkRegisterEngineResources();
    EXPECT_EQ(registeredRoots(), roots);
}

TEST(EkResourceRegistry, RegistersOnceAndKnowsOnlyVersionsOneAndTwo)
{
    const PackedTree packed = packFolder(scratchFolder("register"));
    const size_t before = registeredRoots().size();
    for (int version : {1, 2}) {
        EXPECT_TRUE(EkRegisterResourceData(version, packed.tree.data(), packed.names.data(),
                                           packed.data.data()));
        EXPECT_TRUE(EkRegisterResourceData(version, packed.tree.data(), packed.names.data(),
                                           packed.data.data()));
    }
    EXPECT_EQ(registeredRoots().size(), before + 2);
    EXPECT_FALSE(
        EkRegisterResourceData(3, packed.tree.data(), packed.names.data(), packed.data.data()));
    EXPECT_FALSE(
        EkUnregisterResourceData(0, packed.tree.data(), packed.names.data(), packed.data.data()));
    EXPECT_EQ(registeredRoots().size(), before + 2);

    for (int version : {1, 2})
        EXPECT_TRUE(EkUnregisterResourceData(version, packed.tree.data(), packed.names.data(),
                                             packed.data.data()));
    EXPECT_EQ(registeredRoots().size(), before);
    // Unregistering what is not registered is not an error.
    EXPECT_TRUE(packed.unregisterTree());
}

// The application's default images, read back as the editor reads them.
TEST(EkResourceRegistry, DefaultImagesAre1280By720)
{
    const struct {
        const char* name;
        unsigned char colourType; // 2 RGB, 6 RGB with alpha
    } images[] = {{":/default_black.png", 2}, {":/default_transparent.png", 6}};
    for (const auto& image : images) {
        CEkFile file{CEkString(image.name)};
        ASSERT_TRUE(file.open(CEkIODevice::ReadOnly)) << image.name;
        const CEkByteArray png = file.readAll();
        ASSERT_GT(png.size(), 26);
        const auto* bytes = reinterpret_cast<const unsigned char*>(png.constData());
        EXPECT_EQ(pngSize(bytes), std::make_pair(1280u, 720u));
        EXPECT_EQ(bytes[25], image.colourType);
    }
}
