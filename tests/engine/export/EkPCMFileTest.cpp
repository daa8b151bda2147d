/*
 * Tests the writer and the reader of headerless 16-bit PCM files. The writer is checked by
 * comparing the file's bytes with the buffers handed to it, and by looking at the folder before
 * and after the flush. The reader gets files of counting samples, so each value it returns tells
 * which place in the file it came from. Rate, channel count and direction reach the reader through
 * its configuration, as the file itself holds nothing but samples.
 */
#include "engine/export/EkPCMFileReader.h"
#include "engine/export/EkPCMFileWriter.h"

#include "engine/effects/audio/EkHostAudioSamples.h"
#include "engine/export/thumbnails/EkCountedPtr.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <vector>

namespace fs = std::filesystem;

namespace {

using Samples = EkUnknownPtr<IEkAudioSamples>;

// A file that cannot be opened gives an empty string, so callers check the size before they
// compare contents.
std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

// Sample i of the file is the 16-bit value i (wrapping), so every frame is
// distinct and its place in the file can be read back from it.
std::vector<int16_t> writeCountingFile(const std::string& path, int64_t bytes)
{
    // Whole samples are returned and an odd last byte is not. For 403 bytes that is 201 samples
    // and one stray byte; in stereo, 200 of those samples make up 100 frames.
    std::vector<int16_t> samples(size_t(bytes / 2));
    for (size_t i = 0; i < samples.size(); ++i)
        samples[i] = int16_t(i);
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(samples.data()), std::streamsize(samples.size() * 2));
    if (bytes % 2)
        out.put('\x7f');
    return samples;
}

EkUnknownPtr<IEkAudioFileReader> openReader(const std::string& path, int rate, int channels,
                                            bool backward)
{
    EkVariantMap configuration;
    configuration["convert_custom_audio_samplerate"] = CEkVariant(rate);
    configuration["convert_custom_audio_channel"] = CEkVariant(channels);
    configuration["convert_reverse_cache_audio_stream"] = CEkVariant(backward);
    IEkAudioFileReader* reader = nullptr;
    // Creation is expected to succeed even for a missing file or an invalid rate. Such a reader
    // shows the failure in the log and when it is used.
    EXPECT_TRUE(CreatePCMFileReader(CEkString(path.c_str()), configuration, &reader));
    return EkUnknownPtr<IEkAudioFileReader>(reader);
}

Samples read(IEkAudioFileReader* reader, EkResult* result)
{
    IEkAudioSamples* samples = nullptr;
    *result = reader->ReadSamples(&samples, 0);
    return Samples(samples);
}

std::vector<int16_t> pcmSamplesOf(IEkAudioSamples* buffer)
{
    // Channels are interleaved in the first plane, two bytes a sample, so 100 stereo frames give a
    // lineSize of 400. The samples are copied, and the result stays valid after the buffer is
    // gone.
    SEkAudioSampleBuffers planes{};
    EXPECT_EQ(buffer->GetSampleBuffers(&planes), EkOk);
    const auto* data = reinterpret_cast<const int16_t*>(planes.planes[0]);
    EXPECT_EQ(planes.lineSize, buffer->GetActualSampleCount() * buffer->GetChannelCount() * 2);
    return std::vector<int16_t>(data,
                                data + buffer->GetActualSampleCount() * buffer->GetChannelCount());
}

// Every frame the reader hands out until the end of the stream, with the
// buffers' times.
std::vector<int16_t> readAll(IEkAudioFileReader* reader, std::vector<int64_t>* times = nullptr)
{
    std::vector<int16_t> all;
    EkResult result = EkOk;
    for (Samples buffer = read(reader, &result); buffer; buffer = read(reader, &result)) {
        const std::vector<int16_t> samples = pcmSamplesOf(buffer.get());
        all.insert(all.end(), samples.begin(), samples.end());
        if (times)
            times->push_back(buffer->GetTimestamp());
    }
    // The loop ends at the first missing buffer, whatever the cause. This check tells the end of
    // the stream from a read error.
    EXPECT_EQ(result, EkErrEndOfStream);
    return all;
}

// The frames of `samples` (channels each) in reverse order.
std::vector<int16_t> reversedFrames(const std::vector<int16_t>& samples, int channels)
{
    std::vector<int16_t> reversed;
    // Comparing before decrementing lets the unsigned index run down to 0 without wrapping. The
    // division drops a partial frame: five stereo samples 1, -1, 2, -2, 3 give 2, -2, 1, -1, with
    // the channels of each frame still in order.
    for (size_t frame = samples.size() / channels; frame-- > 0;)
        for (int c = 0; c < channels; ++c)
            reversed.push_back(samples[frame * channels + c]);
    return reversed;
}

} // namespace

