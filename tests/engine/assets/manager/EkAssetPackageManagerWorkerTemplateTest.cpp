/*
 * Builds template packages that carry other packages and checks how their installation ends. The
 * fixture writes a template folder, copies packed inner packages into it, then zips and packs it.
 * Each test queues the result, pumps until the expected template completions arrive and calls
 * drain before it counts them, since only then is it certain that no further completion was on its
 * way. The tests cover plain success, declared counts that do and don't match, inner assets
 * installed beforehand and one effect shared by two templates.
 */
#include "engine/assets/manager/EkAssetPackageManager.h"

#include "tests/engine/assets/manager/EkAssetManagerTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <map>

namespace {

namespace fs = std::filesystem;
namespace T = EkAssetPackageType;
namespace R = EkAssetPackageResult;

// Inner package files by the folder the template keeps them in; the folder
// name is the inner asset's type name, or any other name.
using InnerFolders = std::map<std::string, std::vector<std::string>>;

class EkTemplateInstallationTest : public EkAssetTestBase {
protected:
    // A packed package of the type whose metadata names the id.
    std::string innerPackage(int type, const std::string& id)
    {
        return makePackage(type, id, EkMetadataText(type, id));
    }

    // A template declaring count inner assets and holding, in each folder,
    // the packages of the ids (of the folder's type, or a theme for a folder
    // named by no inner type).
    std::string templatePackage(const std::string& id, int count, const InnerFolders& folders)
    {
        const std::string tree = folder + "/src/" + id + "-template";
        // Clears what an earlier call with the same id left, because the whole folder is zipped
        // and a stale inner file would change the number of assets found.
        fs::remove_all(tree);
        EkWritePackageFolder(tree, id, T::Template,
                             EkMetadataText(T::Template, id, 1, "16v9",
                                            "\"innerAssetTotalCount\": " + std::to_string(count)),
                             {});
        for (const auto& [name, ids] : folders) {
            fs::create_directories(tree + "/" + id + "/" + name);
            // The copy takes the folder name as its extension, so an effect lands in the videofx
            // folder as its id plus .videofx, the path the first test looks for after
            // installation.
            for (const std::string& innerId : ids)
                fs::copy_file(innerPackage(typeNamed(name), innerId),
                              tree + "/" + id + "/" + name + "/" + innerId + "." + name);
        }
        const std::string zip = folder + "/src/" + id + "-template.zip";
        EkZipFolder(tree, id, zip);
        const std::string package = folder + "/src/" + id + ".template";
        EkPackZip(zip, package, T::Template, 2);
        return package;
    }

    // Scans the type numbers below T::Count for one whose type name equals the folder name. A name
    // that matches none gives a theme, so there is still a package to build for that folder.
    static int typeNamed(const std::string& name)
    {
        for (int type = 0; type < T::Count; ++type)
            if (EkU8(EkAssetTypeName(type)) == name)
                return type;
        return T::Theme;
    }

    // Everything the worker had queued is through once a package installed
    // after it has been reported: the worker handles its events in order.
    void drain(CEkAssetPackageManager& manager, EkRecordingCallback& callback)
    {
        // Callers wait for their own completions first. Otherwise one of those could raise the
        // count past before, and the path check on the last entry would fail.
        const size_t before = callback.completions.size();
        const std::string probe = innerPackage(T::VideoTransition, EkTestPackageId(999));
        ASSERT_EQ(manager.installAssetPackage(EkStr(probe), T::VideoTransition, false),
                  R::InstallQueued);
        ASSERT_TRUE(pumpUntil([&] { return callback.completions.size() > before; }));
        ASSERT_EQ(callback.completions.back().path, probe);
        // Taking the probe's entry off leaves only the test's own completions, so a test can still
        // expect exactly one.
        callback.completions.pop_back();
    }

    // True only for an entry that exists and is Ready; with any other status it counts as not
    // installed. The type is part of the lookup, so one id can be asked for as an effect and as a
    // theme.
    static bool installed(CEkAssetPackageManager& manager, const std::string& id, int type)
    {
        const CEkAssetPackage* package = manager.GetAssetPackageByUuid(CEkUuid(EkStr(id)), type);
        return package && package->status() == EkAssetPackageStatus::Ready;
    }
};

} // namespace

