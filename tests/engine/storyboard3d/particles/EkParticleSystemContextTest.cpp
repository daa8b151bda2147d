// Particle contexts: shared and owned descriptions, the per-name controls
// other effects set, child systems, and calls from other threads.
#include "engine/io/files/EkFileInfo.h"
#include "engine/storyboard3d/particles/EkParticleDescRegistry.h"
#include "tests/engine/storyboard3d/particles/EkParticleTestSystems.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

// Drives particle contexts the way an effect does and checks what can be steered from outside.
// Setters store controls by emitter name, snapshotControls makes them current, and advance and the
// position and gain queries work on that snapshot. Descriptions loaded from a file are shared
// through a registry by path, those loaded from text belong to the context alone. Child contexts
// are reference counted, and lowering their count moves the surplus to a pool from which they
// return later. The scene here has two equal emitters, but "side_90" starts disabled because of
// its name.
const std::string kTwoEmitters = EkParticleScene(
    R"(<emitter name="front" emitRate="100" lifeSpan="1000" source="a.png"/>
       <emitter name="side_90" emitRate="100" lifeSpan="1000" source="a.png"/>)");

// Converts any text, so the tests use it for emitter names as well as for file paths.
CEkString path(const std::string& file)
{
    return CEkString(file.c_str());
}

// One frame as the effect runs it.
void frame(CEkParticleSystemContext& context, int32_t t)
{
    // Comes before advance, so that controls set since the last frame take effect in this one.
    context.snapshotControls();
    context.advance(t);
}

TEST(EkParticleSystemContextTest, OneFileIsSharedAndFreedAtTheSecondRelease)
{
    const CEkString file = path(EkParticleTestFile("shared.xml", kTwoEmitters));
    // Declared before the contexts and therefore destroyed after them, as their cleanup still
    // gives descriptions back to it.
    CEkParticleDescRegistry registry;
    auto a = EkMakeParticleContext(), b = EkMakeParticleContext();
    a->loadDescriptionFile(&registry, file);
    b->loadDescriptionFile(&registry, file);
    ASSERT_TRUE(a->description());
    EXPECT_EQ(a->description(), b->description());
    EXPECT_EQ(a->emitters().size(), 2u);
    EXPECT_EQ(registry.size(), 1u);
    static_cast<IEkEffectContext*>(a.get())->ReleaseResources();
    // The second context still holds the description, so the first release must not drop the
    // entry.
    EXPECT_EQ(registry.size(), 1u);
    b.reset(); // the last reference runs the cleanup too
    EXPECT_EQ(registry.size(), 0u);
}

TEST(EkParticleSystemContextTest, FileToTextAndBackReacquiresAndRebuilds)
{
    const CEkString file = path(EkParticleTestFile("switch.xml", kTwoEmitters));
    CEkParticleDescRegistry registry;
    auto context = EkMakeParticleContext();
    context->loadDescriptionFile(&registry, file);
    // Kept only to compare addresses. It is not to be dereferenced after the switch to text below,
    // which replaces the emitters.
    const CEkParticleEmitter* built = context->emitters().front().get();
    context->loadDescriptionFile(&registry, file); // same path: nothing rebuilt
    EXPECT_EQ(context->emitters().front().get(), built);
    EXPECT_EQ(context->directory(), CEkFileInfo(file).path());

    // A description from text never enters the registry. Loading it gives back the file's entry,
    // and as this was the only user the registry becomes empty. The directory is cleared too,
    // since text has no location.
    context->loadDescriptionString(
        &registry, CEkString(EkParticleScene("<emitter source=\"x.png\"/>").c_str()));
    EXPECT_EQ(registry.size(), 0u);
    EXPECT_EQ(context->emitters().size(), 1u);
    EXPECT_TRUE(context->directory().isEmpty());

    // The same path as before the text. The switch must have made the context forget it, or this
    // call would count as unchanged and leave the text's single emitter.
    context->loadDescriptionFile(&registry, file);
    EXPECT_EQ(registry.size(), 1u);
    EXPECT_EQ(context->emitters().size(), 2u);
    static_cast<IEkEffectContext*>(context.get())->ReleaseResources();
    EXPECT_EQ(registry.size(), 0u);
}

