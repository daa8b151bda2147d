/*
 * Exercises the detector pool, which is reached through static functions and kept per flag, so a
 * pool lasts until destroyPool and would otherwise reach into the next test. Scripted detectors
 * take the place of real ones: the factory hands them out and counts them, and each reports its
 * deletion through a flag, which shows when a load ran and when a client went. A shared future
 * serves as a gate that holds a load part-way, so the meeting of loader and callers is repeatable.
 * The last test loads real packages instead.
 */
#include "engine/face/detector/EkHumanDetectorPool.h"
#include "engine/face/detector/EkXSHumanDetector.h"
#include "engine/storyboard3d/model/EkStoryboard3DModel.h"
#include "tests/engine/face/detector/support/EkScriptedDetector.h"
#include "tests/support/EkBuildPaths.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <future>
#include <mutex>
#include <thread>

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
        // Starting from 4 shows that a refused fake-face registration writes -1 into its argument.
        // The client id above began at -1, so its check can't tell a write from none.
        int entryId = 4;
        EXPECT_FALSE(CEkHumanDetectorPool::registerFakeFaceModel(poolFlag, 0, entryId));
        EXPECT_EQ(entryId, -1);
        EXPECT_EQ(CEkHumanDetectorPool::getFakeFaceModel(entryId, poolFlag, 0), nullptr);
        EXPECT_FALSE(CEkHumanDetectorPool::releaseFakeFaceModel(poolFlag, entryId));
    }
}

TEST(EkHumanDetectorPool, SlotsAndFakeFaceTypes)
{
    // Bits 0x10 and 0x40 choose the slot. 0x10 wins when both are set, so 0x50 gives slot 1; 0x40
    // without it gives slot 2; other bits, as in 0x2008, leave slot 0.
    const struct {
        uint64_t features;
        int slot;
    } slots[] = {{0x0, 0}, {0x10, 1}, {0x50, 1}, {0x40, 2}, {0x3, 0}, {0x2008, 0}};
    for (const auto& c : slots)
        EXPECT_EQ(EkDetectorSlotForFeatures(c.features), c.slot) << std::hex << c.features;

    // The whole name has to match, with its case and extension; anything else, the empty name
    // included, gives -1.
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
    // Types beyond either end give an empty path, not that of a neighbouring type.
    EXPECT_EQ(EkFakeFaceModelPath(6), "");
    EXPECT_EQ(EkFakeFaceModelPath(-1), "");
}

namespace {

// A scripted detector whose initialisation can be held at a gate, recording
// the path and the feature request it was initialised with.
class CEkGatedDetector : public CEkScriptedDetector {
public:
    // Each detector keeps its own copy of the shared future, so setting the promise once opens the
    // gate for all of them.
    CEkGatedDetector(std::shared_future<void> gate, bool* destroyed)
        : CEkScriptedDetector(destroyed), m_gate(std::move(gate))
    {
    }
    std::string initializedPath;
    std::vector<std::string> recognizedPaths;

protected:
    bool PlatformInitialize(const CEkString& path, const CEkString& aux, uint64_t kind,
                            uint64_t options) override
    {
        // Waiting on a default-constructed future is undefined, so detectors made without a gate
        // go straight on.
        if (m_gate.valid())
            m_gate.wait();
        // Written after the wait and on whichever thread loads, so a test should read it once a
        // blocking fetch has returned.
        initializedPath = path.toUtf8().constData();
        return CEkScriptedDetector::PlatformInitialize(path, aux, kind, options);
    }
    bool PlatformLoadModel(const CEkString& path, const CEkString& aux, uint64_t kind) override
    {
        recognizedPaths.push_back(path.toUtf8().constData());
        return CEkScriptedDetector::PlatformLoadModel(path, aux, kind);
    }

private:
    std::shared_future<void> m_gate;
};

// A pool of one flag over the person and sky packages, made for one test
// and destroyed with it. Detectors come from the factory below, counted.
class EkHumanDetectorPoolFixture : public ::testing::Test {
protected:
    static constexpr bool kFlag = true;

