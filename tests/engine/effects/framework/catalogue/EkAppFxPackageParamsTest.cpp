// "AR Scene" and "Positioner" resolve their package ids into package files
// for exactly the render's aspect ratio, from package folders the tests
// write.
#include "engine/project/EkAspectRatio.h"
#include "tests/engine/effects/framework/catalogue/EkAppFxCatalogueTestSupport.h"
#include "tests/engine/effects/framework/catalogue/EkFolderAssetPackages.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkStringTestUtil.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

namespace {

class EkAppFxPackageParamsTest : public EkAppFxInstancesTest {
protected:
    CEkAppFxInstance* managedInstanceOf(const std::string& effect)
    {
        CEkAppFxInstance* instance = instanceOf(effect);
        instance->setAssetPackageManager(&m_packages);
        return instance;
    }

    CEkFolderAssetPackages m_packages{EkFreshTestFolder()};
};

// Aspect-ratio indexes 0 (16:9) to 10.
constexpr int kAspectRatioIndexCount = 11;

// A package-id parameter of "AR Scene", the folder kind of its packages and
// the engine parameter its file goes to.
struct SEkARScenePackageRow {
    const char* idParam;
    const char* kind;
    int32_t fileEngineId;
};

const SEkARScenePackageRow kARScenePackageRows[] = {
    {"Scene Id", "arscene", 200},
    {"Custom Avatar Face Model Id", "avatarmodel", 5600},
    {"Custom Avatar Body Model Id", "avatarmodel", 5750},
    {"Custom Avatar Background Model Id", "avatarmodel", 7700},
    {"Custom Avatar Hair Material Id", "avatarmaterial", 7900},
    {"Custom Avatar Background Material Id", "avatarmaterial", 9700},
    {"Makeup Compound Package Id", "makeup", 11600},
    {"Makeup Lip Package Id", "makeup", 11700},
    {"Makeup Eyeball Package Id", "makeup", 12500},
};

} // namespace

// A package installed for one ratio gives its file to renders of exactly that
// ratio; every other ratio gets the empty path, never that file.
TEST_F(EkAppFxPackageParamsTest, ARScenePackagesResolveForExactlyTheirAspectRatio)
{
    for (const SEkARScenePackageRow& row : kARScenePackageRows) {
        SCOPED_TRACE(row.idParam);
        CEkAppFxInstance* scene = managedInstanceOf("AR Scene");
        const std::string id = std::string("package-") + std::to_string(row.fileEngineId);
        const std::string file = m_packages.install(row.kind, id, EkAspectRatioIndexToFlag(4));
        scene->setStringVal(row.idParam, CEkString(id.c_str()));
        for (int index = 0; index < kAspectRatioIndexCount; ++index)
            EXPECT_EQ(EkU8(EkFilledSettings(scene, index)->GetStringVal(row.fileEngineId)),
                      index == 4 ? file : "")
                << "aspect-ratio index " << index;
    }
}

TEST_F(EkAppFxPackageParamsTest, ARSceneWithoutAPackageIdKeepsTheInstancesFile)
{
    CEkAppFxInstance* scene = managedInstanceOf("AR Scene");
    scene->setStringVal("Description File", CEkString("/scenes/own.xml"));
    EXPECT_EQ(EkU8(EkFilledSettings(scene)->GetStringVal(200)), "/scenes/own.xml");

    // A package id that is not installed empties it.
    scene->setStringVal("Scene Id", CEkString("not-installed"));
    EXPECT_EQ(EkU8(EkFilledSettings(scene)->GetStringVal(200)), "");
}

// Each slot takes its package's file and, for a "Storyboard 3D" package in
// any case, the 3D flag; a package missing for the ratio changes nothing.
TEST_F(EkAppFxPackageParamsTest, PositionerSlotsTakeTheirPackagesFileAndKind)
{
    const struct {
        const char* idParam;
        int32_t file;
        int32_t is3D;
    } slots[] = {
        {"Package Id", 1900, 2100},
        {"Post Package Id", 2300, 2500},
        {"Package2 Id", 2900, 3100},
        {"Post Package2 Id", 3300, 3500},
    };
    const uint32_t flag = EkAspectRatioIndexToFlag(2);
    const std::string flat = m_packages.install("videofx", "flat", flag, "Storyboard");
    const std::string deep = m_packages.install("videofx", "deep", flag, "storyboard 3d");
    for (const auto& slot : slots) {
        SCOPED_TRACE(slot.idParam);
        CEkAppFxInstance* positioner = managedInstanceOf("Positioner");
        positioner->setStringVal(slot.idParam, CEkString("deep"));
        EkEngineSettingsPtr settings = EkFilledSettings(positioner, 2);
        EXPECT_EQ(EkU8(settings->GetStringVal(slot.file)), deep);
        EXPECT_TRUE(settings->GetBooleanVal(slot.is3D));

        positioner->setStringVal(slot.idParam, CEkString("flat"));
        settings = EkFilledSettings(positioner, 2);
        EXPECT_EQ(EkU8(settings->GetStringVal(slot.file)), flat);
        EXPECT_FALSE(settings->GetBooleanVal(slot.is3D));

        // Another ratio, or a package not installed, leaves the instance's values.
        positioner->setBooleanVal("Is Storyboard 3D", true);
        positioner->setBooleanVal("Is Post Storyboard 3D", true);
        positioner->setBooleanVal("Package2 Is Storyboard 3D", true);
        positioner->setBooleanVal("Package2 Is Post Storyboard 3D", true);
        for (const int index : {0, 3}) {
            settings = EkFilledSettings(positioner, index);
            EXPECT_EQ(EkU8(settings->GetStringVal(slot.file)), "");
            EXPECT_TRUE(settings->GetBooleanVal(slot.is3D));
        }
        positioner->setStringVal(slot.idParam, CEkString("not-installed"));
        EXPECT_EQ(EkU8(EkFilledSettings(positioner, 2)->GetStringVal(slot.file)), "");
    }
}

TEST_F(EkAppFxPackageParamsTest, WithoutAManagerNothingIsResolved)
{
    for (const char* effect : {"AR Scene", "Positioner"}) {
        SCOPED_TRACE(effect);
        CEkAppFxInstance* instance = instanceOf(effect);
        instance->setStringVal("Description File", CEkString("/own.xml"));
        instance->setStringVal(std::string(effect) == "AR Scene" ? "Scene Id" : "Package Id",
                               CEkString("any"));
        EkLogCapture log;
        const EkEngineSettingsPtr settings = EkFilledSettings(instance);
        EXPECT_EQ(log.text(), "Asset package manager is null!\n");
        EXPECT_EQ(EkU8(settings->GetStringVal(std::string(effect) == "AR Scene" ? 200 : 1900)),
                  "/own.xml");
    }
}