TEST(EkParticleSystemContextTest, MissingFilesLogEveryFrameAndDrawNothing)
{
    EkLogCapture log;
    CEkParticleDescRegistry registry;
    auto context = EkMakeParticleContext();
    const CEkString missing = path(EkTestBinaryDir() + "/missing.xml");
    // A failed load is not remembered as done: every call looks for the file again and logs again,
    // hence three messages.
    for (int i = 0; i < 3; ++i)
        context->loadDescriptionFile(&registry, missing);
    EXPECT_FALSE(context->description());
    size_t logged = 0;
    // The comparison adds 1 for each message that contains the text.
    for (const std::string& line : log.messages())
        logged += line.find("doesn't exists!") != std::string::npos;
    EXPECT_EQ(logged, 3u);

    // A file without "particleSystem" is read once and gives no emitters.
    const CEkString other = path(EkParticleTestFile("other.xml", "<storyboard/>"));
    context->loadDescriptionFile(&registry, other);
    context->loadDescriptionFile(&registry, other);
    EXPECT_TRUE(context->emitters().empty());
    EXPECT_TRUE(log.contains("Try to add a null object!"));

    // Back from a missing file to the one used before it: loaded again.
    const CEkString good = path(EkParticleTestFile("good.xml", kTwoEmitters));
    context->loadDescriptionFile(&registry, good);
    // The missing file must also clear the old description, so nothing of the earlier system goes
    // on being drawn.
    context->loadDescriptionFile(&registry, missing);
    EXPECT_FALSE(context->description());
    context->loadDescriptionFile(&registry, good);
    EXPECT_EQ(context->emitters().size(), 2u);
}

TEST(EkParticleSystemContextTest, RotatedVariantsStartDisabledAndEmitFromTheFrameAfterEnabling)
{
    auto context = EkParticleContextFor(kTwoEmitters);
    frame(*context.get(), 0);
    // The first frame only starts the clock. These 200 ms at 100 per second are what give "front"
    // its particles, while "side_90" stays empty.
    frame(*context.get(), 200);
    const auto& side = *context->emitters()[1];
    EXPECT_FALSE(context->emitters()[0]->particles().empty());
    EXPECT_TRUE(side.particles().empty());
    context->SetEmitterEnabled(path("side_90"), true);
    // Calls advance without a snapshot, unlike frame(), so the new setting is stored but not yet
    // in use.
    context->advance(400); // this frame still runs on the old controls
    EXPECT_TRUE(side.particles().empty());
    frame(*context.get(), 600);
    EXPECT_FALSE(side.particles().empty());
}

TEST(EkParticleSystemContextTest, PositionKeysAfterATimeAreReplaced)
{
    auto context = EkMakeParticleContext();
    const CEkString name = path("e");
    // Adding a key cuts the track from that time on: 1, 2 and 3 are stored, then 1.5 removes 2 and
    // 3 and is appended. Each time also serves as its key's x.
    for (float t : {1.0f, 2.0f, 3.0f, 1.5f})
        context->AddEmitterPositionKey(name, t, t, 0.0f);
    context->AddEmitterPositionKey(CEkString(), 0.0f, 1.0f, 1.0f);
    EkParticlePositionTracks tracks;
    // Reads the stored keys directly; no snapshot is needed for this call. The key added under a
    // default-made name has left no track.
    context->GetEmitterPositionKeys(&tracks);
    ASSERT_EQ(tracks.size(), 1u);
    std::vector<float> times;
    for (const auto& key : tracks.at(name))
        times.push_back(key.first);
    EXPECT_EQ(times, (std::vector<float>{1.0f, 1.5f}));
}

