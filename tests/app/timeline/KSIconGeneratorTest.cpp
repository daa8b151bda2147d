#include "app/timeline/KSIconGenerator.h"
#include "engine/core/text/EkString.h"
#include "engine/export/thumbnails/EkIconEngine.h"
#include "engine/export/thumbnails/EkIconImage.h"
#include "engine/streaming/context/EkStreamingContext.h"
#include "tests/app/timeline/KSThumbnailMedia.h"
#include "tests/support/EkTestTimes.h"

#include <QTest>

#include <vector>

namespace {

// Notes every icon that reaches it.
class KSIconReceiver : public IEkIconGeneratorCallBack {
public:
    void onIconGenerated(CEkIconImage* icon, int64_t time, int64_t taskId) override
    {
        times.push_back(time);
        ids.push_back(taskId);
        sizes.push_back(icon->size());
    }
    std::vector<int64_t> times;
    std::vector<int64_t> ids;
    std::vector<QSize> sizes;
};

class KSIconGeneratorTest : public KSEngineManagerFixture {
protected:
    CEkString clip()
    {
        if (path.isEmpty())
            path = KSMakeThumbnailClip(folder, "clip.mp4", 10, false);
        return CEkString::fromQString(path);
    }
    QString path;
};

} // namespace

// Icons come back for the times asked; a second request of a delivered time
// is answered from the cache inside the call, and the cache lookup hands
// out a reference of its own.
TEST_F(KSIconGeneratorTest, DeliversIconsAndAnswersFromTheCache)
{
    CKSIconGenerator generator;
    KSIconReceiver receiver;
    generator.setCallBack(&receiver);
    const int64_t first = generator.getIcon(clip(), 2 * kSecond, 0);
    EXPECT_GT(first, 0);
    QTRY_COMPARE_WITH_TIMEOUT(receiver.times.size(), size_t(1), kEngineWaitMs);
    EXPECT_EQ(receiver.times[0], 2 * kSecond);
    EXPECT_EQ(receiver.ids[0], first);
    EXPECT_FALSE(receiver.sizes[0].isEmpty());

    const int64_t cachedId = generator.getIcon(clip(), 2 * kSecond, 0);
    ASSERT_EQ(receiver.ids.size(), size_t(2));
    EXPECT_EQ(receiver.ids[1], cachedId);

    CEkIconImage* cached = generator.getIconFromCache(clip(), 2 * kSecond, 0);
    ASSERT_NE(cached, nullptr);
    EXPECT_EQ(cached->timestamp(), 2 * kSecond);
    cached->release();
    EXPECT_EQ(generator.getIconFromCache(clip(), 7 * kSecond, 0), nullptr);
}

TEST_F(KSIconGeneratorTest, RefusesBadRequestsWithTaskIdZero)
{
    CKSIconGenerator generator;
    EXPECT_EQ(generator.getIcon(CEkString(), kSecond, 0), 0);
    EXPECT_EQ(generator.getIcon(clip(), -1, 0), 0);
}

// The engine keeps the getter while a request is pending: a generator
// destroyed meanwhile delivers nothing to its former receiver, and the getter
// goes once the engine has dropped it.
TEST_F(KSIconGeneratorTest, DestroyedGeneratorDeliversNothingAndFreesItsGetter)
{
    KSIconReceiver receiver;
    auto generator = std::make_unique<CKSIconGenerator>();
    generator->setCallBack(&receiver);
    CEkIconGeneratorGetter* getter = generator->getter();
    getter->addRef();
    for (int second = 0; second < 3; ++second)
        EXPECT_GT(generator->getIcon(clip(), second * kSecond, 0), 0);
    EXPECT_GT(getter->refCount(), 2);
    generator.reset();

    QTRY_COMPARE_WITH_TIMEOUT(getter->refCount(), 1, kEngineWaitMs);
    EXPECT_TRUE(receiver.times.empty());
    getter->release();
}

// Cancelling with 0 withdraws this generator's waiting requests only.
TEST_F(KSIconGeneratorTest, CancelWithZeroCancelsOnlyThisGenerator)
{
    CKSIconGenerator kept;
    CKSIconGenerator cancelled;
    KSIconReceiver keptReceiver;
    KSIconReceiver cancelledReceiver;
    kept.setCallBack(&keptReceiver);
    cancelled.setCallBack(&cancelledReceiver);
    // The kept requests are queued first, so the worker is busy with them
    // while the others wait.
    for (int second = 0; second < 4; ++second)
        kept.getIcon(clip(), second * kSecond, 0);
    for (int second = 4; second < 8; ++second)
        cancelled.getIcon(clip(), second * kSecond, 0);
    CEkIconEngine* engine = CEkStreamingContext::getInstance()->iconEngine();
    ASSERT_NE(engine, nullptr);
    EXPECT_EQ(engine->pendingTaskCount(cancelled.getter()), 4);

    cancelled.cancelTask(0);
    EXPECT_EQ(engine->pendingTaskCount(cancelled.getter()), 0);
    QTRY_COMPARE_WITH_TIMEOUT(keptReceiver.times.size(), size_t(4), kEngineWaitMs);
    EXPECT_EQ(cancelled.getter()->refCount(), 1);
    EXPECT_TRUE(cancelledReceiver.times.empty());

    // By id, one request goes. New kept requests busy the worker again, so
    // that the request to cancel is still waiting when it is cancelled.
    for (int second = 0; second < 4; ++second)
        kept.getIcon(clip(), second * kSecond + kSecond / 2, 0);
    const int64_t id = cancelled.getIcon(clip(), 9 * kSecond, 0);
    cancelled.getIcon(clip(), 8 * kSecond, 0);
    EXPECT_EQ(engine->pendingTaskCount(cancelled.getter()), 2);
    cancelled.cancelTask(id);
    QTRY_COMPARE_WITH_TIMEOUT(cancelled.getter()->refCount(), 1, kEngineWaitMs);
    ASSERT_EQ(cancelledReceiver.times.size(), size_t(1));
    EXPECT_EQ(cancelledReceiver.times[0], 8 * kSecond);
}