    // The factory reads m_gate each time it makes a detector, so a test that wants a held load has
    // to set the gate before that load starts.
    void makePool(bool initializes = true, uint64_t personFeatures = 0x100)
    {
        SEkHumanDetectorPoolSetup setup;
        // Entry 1 is left as constructed, so the pool has to step over a gap between the person
        // and sky models.
        setup.models[0] = {personFeatures, CEkString("person.xsseg"), CEkString()};
        setup.models[2] = {0x4000, CEkString("sky.xsseg"), CEkString("sky aux")};
        setup.defaultAux = CEkString("default aux");
        // The factory can run on a loader thread, hence the lock around m_created. The size before
        // the push is the new detector's index: the first one reports to m_destroyed[0]. There are
        // eight flags, so a test must not create more than eight detectors.
        setup.createDetector = [this, initializes]() -> IEkHumanDetector* {
            std::lock_guard<std::mutex> lock(m_mutex);
            auto* detector = new CEkGatedDetector(m_gate, &m_destroyed[m_created.size()]);
            detector->script.initializes = initializes;
            // The reference is taken before the detector is handed over. m_created holds plain
            // pointers that own nothing and dangle once the pool has dropped a detector, after
            // which m_destroyed is what can still be read.
            detector->AddRef();
            m_created.push_back(detector);
            return detector;
        };
        ASSERT_TRUE(CEkHumanDetectorPool::createPool(kFlag, std::move(setup)));
    }
    // Runs while the fixture's members still exist, so detectors deleted with the pool can still
    // write their flags.
    void TearDown() override { CEkHumanDetectorPool::destroyPool(kFlag); }

    size_t created()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_created.size();
    }

    std::mutex m_mutex;
    std::vector<CEkGatedDetector*> m_created;
    bool m_destroyed[8] = {};
    std::shared_future<void> m_gate;
};

} // namespace

TEST_F(EkHumanDetectorPoolFixture, RegisterReleaseRegisterReturnsTheLoadedClient)
{
    makePool();
    // A flag that already has a pool refuses a second one, and the first goes on serving.
    EXPECT_FALSE(CEkHumanDetectorPool::createPool(kFlag, SEkHumanDetectorPoolSetup()));
    int id = -1;
    ASSERT_TRUE(CEkHumanDetectorPool::registerClient(kFlag, id, 0));
    EXPECT_EQ(id, 1);
    // With false as the last argument the fetch blocks until the load is over, so the detector's
    // records can be read next.
    IEkHumanDetector* detector = CEkHumanDetectorPool::getDetector(id, 0, kFlag, false);
    ASSERT_NE(detector, nullptr);
    ASSERT_EQ(created(), 1u);
    // The first model kind initialises; the other kinds are recognised.
    EXPECT_EQ(m_created[0]->initializedPath, "person.xsseg");
    EXPECT_EQ(m_created[0]->recognizedPaths, std::vector<std::string>{"sky.xsseg"});
    // The two models add up: 0x100 from the person entry and 0x4000 from the sky entry.
    EXPECT_EQ(detector->GetFeatureFlags() & 0x4100, 0x4100u);
    EXPECT_EQ(CEkHumanDetectorPool::getDetector(id, 0, kFlag, true), detector);

    // Release keeps the client, with its loaded detector, as a free one. The next registration
    // gets the same id, and a fetch that does not wait succeeds at once without another factory
    // call.
    ASSERT_TRUE(CEkHumanDetectorPool::releaseClient(kFlag, id));
    int again = -1;
    ASSERT_TRUE(CEkHumanDetectorPool::registerClient(kFlag, again, 0));
    EXPECT_EQ(again, id);
    EXPECT_EQ(CEkHumanDetectorPool::getDetector(again, 0, kFlag, true), detector);
    EXPECT_EQ(created(), 1u);
    // An unknown client has no detector; an unknown release is refused.
    EXPECT_EQ(CEkHumanDetectorPool::getDetector(77, 0, kFlag, false), nullptr);
    EXPECT_FALSE(CEkHumanDetectorPool::releaseClient(kFlag, 77));
}

