/*
 * Decodes short media files, generated for each test by the ffmpeg tool, and compares the reader's
 * samples and block times with what ffmpeg itself gives or with the known source signal. Most
 * tests follow one path: openReader makes a reader through the factory, readAll drains it block by
 * block into an SEkDecoded, and the checks run on the joined bytes and per-block times. Times are
 * in microseconds. A reader keeps its position between calls, so the order of reads and seeks
 * within a test is part of what is tested.
 */
#include "engine/media/ffmpeg/EkFFmpegAudioReader.h"
#include "engine/media/audio/EkAudioSamples.h"
#include "engine/media/probing/EkMediaProbing.h"

#include "tests/engine/media/EkMediaTestSupport.h"
#include "tests/support/EkLogCapture.h"

extern "C" {
#include <libavutil/mathematics.h>
}

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

// Engine objects are given up through Release, not delete. A unique_ptr does not call its deleter
// on null, so a refused call simply yields an empty reference.
struct EkAudioReleaser {
    void operator()(IUnknown* object) const { object->Release(); }
};
using EkAudioReaderRef = std::unique_ptr<IEkAudioFileReader, EkAudioReleaser>;
using EkSamplesRef = std::unique_ptr<IEkAudioSamples, EkAudioReleaser>;

// A left channel at 440 Hz and a right one at 1 kHz, so that a swapped or
// dropped channel shows.
const std::string kStereoSource = "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=14 "
                                  "-f lavfi -i sine=frequency=1000:sample_rate=48000:duration=14 "
                                  "-filter_complex [0:a][1:a]join=inputs=2:channel_layout=stereo";

// A test that wants a refusal passes the expected error and checks that the returned reference is
// empty. The factory is released before the reader is used, so a reader has to work without its
// caller holding the factory.
EkAudioReaderRef openReader(const std::string& path, int32_t stream = -1,
                            const SEkAVFileInfo* info = nullptr, EkResult expected = EkOk)
{
    IEkAudioFileReaderFactory* factory = nullptr;
    EXPECT_EQ(CreateFFmpegAudioReaderFactory(nullptr, &factory), EkOk);
    IEkAudioFileReader* reader = nullptr;
    EXPECT_EQ(factory->CreateReader(CEkString::fromUtf8(path.c_str()), info, stream, &reader),
              expected);
    factory->Release();
    return EkAudioReaderRef(reader);
}

// The reference is empty when no block was delivered, so look at the result before using it.
EkSamplesRef readBlock(IEkAudioFileReader* reader, EkResult* result = nullptr)
{
    IEkAudioSamples* samples = nullptr;
    const EkResult read = reader->ReadSamples(&samples, 0);
    if (result)
        *result = read;
    return EkSamplesRef(samples);
}

// A block's samples interleaved, as ffmpeg's raw PCM output lays them out.
std::string interleaved(IEkAudioSamples* samples)
{
    SEkAudioSampleBuffers buffers;
    EXPECT_EQ(samples->GetSampleBuffers(&buffers), EkOk);
    const int format = samples->GetSampleFormat();
    const size_t bytes = size_t(EkSampleFormatBytes(format));
    const size_t channels = size_t(samples->GetChannelCount());
    const size_t count = size_t(samples->GetActualSampleCount());
    // Packed formats already hold all channels interleaved in the first plane.
    if (!EkIsPlanarSampleFormat(format))
        return std::string(reinterpret_cast<const char*>(buffers.planes[0]),
                           count * channels * bytes);
    std::string out(count * channels * bytes, '\0');
    // Sample i of channel c goes to byte (i * channels + c) * bytes. In 16-bit stereo, sample 3 of
    // the right channel lands at (3 * 2 + 1) * 2 = 14.
    for (size_t i = 0; i < count; ++i)
        for (size_t c = 0; c < channels; ++c)
            std::memcpy(&out[(i * channels + c) * bytes], buffers.planes[c] + i * bytes, bytes);
    return out;
}

// ffmpeg's raw output name for a decoder format.
std::string rawFormatOf(int32_t format)
{
    // Planar and packed variants share a name because interleaved() has removed the difference.
    // Any format not listed is taken as 32-bit float.
    switch (format) {
    case EK_SAMPLE_FMT_S16:
    case EK_SAMPLE_FMT_S16P:
        return "s16le";
    case EK_SAMPLE_FMT_S32:
    case EK_SAMPLE_FMT_S32P:
        return "s32le";
    case EK_SAMPLE_FMT_DBL:
    case EK_SAMPLE_FMT_DBLP:
        return "f64le";
    default:
        return "f32le";
    }
}