// A buffer's plane is allocated larger than its samples; only the samples
// reach the file, which takes its name only when flushed.
TEST(EkPCMFileWriterTest, WritesTheSamplesOfEachBufferAndFinishesAtFlush)
{
    const std::string path = EkFreshTestFolder() + "/cache.pcm";
    IEkAVFileWriter* created = nullptr;
    ASSERT_TRUE(CreatePCMFileWriter(CEkString(path.c_str()), {}, 0, &created));
    EkUnknownPtr<IEkAVFileWriter> writer(created);
    std::vector<int32_t> formats, counts, pixels;
    writer->GetSupportedSampleFormats(formats);
    writer->GetSupportedChannelCounts(counts);
    writer->GetSupportedPixelFormats(pixels);
    EXPECT_EQ(formats, std::vector<int32_t>{1});
    EXPECT_EQ(counts, (std::vector<int32_t>{1, 2}));
    EXPECT_TRUE(pixels.empty());
    // An audio-only writer: it lists no pixel formats and refuses a video stream.
    EXPECT_EQ(writer->AddVideoStream({}, {25, 1}, 0, 0), EkErrUnexpected);
    EXPECT_EQ(writer->GetAudioFrameSize(3), 1024);

    EkUnknownPtr<IEkAudioSamplesAllocator> allocator;
    IEkAudioSamplesAllocator* rawAllocator = nullptr;
    ASSERT_EQ(CreateHostAudioSamplesAllocator(&rawAllocator), EkOk);
    allocator.reset(rawAllocator);
    IEkAudioSamples* rawBuffer = nullptr;
    ASSERT_EQ(allocator->AllocateAudioSamples(1, 48000, 1024, 2, &rawBuffer), EkOk);
    Samples buffer(rawBuffer);
    // Three frames of two channels are 12 bytes, far less than the 1024 frames allocated, so a
    // writer that copied the whole plane would fail the size check below.
    ASSERT_EQ(buffer->SetActualSampleCount(3), EkOk);
    SEkAudioSampleBuffers planes{};
    ASSERT_EQ(buffer->GetSampleBuffers(&planes), EkOk);
    // The second channel is the first one negated, so swapped or shifted channels would show.
    const int16_t values[] = {1, -1, 2, -2, 3, -3};
    std::memcpy(planes.planes[0], values, sizeof values);
    IEkAudioSamples* const one[] = {buffer.get()};
    const int64_t time = 0;

    // The refused call must leave nothing behind either: the final size has room for the two
    // writes after Start and no more.
    EXPECT_EQ(writer->WriteAudioSamples(one, &time), EkErrUnexpected) << "not started";
    ASSERT_EQ(writer->Start(), EkOk);
    ASSERT_EQ(writer->WriteAudioSamples(one, &time), EkOk);
    ASSERT_EQ(writer->WriteAudioSamples(one, &time), EkOk);
    EXPECT_FALSE(fs::exists(path)) << "the file is staged until flushed";
    ASSERT_EQ(writer->FlushWriter(), EkOk);
    const std::string bytes = readBytes(path);
    ASSERT_EQ(bytes.size(), 2 * sizeof values);
    // Both buffers carry time 0 and still land one after the other, the second at byte 12. Samples
    // are placed by the order of the calls.
    EXPECT_EQ(std::memcmp(bytes.data(), values, sizeof values), 0);
    EXPECT_EQ(std::memcmp(bytes.data() + sizeof values, values, sizeof values), 0);
    EXPECT_EQ(std::distance(fs::directory_iterator(fs::path(path).parent_path()), {}), 1);
}

TEST(EkPCMFileWriterTest, AnUnflushedOrUnopenableFileLeavesNothing)
{
    const std::string folder = EkFreshTestFolder();
    {
        // Destroyed at the end of this block, started but never flushed, which must remove the
        // staged file too.
        CEkPCMFileWriter writer(CEkString((folder + "/cache.pcm").c_str()), {});
        ASSERT_EQ(writer.Start(), EkOk);
    }
    EXPECT_EQ(std::distance(fs::directory_iterator(folder), {}), 0);

    EkLogCapture log;
    // The folder "missing" does not exist. Constructing the writer does not report that; Start
    // does.
    CEkPCMFileWriter writer(CEkString((folder + "/missing/cache.pcm").c_str()), {});
    EXPECT_EQ(writer.Start(), EkErrFileOpen);
    EXPECT_TRUE(log.contains("open file error :"));
}

