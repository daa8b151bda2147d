// Run by hand: captions from speech over a 40 s clip of read English (the
// LibriVox recordings of pocketsphinx-testdata under a testsrc2 picture),
// converted and recognised by the identify helper, beside
// pocketsphinx_continuous -infile on the same 16 kHz PCM plus the pacing of
// the feed (10 ms per 6400-byte chunk). Target: at most 1.3 times the
// reference. The helper's run repeats 20 times: the model loads once (counter
// ModelLoads) and the resident memory stays flat (RssGrowthKiB from the first
// run to the last).
#include "app/player/speech/KSPocketSphinxRecognizer.h"
#include "app/player/speech/KSSpeechResult.h"
#include "app/player/speech/KSVoiceIdentifyHelper.h"
#include "app/player/speech/KSVoiceParam.h"
#include "app/shell/KSEngineManager.h"
#include "bench/support/EkBenchOptions.h"
#include "bench/support/EkPeakMemory.h"
#include "engine/effects/EkBuiltinEffects.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

constexpr int64_t kClipMicroseconds = 40000000;
// One second of 16 kHz mono 16-bit PCM is 32000 bytes, so 40 s make 1280000 bytes, or 200 chunks
// of 6400; at 10 ms each the pacing comes to 2 s.
constexpr double kPacingSeconds = 40.0 * 32000 / 6400 * 0.010;

// The helper reads the video and the reference program reads the PCM, which is decoded from that
// same video.
struct SpeechClip {
    std::string video;
    std::string pcm;
};

// The five recordings one after the other with pauses, padded to 40 s.
const SpeechClip& speechClip()
{
    static const SpeechClip clip = [] {
        const std::string folder = std::string(EkBenchOption("folder", "/tmp")) + "/ks_speech_bench";
        std::system(("mkdir -p '" + folder + "'").c_str());
        const std::string data = "/usr/share/pocketsphinx/test/data/librivox/"
                                 "sense_and_sensibility_01_austen_64kb-";
        std::string inputs;
        std::string chain;
        int index = 0;
        for (const char* name : {"0870", "0880", "0890", "0920", "0930"}) {
            // The inputs are added in the same order as index counts, so [0] in the filter is the
            // first recording. Its part of the chain reads "[0]apad=pad_dur=1.5[p0870];", which is
            // the recording followed by 1.5 s of silence.
            inputs += " -i '" + data + name + ".wav'";
            chain += "[" + std::to_string(index++) + "]apad=pad_dur=1.5[p" + std::string(name) + "];";
        }
        // The labels here have to match those made in the loop, and n=5 its number of names. The
        // last apad fills up to 40 s, and -t 40 below cuts anything longer.
        const std::string filter = chain + "[p0870][p0880][p0890][p0920][p0930]concat=n=5:v=0:a=1,"
                                           "apad=whole_dur=40";
        SpeechClip made{folder + "/reading.mp4", folder + "/reading.pcm"};
        const std::string ffmpeg = "ffmpeg -nostdin -v error -y";
        std::system((ffmpeg + inputs + " -filter_complex '" + filter + "' -t 40 -ar 16000 -ac 1 '" +
                     folder + "/reading.wav'")
                        .c_str());
        std::system((ffmpeg + " -f lavfi -i testsrc2=s=320x180:r=25:d=40 -i '" + folder +
                     "/reading.wav' -t 40 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac '" +
                     made.video + "'")
                        .c_str());
        // The PCM is taken from the finished video rather than from the WAV file, so the reference
        // hears the sound after the same AAC encoding as the helper does.
        std::system((ffmpeg + " -i '" + made.video + "' -vn -f s16le -ar 16000 -ac 1 '" + made.pcm +
                     "'")
                        .c_str());
        return made;
    }();
    return clip;
}

void ensureEngine()
{
    static int argc = 1;
    static char name[] = "bench_ks_speech_captions";
    static char* argv[] = {name, nullptr};
    if (!QGuiApplication::instance()) {
        // The last argument 0 leaves a platform already set in the environment alone; otherwise no
        // display is needed. It has to come before the application is made, which is when Qt reads
        // it.
        setenv("QT_QPA_PLATFORM", "offscreen", 0);
        new QGuiApplication(argc, argv);
    }
    EkRegisterBuiltinEffectsOnce();
    CKSEngineManager::getInstance();
}

void BM_CaptionsFromSpeech_Ek(benchmark::State& state)
{
    ensureEngine();
    const SpeechClip& clip = speechClip();
    // Shared with the helper, so the number of model loads can still be read here after the runs.
    auto recognizer = std::make_shared<CKSPocketSphinxRecognizer>();
    CKSVoiceIdentifyHelper helper(nullptr, recognizer);
    // The direct connection runs the lambda on whichever thread emits the signal, hence the
    // atomic. A queued one would not arrive, because the waiting loop below sleeps without
    // processing events.
    std::atomic<bool> finished{false};
    QObject::connect(&helper, &CKSVoiceIdentifyHelper::signalIdentifyFinish, &helper,
                     [&] { finished = true; }, Qt::DirectConnection);
    // Done ahead of the loop, so the time of this call is not part of any run.
    if (!helper.loginSpeechService()) {
        state.SkipWithError("the speech model does not load");
        return;
    }
    CKSVoiceParam param;
    param.path = QString::fromStdString(clip.video);
    param.trimOut = kClipMicroseconds;
    long firstRss = -1;
    size_t words = 0;
    for (auto _ : state) {
        // Cleared before the run starts; clearing it after convertFile could wipe out a finish
        // that had already been signalled.
        finished = false;
        helper.params = {&param};
        const auto start = std::chrono::steady_clock::now();
        if (!helper.convertFile()) {
            state.SkipWithError("no run started");
            return;
        }
        while (!finished)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        // The clock stops before the results and the memory are read. The 5 ms sleep above can add
        // about that much to a run.
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
        words = helper.results.isEmpty() ? 0 : size_t(helper.results.first()->words.size());
        // The baseline is taken once, after the first run, so what loading the model and the first
        // run allocate does not count as growth. The -1 marks it as not yet taken.
        if (firstRss < 0)
            firstRss = EkStatusKilobytes("VmRSS:");
    }
    state.counters["Words"] = double(words);
    state.counters["ModelLoads"] = recognizer->modelLoads();
    state.counters["RssGrowthKiB"] = double(EkStatusKilobytes("VmRSS:") - firstRss);
}
BENCHMARK(BM_CaptionsFromSpeech_Ek)->UseManualTime()->Iterations(20)->Unit(benchmark::kSecond);

void BM_CaptionsFromSpeech_Continuous(benchmark::State& state)
{
    const SpeechClip& clip = speechClip();
    // Each run is a new process, so its start-up is timed as well. The recognised text and the log
    // are thrown away.
    const std::string command =
        "pocketsphinx_continuous -infile '" + clip.pcm + "' -logfn /dev/null >/dev/null 2>&1";
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("pocketsphinx_continuous failed");
            return;
        }
        // The reference reads its file without the helper's pacing, so those 2 s are added to keep
        // the two comparable: a run of 10 s is reported as 12 s.
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count() +
            kPacingSeconds);
    }
}
// Manual time makes the benchmark report the values given to SetIterationTime, without which the
// added pacing would be lost.
BENCHMARK(BM_CaptionsFromSpeech_Continuous)->UseManualTime()->Iterations(3)->Unit(benchmark::kSecond);

} // namespace