// The two vectors run in step, one entry for each block, while bytes joins the samples of all
// blocks and format is that of the last one.
struct SEkDecoded {
    std::string bytes;
    int32_t format = EK_SAMPLE_FMT_NONE;
    std::vector<int64_t> timestamps;
    std::vector<int32_t> counts;
};

// Without a limit, reading goes on until a call fails, and that failure must be the end of the
// stream, so a decoding error passed to the caller fails the test. With a limit, an early stop is
// not reported here; callers that need the full number check counts themselves.
SEkDecoded readAll(IEkAudioFileReader* reader, size_t maxBlocks = SIZE_MAX)
{
    SEkDecoded decoded;
    EkResult result = EkOk;
    while (decoded.counts.size() < maxBlocks) {
        EkSamplesRef block = readBlock(reader, &result);
        if (result != EkOk)
            break;
        decoded.format = block->GetSampleFormat();
        decoded.bytes += interleaved(block.get());
        decoded.timestamps.push_back(block->GetTimestamp());
        decoded.counts.push_back(block->GetActualSampleCount());
    }
    if (maxBlocks == SIZE_MAX) {
        EXPECT_EQ(result, EkErrEndOfStream);
    }
    return decoded;
}

// The blocks' times count samples from the first block's time.
void expectSampleContinuous(const SEkDecoded& decoded, int64_t first, int sampleRate)
{
    int64_t delivered = 0;
    for (size_t i = 0; i < decoded.timestamps.size(); ++i) {
        // The running total is rescaled, not each block's duration, so rounding does not build up.
        // Three blocks of 1024 samples at 48 kHz end at 64000, where adding the rounded 21333
        // three times would give 63999. A failed ASSERT leaves this helper but not the test that
        // called it.
        ASSERT_EQ(decoded.timestamps[i], first + av_rescale(delivered, 1000000, sampleRate))
            << "block " << i;
        delivered += decoded.counts[i];
    }
}

