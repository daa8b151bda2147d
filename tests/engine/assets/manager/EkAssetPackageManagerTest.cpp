/*
 * Runs the asset package manager on real files, from a packed container through the work area to
 * the install folder. Fixture helpers either write a folder straight into the install root, as if
 * installed earlier, or build a container to install. The tests then look at the returned code,
 * the lookups by id, the log and the folders left on disk. Asynchronous installations report
 * through a callback that needs the GUI thread's events to be pumped. Since a manager remembers
 * what it has scanned and installed, tests that need a clean state create another one.
 */
#include "engine/assets/manager/EkAssetPackageManager.h"

#include "engine/assets/packages/EkVideoFxAssetPackage.h"
#include "tests/engine/assets/manager/EkAssetManagerTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

namespace fs = std::filesystem;
namespace T = EkAssetPackageType;
namespace R = EkAssetPackageResult;

class EkAssetPackageManagerTest : public EkAssetTestBase {
protected:
    // An installed folder written in place, as an earlier run would leave it.
    std::string placeInstalled(int type, const std::string& name, const std::string& id,
                               int version)
    {
        // Folder name and metadata id are separate arguments, so a test can make them differ.
        return EkWritePackageFolder(installRoot() + "/" + EkU8(EkAssetTypeName(type)), name, type,
                                    EkMetadataText(type, id, version));
    }

    std::string videoFx(const std::string& id, uint32_t containerVersion = 2)
    {
        return makePackage(T::VideoFx, id, EkMetadataText(T::VideoFx, id), containerVersion);
    }
};

} // namespace

TEST_F(EkAssetPackageManagerTest, InstalledFoldersAreScannedOncePerType)
{
    const std::string a = EkTestPackageId(1);
    const std::string b = EkTestPackageId(2);
    placeInstalled(T::VideoFx, a, a, 1);
    // The higher version wins whatever the folder is called: the ".old" folder with version 2 is
    // chosen over the plainly named one with version 1.
    const std::string newer = placeInstalled(T::VideoFx, a + ".old", a, 2);
    placeInstalled(T::VideoFx, b, b, 5);
    placeInstalled(T::VideoFx, b + ".copy", b, 5);
    placeInstalled(T::VideoFx, "not-a-package", EkTestPackageId(3), 1); // id mismatch
    // On equal versions the folder visited first stays; the file system
    // gives the order, which python lists the same way.
    const std::string firstB = EkAssetRun(EkPythonCommand(
        "import os, sys\nprint([n for n in os.listdir(sys.argv[1]) if n.startswith(sys.argv[2])][0])",
        "'" + installRoot() + "/videofx' " + b));

    CEkAssetPackageManager manager;
    int32_t error = -1;
    CEkAssetPackage* found = manager.GetAssetPackageByUuid(CEkUuid(EkStr(a)), T::VideoFx, &error);
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(error, R::Ok);
    EXPECT_EQ(found->version(), 2);
    EXPECT_EQ(EkU8(found->directory()), newer);
    EXPECT_EQ(found->status(), EkAssetPackageStatus::Ready);
    ASSERT_NE(manager.getVideoFxPackage(EkStr(b)), nullptr);
    // Python's print ends its output with a newline, which is cut off here.
    EXPECT_EQ(EkU8(manager.getVideoFxPackage(EkStr(b))->directory()),
              installRoot() + "/videofx/" + firstB.substr(0, firstB.size() - 1));
    EXPECT_EQ(manager.getVideoFxPackage(EkStr(EkTestPackageId(3))), nullptr);

    // Description lookups, from the table the scan filled.
    CEkString path;
    CEkString effect;
    // The metadata supports 16:9 and 9:16. Flag 2 asks for 1:1, which is nearer to 9:16 (0.4375)
    // than to 16:9 (0.78), so the 9v16 file is returned.
    EXPECT_TRUE(manager.getVideoFxDescription(EkStr(a), 2, &path, &effect));
    EXPECT_EQ(EkU8(path), newer + "/fx9v16.xml");
    EXPECT_EQ(EkU8(effect), "Storyboard");
    effect.clear();
    // Flag 3 combines two ratios and finds no description, yet the effect name is filled in all
    // the same.
    EXPECT_FALSE(manager.getVideoFxDescription(EkStr(a), 3, &path, &effect));
    EXPECT_EQ(EkU8(effect), "Storyboard");
    EXPECT_FALSE(manager.getVideoFxDescription(EkStr(EkTestPackageId(9)), 1, &path, &effect));
    // The id is known, but as a video effect, so the lookup for another type gives an empty path.
    EXPECT_EQ(EkU8(manager.getARSceneDescriptionPath(EkStr(a), 1)), "");

    // A later folder is seen by a new manager only.
    const std::string c = EkTestPackageId(4);
    placeInstalled(T::VideoFx, c, c, 1);
    // The type was already scanned by the lookups above, and a miss does not start another scan.
    EXPECT_EQ(manager.getVideoFxPackage(EkStr(c)), nullptr);
    CEkAssetPackageManager later;
    EXPECT_NE(later.getVideoFxPackage(EkStr(c)), nullptr);

    EkLogCapture log;
    EXPECT_EQ(manager.GetAssetPackageByUuid(CEkUuid(EkStr(a)), 25, &error), nullptr);
    EXPECT_EQ(error, R::AssetTypeError);
    EXPECT_TRUE(log.contains("assetType is out of range in GetAssetPackageByUuid"));
    // The same id now also lies in the folder of another type. The manager already knows it as a
    // video effect, so the lookup reports a type error instead of returning this folder.
    placeInstalled(T::CaptionContext, a, a, 1);
    EXPECT_EQ(manager.GetAssetPackageByUuid(CEkUuid(EkStr(a)), T::CaptionContext, &error),
              nullptr);
    EXPECT_EQ(error, R::AssetTypeError);
    EXPECT_TRUE(log.contains("asset package {" + a + "} is not of type 8"));
    // An id that is known under no type gives a different error from one that is known under the
    // wrong type.
    EXPECT_EQ(manager.GetAssetPackageByUuid(CEkUuid(EkStr(EkTestPackageId(9))), T::VideoFx, &error),
              nullptr);
    EXPECT_EQ(error, R::NotInstalled);
}

