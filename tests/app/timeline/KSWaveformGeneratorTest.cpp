/*
 * Exercises the waveform generator against small generated clips and the real streaming context. A
 * fixture helper binds a generator to the context and to a receiver that records what is
 * delivered, and the tests then wait on the receiver's counters while Qt events run. Sample counts
 * are checked straight from the return value, envelopes through the callback. The reference count
 * of a generator's getter shows when outstanding requests have let go, which is what makes a check
 * for "nothing delivered" conclusive.
 */
#include "app/timeline/KSWaveformGenerator.h"
#include "engine/streaming/context/EkStreamingContext.h"
#include "tests/app/support/KSCapturedLog.h"
#include "tests/app/timeline/KSThumbnailMedia.h"

#include <QTest>

#include <memory>
#include <vector>

namespace {

// Keeps the latest delivery only, while the counter runs on, so a test can tell a repeated answer
// from a first one.
class KSWaveformReceiver : public IKSWaveformGeneratorCallBack {
public:
    void onWaveformGenerated(const std::vector<float>& first, const std::vector<float>& second,
                             int samplesPerGroup, int64_t, int64_t taskId) override
    {
        ++deliveries;
        firstChannel = first;
        secondChannel = second;
        grouping = samplesPerGroup;
        lastTask = taskId;
    }
    int deliveries = 0;
    std::vector<float> firstChannel;
    std::vector<float> secondChannel;
    int grouping = 0;
    int64_t lastTask = 0;
};

class KSWaveformGeneratorTest : public KSEngineManagerFixture {
protected:
    // The receiver is passed as a bare pointer, so it has to outlive the generator. The tests
    // declare it first, which makes it the last to be destroyed.
    std::unique_ptr<CKSWaveformGenerator> makeGenerator(KSWaveformReceiver* receiver)
    {
        auto generator = std::make_unique<CKSWaveformGenerator>();
        generator->setStreamingContext(CEkStreamingContext::getInstance());
        generator->setCallBack(receiver);
        return generator;
    }
    QString stereoClip()
    {
        // Built on first use and then reused, so repeated requests within a test name the same
        // file.
        if (stereo.isEmpty())
            stereo = KSMakeThumbnailClip(folder, "stereo.mov", 10, true);
        return stereo;
    }
    QString stereo;
};

} // namespace

TEST_F(KSWaveformGeneratorTest, CountsTheSamplesOfTheFirstAudioStream)
{
    KSWaveformReceiver receiver;
    const auto generator = makeGenerator(&receiver);
    EXPECT_EQ(generator->getTotalSamples(stereoClip()), 480000);
    EXPECT_EQ(generator->getTotalSamples(KSMakeThumbnailClip(folder, "mute.mp4", 2, false)), 0);
    EXPECT_EQ(generator->getTotalSamples(QString()), 0);
    EXPECT_EQ(generator->getTotalSamples(QString::fromStdString(folder + "/missing.mov")), 0);

    // Without a streaming context or a callback, both calls answer 0 even for a valid clip.
    CKSWaveformGenerator unbound;
    EXPECT_EQ(unbound.getTotalSamples(stereoClip()), 0);
    EXPECT_EQ(unbound.getWaveform(stereoClip(), 100, 0, 0), 0);
}

// A whole-file envelope holds both channels; asked again it comes from the
// engine's cache inside the call.
TEST_F(KSWaveformGeneratorTest, DeliversBothChannelsOfTheWholeFile)
{
    KSWaveformReceiver receiver;
    const auto generator = makeGenerator(&receiver);
    const int64_t task = generator->getWaveform(stereoClip(), 4800, 0, 0);
    EXPECT_GT(task, 0);
    QTRY_COMPARE_WITH_TIMEOUT(receiver.deliveries, 1, kEngineWaitMs);
    EXPECT_EQ(receiver.lastTask, task);
    EXPECT_EQ(receiver.grouping, 4800);
    // 480000 samples in groups of 4800 make 100 groups, and each group gives two floats: a
    // negative low followed by a positive high.
    EXPECT_EQ(receiver.firstChannel.size(), size_t(2 * 100));
    EXPECT_EQ(receiver.secondChannel.size(), size_t(2 * 100));
    EXPECT_LT(receiver.firstChannel[0], 0.0f);
    EXPECT_GT(receiver.firstChannel[1], 0.0f);

    generator->getWaveform(stereoClip(), 4800, 0, 0);
    EXPECT_EQ(receiver.deliveries, 2);
    EXPECT_EQ(generator->getWaveform(QString(), 4800, 0, 0), 0);
}

