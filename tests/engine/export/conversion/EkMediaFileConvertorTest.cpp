/*
 * Runs whole conversions on small media generated with ffmpeg and compares the results with
 * ffmpeg's own output, with probed fields or with what a recording writer received. The fixture
 * gives a test its own folder and creates one convertor on first use, so task ids keep counting
 * within a test. A conversion is queued, its id is waited for on the recording getter, and after
 * that the files, the log or the writer are read. Times are in microseconds, and a range of 0 to 0
 * means the whole source.
 */
#include "engine/export/conversion/EkMediaFileConvertor.h"

#include "engine/export/conversion/EkConvertCacheFolder.h"
#include "engine/io/files/EkStandardLocations.h"

#include "engine/export/thumbnails/EkCountedPtr.h"
#include "tests/engine/export/EkProbe.h"
#include "tests/engine/export/conversion/EkConvertTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

CEkString convertorText(const std::string& value)
{
    return CEkString(value.c_str());
}

// Reads a raw file as 16-bit samples in the machine's byte order; an odd last byte is dropped. A
// file that can't be opened gives an empty vector, so callers check the size before they compare
// samples.
std::vector<int16_t> readSamples(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    const std::string raw = bytes.str();
    std::vector<int16_t> samples(raw.size() / 2);
    std::memcpy(samples.data(), raw.data(), samples.size() * 2);
    return samples;
}

// The conversion caches of the test go to its own folder.
class EkMediaFileConvertorTest : public testing::Test {
protected:
    // The cache variable is set before a convertor exists, since convertor() builds it later. The
    // folder is made first because the cache path lies inside it.
    void SetUp() override
    {
        EkPrepareConversionTests();
        m_folder = EkFreshTestFolder();
        setenv("XDG_CACHE_HOME", (m_folder + "/cache").c_str(), 1);
        m_getter.reset(new CEkRecordingConvertGetter);
    }
    // Lets go of the convertor while m_getter still holds the object that the conversion threads
    // report to.
    void TearDown() override { m_convertor.reset(); }

    // Creates the convertor on first use, so the cache folder test can run without one. Later
    // calls in the same test return the same object, and ids go on from the previous task.
    CEkMediaFileConvertor* convertor()
    {
        if (!m_convertor)
            m_convertor.reset(new CEkMediaFileConvertor);
        return m_convertor.get();
    }

    // Queues a task and returns its id without waiting for the result; the getter may be null.
    int64_t convert(const std::string& source, const std::string& destination, int64_t from,
                    int64_t to, const EkVariantMap& options, CEkFileConvertGetter* getter)
    {
        return convertor()->convertMediaFile(getter, convertorText(source),
                                             convertorText(destination), from, to, false, options);
    }
    // Runs one task to its end and gives its result.
    int32_t run(const std::string& source, const std::string& destination,
                const EkVariantMap& options, int64_t from = 0, int64_t to = 0)
    {
        // Waits for this very id, so results left in the getter by earlier tasks of the same test
        // don't count. A task that doesn't end within the getter's time limit gives -1.
        return m_getter->waitFinished(
            convert(source, destination, from, to, options, m_getter.get()));
    }

    // The base for tests that want bare samples without container or video. It is returned by
    // value, so a test can add a rate, channel count or threshold to its own copy.
    static EkVariantMap pcmOptions()
    {
        EkVariantMap options;
        options["convert_no_video"] = CEkVariant(true);
        options["convert_pcm_file"] = CEkVariant(true);
        return options;
    }

    std::string m_folder;
    // Tests that loop over sources put a new getter here for each source, so that log and progress
    // start empty.
    EkCountedPtr<CEkRecordingConvertGetter> m_getter;
    // Null until convertor() is called.
    EkCountedPtr<CEkMediaFileConvertor> m_convertor;
};

} // namespace