// Every loadable type installs from both container versions, archived with
// and without folder entries, and is found under its type only.
TEST_F(EkAssetPackageManagerTest, EveryTypeInstallsFromEitherContainer)
{
    CEkAssetPackageManager manager;
    int number = 0;
    for (int type = 0; type < T::Count; ++type) {
        // Templates install asynchronously even when a synchronous run is requested, so they are
        // covered by the asynchronous test.
        if (type == T::Template)
            continue;
        for (uint32_t version : {1u, 2u}) {
            const std::string id = EkTestPackageId(++number);
            // Container version and archive style are paired, not crossed: version 1 is zipped
            // with folder entries, version 2 without. The running number serves as id and as
            // package version, which ties the version check below to this very package.
            const std::string package = makePackage(type, id, EkMetadataText(type, id, number),
                                                    version, {"fx"}, version == 2);
            EXPECT_EQ(manager.installAssetPackage(EkStr(package), type, true), R::Ok)
                << type << " v" << version;
            int32_t error = -1;
            const CEkAssetPackage* installed =
                manager.GetAssetPackageByUuid(CEkUuid(EkStr(id)), type, &error);
            ASSERT_NE(installed, nullptr) << type;
            EXPECT_EQ(installed->version(), number);
            EXPECT_EQ(EkU8(installed->directory()),
                      installRoot() + "/" + EkU8(EkAssetTypeName(type)) + "/" + id);
            // The modulo turns 19 into 0, so the wrong type asked for stays within 0 to 19 and the
            // error comes from the mismatch, not from the range.
            EXPECT_EQ(manager.GetAssetPackageByUuid(CEkUuid(EkStr(id)), (type + 1) % 20, &error),
                      nullptr);
            EXPECT_EQ(error, R::AssetTypeError);
        }
    }
}