TEST_F(EkHumanDetectorPoolFixture, TwoReleasesKeepOneFreeClient)
{
    makePool();
    int first = -1;
    int second = -1;
    ASSERT_TRUE(CEkHumanDetectorPool::registerClient(kFlag, first, 0));
    ASSERT_TRUE(CEkHumanDetectorPool::registerClient(kFlag, second, 0));
    EXPECT_EQ(second, 2);
    // Registering with flags 0 loads nothing, so this fetch makes the test's first detector and
    // m_destroyed[0] belongs to the second client.
    ASSERT_NE(CEkHumanDetectorPool::getDetector(second, 1, kFlag, false), nullptr);
    // The order decides who stays: the first client released becomes the free one, and the second
    // then finds that place taken.
    ASSERT_TRUE(CEkHumanDetectorPool::releaseClient(kFlag, first));
    ASSERT_TRUE(CEkHumanDetectorPool::releaseClient(kFlag, second));
    // The second client was destroyed with its detector; the first is reused.
    EXPECT_TRUE(m_destroyed[0]);
    EXPECT_EQ(CEkHumanDetectorPool::getDetector(second, 1, kFlag, true), nullptr);
    int third = -1;
    ASSERT_TRUE(CEkHumanDetectorPool::registerClient(kFlag, third, 0));
    EXPECT_EQ(third, first);
}

TEST_F(EkHumanDetectorPoolFixture, NoWaitFetchIsNullUntilTheLoaderHasLoaded)
{
    // If an assertion ends the test early, the promise's destructor makes the future ready, so a
    // loader held at the gate still goes on.
    std::promise<void> open;
    m_gate = open.get_future().share();
    makePool();
    int id = -1;
    ASSERT_TRUE(CEkHumanDetectorPool::registerClient(kFlag, id, 0));
    // This fetch starts the load and returns without it; the closed gate makes the null answer
    // certain and not a matter of timing.
    EXPECT_EQ(CEkHumanDetectorPool::getDetector(id, 2, kFlag, true), nullptr);
    open.set_value();
    // The waiting fetch joins the load already under way, which is why one detector is created and
    // not two.
    IEkHumanDetector* detector = CEkHumanDetectorPool::getDetector(id, 2, kFlag, false);
    ASSERT_NE(detector, nullptr);
    EXPECT_EQ(created(), 1u);
    // Slot 2 keeps video mode and lets its own options through.
    EXPECT_EQ(m_created[0]->initializedKind, 0x100u);
}

TEST_F(EkHumanDetectorPoolFixture, DestroyingAClientDuringALoadWaitsForTheLoader)
{
    std::promise<void> open;
    m_gate = open.get_future().share();
    makePool();
    int loading = -1;
    int other = -1;
    ASSERT_TRUE(CEkHumanDetectorPool::registerClient(kFlag, loading, 0));
    ASSERT_TRUE(CEkHumanDetectorPool::registerClient(kFlag, other, 0));
    EXPECT_EQ(CEkHumanDetectorPool::getDetector(loading, 0, kFlag, true), nullptr);
    // Once the factory has run, the load has begun and can't finish before the gate opens. Without
    // this wait the release below might come before there was any load to wait for.
    while (created() == 0)
        std::this_thread::yield();
    ASSERT_TRUE(CEkHumanDetectorPool::releaseClient(kFlag, other));

    // A free client exists, so releasing the loading one destroys it, which
    // waits until its loader has finished.
    std::atomic<bool> released{false};
    // The release blocks, so it needs a thread of its own while this one opens the gate. Checks
    // made before the join are EXPECTs: returning early with a joinable thread would terminate the
    // program.
    std::thread releaser([&] {
        CEkHumanDetectorPool::releaseClient(kFlag, loading);
        released = true;
    });
    // The pause gives a release that doesn't wait the time to show itself; a pool that does wait
    // passes however long it lasts.
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_FALSE(released);
    EXPECT_FALSE(m_destroyed[0]);
    // The gate has to open before the join, or both threads would wait for ever.
    open.set_value();
    releaser.join();
    EXPECT_TRUE(released);
    // The detector the interrupted load made went with its client.
    EXPECT_TRUE(m_destroyed[0]);
}