TEST(EkParticleSystemContextTest, TracksInterpolateAndFixedPositionsWin)
{
    auto context = EkMakeParticleContext();
    const CEkString name = path("e");
    context->AddEmitterPositionKey(name, 0.0f, 0.0f, 0.0f);
    context->AddEmitterPositionKey(name, 2.0f, 100.0f, 0.0f);
    // emitterPosition answers from the snapshot, so without this call the keys just added would
    // not be seen.
    context->snapshotControls();
    struct Expect {
        float t, x, vx;
    };
    // Between the keys x grows by 100 in 2 s, a velocity of 50, so t = 0.5 gives 25. Before the
    // first and after the last key the position stays at the nearest one and the velocity is 0.
    // Exactly on either key the velocity is still 50.
    for (const Expect& e :
         {Expect{0.5f, 25.0f, 50.0f}, Expect{3.0f, 100.0f, 0.0f}, Expect{-1.0f, 0.0f, 0.0f},
          Expect{0.0f, 0.0f, 50.0f}, Expect{2.0f, 100.0f, 50.0f}}) {
        const SEkEmitterPlacement p = context->emitterPosition(name, e.t);
        EXPECT_TRUE(p.hasPosition && p.hasVelocity);
        EXPECT_FLOAT_EQ(p.x, e.x) << e.t;
        EXPECT_FLOAT_EQ(p.vx, e.vx) << e.t;
        EXPECT_FLOAT_EQ(p.y, 0.0f);
    }
    EXPECT_FALSE(context->emitterPosition(path("other"), 1.0f).hasPosition);
    // The track still exists, but a fixed position takes precedence over it and carries no
    // velocity.
    context->SetEmitterPosition(name, 7.0f, 8.0f);
    context->SetEmitterRateGain(name, 2.0f);
    context->SetEmitterSizeGain(name, 3.0f);
    context->snapshotControls();
    const SEkEmitterPlacement fixed = context->emitterPosition(name, 0.5f);
    EXPECT_EQ(std::make_pair(fixed.x, fixed.y), std::make_pair(7.0f, 8.0f));
    EXPECT_FALSE(fixed.hasVelocity);
    EXPECT_EQ(context->rateGain(name), 2.0f);
    EXPECT_EQ(context->sizeGain(name), 3.0f);
    // A name without a gain answers 1, which leaves the rate unchanged.
    EXPECT_EQ(context->rateGain(path("other")), 1.0f);
}