TEST_F(EkAssetPackageManagerTest, SynchronousInstallationsMovePackagesIntoPlace)
{
    EkRecordingCallback callback;
    CEkAssetPackageManager manager;
    manager.setCallback(&callback);

    // Filled beforehand to show that a refused installation clears the id instead of leaving the
    // old value.
    CEkString id(CEkLatin1String("stale"));
    EXPECT_EQ(manager.installAssetPackage(EkStr("no-folder.videofx"), T::VideoFx, true, &id),
              R::NoPackageId);
    EXPECT_TRUE(id.isEmpty());
    // The refusal comes before a work area is created.
    EXPECT_FALSE(fs::exists(workRoot()));
    EXPECT_EQ(manager.installAssetPackage(EkStr(folder + "/x.videofx"), 20, true), R::AssetTypeError);

    const std::string fxId = EkTestPackageId(1);
    for (uint32_t version : {1u, 2u}) {
        const std::string package = videoFx(fxId, version);
        // Both rounds install the same id. A manager that remembered the first round, or found its
        // folder on disk, would answer that the package is already installed, so the manager is
        // new and the install root is emptied first.
        CEkAssetPackageManager fresh;
        fs::remove_all(installRoot());
        EXPECT_EQ(fresh.installAssetPackage(EkStr(package), T::VideoFx, true, &id), R::Ok);
        EXPECT_EQ(EkU8(id), fxId);
        const std::string target = installRoot() + "/videofx/" + fxId;
        EXPECT_EQ(EkReadWhole(target + "/fx9v16.xml"), "fx 9:16");
        const CEkVideoFxAssetPackage* installed = fresh.getVideoFxPackage(EkStr(fxId));
        ASSERT_NE(installed, nullptr);
        EXPECT_EQ(EkU8(installed->directory()), target);
        EXPECT_TRUE(installed->isUsable());
        // Nothing stays in the work area.
        EXPECT_FALSE(fs::exists(workRoot() + "/videofx/" + fxId));
        // The folder for unpacked archives itself stays behind and only its contents are removed.
        // fs::is_empty would throw if the folder were missing.
        EXPECT_TRUE(fs::is_empty(workRoot() + "/videofx/packages"));
    }
    // The loop left this id installed, which would make the first installation below report a
    // duplicate.
    fs::remove_all(installRoot());

    const std::string package = videoFx(fxId);
    EXPECT_EQ(manager.installAssetPackage(EkStr(package), T::VideoFx, true), R::Ok);
    EXPECT_EQ(manager.installAssetPackage(EkStr(package), T::VideoFx, true), R::AlreadyInstalled);
    // The installed tree moved: packages in other folders still install.
    const std::string other = EkTestPackageId(2);
    EXPECT_EQ(manager.installAssetPackage(EkStr(videoFx(other)), T::VideoFx, true), R::Ok);
    CEkString path;
    // The effect name is optional, so a null pointer is accepted for it.
    EXPECT_TRUE(manager.getVideoFxDescription(EkStr(other), 4, &path, nullptr));
    EXPECT_EQ(EkU8(path), installRoot() + "/videofx/" + other + "/fx9v16.xml");

    // A synchronous installation reports through its result only.
    QCoreApplication::processEvents();
    EXPECT_TRUE(callback.completions.empty());
}