TEST_F(EkHumanDetectorPoolFixture, FailedLoadsLeaveTheSlotEmpty)
{
    // Each scripted initialisation now reports failure.
    makePool(false);
    int id = -1;
    ASSERT_TRUE(CEkHumanDetectorPool::registerClient(kFlag, id, 0));
    EXPECT_EQ(CEkHumanDetectorPool::getDetector(id, 0, kFlag, false), nullptr);
    EXPECT_EQ(CEkHumanDetectorPool::getDetector(id, 0, kFlag, false), nullptr);
    EXPECT_EQ(created(), 2u); // every fetch of an empty slot tries again
    EXPECT_TRUE(m_destroyed[0]);
    // A synchronous registration whose load fails writes no id.
    int synchronous = -5;
    EXPECT_FALSE(CEkHumanDetectorPool::registerClient(kFlag, synchronous, 0x2 | 0x4));
    // The id argument keeps its old value on failure, so a caller has to go by the return value.
    EXPECT_EQ(synchronous, -5);
}

TEST_F(EkHumanDetectorPoolFixture, SlotsPassTheirOptionBits)
{
    // Companion 0x400 and options 0x10 (image mode), 0x20, 0x40 in the entry.
    makePool(true, 0x100 | 0x400 | 0x10 | 0x20 | 0x40);
    int id = -1;
    // With these flags all three slots are loaded by the time the call returns, so the count and
    // the fetches that don't wait need no earlier blocking fetch.
    ASSERT_TRUE(CEkHumanDetectorPool::registerClient(kFlag, id, 0x2 | 0x4 | 0x8 | 0x10));
    ASSERT_EQ(created(), 3u);
    // Of the entry's options, 0x10 reaches slot 1 alone, 0x20 reaches slots 0 and 1, and 0x40
    // reaches slots 1 and 2. The mask 0x70 keeps other option bits out of the comparison.
    const uint64_t expected[3] = {0x20, 0x10 | 0x20 | 0x40, 0x40};
    for (int slot = 0; slot < 3; ++slot) {
        // Slots load in ascending order, so the creation index is also the slot number.
        EXPECT_EQ(m_created[size_t(slot)]->initializedOptions & 0x70, expected[slot]) << slot;
        EXPECT_NE(CEkHumanDetectorPool::getDetector(id, slot, kFlag, true), nullptr);
    }
    // Bit 0 registers a client that stays free for the next registration.
    int free = -1;
    ASSERT_TRUE(CEkHumanDetectorPool::registerClient(kFlag, free, 0x1));
    int next = -1;
    ASSERT_TRUE(CEkHumanDetectorPool::registerClient(kFlag, next, 0));
    EXPECT_EQ(next, free);
}