TEST_F(EkTemplateInstallationTest, InnerAssetsInstallAndOnlyTheTemplateReachesTheCallback)
{
    EkRecordingCallback callback;
    CEkAssetPackageManager manager;
    manager.setCallback(&callback);
    const std::string templateId = EkTestPackageId(1);
    const std::string effectId = EkTestPackageId(2);
    const std::string sceneId = EkTestPackageId(3);
    const std::string package =
        templatePackage(templateId, 2, {{"videofx", {effectId}}, {"arscene", {sceneId}}});

    ASSERT_EQ(manager.installAssetPackage(EkStr(package), T::Template, false), R::InstallQueued);
    // No events have been pumped since the first request, so its completion has not been delivered
    // and the repeat is turned down.
    EXPECT_EQ(manager.installAssetPackage(EkStr(package), T::Template, false), R::Busy);
    ASSERT_TRUE(pumpUntil([&] { return !callback.completions.empty(); }));
    drain(manager, callback);

    // The two inner installations must not show up here: had they been reported, the list would
    // hold three entries after the drain.
    ASSERT_EQ(callback.completions.size(), 1u);
    EXPECT_EQ(callback.completions[0].id, templateId);
    EXPECT_EQ(callback.completions[0].path, package);
    EXPECT_EQ(callback.completions[0].type, T::Template);
    EXPECT_EQ(callback.completions[0].result, R::Ok);
    EXPECT_TRUE(installed(manager, templateId, T::Template));
    EXPECT_TRUE(installed(manager, effectId, T::VideoFx));
    EXPECT_TRUE(installed(manager, sceneId, T::ARScene));
    // The template keeps the package files it brought.
    const std::string templateDir = installRoot() + "/template/" + templateId;
    EXPECT_TRUE(fs::exists(templateDir + "/videofx/" + effectId + ".videofx"));
    EXPECT_TRUE(fs::exists(templateDir + "/arscene/" + sceneId + ".arscene"));
    EXPECT_TRUE(fs::exists(installRoot() + "/videofx/" + effectId + "/fx.xml"));
    EXPECT_TRUE(fs::exists(installRoot() + "/arscene/" + sceneId + "/info.json"));
}

TEST_F(EkTemplateInstallationTest, TheDeclaredCountDecidesTheTemplatesOutcome)
{
    struct SCase {
        const char* name;
        int declared;
        InnerFolders folders;
        int32_t result;
        // Inner assets that must be Ready at the end, even where the template itself fails.
        std::vector<std::pair<std::string, int>> installedInner;
        const char* logged;
    };
    const std::string a = EkTestPackageId(11);
    const std::string b = EkTestPackageId(12);
    const std::string c = EkTestPackageId(13);
    // Only inner files of an accepted type count against the declared number. One effect plus one
    // theme gives 1, so declaring 1 succeeds and declaring 2 fails; two effects plus one scene
    // give 3, which fails against 2.
    const std::vector<SCase> cases = {
        {"no inner assets", 0, {}, R::Ok, {}, nullptr},
        // Fails at once; the late completion after the second inner asset
        // finds no template and changes nothing.
        {"three files for two",
         2,
         {{"videofx", {a, b}}, {"arscene", {c}}},
         R::InvalidPackage,
         {{a, T::VideoFx}, {b, T::VideoFx}, {c, T::ARScene}},
         "template inner asset count is mismatched"},
        {"a theme folder left out of the count",
         1,
         {{"videofx", {a}}, {"theme", {b}}},
         R::Ok,
         {{a, T::VideoFx}},
         "invalid template inner asset type"},
        {"a theme folder counted",
         2,
         {{"videofx", {a}}, {"theme", {b}}},
         R::InvalidPackage,
         {{a, T::VideoFx}},
         "template inner asset count is mismatched"},
    };
    int number = 20;
    for (const SCase& test : cases) {
        SCOPED_TRACE(test.name);
        // The cases reuse the ids a, b and c, so the fixture is set up again for each one,
        // alongside a new manager, callback and log.
        SetUp();
        EkLogCapture log;
        EkRecordingCallback callback;
        CEkAssetPackageManager manager;
        manager.setCallback(&callback);
        // Runs from 21 to 24, clear of the inner ids 11 to 13.
        const std::string templateId = EkTestPackageId(++number);
        const std::string package = templatePackage(templateId, test.declared, test.folders);

        ASSERT_EQ(manager.installAssetPackage(EkStr(package), T::Template, false),
                  R::InstallQueued);
        ASSERT_TRUE(pumpUntil([&] { return !callback.completions.empty(); }));
        drain(manager, callback);

        ASSERT_EQ(callback.completions.size(), 1u);
        EXPECT_EQ(callback.completions[0].result, test.result);
        // A failed template must leave neither a Ready entry nor its folder, while the inner
        // assets checked next stay installed.
        EXPECT_EQ(installed(manager, templateId, T::Template), test.result == R::Ok);
        EXPECT_EQ(fs::exists(installRoot() + "/template/" + templateId), test.result == R::Ok);
        for (const auto& [id, type] : test.installedInner)
            EXPECT_TRUE(installed(manager, id, type)) << id;
        // In the two theme cases b is the package in the refused folder. In the three-file case it
        // is installed, but as an effect, so asking for it as a theme still finds nothing Ready.
        EXPECT_FALSE(installed(manager, b, T::Theme));
        if (test.logged) {
            EXPECT_TRUE(log.contains(test.logged)) << log.text();
        }
    }
}