// Ids count from 1; a task runs once the one before it has finished, a task
// without getter runs silently, and success is 1.0 right before the end.
TEST_F(EkMediaFileConvertorTest, TasksRunOneAfterAnotherWithNewIds)
{
    const std::string source = EkMakeMedia("tone.wav", "-f lavfi -i sine=f=440:d=1");
    const EkVariantMap options = pcmOptions();
    // The ids come back as soon as the tasks are queued; the results are awaited further down.
    EXPECT_EQ(convert(source, m_folder + "/1.pcm", 0, 0, options, m_getter.get()), 1);
    EXPECT_EQ(convert(source, m_folder + "/2.pcm", 0, 0, options, nullptr), 2);
    EXPECT_EQ(convert(source, m_folder + "/3.pcm", 0, 0, options, m_getter.get()), 3);
    // Tasks run in order, so once the third has ended the two before it have ended too, including
    // the second, which has no getter to report to.
    ASSERT_EQ(m_getter->waitFinished(3), 0);
    const std::vector<std::string> log = m_getter->log();
    const auto finished1 = std::find(log.begin(), log.end(), "f1:0");
    ASSERT_NE(finished1, log.end());
    // std::to_string prints six decimals, hence the form of the text.
    EXPECT_EQ(*(finished1 - 1), "p1:1.000000");
    EXPECT_EQ(log.back(), "f3:0");
    // The second character of a line is the first digit of its id, enough here because the ids
    // stay below 10. No line may belong to the task without getter.
    EXPECT_EQ(std::count_if(log.begin(), log.end(),
                            [](const std::string& line) { return line[1] == '2'; }),
              0);
    // The tone has 44100 samples, and 44100 / 1024 = 43.07, so 44 frames of 1024 two-byte samples
    // are written: 90112 bytes.
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(fs::file_size(m_folder + "/" + std::to_string(i) + ".pcm"), 44u * 1024 * 2)
            << "a second of mono samples, padded to the last 1024-sample frame";
}

// With one task running and three queued, cancelling gives one notice, the
// running task's result 1; the queued ones vanish and a later task runs.
TEST_F(EkMediaFileConvertorTest, CancelFinishesTheRunningTaskAndDropsTheQueue)
{
    const std::string source = EkMakeMedia("tone.wav", "-f lavfi -i sine=f=440:d=5");
    const EkVariantMap options = pcmOptions();
    // Stops the first task inside its progress call. Without this the short conversion could be
    // over before the others are queued and cancelled.
    m_getter->holdFirstProgress();
    const int64_t running =
        convert(source, m_folder + "/running.pcm", 0, 0, options, m_getter.get());
    // Only after this is the first task known to be running, so that the next three are certain to
    // be waiting behind it.
    ASSERT_TRUE(m_getter->waitHeld());
    for (int i = 0; i < 3; ++i)
        convert(source, m_folder + "/queued.pcm", 0, 0, options, m_getter.get());
    // The running task is still blocked in its callback here, so cancelling must return without
    // waiting for it; otherwise releaseHeld would never be reached.
    convertor()->cancelAllTasks();
    // Queued after the cancel but before the running task has ended. It gets id 5, after 1 for the
    // running task and 2 to 4 for the dropped ones.
    const int64_t next = convert(source, m_folder + "/next.pcm", 0, 0, options, m_getter.get());
    m_getter->releaseHeld();
    // Result 1 is the code of a cancelled task, as opposed to 0 for success.
    EXPECT_EQ(m_getter->waitFinished(running), 1);
    EXPECT_EQ(m_getter->waitFinished(next), 0);
    // Any line of tasks 2 to 4 fails here, as does a second end notice with another code for task
    // 1.
    for (const std::string& line : m_getter->log())
        EXPECT_TRUE(line.rfind("p1:", 0) == 0 || line.rfind("p5:", 0) == 0 || line == "f1:1" ||
                    line == "f5:0")
            << line;
    // The cancelled task had already begun, so its partial output must have been removed.
    EXPECT_FALSE(fs::exists(m_folder + "/running.pcm"));
    EXPECT_FALSE(fs::exists(m_folder + "/queued.pcm"));
    EXPECT_TRUE(fs::exists(m_folder + "/next.pcm"));
}