TEST_F(EkHumanDetectorPoolFixture, FakeFacesLoadOnceAndAreShared)
{
    int loads = 0;
    int frees = 0;
    SEkHumanDetectorPoolSetup setup;
    setup.loadFakeFace = [&](const CEkString& path, uint32_t flags) -> CEkStoryboard3DModel* {
        ++loads;
        auto* model = new CEkStoryboard3DModel(path, nullptr, flags);
        // A model without a scene is reported as null and deleted here, because the pool never
        // receives a pointer it could free.
        if (model->aiScene() == nullptr) {
            delete model;
            return nullptr;
        }
        return model;
    };
    setup.freeFakeFace = [&](CEkStoryboard3DModel* model) {
        ++frees;
        delete model;
    };
    ASSERT_TRUE(CEkHumanDetectorPool::createPool(kFlag, std::move(setup)));

    int entry = -1;
    ASSERT_TRUE(CEkHumanDetectorPool::registerFakeFaceModel(kFlag, 2, entry));
    EXPECT_EQ(entry, 1);
    CEkStoryboard3DModel* model = CEkHumanDetectorPool::getFakeFaceModel(entry, kFlag, 0);
    ASSERT_NE(model, nullptr);
    EXPECT_EQ(CEkHumanDetectorPool::getFakeFaceModel(entry, kFlag, 0), model);
    // Registering type 2 again with its id gives back the same entry, and the fetch finds the
    // loaded model, so the load count stays at 1.
    int same = entry;
    ASSERT_TRUE(CEkHumanDetectorPool::registerFakeFaceModel(kFlag, 2, same));
    EXPECT_EQ(same, entry);
    EXPECT_EQ(CEkHumanDetectorPool::getFakeFaceModel(same, kFlag, 0), model);
    EXPECT_EQ(loads, 1);

    // A type without a file gives no model and is tried again next time.
    int missing = -1;
    // Registration doesn't check the type: 9 gets an entry of its own, and the failure shows at
    // the fetch.
    ASSERT_TRUE(CEkHumanDetectorPool::registerFakeFaceModel(kFlag, 9, missing));
    EXPECT_EQ(missing, 2);
    EXPECT_EQ(CEkHumanDetectorPool::getFakeFaceModel(missing, kFlag, 0), nullptr);
    EXPECT_EQ(CEkHumanDetectorPool::getFakeFaceModel(missing, kFlag, 0), nullptr);
    // One load for type 2 and two failed tries for type 9.
    EXPECT_EQ(loads, 3);

    // One release frees the model although type 2 was registered twice, so repeated registration
    // adds no claim that would need its own release.
    EXPECT_TRUE(CEkHumanDetectorPool::releaseFakeFaceModel(kFlag, entry));
    EXPECT_EQ(frees, 1);
    EXPECT_FALSE(CEkHumanDetectorPool::releaseFakeFaceModel(kFlag, entry));
    EXPECT_EQ(CEkHumanDetectorPool::getFakeFaceModel(entry, kFlag, 0), nullptr);
}

// A pool naming our trained packages loads XS human detectors with both
// segmentation models, on its loader thread.
TEST(EkHumanDetectorPoolOfPackages, LoadsXSDetectorsWithOurSegmentationModels)
{
    const std::string models = EkBuildPath("EK_SEGMENT_MODELS_DIR");
    // No factory is set, so the pool makes its own detectors; the cast below shows that they are
    // XS ones.
    SEkHumanDetectorPoolSetup setup;
    setup.models[0] = {0x100, CEkString((models + "/person.xsseg").c_str()), CEkString()};
    setup.models[1] = {0x4000, CEkString((models + "/sky.xsseg").c_str()), CEkString()};
    ASSERT_TRUE(CEkHumanDetectorPool::createPool(false, std::move(setup)));
    int id = -1;
    ASSERT_TRUE(CEkHumanDetectorPool::registerClient(false, id, 0));
    IEkHumanDetector* detector = CEkHumanDetectorPool::getDetector(id, 1, false, false);
    ASSERT_NE(detector, nullptr);
    auto* xs = dynamic_cast<CEkXSHumanDetector*>(detector);
    ASSERT_NE(xs, nullptr);
    EXPECT_TRUE(xs->hasSegmentHandle(0));
    EXPECT_TRUE(xs->hasSegmentHandle(1));
    EXPECT_EQ(detector->GetFeatureFlags() & 0x4100, 0x4100u);
    // Slot 1 lets the image-mode option through; none was asked for here.
    EXPECT_TRUE(xs->videoMode());
    // There is no fixture here to take the pool down. The detector pointers must not be used after
    // this call.
    CEkHumanDetectorPool::destroyPool(false);
}