TEST(EkFFmpegAudioReader, DecodesEveryCodecAsFfmpegDoes)
{
    struct Case {
        std::string name;
        std::string options;
    };
    const std::vector<Case> cases = {
        {"pcm.wav", "-c:a pcm_s16le"},
        {"lossless.flac", "-c:a flac"},
        {"layer3.mp3", "-c:a libmp3lame -b:a 128k"},
        {"primed.m4a", "-c:a aac -b:a 128k"},
        {"speech.opus", "-c:a libopus -b:a 64k"},
        {"vorbis.ogg", "-c:a libvorbis"},
        {"late.mka", "-c:a flac -output_ts_offset 12"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path =
            EkMakeMedia(c.name, "-f lavfi -i sine=frequency=440:sample_rate=48000:duration=2 "
                                "-ac 2 " +
                                    c.options);
        EkAudioReaderRef reader = openReader(path);
        ASSERT_TRUE(reader);
        EXPECT_TRUE(reader->HasAudio());
        SEkAudioStreamInfo info = {};
        ASSERT_EQ(reader->GetStreamInfo(&info), EkOk);
        EXPECT_EQ(info.sampleRate, 48000);
        EXPECT_EQ(info.channelCount, 2);
        EXPECT_FALSE(info.hasDecoder);
        const SEkDecoded decoded = readAll(reader.get());
        ASSERT_FALSE(decoded.counts.empty());
        // The reference is requested in the decoder's own sample format, so no conversion stands
        // between the two results and they can be compared byte for byte.
        const std::string reference = EkReadCommandOutput(
            "ffmpeg -nostdin -v error -i '" + path + "' -f " + rawFormatOf(decoded.format) + " -");
        // Sizes come first, since priming or padding that was not trimmed shows there as extra
        // samples. The contents are compared inside EXPECT_TRUE, which keeps hundreds of kilobytes
        // out of a failure message.
        ASSERT_EQ(decoded.bytes.size(), reference.size());
        EXPECT_TRUE(decoded.bytes == reference);
        // Reading without a seek counts from 0, a late start included.
        expectSampleContinuous(decoded, 0, 48000);
    }
}

TEST(EkFFmpegAudioReader, SeekStampsBlocksBySampleCountFromTheFirstFrame)
{
    for (const std::string name : {"aac.m4a", "aac.mkv", "opus.webm", "pcm.wav"}) {
        SCOPED_TRACE(name);
        const std::string codec = name == "opus.webm" ? "libopus"
                                  : name == "pcm.wav" ? "pcm_s16le"
                                                      : "aac";
        const std::string path = EkMakeMedia(name, kStereoSource + " -c:a " + codec);
        EkAudioReaderRef reader = openReader(path);
        ASSERT_TRUE(reader);
        // One reader goes forward, back and forward again, so state left by an earlier position
        // would show in the later rounds.
        for (const int64_t target : {10000000, 3000000, 10000000}) {
            ASSERT_EQ(reader->Seek(target, 0), EkOk);
            // The limit of 40 blocks leaves the reader in mid-stream, so the next seek does not
            // start from the end of the file.
            const SEkDecoded decoded = readAll(reader.get(), 40);
            ASSERT_EQ(decoded.counts.size(), 40u);
            const int64_t first = decoded.timestamps.front();
            // Matroska lands on a cluster, which may start seconds before;
            // Opus's first frame may end its pre-roll just after the target.
            const bool matroska = name != "aac.m4a" && name != "pcm.wav";
            // For a target of 10 s, MP4 and WAV must start after 9 s and no later than 10 s; the
            // Matroska family may start after 4 s and up to 10.02 s.
            EXPECT_LE(first, target + (matroska ? 20000 : 0));
            EXPECT_GT(first, target - (matroska ? 6000000 : 1000000));
            expectSampleContinuous(decoded, first, 48000);
        }
    }
}

namespace {

// The time of the first sample of mono 48 kHz blocks above 0.25, half the
// click's peak.
int64_t clickTime(const SEkDecoded& decoded)
{
    const bool shorts = rawFormatOf(decoded.format) == "s16le";
    const size_t bytes = shorts ? 2 : 4;
    // Samples are walked as mono, so the byte offset divided by the sample size is the sample
    // index. Empty input skips the loop and gives -1.
    for (size_t i = 0; i + bytes <= decoded.bytes.size(); i += bytes) {
        float value = 0;
        if (shorts) {
            int16_t sample = 0;
            std::memcpy(&sample, &decoded.bytes[i], 2);
            // Scaled to the range -1 to 1, so that one threshold serves both 16-bit and float
            // samples.
            value = float(sample) / 32768;
        }
        else {
            std::memcpy(&value, &decoded.bytes[i], 4);
        }
        // The time is counted from the first block alone, which relies on the blocks being
        // contiguous. If the first block is at 480000 and the click at sample 24960, that is
        // 480000 + 520000 = 1000000.
        if (std::fabs(value) > 0.25f)
            return decoded.timestamps.front() + av_rescale(int64_t(i / bytes), 1000000, 48000);
    }
    // No click found; -1 is far outside the tolerance around 1 s, so the caller's check fails.
    return -1;
}

} // namespace

// A seek to the start gives as many samples as a read from the beginning,
// from time 0, and every seek finds a click at 1 s, where ffmpeg plays it: an
// MP3's stream starts after the encoder's delay, and Opus's pre-skip comes
// through a seek, either putting the sound some milliseconds late.
TEST(EkFFmpegAudioReader, SeeksKeepTheSoundWhereFfmpegPlaysIt)
{
    struct Case {
        std::string name;
        std::string options;
    };
    const std::vector<Case> cases = {
        {"layer3.mp3", "-c:a libmp3lame"}, {"covered.mp3", "-c:a libmp3lame"},
        {"speech.opus", "-c:a libopus"},   {"primed.m4a", "-c:a aac"},
        {"pcm.wav", "-c:a pcm_s16le"},
    };
    // A click, a 1 kHz burst of 20 ms, at 1 s.
    const std::string click =
        "-f lavfi -i aevalsrc='0.5*sin(2*PI*1000*t)*between(t\\,1\\,1.02)':s=48000:d=2";
    const std::string cover =
        EkMakeMedia("cover.png", "-f lavfi -i color=c=red:s=64x64 -frames:v 1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The covered case adds a picture as a second stream, so the MP3 holds more than its
        // audio.
        const bool covered = c.name == "covered.mp3";
        const std::string path =
            EkMakeMedia(c.name, click +
                                    (covered ? " -i '" + cover +
                                                   "' -map 0 -map 1 -c:v png "
                                                   "-disposition:v attached_pic"
                                             : "") +
                                    " " + c.options);
        EkAudioReaderRef reader = openReader(path);
        ASSERT_TRUE(reader);
        // This read must come before any seek, as it sets the sample count that the seek to 0 is
        // held to. It also leaves the reader at the end of the stream, from which the seek has to
        // recover.
        const SEkDecoded fromBeginning = readAll(reader.get());
        ASSERT_EQ(reader->Seek(0, 0), EkOk);
        const SEkDecoded fromStart = readAll(reader.get());
        EXPECT_EQ(fromStart.timestamps.front(), 0);
        EXPECT_EQ(fromStart.bytes.size(), fromBeginning.bytes.size());

        for (const int64_t target : {int64_t(0), int64_t(500000)}) {
            ASSERT_EQ(reader->Seek(target, 0), EkOk);
            // The tolerance is 1000 microseconds, or 48 samples. The 1 kHz burst passes half its
            // peak after a twelfth of a period, about 83 microseconds, so the threshold itself
            // uses up little of it.
            EXPECT_NEAR(double(clickTime(readAll(reader.get()))), 1000000.0, 1000.0)
                << "after a seek to " << target;
        }
    }
}

TEST(EkFFmpegAudioReader, SeekedPcmEqualsTheSamplesAtItsTime)
{
    const std::string path = EkMakeMedia("pcm.flac", kStereoSource + " -c:a flac");
    const std::string reference =
        EkReadCommandOutput("ffmpeg -nostdin -v error -i '" + path + "' -f s16le -");
    EkAudioReaderRef reader = openReader(path);
    ASSERT_TRUE(reader);
    ASSERT_EQ(reader->Seek(9980000, 0), EkOk);
    const SEkDecoded decoded = readAll(reader.get(), 10);
    // The block's own time is used because a seek may land before its target. A stereo 16-bit
    // sample pair takes 4 bytes: 9980000 microseconds is pair 479040, at byte 1916160. A pair
    // lasts about 20.8 microseconds, so a time rounded to the microsecond still maps back to the
    // right one.
    const size_t offset = size_t(av_rescale(decoded.timestamps.front(), 48000, 1000000)) * 4;
    ASSERT_LE(offset + decoded.bytes.size(), reference.size());
    EXPECT_TRUE(reference.compare(offset, decoded.bytes.size(), decoded.bytes) == 0);
}

TEST(EkFFmpegAudioReader, LateStartingStreamSeeksFromItsStart)
{
    const std::string path =
        EkMakeMedia("late.ts", kStereoSource + " -c:a mp2 -output_ts_offset 12 -muxdelay 0");
    EkAudioReaderRef reader = openReader(path);
    ASSERT_TRUE(reader);
    // Read without a seek, the blocks count from 0 too.
    expectSampleContinuous(readAll(reader.get(), 3), 0, 48000);
    // Time 0 means the start of the stream, although its own timestamps begin about 12 s in.
    ASSERT_EQ(reader->Seek(0, 0), EkOk);
    const SEkDecoded fromStart = readAll(reader.get(), 3);
    EXPECT_EQ(fromStart.timestamps.front(), 0);
    expectSampleContinuous(fromStart, 0, 48000);
    ASSERT_EQ(reader->Seek(5000000, 0), EkOk);
    const SEkDecoded later = readAll(reader.get(), 3);
    EXPECT_LE(later.timestamps.front(), 5000000);
    EXPECT_GT(later.timestamps.front(), 4000000);
}

TEST(EkFFmpegAudioReader, StreamNumbersSelectAndFallBack)
{
    const std::string path = EkMakeMedia(
        "two.mka", "-f lavfi -i sine=sample_rate=44100:duration=1 -f lavfi -i "
                   "sine=sample_rate=48000:duration=1 -map 0 -map 1 -ac:a:1 2 -c:a flac");
    EkLogCapture log;
    // The two streams differ in sample rate, so the rate tells which one was opened. Stream -1
    // takes the default, here the first, and 3 is beyond the two streams and falls back to it.
    for (const auto& [stream, rate] : std::vector<std::pair<int32_t, int32_t>>{
             {-1, 44100}, {0, 44100}, {1, 48000}, {3, 44100}}) {
        EkAudioReaderRef reader = openReader(path, stream);
        ASSERT_TRUE(reader);
        SEkAudioStreamInfo info = {};
        ASSERT_EQ(reader->GetStreamInfo(&info), EkOk);
        EXPECT_EQ(info.sampleRate, rate) << stream;
    }
    EXPECT_TRUE(
        log.contains("Select audio stream index(3) in invalid, fallback to default stream!"));
    EXPECT_FALSE(log.contains("index(1)"));
}

TEST(EkFFmpegAudioReader, RefusesWhatHasNoAudio)
{
    const std::string video =
        EkMakeMedia("silent.mp4", "-f lavfi -i testsrc2=size=64x48:duration=1 -c:v libx264 "
                                  "-preset ultrafast");
    EkLogCapture log;
    EXPECT_FALSE(openReader(video, -1, nullptr, EkErrUnexpected));
    // Probed for audio alone, the file has no duration to read.
    EXPECT_TRUE(log.contains("Failed to determine media duration for " + video));

    // A record without audio fails before the file is opened.
    log.clear();
    SEkAVFileInfo info = {};
    const std::string missing = EkTestFolder() + "/missing.wav";
    EXPECT_FALSE(openReader(missing, -1, &info, EkErrUnexpected));
    EXPECT_TRUE(log.contains(missing + " doesn't contain an audio stream!"));
    EXPECT_FALSE(log.contains("avformat_open_input"));
}

TEST(EkFFmpegAudioReader, NullPointersAndTruncatedFiles)
{
    EXPECT_EQ(CreateFFmpegAudioReaderFactory(nullptr, nullptr), EkErrInvalidArg);
    IEkAudioFileReaderFactory* factory = nullptr;
    ASSERT_EQ(CreateFFmpegAudioReaderFactory(nullptr, &factory), EkOk);
    EXPECT_EQ(factory->CreateReader(CEkString("x.wav"), nullptr, -1, nullptr), EkErrNullPointer);
    factory->Release();

    const std::string path =
        EkMakeMedia("cut.mp3", "-f lavfi -i sine=sample_rate=44100:duration=4 -c:a libmp3lame");
    // The cut file must still read to an ordinary end of stream, which readAll checks, and not to
    // an error.
    std::filesystem::resize_file(path, std::filesystem::file_size(path) / 2 + 77);
    EkAudioReaderRef reader = openReader(path);
    ASSERT_TRUE(reader);
    EXPECT_EQ(reader->ReadSamples(nullptr, 0), EkErrNullPointer);
    const SEkDecoded decoded = readAll(reader.get());
    EXPECT_FALSE(decoded.counts.empty());
    // The end of the stream is lasting: one more read reports it again and gives no block.
    EkResult again = EkOk;
    EXPECT_FALSE(readBlock(reader.get(), &again));
    EXPECT_EQ(again, EkErrEndOfStream);
}

TEST(EkFFmpegAudioReader, CorruptPacketsAreSkippedWithTheirMessages)
{
    const std::string path = EkMakeMedia(
        "damaged.flac", "-f lavfi -i sine=sample_rate=48000:duration=2 -frame_size 1024");
    // Scramble the middle of the file, inside the coded frames.
    std::string bytes = EkReadCommandOutput("cat '" + path + "'");
    // XOR with a non-zero value changes every one of the 400 bytes.
    for (size_t i = bytes.size() / 2; i < bytes.size() / 2 + 400; ++i)
        bytes[i] = char(bytes[i] ^ 0x5A);
    // The temporary stream closes at the end of this statement, so the damaged file is complete
    // before the reader opens it.
    std::ofstream(path, std::ios::binary) << bytes;
    EkLogCapture log;
    EkAudioReaderRef reader = openReader(path);
    ASSERT_TRUE(reader);
    const SEkDecoded decoded = readAll(reader.get());
    // Two seconds in blocks of 1024 samples make about 94 blocks. More than 50 means that decoding
    // went on past the damage in the middle.
    EXPECT_GT(decoded.counts.size(), 50u);
    EXPECT_TRUE(log.contains("avcodec_receive_frame() failed for " + path + " due to "));
}

} // namespace