TEST(EkParticleSystemContextTest, MovingEmitterPlacesParticlesAndLendsItsVelocity)
{
    auto context = EkParticleContextFor(EkParticleScene(
        R"(<emitter name="mover" emitRate="200" lifeSpan="5000" velocityFromMovement="1"
                    source="a.png"/>)"));
    // Key times are in seconds while frames are in milliseconds, so the frame at 1000 lies halfway
    // along this track.
    context->AddEmitterPositionKey(path("mover"), 0.0f, 0.0f, 0.0f);
    context->AddEmitterPositionKey(path("mover"), 2.0f, 100.0f, 0.0f);
    frame(*context.get(), 0);
    frame(*context.get(), 1000);
    for (const auto& p : context->emitters()[0]->particles()) {
        // Each particle starts where the emitter was at the moment of its birth, not where it
        // stands at the end of the frame: born at 0.4 s, it starts at 20. The scene gives no
        // velocity of its own, so vx is the movement's 50 alone.
        EXPECT_NEAR(p->x, 50.0f * p->birth, 1e-3f);
        EXPECT_FLOAT_EQ(p->vx, 50.0f);
    }
}

// Returns bare pointers for comparing identity and order. The copied references end with the loop,
// so the pointers stay good only while the parent holds the children in its list or its pool.
std::vector<CEkParticleSystemContext*> children(CEkParticleSystemContext& context)
{
    std::vector<CEkParticleSystemContext*> out;
    for (const auto& child : context.copyChildren())
        out.push_back(child.get());
    return out;
}

TEST(EkParticleSystemContextTest, ChildCountsReusePooledChildrenInPoolOrderReset)
{
    auto parent = EkParticleContextFor(kTwoEmitters);
    ASSERT_TRUE(parent->SetChildContextCount(3));
    const auto made = children(*parent.get());
    ASSERT_EQ(made.size(), 3u);
    // Gives every child live particles, so that the reset below has something to clear and the
    // untouched child something to keep.
    for (CEkParticleSystemContext* child : made) {
        child->loadDescriptionString(nullptr, CEkString(kTwoEmitters.c_str()));
        frame(*child, 0);
        frame(*child, 300);
    }
    // Keeps the first child and moves the other two to the pool, where they still hold their
    // particles until they are reset.
    ASSERT_TRUE(parent->SetChildContextCount(1));
    EXPECT_EQ(children(*parent.get()), std::vector<CEkParticleSystemContext*>{made[0]});
    parent->resetPooledChildren();
    EXPECT_TRUE(made[1]->emitters()[0]->particles().empty());
    // -1 is the unset clock, so a reused child starts afresh at whatever time it is next advanced
    // to.
    EXPECT_EQ(made[2]->emitters()[0]->clock(), -1);
    EXPECT_FALSE(made[0]->emitters()[0]->particles().empty());
    ASSERT_TRUE(parent->SetChildContextCount(3));
    // The same objects in the same order: raising the count takes from the pool before making new
    // children.
    EXPECT_EQ(children(*parent.get()), made);
    EXPECT_EQ(parent->GetChildContextCount(), 3);
}

TEST(EkParticleSystemContextTest, ChildrenFoundByIndexAndIdAndKeptByIds)
{
    auto parent = EkMakeParticleContext();
    for (int32_t id : {4, 5, 6}) {
        IEkParticleSystemEffectContext* child = nullptr;
        ASSERT_TRUE(parent->CreateChildContext(&child));
        child->SetId(id);
        // The call handed out a reference of its own. Releasing it leaves the child with the
        // parent, and the same holds for every child found below.
        child->Release();
    }
    EXPECT_FALSE(parent->CreateChildContext(nullptr));
    IEkParticleSystemEffectContext* found = nullptr;
    // Indices run from 0 to 2 with three children, so 3 is one past the end and the pointer stays
    // null.
    EXPECT_FALSE(parent->GetChildContext(3, &found));
    EXPECT_EQ(found, nullptr);
    ASSERT_TRUE(parent->GetChildContext(2, &found));
    EXPECT_EQ(found->GetId(), 6);
    found->Release();
    ASSERT_TRUE(parent->FindChildContext(5, &found));
    EXPECT_EQ(found->GetId(), 5);
    found->Release();
    EXPECT_FALSE(parent->FindChildContext(9, &found));

    // The ids only choose which children stay; their order is still that of the list. So 4 is at
    // index 0 and 6 at index 1, though 6 was named first.
    parent->KeepChildContexts({6, 4});
    EXPECT_EQ(parent->GetChildContextCount(), 2);
    ASSERT_TRUE(parent->GetChildContext(1, &found));
    EXPECT_EQ(found->GetId(), 6);
    found->Release();
    ASSERT_TRUE(parent->SetChildContextCount(1)); // one to the pool
    // An empty set of ids drops every active child but does not touch the pool, where child 6 was
    // put one line earlier.
    parent->KeepChildContexts({});
    EXPECT_EQ(parent->GetChildContextCount(), 0);
    ASSERT_TRUE(parent->SetChildContextCount(1)); // the pooled one returns
    ASSERT_TRUE(parent->GetChildContext(0, &found));
    EXPECT_EQ(found->GetId(), 6);
    found->Release();
}

TEST(EkParticleSystemContextTest, AnswersItsInterfaceId)
{
    auto context = EkMakeParticleContext();
    void* answered = nullptr;
    ASSERT_EQ(context->QueryInterface(EkIID_IEkParticleSystemEffectContext, &answered), EkOk);
    // A void pointer carries no type, so it must hold exactly the address of this interface within
    // the object; another base may lie at a different address.
    EXPECT_EQ(answered, static_cast<IEkParticleSystemEffectContext*>(context.get()));
    // Balances the reference that a successful QueryInterface adds.
    context->Release();
    ASSERT_EQ(context->QueryInterface(EkIID_IEkEffectContext, &answered), EkOk);
    context->Release();
}

TEST(EkParticleSystemContextTest, SceneSizeIsThatOfTheLoadedSystemOnly)
{
    auto context = EkMakeParticleContext();
    // Values no scene would have, to show that a failed call leaves the outputs alone.
    float width = -1.0f, height = -1.0f;
    EXPECT_FALSE(context->GetSceneSize(&width, &height));
    EXPECT_EQ(width, -1.0f);
    context->loadDescriptionString(nullptr, CEkString(kTwoEmitters.c_str()));
    ASSERT_TRUE(context->GetSceneSize(&width, &height));
    EXPECT_EQ(width, 640.0f);
    EXPECT_EQ(height, 360.0f);
    EXPECT_FALSE(context->GetSceneSize(nullptr, &height));
    // Text that does not parse still replaces the loaded system, so the old size must no longer be
    // answered.
    context->loadDescriptionString(nullptr, CEkString("not a particle system"));
    EXPECT_FALSE(context->GetSceneSize(&width, &height));
}

TEST(EkParticleSystemContextTest, InterfaceCallsFromAnotherThreadWhileAdvancing)
{
    auto context = EkParticleContextFor(EkParticleScene(
        R"(<emitter name="a" emitRate="300" lifeSpan="500" source="a.png">
             <subEmitter emitRate="50" lifeSpan="100" source="s.png"><condition threshold="50"/></subEmitter>
           </emitter>)"));
    std::atomic<bool> done{false};
    std::thread caller([&] {
        // Alternates between an emitter that exists and one that does not, and changes the
        // remaining values in other rhythms so that the combinations vary.
        for (int i = 0; !done; ++i) {
            const CEkString name = path(i % 2 ? "a" : "nobody");
            context->SetEmitterEnabled(name, i % 3 != 0);
            context->SetEmitterRateGain(name, 1.0f + float(i % 4));
            context->SetEmitterSizeGain(name, 1.0f);
            // The time falls back to 0 every 50 rounds, which cuts the track again. It therefore
            // changes constantly and never grows without limit.
            context->AddEmitterPositionKey(name, float(i % 50) / 10.0f, float(i % 7), 0.0f);
            // Cycles through 0, 1 and 2 children, so they keep moving between list and pool while
            // the main thread resets the pool and advances them.
            context->SetChildContextCount(i % 3);
            context->KeepChildContexts({-1});
            EkParticlePositionTracks tracks;
            context->GetEmitterPositionKeys(&tracks);
        }
    });
    for (int32_t t = 0; t <= 3000; t += 40) {
        frame(*context.get(), t);
        context->resetPooledChildren();
        // The copy holds a reference to every child for the whole loop, so one that the other
        // thread removes meanwhile stays alive until its advance is done.
        for (const auto& child : context->copyChildren())
            child->advance(t);
    }
    // The flag has to be set before the join, since the thread loops until it sees it. The join
    // has to come before the context goes out of scope, and destroying a thread not yet joined
    // would end the program.
    done = true;
    caller.join();
    // No values are checked, because they depend on how the threads interleave. The test passes by
    // getting here without a crash or a deadlock.
    SUCCEED();
}

} // namespace
