#include "engine/streaming/writer/EkStreamingFileWriter.h"

#include "tests/engine/export/EkProbe.h"
#include "tests/engine/streaming/writer/EkFileWriterTestRig.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestTimes.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <regex>

namespace fs = std::filesystem;

namespace {
constexpr int kWriterFrames = 25;
// Audio arrives in blocks that are not the encoder's 1024 samples.
constexpr int kBlock = 1000;
constexpr int kBlocks = 48;

// Feeds one second of video (25 frames, every other one at twice the size,
// so that it passes the resizer) and audio in blocks of 1000 samples, each
// in the order the sources deliver them; gives the number of blocks.
int feedOneSecond(EkFileWriterRig& rig, int frames = kWriterFrames)
{
    int block = 0;
    for (int i = 0; i < frames; ++i) {
        const int64_t time = i * kSecond / kWriterFrames;
        while (block < kBlocks && int64_t(block) * kBlock * kSecond / 48000 <= time)
            rig.sendAudio(int64_t(block++) * kBlock, kBlock);
        if (i % 2)
            rig.sendVideo(i, time, 2 * EkFileWriterRig::kWidth, 2 * EkFileWriterRig::kHeight);
        else
            rig.sendVideo(i, time);
    }
    if (frames == kWriterFrames)
        while (block < kBlocks)
            rig.sendAudio(int64_t(block++) * kBlock, kBlock);
    return block;
}

void writeFile(const std::string& path, const std::string& text)
{
    std::ofstream(path) << text;
}

std::string readFile(const std::string& path)
{
    return EkFileBytes(path);
}

// The file names in the folder.
std::vector<std::string> namesIn(const std::string& folder)
{
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

void expectNonDecreasing(const std::vector<double>& values)
{
    EXPECT_TRUE(std::is_sorted(values.begin(), values.end()));
}

} // namespace

// A whole compile: every frame and block taken gives its request back, the
// file holds 25 frames of the output size with monotonic times and the audio
// cut into whole encoder frames (the last one padded), progress climbs to
// 100 and 10000, and the end reports result 0.
TEST(EkStreamingFileWriterTest, CompileWritesTheFileAndGivesBackEveryRequest)
{
    EkFileWriterRig rig;
    const std::string path = EkFreshTestFolder() + "/out.mp4";
    rig.start(EkFileWriterRig::compile(path, kSecond));
    feedOneSecond(rig);
    rig.send(CEkEvent(EkFileWriterFlushEventType));
    rig.send(CEkEvent(EkFileWriterAudioEndEventType));

    EXPECT_EQ(rig.pumpUntilCompiled(), "compiled 1");
    EXPECT_EQ(rig.videoRequests(), size_t(kWriterFrames));
    EXPECT_EQ(rig.audioRequests(), size_t(kBlocks));
    const std::vector<double> percents = rig.values("progress");
    const std::vector<double> hundredths = rig.values("float progress");
    ASSERT_FALSE(percents.empty());
    ASSERT_FALSE(hundredths.empty());
    expectNonDecreasing(percents);
    expectNonDecreasing(hundredths);
    EXPECT_EQ(percents.back(), 100);
    EXPECT_DOUBLE_EQ(hundredths.back(), 100.0);

    auto fields = EkProbeFields(path);
    EXPECT_EQ(fields["streams.stream.0.codec_name"], "h264");
    EXPECT_EQ(fields["streams.stream.0.width"], "320");
    EXPECT_EQ(fields["streams.stream.0.height"], "180");
    EXPECT_EQ(fields["streams.stream.1.codec_name"], "aac");
    const std::vector<SEkProbePacket> video = EkProbePackets(path, "v:0");
    ASSERT_EQ(video.size(), size_t(kWriterFrames));
    for (size_t i = 1; i < video.size(); ++i)
        EXPECT_LT(video[i - 1].dts, video[i].dts);
    // 48000 samples fill 46 frames of 1024 and part of a 47th, padded
    // with silence: 48128 samples in all.
    const std::vector<SEkProbePacket> audio = EkProbePackets(path, "a:0");
    ASSERT_GE(audio.size(), 47u);
    EXPECT_NEAR(audio[46].pts, 46 * 1024 / 48000.0, 0.03);
    EXPECT_NEAR(std::stod(fields["streams.stream.1.duration"]), 48128 / 48000.0, 0.03);
}

// A range of no length is complete at its first frame: progress reports
// 100, never a value that is not a number.
TEST(EkStreamingFileWriterTest, EmptyRangeReportsCompletion)
{
    EkFileWriterRig rig;
    const std::string path = EkFreshTestFolder() + "/empty.mp4";
    SEkFileWriterStart start = EkFileWriterRig::compile(path, 0);
    start.flags = EkWriterNoAudio;
    rig.start(start);
    rig.sendVideo(0, 0);
    rig.send(CEkEvent(EkFileWriterFlushEventType));
    EXPECT_EQ(rig.pumpUntilCompiled(), "compiled 1");
    EXPECT_EQ(rig.values("progress"), std::vector<double>{100});
    EXPECT_EQ(rig.values("float progress"), std::vector<double>{100});
}

// The ends of a compile stopped before both streams ended, by its result:
// a stop keeps a finished, playable file beside the destination under the
// incomplete name; an abort keeps nothing; a failed source ends it with 4
// and the failed file's path; a stop before any frame or sample arrived
// keeps nothing either, as there is nothing to play;
// a file already at the destination is never touched. Every queued or
// dropped item still gives its request back.
TEST(EkStreamingFileWriterTest, EarlyEndsKeepTheDestination)
{
    struct SCase {
        const char* name;
        uint32_t stopFlags;
        bool sourceFails;
        int frames;
        const char* compiled;
        std::vector<std::string> left;
    };
    const SCase cases[] = {
        {"stop", 0, false, 10, "compiled 1 1", {"out.incomplete.mp4", "out.mp4"}},
        {"abort", 1, false, 10, "compiled 1 1", {"out.mp4"}},
        {"source failure",
         0,
         true,
         10,
         "compiled 1 4 /media/damaged clip.mp4",
         {"out.incomplete.mp4", "out.mp4"}},
        {"stop at the start", 0, false, 0, "compiled 1 1", {"out.mp4"}},
        {"source failure at the start",
         0,
         true,
         0,
         "compiled 1 4 /media/damaged clip.mp4",
         {"out.mp4"}},
    };
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        EkFileWriterRig rig;
        const std::string folder = EkFreshTestFolder();
        writeFile(folder + "/out.mp4", "earlier");
        rig.start(EkFileWriterRig::compile(folder + "/out.mp4", kSecond));
        const int blocks = feedOneSecond(rig, c.frames);
        if (c.sourceFails)
            rig.writer->notifySourceFailure(CEkString("/media/damaged clip.mp4"));
        else
            rig.engine->stop(c.stopFlags);
        // The writer's own thread handles the failure it was told of; the
        // engine then stops the compile.
        CEkObject::sendPostedEvents(rig.writer.get());
        EXPECT_EQ(rig.pumpUntilCompiled(), c.compiled);
        // Items that arrive after the end are dropped with their requests.
        rig.sendVideo(c.frames, c.frames * kSecond / kWriterFrames);
        rig.sendAudio(20 * kBlock, kBlock);
        EXPECT_EQ(rig.videoRequests(), size_t(c.frames + 1));
        EXPECT_EQ(rig.audioRequests(), size_t(blocks + 1));
        EXPECT_EQ(namesIn(folder), c.left);
        EXPECT_EQ(readFile(folder + "/out.mp4"), "earlier");
        if (c.left.size() == 2) {
            EXPECT_EQ(EkProbePackets(folder + "/out.incomplete.mp4", "v:0").size(), 10u);
        }
    }
}