TEST_F(EkAssetPackageManagerTest, AsynchronousInstallationsCompleteOnTheGuiThread)
{
    EkRecordingCallback callback;
    CEkAssetPackageManager manager;
    manager.setCallback(&callback);
    const std::string id = EkTestPackageId(1);
    const std::string package = videoFx(id);

    EXPECT_EQ(manager.installAssetPackage(EkStr(package), T::VideoFx, false), R::InstallQueued);
    // No events have run since the first call, so its installation is not yet complete and the
    // same package is turned away.
    EXPECT_EQ(manager.installAssetPackage(EkStr(package), T::VideoFx, false), R::Busy);
    ASSERT_TRUE(pumpUntil([&] { return !callback.completions.empty(); }));
    ASSERT_EQ(callback.completions.size(), 1u);
    // Refers into the vector, so it must not be used after the next completion is appended, which
    // may move the elements.
    const EkRecordingCallback::SCompletion& done = callback.completions[0];
    EXPECT_EQ(done.id, id);
    EXPECT_EQ(done.path, package);
    EXPECT_EQ(done.type, T::VideoFx);
    EXPECT_EQ(done.result, R::Ok);
    EXPECT_TRUE(done.onGuiThread);
    // A duplicate is answered by the call itself and is not queued, so no further completion
    // follows and the next one counted is the second.
    EXPECT_EQ(manager.installAssetPackage(EkStr(package), T::VideoFx, false), R::AlreadyInstalled);

    // Templates always install asynchronously.
    const std::string templateId = EkTestPackageId(2);
    const std::string templatePackage =
        makePackage(T::Template, templateId,
                    EkMetadataText(T::Template, templateId, 3, "16v9",
                                   "\"defaultAspectRatio\": \"9v16\", \"innerAssetTotalCount\": 0"));
    EXPECT_EQ(manager.installAssetPackage(EkStr(templatePackage), T::Template, true),
              R::InstallQueued);
    ASSERT_TRUE(pumpUntil([&] { return callback.completions.size() == 2; }));
    EXPECT_EQ(callback.completions[1].result, R::Ok);
    EXPECT_EQ(callback.completions[1].type, T::Template);
    EXPECT_TRUE(fs::exists(installRoot() + "/template/" + templateId + "/info.json"));

    // A failure reaches the callback too, and leaves nothing registered.
    const std::string broken = folder + "/src/" + EkTestPackageId(3) + ".videofx";
    // Just the four signature bytes. The call still queues it, because the contents are examined
    // later and the error arrives through the callback.
    EkWriteWhole(broken, "EKAP");
    EXPECT_EQ(manager.installAssetPackage(EkStr(broken), T::VideoFx, false), R::InstallQueued);
    ASSERT_TRUE(pumpUntil([&] { return callback.completions.size() == 3; }));
    EXPECT_EQ(callback.completions[2].result, R::InvalidPackage);
    EXPECT_EQ(manager.getVideoFxPackage(EkStr(EkTestPackageId(3))), nullptr);
}

TEST_F(EkAssetPackageManagerTest, AnIdOfAnotherTypeIsRefusedBeforeAnythingMoves)
{
    CEkAssetPackageManager manager;
    const std::string id = EkTestPackageId(1);
    ASSERT_EQ(manager.installAssetPackage(EkStr(videoFx(id)), T::VideoFx, true), R::Ok);
    // Uses the same id, so it is built at the same path as the video effect's package file, which
    // is no longer needed once installed.
    const std::string context =
        makePackage(T::CaptionContext, id, EkMetadataText(T::CaptionContext, id));

    EkLogCapture log;
    // Although an asynchronous run is requested, the type conflict is returned at once instead of
    // being queued.
    EXPECT_EQ(manager.installAssetPackage(EkStr(context), T::CaptionContext, false),
              R::AssetTypeError);
    EXPECT_TRUE(log.contains("is not of type 8"));
    EXPECT_TRUE(log.contains(context));
    // Lets posted work run first, so that the missing folders below show that nothing was started.
    QCoreApplication::processEvents();
    EXPECT_FALSE(fs::exists(installRoot() + "/captioncontext"));
    EXPECT_FALSE(fs::exists(workRoot() + "/captioncontext"));
    EXPECT_NE(manager.getVideoFxPackage(EkStr(id)), nullptr);
}

