/*
 * Checks that description lookups on eight reader threads stay consistent while the test thread
 * queues fifty installs and pumps until their completions arrive. All threads share one manager,
 * and the readers are tied to the test by two atomics: done ends their loops, and torn counts
 * wrong paths and effect names. Both the completions and the torn count are asserted after the
 * readers are joined.
 */
#include "engine/assets/manager/EkAssetPackageManager.h"

#include "tests/engine/assets/manager/EkAssetManagerTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

namespace T = EkAssetPackageType;
namespace R = EkAssetPackageResult;

class EkAssetPackageManagerThreadsTest : public EkAssetTestBase {};

} // namespace

// Effect descriptors read the description tables from engine threads while
// the GUI thread installs: every read sees either no entry or a whole one.
TEST_F(EkAssetPackageManagerThreadsTest, TablesAreReadWhilePackagesInstall)
{
    constexpr int kPackages = 50;
    std::vector<std::string> ids;
    std::vector<std::string> packages;
    for (int i = 0; i < kPackages; ++i) {
        // Even indexes are video effects and odd ones scenes. The readers, the install loop and
        // the closing checks all repeat this parity, so a change here must be made there too.
        const int type = i % 2 ? T::ARScene : T::VideoFx;
        ids.push_back(EkTestPackageId(i));
        packages.push_back(makePackage(type, ids.back(), EkMetadataText(type, ids.back()), 2,
                                       {"fx", "arscene"}));
    }

    // Declared before the manager, so it is destroyed after the manager that was given its
    // address.
    EkRecordingCallback callback;
    CEkAssetPackageManager manager;
    manager.setCallback(&callback);
    std::atomic<bool> done{false};
    std::atomic<int> torn{0};
    std::vector<std::thread> readers;
    for (int r = 0; r < 8; ++r) {
        readers.emplace_back([&, r] {
            while (!done.load()) {
                // Readers 0, 2, 4 and 6 step through the effects and the odd-numbered ones through
                // the scenes, so four threads query each kind at once.
                for (int i = r % 2; i < kPackages; i += 2) {
                    const CEkString id = EkStr(ids[size_t(i)]);
                    CEkString path;
                    CEkString effect;
                    std::string found;
                    if (i % 2) {
                        found = EkU8(manager.getARSceneDescriptionPath(id, 4));
                    } else if (manager.getVideoFxDescription(id, 4, &path, &effect)) {
                        found = EkU8(path);
                        if (EkU8(effect) != "Storyboard")
                            ++torn;
                    }
                    const std::string file = i % 2 ? "/arscene9v16.xml" : "/fx9v16.xml";
                    if (!found.empty() && found != installRoot() + "/" +
                                                       (i % 2 ? "arscene/" : "videofx/") +
                                                       ids[size_t(i)] + file)
                        ++torn;
                }
            }
        });
    }
    for (int i = 0; i < kPackages; ++i)
        EXPECT_EQ(manager.installAssetPackage(EkStr(packages[size_t(i)]),
                                              i % 2 ? T::ARScene : T::VideoFx, false),
                  R::InstallQueued);
    const bool finished =
        pumpUntil([&] { return callback.completions.size() == size_t(kPackages); });
    // The readers are stopped and joined before the fatal assertion below: returning early with a
    // joinable std::thread would end the process.
    done = true;
    for (std::thread& reader : readers)
        reader.join();
    ASSERT_TRUE(finished);
    EXPECT_EQ(torn.load(), 0);
    for (const EkRecordingCallback::SCompletion& completion : callback.completions)
        EXPECT_EQ(completion.result, R::Ok) << completion.path;
    for (int i = 0; i < kPackages; i += 2)
        EXPECT_TRUE(manager.getVideoFxDescription(EkStr(ids[size_t(i)]), 1, nullptr, nullptr));
    EXPECT_FALSE(manager.getARSceneDescriptionPath(EkStr(ids[1]), 1).isEmpty());
}