// A source whose content ends early moves the end of the export there: the
// video after it is dropped, the sound ends with its first block past it,
// and with the video's end the file is complete at the destination, as
// long as the content that was there, with result 0 and progress at 100.
// Every item still gives its request back.
TEST(EkStreamingFileWriterTest, InputEndMovesTheEndOfTheExport)
{
    EkFileWriterRig rig;
    const std::string path = EkFreshTestFolder() + "/out.mp4";
    rig.start(EkFileWriterRig::compile(path, 100 * kSecond));
    rig.writer->notifyInputEnd(kSecond / 2);
    CEkObject::sendPostedEvents(rig.writer.get());
    const int blocks = feedOneSecond(rig);
    rig.send(CEkEvent(EkFileWriterFlushEventType));

    EXPECT_EQ(rig.pumpUntilCompiled(), "compiled 1");
    EXPECT_EQ(rig.videoRequests(), size_t(kWriterFrames));
    EXPECT_EQ(rig.audioRequests(), size_t(blocks));
    EXPECT_EQ(rig.values("progress").back(), 100);
    EXPECT_EQ(EkProbePackets(path, "v:0").size(), size_t(kWriterFrames / 2 + 1));
    auto fields = EkProbeFields(path);
    EXPECT_NEAR(std::stod(fields["streams.stream.1.duration"]), 0.5, 0.03);
}