TEST_F(EkAssetPackageManagerTest, ExtraTopLevelEntriesNeverReachOtherWorkFolders)
{
    CEkAssetPackageManager manager;
    const std::string id = EkTestPackageId(1);
    const std::string neighbour = EkTestPackageId(2);
    // Another package's extraction in progress.
    const std::string neighbourFile = workRoot() + "/videofx/" + neighbour + "/info.json";
    EkWriteWhole(neighbourFile, "neighbour");

    const std::string tree = folder + "/src/tree";
    EkWritePackageFolder(tree, id, T::VideoFx, EkMetadataText(T::VideoFx, id));
    // Extracted directly into the shared videofx work folder, this entry would land exactly on the
    // neighbour's file.
    EkWriteWhole(tree + "/" + neighbour + "/info.json", "overwritten");
    EkWriteWhole(tree + "/stray.txt", "stray");
    const std::string zip = folder + "/src/extra.zip";
    // Zipping "." puts the package folder, the neighbour's folder and the stray file at the top
    // level of one archive.
    EkAssetRun("cd '" + tree + "' && zip -qr '" + zip + "' .");
    const std::string package = folder + "/src/" + id + ".videofx";
    EkPackZip(zip, package, T::VideoFx, 2);

    // Additional entries do not make the installation fail; only the folder named after the id is
    // taken over.
    EXPECT_EQ(manager.installAssetPackage(EkStr(package), T::VideoFx, true), R::Ok);
    EXPECT_EQ(EkReadWhole(neighbourFile), "neighbour");
    EXPECT_FALSE(fs::exists(workRoot() + "/videofx/stray.txt"));
    EXPECT_TRUE(fs::exists(installRoot() + "/videofx/" + id + "/fx.xml"));
    EXPECT_FALSE(fs::exists(installRoot() + "/videofx/" + id + "/" + neighbour));
}