// Cancelling with 0 withdraws the waiting envelope requests of every
// generator: neither is delivered, while a request made afterwards is. A
// request already computed is still delivered, so the two wait behind ten
// others: the worker would have to compute all of them before the cancel,
// which it is far from doing however the threads are scheduled.
TEST_F(KSWaveformGeneratorTest, CancelWithZeroCancelsEveryGenerator)
{
    KSWaveformReceiver ahead, first, second, later;
    const auto queue = makeGenerator(&ahead);
    const auto a = makeGenerator(&first);
    const auto b = makeGenerator(&second);
    const auto c = makeGenerator(&later);
    // Ten different group sizes, 100 to 109, make ten separate requests.
    for (int groupSamples = 100; groupSamples < 110; ++groupSamples)
        EXPECT_GT(queue->getWaveform(stereoClip(), groupSamples, 0, 0), 0);
    EXPECT_GT(a->getWaveform(stereoClip(), 480, 0, 0), 0);
    EXPECT_GT(b->getWaveform(stereoClip(), 960, 0, 0), 0);
    // The call goes through one generator, yet the request of the other has to vanish as well. The
    // request below must come after it, or it would be withdrawn too.
    a->cancelTask(0);
    EXPECT_GT(c->getWaveform(stereoClip(), 1920, 0, 0), 0);
    QTRY_COMPARE_WITH_TIMEOUT(later.deliveries, 1, kEngineWaitMs);
    // One reference per getter remains once its request is gone, hence 2 for the pair. Only then
    // do the zero counts below mean that nothing is still on its way.
    QTRY_COMPARE_WITH_TIMEOUT(a->getter()->refCount() + b->getter()->refCount(), 2, kEngineWaitMs);
    QTRY_COMPARE_WITH_TIMEOUT(queue->getter()->refCount(), 1, kEngineWaitMs);
    EXPECT_EQ(first.deliveries, 0);
    EXPECT_EQ(second.deliveries, 0);
}

TEST_F(KSWaveformGeneratorTest, DestroyedGeneratorDeliversNothing)
{
    KSWaveformReceiver receiver;
    auto generator = makeGenerator(&receiver);
    CKSWaveformGeneratorGetter* getter = generator->getter();
    // The extra reference keeps the getter readable after its generator is destroyed. A count of 1
    // then means that only the test still holds it.
    getter->addRef();
    EXPECT_GT(generator->getWaveform(stereoClip(), 2400, 0, 0), 0);
    generator.reset();
    QTRY_COMPARE_WITH_TIMEOUT(getter->refCount(), 1, kEngineWaitMs);
    EXPECT_EQ(receiver.deliveries, 0);
    getter->release();
}

// A failed request is only written to the log; the receiver keeps waiting.
TEST_F(KSWaveformGeneratorTest, FailedEnvelopeIsLoggedNotForwarded)
{
    KSWaveformReceiver receiver;
    const auto generator = makeGenerator(&receiver);
    KSCapturedLog log;
    // Calls the getter directly, so no unreadable clip is needed to provoke the failure.
    generator->getter()->onWaveformFailed(7, 2048);
    EXPECT_TRUE(log.contains("wave form result failed:[taskId-7,sample-2048]"));
    EXPECT_EQ(receiver.deliveries, 0);
}
