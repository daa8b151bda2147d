// What becomes of every frame of a playback into a visible live window: a
// 1280x720 25 fps clip of --ek_account_seconds=N seconds (default 20; made
// with ffmpeg in a folder of the bench's own under /tmp) plays through a
// streaming context while the GUI thread takes events as they come.
// Counters: "frames" of the clip, "shown" (painted by the widget), "dropped"
// (reported through the playback delay callback as overtaken on their way),
// "unaccounted" (frames - shown - dropped; must be 0), "late_shown" (the
// output stage's reports of frames it showed more than 500 ms late) and
// "longest_drop_ms". Run it beside a CPU burner to see frames go, reported.
// Run by hand under an X server with the toolkit's EGL integration:
//   xvfb-run -a env QT_QPA_PLATFORM=xcb QT_XCB_GL_INTEGRATION=xcb_egl
//     bench_ek_livewindow --benchmark_filter=FrameAccount
#include "bench/support/EkBenchOptions.h"
#include "tests/engine/streaming/livewindow/EkLiveWindowPlaybackRig.h"

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <algorithm>
#include <filesystem>

namespace {

void BM_FrameAccount(benchmark::State& state)
{
    const int seconds = std::atoi(EkBenchOption("account_seconds", "20"));
    const std::string folder = "/tmp/ek_frame_account_bench_" + std::to_string(getpid());
    std::filesystem::create_directories(folder);
    const std::string clip = folder + "/clip.mp4";
    if (!EkMakeAccountedClip(clip, 1280, 720, seconds)) {
        state.SkipWithError("ffmpeg could not make the clip");
        return;
    }
    SEkFrameAccount account;
    for (auto _ : state)
        account = EkPlayIntoLiveWindow(clip, 1280, 720, std::chrono::milliseconds(0));
    std::filesystem::remove_all(folder);
    if (!account.played) {
        state.SkipWithError("the playback did not reach its end");
        return;
    }
    state.counters["frames"] = double(account.frames);
    state.counters["shown"] = double(account.shown);
    state.counters["dropped"] = double(account.dropped);
    state.counters["unaccounted"] = double(account.frames - account.shown - account.dropped);
    state.counters["late_shown"] = double(account.lateShown);
    state.counters["longest_drop_ms"] =
        account.dropDelays.empty()
            ? 0.0
            : double(*std::max_element(account.dropDelays.begin(), account.dropDelays.end()));
}

} // namespace

BENCHMARK(BM_FrameAccount)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
