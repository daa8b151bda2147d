#include "engine/streaming/timeline/EkStreamingTimeline.h"

#include "tests/engine/streaming/EkStreamingTestTimeline.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

// Four component threads read a compiled timeline while another one moves
// its stream time: the readers see only times that were stored, and the
// immutable parts answer alike on every thread. Built with
// -DEK_SANITIZE=thread this is the data-race check of the timeline.
TEST(EkStreamingTimelineThreads, FourReadersWhileTheStreamTimeMoves)
{
    const std::vector<QJsonObject> cases = EkLoadTimelineCases("timelines.json");
    CTestTimeline timeline(cases[0]);
    timeline.applyOps();
    const CEkStreamingTimeline* compiled = timeline.compile();
    CEkStreamingTimeline* writable = timeline.compiled();
    const int64_t duration = compiled->duration();
    constexpr int64_t kStep = 1000;

    std::atomic<bool> done{false};
    std::atomic<int> failures{0};
    std::vector<std::thread> readers;
    for (int reader = 0; reader < 4; ++reader) {
        readers.emplace_back([&, reader] {
            std::vector<CEkStreamingClip*> clips;
            int64_t last = 0;
            while (!done.load()) {
                const int64_t time = compiled->getCurrentStreamTime();
                // Stored times only grow, in steps of kStep, up to the duration.
                if (time < last || time % kStep || time > duration)
                    ++failures;
                last = time;
                uint8_t pairMode = 0;
                compiled->getVideoSectionClips(time, &clips, &pairMode);
                for (const CEkStreamingClip* clip : clips) {
                    if (clip->effectiveIn > time || time >= clip->effectiveOut)
                        ++failures;
                    clip->getFilePosition(time);
                }
                compiled->findClipAtTime(reader, time);
                compiled->getNextVideoSection(time, &clips);
            }
        });
    }
    for (int64_t time = 0; time <= duration; time += kStep)
        writable->setCurrentStreamTime(time);
    done = true;
    for (std::thread& reader : readers)
        reader.join();
    EXPECT_EQ(failures.load(), 0);
    EXPECT_EQ(compiled->getCurrentStreamTime(), duration);
}