// Inputs that cannot be converted end with their codes and leave nothing at
// the destination.
TEST_F(EkMediaFileConvertorTest, BadInputEndsWithItsCodeAndLeavesNoFile)
{
    std::ofstream(m_folder + "/captions.srt") << "1\n00:00:00,000 --> 00:00:01,000\nhello\n";
    // With faststart the index of the file stands at the front, so the half kept below can still
    // be opened and fails, if at all, while its data is read.
    const std::string clip =
        EkMakeMedia("clip.mp4", "-f lavfi -i testsrc2=size=320x240:rate=25 -f lavfi -i "
                                "sine=d=4 -t 4 -c:v libx264 -pix_fmt yuv420p -c:a aac "
                                "-movflags +faststart");
    const std::string truncated = m_folder + "/truncated.mp4";
    fs::copy_file(clip, truncated);
    fs::resize_file(truncated, fs::file_size(clip) / 2);
    // A regular file used as a folder in a destination path: nothing can be created below it,
    // whatever the user's rights.
    std::ofstream(m_folder + "/plain-file") << "x";
    const struct {
        std::string name;
        std::string source;
        std::string destination;
        int64_t from;
        int64_t to;
        // The accepted results. The truncated source has two, because it may either fail with 5 or
        // convert the part that is there.
        std::vector<int32_t> codes;
    } cases[] = {
        {"image",
         EkMakeMedia("picture.png", "-f lavfi -i testsrc2=size=64x64 -frames:v 1"),
         "out.mp4",
         0,
         0,
         {0xffff}},
        {"no streams",
         EkMakeMedia("captions.mkv", "-i '" + m_folder + "/captions.srt'"),
         "out.mp4",
         0,
         0,
         {0xffff}},
        {"missing", m_folder + "/missing.mp4", "out.mp4", 0, 0, {4}},
        {"truncated", truncated, "out.mp4", 0, 0, {5, 0}},
        {"unwritable destination", clip, "plain-file/out.mp4", 0, 0, {0xffff}},
        {"from beyond to", clip, "out.mp4", 3000000, 1000000, {0xffff}},
        {"from at to", clip, "out.mp4", 1000000, 1000000, {0xffff}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A capture for each case, so a message logged by an earlier case can't satisfy the check
        // below.
        EkLogCapture log;
        const std::string destination = m_folder + "/" + c.destination;
        // The empty option map asks for an ordinary conversion with picture and sound.
        const int32_t result = run(c.source, destination, {}, c.from, c.to);
        EXPECT_NE(std::find(c.codes.begin(), c.codes.end(), result), c.codes.end()) << result;
        if (result != 0) {
            EXPECT_FALSE(fs::exists(destination));
        }
        else {
            // A truncated source may convert what it holds: less than the whole.
            EXPECT_LT(std::atof(EkProbeFields(destination)["format.duration"].c_str()), 4.0);
        }
        // Matches the two range cases by the start of their names; an end equal to the start is
        // refused just like one before it.
        if (c.name.rfind("from", 0) == 0) {
            EXPECT_TRUE(log.contains("File convert: from positon and to position is invalid"));
        }
        // The destination is shared by most cases, so a file left by one would spoil the next. The
        // overload with an error code doesn't throw when the path can't be reached.
        std::error_code error;
        fs::remove(destination, error);
    }
    EXPECT_FALSE(fs::exists(m_folder + "/out.mp4"));
}

// Raw PCM output is ffmpeg's own decode of the source, sample for sample, at
// the source's rate and channels; progress only grows, reaches 1.0 and then
// the task ends with 0.
TEST_F(EkMediaFileConvertorTest, PcmOutputIsTheDecodedSource)
{
    // In the first source the right channel is the left one inverted at half strength, so swapped
    // or mixed channels would show up in the comparison. The second has another rate and goes
    // through a lossy codec, so decoding is compared too.
    const struct {
        const char* name;
        const char* arguments;
    } sources[] = {
        {"tone.wav", "-f lavfi -i sine=f=440:d=3:r=44100 -af 'pan=stereo|c0=c0|c1=-0.5*c0'"},
        {"tone.m4a", "-f lavfi -i sine=f=330:d=3:r=48000 -ac 2 -c:a aac -b:a 128k"},
    };
    for (const auto& s : sources) {
        SCOPED_TRACE(s.name);
        const std::string source = EkMakeMedia(s.name, s.arguments);
        const std::string output = m_folder + "/" + s.name + ".pcm";
        // Progress is checked for the whole list below, so it must not contain values from the
        // previous source. The convertor stays, and the second source gets id 2.
        m_getter.reset(new CEkRecordingConvertGetter);
        const int64_t id = convert(source, output, 0, 0, pcmOptions(), m_getter.get());
        ASSERT_EQ(m_getter->waitFinished(id), 0);
        const std::string reference = output + ".ref";
        // The reference keeps the source's rate and channels because the command names neither.
        EkReadCommandOutput(EkFfmpegCommand("-i '" + source + "' -f s16le '" + reference + "'"));
        const std::vector<int16_t> got = readSamples(output);
        const std::vector<int16_t> expected = readSamples(reference);
        ASSERT_FALSE(expected.empty());
        // The output ends on the writer's 1024-sample frame, padded with silence.
        ASSERT_GE(got.size(), expected.size());
        // Counted in single values, not pairs: the padding of a stereo file stays below 2 * 1024.
        EXPECT_LT(got.size() - expected.size(), 2u * 1024);
        // Compares as many samples as the reference has; the padding after them isn't looked at.
        EXPECT_TRUE(std::equal(expected.begin(), expected.end(), got.begin()));

        const std::vector<float> progress = m_getter->progress();
        ASSERT_GE(progress.size(), 2u);
        // Equal neighbours count as sorted, so a repeated value is allowed but a step back is not.
        EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
        EXPECT_EQ(progress.back(), 1.0f);
        EXPECT_EQ(m_getter->log().back(), "f" + std::to_string(id) + ":0");
    }
}

// Audio for speech captions: 16 kHz mono, within 2 steps of ffmpeg's own
// conversion of the source.
TEST_F(EkMediaFileConvertorTest, PcmAtTheSpeechCaptionRateAndChannel)
{
    // The two tones end up in different channels, so the mono result has to be a mix. Taking one
    // channel alone would miss the reference by far more than the limit.
    const std::string source = EkMakeMedia(
        "speech.m4a", "-f lavfi -i sine=f=300:d=2:r=48000 -f lavfi -i sine=f=500:d=2:r=48000 "
                      "-filter_complex [0][1]amerge=inputs=2 -c:a aac -b:a 160k");
    EkVariantMap options = pcmOptions();
    options["convert_custom_audio_samplerate"] = CEkVariant(16000);
    options["convert_custom_audio_channel"] = CEkVariant(1);
    const std::string output = m_folder + "/speech.pcm";
    ASSERT_EQ(run(source, output, options), 0);
    const std::string reference = output + ".ref";
    EkReadCommandOutput(
        EkFfmpegCommand("-i '" + source + "' -ac 1 -ar 16000 -f s16le '" + reference + "'"));
    const std::vector<int16_t> got = readSamples(output);
    const std::vector<int16_t> expected = readSamples(reference);
    // Two seconds at 16000 are about 32000 samples; the lower bound makes sure that the reference
    // was really produced.
    ASSERT_GT(expected.size(), 30000u);
    // The output may be up to 32 samples shorter than the reference.
    ASSERT_GE(got.size() + 32, expected.size());
    int worst = 0;
    // Leaves out the last 32 samples, where two resamplers may end differently. The asserts above
    // keep the smaller size well over 32, so the unsigned subtraction can't wrap.
    for (size_t i = 0; i < std::min(got.size(), expected.size()) - 32; ++i)
        worst = std::max(worst, std::abs(int(got[i]) - int(expected[i])));
    EXPECT_LE(worst, 2);
}

// A range that starts inside the file ends cleanly at the end of the
// stream, which carries no time (checked under the undefined-behaviour
// sanitizer), and holds the range's length of sound.
TEST_F(EkMediaFileConvertorTest, PcmOfARangeInsideTheFile)
{
    const std::string source = EkMakeMedia("tone.m4a", "-f lavfi -i sine=f=300:d=4 -c:a aac");
    EkVariantMap options = pcmOptions();
    options["convert_custom_audio_samplerate"] = CEkVariant(16000);
    options["convert_custom_audio_channel"] = CEkVariant(1);
    const std::string output = m_folder + "/range.pcm";
    // Starts one second into the file and ends where its sound does, so the task meets the end of
    // the stream itself.
    ASSERT_EQ(run(source, output, options, 1000000, 4000000), 0);
    // Three seconds at 16000 are 48000 samples, with a tenth of a second allowed either way.
    EXPECT_NEAR(double(readSamples(output).size()), 3 * 16000.0, 1600.0);
}

// Silent stretches of a mono output come within one 1024-sample frame of
// ffmpeg's silencedetect; a loud but negative stretch is not silence, and
// the detection does not outlive its task.
TEST_F(EkMediaFileConvertorTest, MuteIntervalsFollowTheLoudnessOfTheSamples)
{
    // Seven seconds of a 440 Hz tone, with zeros from 2 to 3.5 and a constant -0.5 from 5 to 6.
    // The constant would pass for silence if samples were compared with the threshold without
    // taking their absolute value. The backslashes keep the commas from ending the filter.
    const std::string source = EkMakeMedia(
        "speech.wav",
        "-f lavfi -i aevalsrc='if(between(t\\,2\\,3.5)\\,0\\,if(between(t\\,5\\,6)\\,-0.5\\,"
        "0.5*sin(2*PI*440*t)))':s=48000:d=7");
    EkVariantMap options = pcmOptions();
    options["convert_detected_mute_threshold"] = CEkVariant(-40.0);
    ASSERT_EQ(run(source, m_folder + "/speech.pcm", options), 0);
    // ffmpeg prints what silencedetect finds to its error stream at info level, hence the log
    // level and the redirection. The minimum of 0.02 seconds is far longer than the tone's passes
    // through zero.
    const std::string detected = EkReadCommandOutput(EkFfmpegCommand(
        "-loglevel info -i '" + source + "' -af silencedetect=noise=-40dB:d=0.02 -f null - 2>&1"));
    // 15 and 13 are the lengths of the two labels, so the conversion starts at the number behind
    // them.
    const double start = std::atof(detected.substr(detected.find("silence_start: ") + 15).c_str());
    const double end = std::atof(detected.substr(detected.find("silence_end: ") + 13).c_str());
    const std::vector<std::pair<int64_t, int64_t>> intervals = m_getter->muteIntervals();
    ASSERT_EQ(intervals.size(), 1u);
    // The tolerance in seconds: 1024 / 48000 is about 0.021.
    const double frame = 1024.0 / 48000.0;
    EXPECT_NEAR(intervals[0].first / 1e6, start, frame);
    EXPECT_NEAR(intervals[0].second / 1e6, end, frame);

    // Same getter and convertor, but without the threshold option. The count staying at 1 shows
    // that this task reported no interval.
    const int64_t second =
        convert(source, m_folder + "/again.pcm", 0, 0, pcmOptions(), m_getter.get());
    ASSERT_EQ(m_getter->waitFinished(second), 0);
    EXPECT_EQ(m_getter->muteIntervals().size(), 1u);
}

// A range of a 1080p clip made 720 lines high: the size, the duration of the
// range, growing timestamps and every frame close to ffmpeg's own scaling.
TEST_F(EkMediaFileConvertorTest, TranscodesARangeToACustomHeight)
{
    const std::string source = EkMakeMedia(
        "clip.mp4", "-f lavfi -i testsrc2=size=1920x1080:rate=25 -f lavfi -i sine=d=4 -t 4 "
                    "-c:v libx264 -preset veryfast -crf 18 -pix_fmt yuv420p -c:a aac");
    EkVariantMap options;
    options["convert_custom_video_height"] = CEkVariant(720);
    const std::string output = m_folder + "/clip-720.mp4";
    // Both ends lie inside the four-second clip, so seeking and stopping early are covered
    // together.
    ASSERT_EQ(run(source, output, options, 1000000, 2500000), 0);

    std::map<std::string, std::string> probe = EkProbeFields(output);
    EXPECT_EQ(probe["streams.stream.0.width"], "1280");
    EXPECT_EQ(probe["streams.stream.0.height"], "720");
    const std::vector<SEkProbePacket> packets = EkProbePackets(output, "v:0");
    ASSERT_FALSE(packets.empty());
    // 1.5 seconds at 25 frames are 37.5 frames; a tolerance of one frame's time admits 37 or 38.
    EXPECT_NEAR(double(packets.size()) / 25.0, 1.5, 1.0 / 25);
    // Decoding times must grow strictly; presentation times may be out of order when a stream has
    // B-frames.
    for (size_t i = 1; i < packets.size(); ++i)
        EXPECT_GT(packets[i].dts, packets[i - 1].dts);

    // Cuts the same 1.5 seconds out of the source, scales them to 1280x720 and prints one line of
    // statistics per frame to standard output.
    const std::string psnr = EkReadCommandOutput(EkFfmpegCommand(
        "-i '" + output + "' -ss 1 -t 1.5 -i '" + source +
        "' -lavfi '[1:v]scale=1280:720:flags=fast_bilinear[ref];[0:v][ref]psnr=stats_file=-' "
        "-f null -"));
    std::istringstream lines(psnr);
    int frames = 0;
    for (std::string line; std::getline(lines, line);) {
        const size_t at = line.find("psnr_y:");
        if (at == std::string::npos)
            continue;
        ++frames;
        // The value begins after the 7 characters of the label and ends at the next space.
        const std::string value = line.substr(at + 7, line.find(' ', at) - at - 7);
        // Identical pictures have no error and print "inf", which passes without a number to
        // compare.
        if (value != "inf") {
            EXPECT_GE(std::atof(value.c_str()), 33.0) << line;
        }
    }
    // Makes sure that the loop above has judged as many pictures as the output has packets; with
    // no lines at all it would have passed unnoticed.
    EXPECT_EQ(frames, int(packets.size()));
    const std::vector<float> progress = m_getter->progress();
    EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
    const std::vector<std::string> log = m_getter->log();
    ASSERT_GE(log.size(), 2u);
    EXPECT_EQ(log[log.size() - 2], "p1:1.000000");
    EXPECT_EQ(log.back(), "f1:0");
}

// Each process keeps its caches in a folder of its own: a convertor empties
// its process's folder and those of ended processes, never another running
// editor's.
TEST_F(EkMediaFileConvertorTest, CachesLiveInAFolderPerProcess)
{
    // Gives a process id that was real but is no longer in use. The child leaves through _exit so
    // that it doesn't run the exit handlers copied from the test program.
    const pid_t ended = fork();
    if (ended == 0)
        _exit(0);
    // Until it is waited for, an ended child still holds its process id.
    waitpid(ended, nullptr, 0);
    const fs::path root = fs::path(m_folder) / "razerodarazivi";
    // The parent is certain to be another process that is still running.
    const fs::path running = root / std::to_string(getppid());
    const fs::path gone = root / std::to_string(ended);
    const fs::path own = root / std::to_string(getpid());
    for (const fs::path& folder : {running, gone, own}) {
        fs::create_directories(folder);
        std::ofstream(folder / "reverseconvert_1.tmp") << "x";
    }
    // The process's own folder goes too, so this must not be called while a conversion of the same
    // process uses it.
    EkCleanConvertCacheFolders(CEkString(root.string().c_str()), getpid());
    EXPECT_TRUE(fs::exists(running / "reverseconvert_1.tmp"));
    EXPECT_FALSE(fs::exists(gone));
    EXPECT_FALSE(fs::exists(own));

    // The convertor's own folder is named after this process.
    const CEkString folder = EkConvertCacheFolder();
    // parent_path drops what follows the last slash, so the comparison covers the path up to the
    // process id and leaves the rest open.
    EXPECT_EQ(fs::path(folder.toUtf8().constData()).parent_path(),
              fs::path(EkWritableLocation(EkCacheLocation).toUtf8().constData()) /
                  "razerodarazivi" / std::to_string(getpid()));
}

// What reaches a file writer given with the task: the output size and
// audio format decided from the source and the options, thinned frames and
// a channel map.
TEST_F(EkMediaFileConvertorTest, OutputFormatsReachTheFileWriter)
{
    struct SCase {
        const char* name;
        std::string arguments;
        std::vector<std::pair<const char*, CEkVariant>> options;
        uint32_t width;
        uint32_t height;
        int sampleRate;
        int channels;
    };
    // The tone is pasted in before the output options, so a case can append its own, such as "-ac
    // 2", to it.
    const auto clip = [](const char* size, const char* tone) {
        return std::string("-f lavfi -i testsrc2=rate=30:size=") + size + " -f lavfi -i " + tone +
               " -t 1 -c:v libx264 -pix_fmt yuv420p -c:a pcm_s16le";
    };
    // The first case has no options and is changed by the defaults: sides to multiples of 16, and
    // 8000 up to 44100. The second lowers height and channels, with 192000 cut to 96000. The third
    // asks for the source's own height, a rate that isn't accepted and more channels than there
    // are, so nothing changes.
    const SCase cases[] = {
        {"unaligned", clip("1000x562", "sine=r=8000"), {}, 1008, 576, 44100, 1},
        {"lower",
         clip("1920x1080", "sine=r=192000 -ac 2"),
         {{"convert_custom_video_height", CEkVariant(720)},
          {"convert_custom_audio_channel", CEkVariant(1)}},
         1280,
         720,
         96000,
         1},
        {"kept",
         clip("1920x1080", "sine=r=48000"),
         {{"convert_custom_video_height", CEkVariant(1080)},
          {"convert_custom_audio_samplerate", CEkVariant(8000)},
          {"convert_custom_audio_channel", CEkVariant(2)}},
         1920,
         1080,
         48000,
         1},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string source = EkMakeMedia(std::string(c.name) + ".mkv", c.arguments);
        EkVariantMap options;
        for (const auto& [key, value] : c.options)
            options[CEkString(key)] = value;
        // The test holds its own reference until Release below, so the writer's records outlive
        // the task.
        auto* writer = new CEkRecordingFileWriter;
        m_getter.reset(new CEkRecordingConvertGetter);
        const int64_t id = convertor()->convertMediaFileWithWriter(
            m_getter.get(), convertorText(source), convertorText(m_folder + "/out.mp4"), 0, 0,
            false, options, writer);
        // The writer's fields have no lock, so they are read only after the task has ended.
        EXPECT_EQ(m_getter->waitFinished(id), 0);
        EXPECT_EQ(writer->videoResolution.imageWidth, c.width);
        EXPECT_EQ(writer->videoResolution.imageHeight, c.height);
        EXPECT_EQ(writer->audioResolution.sampleRate, c.sampleRate);
        EXPECT_EQ(writer->audioResolution.channelCount, c.channels);
        EXPECT_EQ(writer->frameTimes.size(), 30u);
        EXPECT_TRUE(writer->flushed);
        writer->Release();
    }
}

// "convert_custom_frame_rate" 15 on 30 frames a second keeps every second
// frame; a map of two "left" parts (an empty part between) puts the left
// channel on both sides.
TEST_F(EkMediaFileConvertorTest, ThinnedFramesAndAChannelMap)
{
    // The channels differ in pitch and in strength, 0.5 against 0.25, so the samples tell which
    // one was used.
    const std::string source = EkMakeMedia(
        "stereo.mkv", "-f lavfi -i testsrc2=rate=30:size=320x240 -f lavfi -i "
                      "'aevalsrc=0.5*sin(2*PI*440*t)|0.25*sin(2*PI*660*t):s=48000' -t 1 "
                      "-c:v libx264 -pix_fmt yuv420p -c:a pcm_s16le");
    EkVariantMap options;
    options["convert_custom_frame_rate"] = CEkVariant(15.0);
    options["convert_audio_channel_map"] = CEkVariant(CEkString("left,,left"));
    auto* writer = new CEkRecordingFileWriter;
    const int64_t id = convertor()->convertMediaFileWithWriter(
        m_getter.get(), convertorText(source), convertorText(m_folder + "/out.mp4"), 0, 0, false,
        options, writer);
    ASSERT_EQ(m_getter->waitFinished(id), 0);
    ASSERT_EQ(writer->frameTimes.size(), 15u);
    // The source is Matroska, which by default stores times in whole milliseconds, so the gaps
    // stray from 66667 by up to that much.
    for (size_t i = 1; i < writer->frameTimes.size(); ++i)
        EXPECT_NEAR(double(writer->frameTimes[i] - writer->frameTimes[i - 1]), 66667, 1000);

    ASSERT_EQ(writer->audioResolution.channelCount, 2);
    std::vector<int16_t> samples(writer->audio.size() / 2);
    std::memcpy(samples.data(), writer->audio.data(), samples.size() * 2);
    int loudest = 0;
    // Walks over left and right pairs, which must be equal once both sides carry the same channel.
    for (size_t i = 0; i + 1 < samples.size(); i += 2) {
        EXPECT_EQ(samples[i], samples[i + 1]) << i;
        loudest = std::max(loudest, std::abs(int(samples[i])));
    }
    // Half of full scale is 0.5 * 32768 = 16384; the right channel would peak near 8192.
    EXPECT_NEAR(loudest, 16384, 100) << "the left channel's tone";
    writer->Release();
}