// Archives that the extraction refuses, written by python3: own() adds the
// package's own metadata entry; "link" is a symbolic link entry. Then an
// encrypted archive (zip -P) and hand-made containers.
TEST_F(EkAssetPackageManagerTest, BadPackagesLeaveNothingBehind)
{
    struct SCase {
        const char* name;
        std::string build; // python3 snippet writing entries into zipfile `z` with id `i`
        int32_t result;
    };
    const std::string escape = folder + "/escaped.txt";
    const SCase cases[] = {
        {"dotdot", "own(); z.writestr('../../escaped.txt', 'x')", R::ExtractFailed},
        {"absolute", "own(); z.writestr('" + escape + "', 'x')", R::ExtractFailed},
        {"link",
         "own(); info = zipfile.ZipInfo(i + '/link'); info.external_attr = 0o120777 << 16; "
         "z.writestr(info, '/etc/passwd')",
         R::ExtractFailed},
        {"noid", "z.writestr('another/info.json', meta)", R::InvalidPackage},
    };
    const std::string id = EkTestPackageId(1);
    const std::string metadata = EkMetadataText(T::VideoFx, id);
    for (const SCase& c : cases) {
        // All cases share one id, so a new manager keeps the outcome of one case from affecting
        // the next.
        CEkAssetPackageManager manager;
        const std::string zip = folder + "/src/" + c.name + ".zip";
        // The snippet is pasted in as a single indented line of the with block, which is why its
        // statements are joined by semicolons. The metadata can stand in single quotes for the
        // shell because its JSON contains only double quotes.
        EkAssetRun(EkPythonCommand("import sys, zipfile\n"
                                   "zip_path, i, meta = sys.argv[1:4]\n"
                                   "with zipfile.ZipFile(zip_path, 'w') as z:\n"
                                   "    own = lambda: z.writestr(i + '/info.json', meta)\n"
                                   "    " + c.build + "\n",
                                   "'" + zip + "' " + id + " '" + metadata + "'"));
        // The file name is the id in every case, so a folder per case keeps the packages apart.
        const std::string package = folder + "/src/" + c.name + "/" + id + ".videofx";
        fs::create_directories(folder + "/src/" + c.name);
        EkPackZip(zip, package, T::VideoFx, 2);
        EkLogCapture log;
        EXPECT_EQ(manager.installAssetPackage(EkStr(package), T::VideoFx, true), c.result)
            << c.name;
        EXPECT_TRUE(log.contains("Failed to install asset package " + package)) << c.name;
        EXPECT_EQ(manager.getVideoFxPackage(EkStr(id)), nullptr) << c.name;
        EXPECT_FALSE(fs::exists(installRoot() + "/videofx/" + id)) << c.name;
        EXPECT_FALSE(fs::exists(workRoot() + "/videofx/" + id)) << c.name;
        EXPECT_FALSE(fs::exists(workRoot() + "/videofx/.staging-" + id)) << c.name;
        // From a folder such as videofx/.staging-<id>, the two "../" steps of the first case lead
        // to the work root, and the absolute path of the second leads to the test folder. Neither
        // file may appear.
        EXPECT_FALSE(fs::exists(workRoot() + "/escaped.txt")) << c.name;
        EXPECT_FALSE(fs::exists(escape)) << c.name;
    }

    // An encrypted entry, and containers whose archive is empty or cut short.
    const std::string tree = folder + "/src/secret";
    EkWritePackageFolder(tree, id, T::VideoFx, metadata);
    const std::string secret = folder + "/src/secret.zip";
    EkAssetRun("cd '" + tree + "' && zip -qr -P password '" + secret + "' " + id);
    const std::string zip = folder + "/src/whole.zip";
    EkZipFolder(tree, id, zip);
    const std::string crafted = folder + "/src/crafted";
    fs::create_directories(crafted);
    // The first container wraps the encrypted archive. In the second, a table length of 4 leaves
    // no segments and so an empty archive. In the third, a table of 16 bytes holds one plain
    // segment whose last 200 bytes are missing, and with them the directory that a ZIP keeps at
    // its end.
    const std::pair<std::string, std::string> containers[] = {
        {"secret", ""},
        {"empty", "body = head + struct.pack('<I', 4) + data"},
        {"truncated", "body = head + struct.pack('<IIII', 16, 0, len(data), 0) + data[:-200]"},
    };
    for (const auto& [name, layout] : containers) {
        CEkAssetPackageManager manager;
        const std::string package = crafted + "/" + name + "/" + id + ".videofx";
        fs::create_directories(crafted + "/" + name);
        // An empty layout selects the engine's own writer, while the others are written by hand
        // with a 16 byte header and the payload right behind it.
        if (layout.empty())
            EkPackZip(secret, package, T::VideoFx, 1);
        else
            EkAssetRun(EkPythonCommand("import struct, sys\n"
                                       "data = open(sys.argv[1], 'rb').read()\n"
                                       "head = b'EKAP' + struct.pack('<III', 2, 16, 0)\n" +
                                           layout + "\nopen(sys.argv[2], 'wb').write(body)\n",
                                       "'" + zip + "' '" + package + "'"));
        EkLogCapture log;
        // The container layer accepts missing payload, so these failures show up only when the
        // archive is read, and they share one result code.
        EXPECT_EQ(manager.installAssetPackage(EkStr(package), T::VideoFx, true), R::ExtractFailed)
            << name;
        EXPECT_TRUE(log.contains("Failed to install asset package " + package)) << name;
        EXPECT_EQ(manager.getVideoFxPackage(EkStr(id)), nullptr) << name;
        EXPECT_FALSE(fs::exists(installRoot() + "/videofx/" + id)) << name;
        EXPECT_FALSE(fs::exists(workRoot() + "/videofx/" + id)) << name;
    }

    // An install root that cannot hold the type's folder.
    fs::create_directories(installRoot());
    // A regular file with the name of the type's folder makes it impossible to create that folder.
    EkWriteWhole(installRoot() + "/videofx", "a file in the way");
    CEkAssetPackageManager manager;
    const std::string package = videoFx(id);
    EkLogCapture log;
    EXPECT_EQ(manager.installAssetPackage(EkStr(package), T::VideoFx, true), R::FileError);
    EXPECT_TRUE(log.contains("Failed to make path " + installRoot() + "/videofx"));
    EXPECT_TRUE(log.contains("Failed to install asset package " + package));
    EXPECT_EQ(manager.getVideoFxPackage(EkStr(id)), nullptr);
    // The work area has to be cleared even when the failure concerns the install folder and not
    // the package.
    EXPECT_FALSE(fs::exists(workRoot() + "/videofx/" + id));
}
