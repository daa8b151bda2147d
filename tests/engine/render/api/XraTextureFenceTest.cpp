// The fence slot of a texture, crossed by real threads: the producer's
// thread attaches, consumers wait, and the test decides when a wait ends.
#include "tests/engine/render/api/XraTestFixture.h"

#include <thread>

using Calls = std::vector<std::string>;

namespace {

class XraTextureFenceTest : public XraContextTest {
protected:
    void SetUp() override
    {
        // The base comes first, since the texture and the fence are both made with its context.
        XraContextTest::SetUp();
        texture = makeTexture(16, 16);
        fence = new XraTestSyncObject(context);
    }
    void TearDown() override
    {
        // The texture goes before the context is deleted, as does the test's own reference to the
        // fence.
        texture.Reset();
        fence->release();
        XraContextTest::TearDown();
    }

    CXraRef<CXraTexture> texture;
    XraTestSyncObject* fence = nullptr;
};

} // namespace

TEST_F(XraTextureFenceTest, AWaitWithoutAFencePassesAtOnce)
{
    EXPECT_TRUE(texture->WaitSyncObject(0));
    // With an empty slot even an unlimited wait has to return, or the test would hang here.
    EXPECT_TRUE(texture->WaitSyncObject(CXraSyncObject::kWaitForever));
    texture->DetachSyncObject();
    texture->DisposeSyncObject();
    EXPECT_EQ(logged(), Calls{});
}

TEST_F(XraTextureFenceTest, ATimedOutWaitKeepsTheFenceForTheNextWait)
{
    texture->AttachSyncObject(fence);
    // One reference is the test's own, the other belongs to the slot.
    EXPECT_EQ(fence->refCount(), 2);
    bool firstWait = true;
    std::thread consumer([&] { firstWait = texture->WaitSyncObject(1000); });
    // The wait must have begun before it is expired. This handshake makes the outcome independent
    // of how the threads are scheduled.
    fence->AwaitWaiter();
    fence->ExpireOneWait();
    consumer.join();
    EXPECT_FALSE(firstWait);
    EXPECT_EQ(fence->refCount(), 2); // still attached

    bool secondWait = false;
    // Joining at once makes the result safe to read here and keeps the waits from overlapping.
    std::thread([&] { secondWait = texture->WaitSyncObject(0); }).join();
    EXPECT_FALSE(secondWait);
    fence->Pass();
    std::thread([&] { secondWait = texture->WaitSyncObject(1000); }).join();
    EXPECT_TRUE(secondWait);
    EXPECT_EQ(fence->refCount(), 1); // dropped by the wait that passed
    EXPECT_TRUE(texture->WaitSyncObject(0));
    EXPECT_EQ(logged(), Calls{});
}

TEST_F(XraTextureFenceTest, CallsDuringAWaitReportAndLeaveTheWaiterAlone)
{
    texture->AttachSyncObject(fence);
    bool waited = false;
    std::thread consumer([&] { waited = texture->WaitSyncObject(CXraSyncObject::kWaitForever); });
    fence->AwaitWaiter();

    // A second waiter, on a thread of its own, and another attach.
    bool secondWaited = true;
    // The fence passes only further down, so this join also shows that the second waiter is turned
    // away and does not block.
    std::thread([&] { secondWaited = texture->WaitSyncObject(0); }).join();
    EXPECT_FALSE(secondWaited);
    XraTestSyncObject* other = new XraTestSyncObject(context, true);
    texture->AttachSyncObject(other);
    // Still only the test's reference: a refused attach takes none.
    EXPECT_EQ(other->refCount(), 1);
    other->release();

    fence->Pass();
    consumer.join();
    EXPECT_TRUE(waited);
    EXPECT_EQ(fence->refCount(), 1);
    EXPECT_EQ(logged(),
              (Calls{"Wait on a sync object while someone is waiting on it!",
                     "You can't attach a sync object to a texture while a sync object has "
                     "already been attached to it!"}));
}

TEST_F(XraTextureFenceTest, ADetachDuringAWaitReportsAndTheWaiterDropsTheFence)
{
    texture->AttachSyncObject(fence);
    bool waited = true;
    std::thread consumer([&] { waited = texture->WaitSyncObject(1000); });
    fence->AwaitWaiter();
    // The detach finishes while the consumer is still waiting, because the wait is expired only
    // after this join.
    std::thread([&] { texture->DetachSyncObject(); }).join();
    fence->ExpireOneWait();
    consumer.join();
    // A timeout normally leaves the fence attached with a count of 2; the detach in between is
    // what brings it down to 1.
    EXPECT_FALSE(waited);
    // The slot was emptied under the waiter: it does not put the fence back.
    EXPECT_EQ(fence->refCount(), 1);
    EXPECT_TRUE(texture->WaitSyncObject(0));
    EXPECT_EQ(logged(), Calls{"Detach sync object from a texture while someone is waiting on it!"});
}

TEST_F(XraTextureFenceTest, ASecondAttachKeepsTheFirstFence)
{
    texture->AttachSyncObject(fence);
    // Null asks the texture's context for a new fence, which is refused too.
    texture->AttachSyncObject(nullptr);
    EXPECT_EQ(logged(), (Calls{"You can't attach a sync object to a texture while a sync object "
                               "has already been attached to it!"}));
    // The refused attach neither replaced the fence nor changed its count.
    EXPECT_EQ(fence->refCount(), 2);
    texture->DetachSyncObject();
    EXPECT_EQ(fence->refCount(), 1);
    EXPECT_TRUE(texture->WaitSyncObject(0));
}

TEST_F(XraTextureFenceTest, DisposeWaitsForTheFenceWithoutLimit)
{
    texture->AttachSyncObject(fence);
    // Disposing blocks until the fence passes, so it needs a thread of its own; the test's thread
    // has to stay free to call Pass.
    std::thread owner([&] { texture->DisposeSyncObject(); });
    fence->AwaitWaiter();
    fence->Pass();
    owner.join();
    EXPECT_EQ(fence->refCount(), 1);

    // During someone else's wait it only reports, and the waiter keeps going.
    auto* second = new XraTestSyncObject(context);
    texture->AttachSyncObject(second);
    bool waited = false;
    std::thread consumer([&] { waited = texture->WaitSyncObject(1000); });
    second->AwaitWaiter();
    // Called on the test's thread on purpose: if it waited here, the Pass on the next line would
    // never be reached.
    texture->DisposeSyncObject();
    second->Pass();
    consumer.join();
    EXPECT_TRUE(waited);
    // The waiter dropped the slot's reference when the fence passed, which leaves the one released
    // below.
    EXPECT_EQ(second->refCount(), 1);
    second->release();
    EXPECT_EQ(logged(), Calls{"Dispose a sync object while someone is waiting on it!"});
}