// Backwards, the first buffer starts at the last whole frame: a trailing
// partial frame is never read, so channels stay in place.
TEST(EkPCMFileReaderTest, BackwardsStartsAtTheLastWholeFrame)
{
    const std::string path = EkFreshTestFolder() + "/cache.pcm";
    const std::vector<int16_t> samples = writeCountingFile(path, 100 * 4 + 3);
    EkUnknownPtr<IEkAudioFileReader> reader = openReader(path, 48000, 2, true);
    SEkAudioStreamInfo info;
    ASSERT_EQ(reader->GetStreamInfo(&info), EkOk);
    EXPECT_EQ(info.duration, 2083); // 100 frames at 48 kHz
    EkResult result = EkOk;
    Samples buffer = read(reader.get(), &result);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->GetActualSampleCount(), 100);
    // Read backwards, time runs from the end of the file, so its last frames come at 0.
    EXPECT_EQ(buffer->GetTimestamp(), 0);
    const std::vector<int16_t> got = pcmSamplesOf(buffer.get());
    EXPECT_EQ(got, reversedFrames(std::vector<int16_t>(samples.begin(), samples.begin() + 200), 2));
    EXPECT_FALSE(read(reader.get(), &result));
    EXPECT_EQ(result, EkErrEndOfStream);
}

// 600000 bytes of whole frames (and half a frame after them) read
// backwards: a block of 512 KiB from byte 75712 to the last whole frame,
// then the first 75712 bytes; every frame exactly once, newest first, the
// times counted from the end of the file.
TEST(EkPCMFileReaderTest, BackwardsRefillsFromTheEndInBlocks)
{
    const std::string path = EkFreshTestFolder() + "/cache.pcm";
    // 600002 bytes are 150000 stereo frames and one sample over, which reversedFrames leaves out
    // just as the reader must.
    const std::vector<int16_t> samples = writeCountingFile(path, 600002);
    EkUnknownPtr<IEkAudioFileReader> reader = openReader(path, 44100, 2, true);
    std::vector<int64_t> times;
    const std::vector<int16_t> all = readAll(reader.get(), &times);
    EXPECT_EQ(all, reversedFrames(samples, 2));
    // The first block holds 131072 frames: 128 full buffers; the 129th is the
    // first of the second block and starts with the frame before byte 75712.
    ASSERT_GT(times.size(), 129u);
    // 1024 frames at 44100 Hz last 23219.95 microseconds, rounded to 23220.
    EXPECT_EQ(times[1], 23220);
    EXPECT_EQ(times[128], EkRescaleRounded(131072, 1000000, 44100));
    // Sample 37854 is the first of the frame in bytes 75708 to 75711. A refill that skipped or
    // repeated a frame at the border between the blocks would show here.
    EXPECT_EQ(all[131072 * 2], samples[75712 / 2 - 2]);
}

TEST(EkPCMFileReaderTest, ForwardsBuffersOf1024FramesWithTheirTimes)
{
    const std::string path = EkFreshTestFolder() + "/cache.pcm";
    const std::vector<int16_t> samples = writeCountingFile(path, 3000 * 4 + 1);
    EkUnknownPtr<IEkAudioFileReader> reader = openReader(path, 44100, 2, false);
    std::vector<int64_t> times;
    EXPECT_EQ(readAll(reader.get(), &times), samples);
    // The third buffer holds the remaining 952 of the 3000 frames. Its time is rounded from 2048
    // frames as a whole, so rounding errors do not add up.
    EXPECT_EQ(times, (std::vector<int64_t>{0, 23220, 46440}));

    // Seeking at 1024 frames' time starts the next buffer there.
    reader = openReader(path, 44100, 2, false);
    ASSERT_EQ(reader->Seek(23220, 0), EkOk);
    EkResult result = EkOk;
    Samples buffer = read(reader.get(), &result);
    ASSERT_TRUE(buffer);
    EXPECT_EQ(buffer->GetTimestamp(), 23220);
    // 23220 microseconds are 1024.002 frames, so reading starts at frame 1024, whose first stereo
    // sample is number 2048.
    EXPECT_EQ(pcmSamplesOf(buffer.get())[0], samples[2048]);
}

TEST(EkPCMFileReaderTest, AReaderWithoutRateOrChannelsReadsNothing)
{
    const std::string path = EkFreshTestFolder() + "/cache.pcm";
    writeCountingFile(path, 4096);
    // Each pair has one valid value, so both conditions are tested on their own. The file has
    // samples in it, so an empty file cannot be why nothing is read.
    for (const auto& [rate, channels] : {std::pair{44100, 0}, std::pair{0, 2}}) {
        // Set up before the reader, because the message is logged while the reader is being
        // created.
        EkLogCapture log;
        EkUnknownPtr<IEkAudioFileReader> reader = openReader(path, rate, channels, false);
        EXPECT_TRUE(log.contains("Pcm file sample rate or channel count is invalid!"));
        EXPECT_EQ(reader->Seek(0, 0), EkErrUnexpected);
        EkResult result = EkOk;
        EXPECT_FALSE(read(reader.get(), &result));
        // Seeking reports an error, while reading looks like an ordinary end of the stream. A
        // caller that just reads cannot tell such a reader from one at the end of its file.
        EXPECT_EQ(result, EkErrEndOfStream);
    }
    EkLogCapture log;
    EkUnknownPtr<IEkAudioFileReader> missing = openReader(path + ".missing", 44100, 2, false);
    EXPECT_TRUE(log.contains("open file error :"));
}
