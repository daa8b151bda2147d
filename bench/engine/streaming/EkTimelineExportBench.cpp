// Timeline exports through the streaming context, as the application asks
// for them, of a 1080p25 H.264 + AAC clip of testsrc2 and a 440 Hz tone
// (made with ffmpeg in a folder of the bench's own in the build tree):
// - TimelineExport720p: the 10 s clip exported at the 720p grade with the
//   default rate factor (23, x264's "faster"), AAC sound (_Ek), against
//     ffmpeg -threads 2 -i clip -vf scale=1280:720 -c:v libx264 -preset faster
//       -crf 23 -profile:v high -level 4.2 -g 30 -bf 2 -flags +cgop -c:a aac
//   (_Ffmpeg). Target: ratio at most 2. Run pinned to two cores:
//   bench/engine/streaming/timeline_export_speed.sh.
// - TimelineExportMemory: the clip looped to 10 minutes and exported once;
//   "rss_growth_mb", the resident size at the end of the export less the
//   size at 25 % of its progress, stays under 30. Run it by hand with
//   --benchmark_filter=TimelineExportMemory.
#include "bench/support/EkPeakMemory.h"
#include "bench/tools/BenchProcess.h"
#include "engine/media/audio/EkAudioSampleFormat.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjVideoTrack.h"
#include "engine/streaming/context/EkStreamingContext.h"
#include "engine/streaming/context/EkStreamingContextCallback.h"
#include "tests/engine/streaming/source/EkVideoSourceEngineRig.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <filesystem>

namespace {

// The bench's folder, emptied when the program starts.
const std::string& benchFolder()
{
    static const std::string path = BenchFolder("timeline_export");
    return path;
}

const std::string& exportClip()
{
    static const std::string path = [] {
        const std::string made = benchFolder() + "/hd.mp4";
        EkRunFfmpeg("-f lavfi -i testsrc2=size=1920x1080:rate=25 "
                    "-f lavfi -i sine=frequency=440:sample_rate=48000 -t 10 -c:v libx264 -g 25 "
                    "-pix_fmt yuv420p -c:a aac '" +
                    made + "'");
        return made;
    }();
    return path;
}

// The same clip over ten minutes, its packets copied.
const std::string& longClip()
{
    static const std::string path = [] {
        const std::string made = benchFolder() + "/long.mp4";
        EkRunFfmpeg("-stream_loop 59 -i '" + exportClip() + "' -c copy '" + made + "'");
        return made;
    }();
    return path;
}

double exportSecondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The export's reports, with the resident size when the progress first
// reached 25 % and when the export ended.
class EkExportProgress : public CEkDummyStreamingContextCallback {
public:
    void onCompileProgress(CEkProjTimeline*, int32_t progress) override
    {
        if (progress >= 25 && rssAtQuarterKiB < 0)
            rssAtQuarterKiB = EkStatusKilobytes("VmRSS:");
    }
    void onCompileCompleted(CEkProjTimeline*, bool, int32_t code, const CEkString&,
                            int32_t) override
    {
        rssAtEndKiB = EkStatusKilobytes("VmRSS:");
        result = code;
        completed = true;
    }

    long rssAtQuarterKiB = -1;
    long rssAtEndKiB = -1;
    int32_t result = -1;
    bool completed = false;
};

// The application's context with one timeline holding the clip.
class EkExportContext {
public:
    explicit EkExportContext(const std::string& path)
    {
        EkEnsureGuiApplication();
        m_context = CEkStreamingContext::init({}, 0x40);
        m_context->createTimeline(SEkVideoResolution{1920, 1080}, {25, 1},
                                  {48000, EK_SAMPLE_FMT_S16, 2}, &m_timeline, 0);
        CEkProjVideoTrack* track = nullptr;
        m_timeline->appendVideoTrack(&track);
        track->appendClip(CEkString(path.c_str()));
        track->release();
    }
    ~EkExportContext()
    {
        m_context->setCallback(nullptr);
        m_context->removeTimeline(m_timeline);
        m_timeline->release();
        CEkStreamingContext::close();
    }

    // Exports the whole timeline at the 720p grade with the rate factor of
    // bitrate grade 2 (23); false unless it completed.
    bool exportTo(const std::string& output, EkExportProgress* progress)
    {
        m_context->setCallback(progress);
        if (!m_context->compileTimeline(m_timeline, 0, m_timeline->getDuration(),
                                        CEkString(output.c_str()), 2, 2, 1.0f, {}, 0))
            return false;
        while (!progress->completed)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        m_context->setCallback(nullptr);
        return progress->result == 0;
    }

private:
    CEkStreamingContext* m_context = nullptr;
    CEkProjTimeline* m_timeline = nullptr;
};

void TimelineExport720p_Ek(benchmark::State& state)
{
    EkExportContext context(exportClip());
    const std::string output = benchFolder() + "/ek.mp4";
    for (auto _ : state) {
        EkExportProgress progress;
        const auto start = std::chrono::steady_clock::now();
        if (!context.exportTo(output, &progress))
            state.SkipWithError("the export failed");
        state.SetIterationTime(exportSecondsSince(start));
    }
    state.counters["size_MB"] = double(std::filesystem::file_size(output)) / 1e6;
}
BENCHMARK(TimelineExport720p_Ek)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void TimelineExport720p_Ffmpeg(benchmark::State& state)
{
    const std::string output = benchFolder() + "/ffmpeg.mp4";
    const std::string command = "-threads 2 -i '" + exportClip() +
                                "' -vf scale=1280:720 -c:v libx264 -preset faster -crf 23 "
                                "-profile:v high -level 4.2 -g 30 -bf 2 -flags +cgop -c:a aac '" +
                                output + "'";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!EkRunFfmpeg(command))
            state.SkipWithError("ffmpeg failed");
        state.SetIterationTime(exportSecondsSince(start));
    }
    state.counters["size_MB"] = double(std::filesystem::file_size(output)) / 1e6;
}
BENCHMARK(TimelineExport720p_Ffmpeg)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(3);

void TimelineExportMemory(benchmark::State& state)
{
    EkExportContext context(longClip());
    EkExportProgress progress;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (!context.exportTo(benchFolder() + "/long-ek.mp4", &progress))
            state.SkipWithError("the export failed");
        state.SetIterationTime(exportSecondsSince(start));
    }
    state.counters["rss_quarter_mb"] = double(progress.rssAtQuarterKiB) / 1024.0;
    state.counters["rss_end_mb"] = double(progress.rssAtEndKiB) / 1024.0;
    state.counters["rss_growth_mb"] =
        double(progress.rssAtEndKiB - progress.rssAtQuarterKiB) / 1024.0;
}
BENCHMARK(TimelineExportMemory)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(1);

} // namespace