TEST_F(EkTemplateInstallationTest, InnerAssetsInstalledAlreadyCompleteTheTemplate)
{
    EkRecordingCallback callback;
    CEkAssetPackageManager manager;
    manager.setCallback(&callback);
    const std::string effectId = EkTestPackageId(2);
    const std::string sceneId = EkTestPackageId(3);
    // With true as the last argument the call returns the final Ok itself instead of
    // InstallQueued. The single completion expected at the end shows that such an install is not
    // reported to the callback.
    ASSERT_EQ(
        manager.installAssetPackage(EkStr(innerPackage(T::VideoFx, effectId)), T::VideoFx, true),
        R::Ok);
    ASSERT_EQ(
        manager.installAssetPackage(EkStr(innerPackage(T::ARScene, sceneId)), T::ARScene, true),
        R::Ok);
    const std::string templateId = EkTestPackageId(1);
    const std::string package =
        templatePackage(templateId, 2, {{"videofx", {effectId}}, {"arscene", {sceneId}}});

    // Both inner assets are present by now, yet they still have to count towards the declared 2,
    // or the template could not finish with Ok.
    ASSERT_EQ(manager.installAssetPackage(EkStr(package), T::Template, false), R::InstallQueued);
    ASSERT_TRUE(pumpUntil([&] { return !callback.completions.empty(); }));
    drain(manager, callback);

    ASSERT_EQ(callback.completions.size(), 1u);
    EXPECT_EQ(callback.completions[0].id, templateId);
    EXPECT_EQ(callback.completions[0].result, R::Ok);
    EXPECT_TRUE(installed(manager, templateId, T::Template));
}

// Two templates bring the same effect: the second one's request finds it
// still installing and is refused before the worker. The refusal is counted,
// so that template completes too instead of staying installing for good.
TEST_F(EkTemplateInstallationTest, ALastInnerAssetRefusedBeforeTheWorkerStillCompletes)
{
    EkRecordingCallback callback;
    CEkAssetPackageManager manager;
    manager.setCallback(&callback);
    const std::string effectId = EkTestPackageId(2);
    // Each template declares a single inner asset, so the refused one is also its last: no later
    // inner completion could finish the second template in its place.
    const std::string first = templatePackage(EkTestPackageId(1), 1, {{"videofx", {effectId}}});
    const std::string second = templatePackage(EkTestPackageId(3), 1, {{"videofx", {effectId}}});

    ASSERT_EQ(manager.installAssetPackage(EkStr(first), T::Template, false), R::InstallQueued);
    ASSERT_EQ(manager.installAssetPackage(EkStr(second), T::Template, false), R::InstallQueued);
    ASSERT_TRUE(pumpUntil([&] { return callback.completions.size() == 2; }));
    drain(manager, callback);

    ASSERT_EQ(callback.completions.size(), 2u);
    // The order in which the two templates finish is left open; only their results are compared.
    for (const auto& completion : callback.completions)
        EXPECT_EQ(completion.result, R::Ok) << completion.path;
    EXPECT_TRUE(installed(manager, EkTestPackageId(1), T::Template));
    EXPECT_TRUE(installed(manager, EkTestPackageId(3), T::Template));
    EXPECT_TRUE(installed(manager, effectId, T::VideoFx));
}