// A second start while writing is refused with its message; the engine's
// stop then ends the running compile with result 3.
TEST(EkStreamingFileWriterTest, SecondStartIsRefused)
{
    EkLogCapture log;
    EkFileWriterRig rig;
    const std::string folder = EkFreshTestFolder();
    rig.start(EkFileWriterRig::compile(folder + "/first.mp4", kSecond));
    rig.sendVideo(0, 0);
    rig.start(EkFileWriterRig::compile(folder + "/second.mp4", kSecond));
    EXPECT_TRUE(log.contains("You must stop the previous file writer before starting a new one!"));
    EXPECT_EQ(rig.pumpUntilCompiled(), "compiled 1 3");
    EXPECT_EQ(namesIn(folder), std::vector<std::string>{"first.incomplete.mp4"});
}

// HDR asked of an output whose bit-depth field is 0 is refused with its
// message and the file is written in standard range.
TEST(EkStreamingFileWriterTest, HdrOnEightBitOutputExportsSdr)
{
    EkLogCapture log;
    EkFileWriterRig rig;
    const std::string path = EkFreshTestFolder() + "/sdr.mp4";
    SEkFileWriterStart start = EkFileWriterRig::compile(path, kSecond);
    start.configuration[CEkString("video-color-transfer")] = CEkVariant(CEkString("st2084"));
    start.flags = EkWriterNoAudio;
    rig.start(start);
    for (int i = 0; i < 5; ++i)
        rig.sendVideo(i, i * kSecond / kWriterFrames);
    rig.send(CEkEvent(EkFileWriterFlushEventType));
    EXPECT_EQ(rig.pumpUntilCompiled(), "compiled 1");
    EXPECT_TRUE(log.contains("Current output only support 8bit, can not export hdr video!!"));
    auto fields = EkProbeFields(path);
    EXPECT_EQ(fields["streams.stream.0.pix_fmt"], "yuv420p");
    EXPECT_NE(fields["streams.stream.0.color_transfer"], "smpte2084");
}

// Output that cannot be written: a folder that cannot be made, and a disk
// that fills up mid-file (the process's file-size limit). Each reports the
// writer's failure (status 13) and ends with result 3; nothing is left at
// the destination, and a file already there is kept.
TEST(EkStreamingFileWriterTest, UnwritableOutputFailsWithResult3)
{
    const std::string folder = EkFreshTestFolder();
    writeFile(folder + "/file", "not a folder");
    {
        EkFileWriterRig rig;
        rig.start(EkFileWriterRig::compile(folder + "/file/out.mp4", kSecond));
        EXPECT_EQ(rig.pumpUntilCompiled(), "compiled 1 3");
    }
    {
        // A name longer than the file system takes: the writer cannot start,
        // and the log gives its code as the hexadecimal its prefix promises.
        EkLogCapture log;
        EkFileWriterRig rig;
        rig.start(EkFileWriterRig::compile(folder + "/" + std::string(260, 'n') + ".mp4", kSecond));
        EXPECT_EQ(rig.pumpUntilCompiled(), "compiled 1 3");
        EXPECT_TRUE(std::regex_search(
            log.text(),
            std::regex("Failed to start file writer for .*n\\.mp4, errno=0x[0-9a-f]{8}\n")))
            << log.text();
    }
    writeFile(folder + "/out.mp4", "earlier");
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit previous{};
    getrlimit(RLIMIT_FSIZE, &previous);
    rlimit limited = previous;
    limited.rlim_cur = 6000;
    setrlimit(RLIMIT_FSIZE, &limited);
    std::string compiled;
    {
        EkFileWriterRig rig;
        rig.start(EkFileWriterRig::compile(folder + "/out.mp4", kSecond));
        feedOneSecond(rig);
        rig.send(CEkEvent(EkFileWriterFlushEventType));
        rig.send(CEkEvent(EkFileWriterAudioEndEventType));
        compiled = rig.pumpUntilCompiled();
    }
    setrlimit(RLIMIT_FSIZE, &previous);
    EXPECT_EQ(compiled, "compiled 1 3");
    EXPECT_EQ(namesIn(folder), (std::vector<std::string>{"file", "out.mp4"}));
    EXPECT_EQ(readFile(folder + "/out.mp4"), "earlier");
}
