/*
 * Checks media probing against ffprobe, and its behaviour on input that is broken, stalled or no
 * media at all. Most tests generate files with ffmpeg and pass them to expectAgreesWithFFprobe(),
 * which calls probe() and compares the record with ffprobe's JSON stream by stream. Where ffprobe
 * gives no reference, as for playlists, file kinds and refusals, the tests state the expected
 * values themselves. Times in the record are microseconds, while ffprobe reports seconds.
 */
#include "engine/media/probing/EkMediaProbing.h"

#include "tests/engine/media/EkMediaFixtureSet.h"
#include "tests/support/EkFifoWatchdog.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <QStringList>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <thread>

namespace {

// Any other name, and a stream that reports none, counts as SDR.
int32_t expectedTransfer(const QString& name)
{
    if (name == "smpte2084")
        return EkHdrTransferPq;
    if (name == "arib-std-b67")
        return EkHdrTransferHlg;
    return EkHdrTransferSdr;
}

// ffprobe gives signed degrees in the opposite direction, so the sign is flipped before counting
// quarter turns. Adding 4 before the last remainder keeps the result within 0 to 3: a rotation of
// 90 gives -1 and then 3, and -90 gives 1.
int32_t expectedRotation(const QJsonObject& stream)
{
    for (const QJsonValue& side : stream["side_data_list"].toArray())
        if (side.toObject().contains("rotation"))
            return ((-side.toObject()["rotation"].toInt() / 90) % 4 + 4) % 4;
    return 0;
}

SEkAVFileInfo probe(const std::string& path, int32_t flags = 0)
{
    SEkAVFileInfo info;
    // The text set beforehand shows that a successful probe clears the error string.
    CEkString error("unset");
    EXPECT_TRUE(EkGetAVFileInfo(CEkString(path.c_str()), &info, false, flags, &error)) << path;
    EXPECT_TRUE(error.isEmpty()) << path << ": " << error.toUtf8().constData();
    return info;
}

// The probe agrees with ffprobe on every field both report.
void expectAgreesWithFFprobe(const std::string& path)
{
    SCOPED_TRACE(path);
    const SEkAVFileInfo info = probe(path);
    const QJsonObject reference = EkProbeJson(path, "-show_streams -show_format");
    // ffprobe writes durations into its JSON as strings, so they go through toString() before the
    // conversion.
    const double formatDuration = reference["format"].toObject()["duration"].toString().toDouble();
    std::vector<QJsonObject> audio;
    bool video = false;
    for (const QJsonValue& value : reference["streams"].toArray()) {
        const QJsonObject stream = value.toObject();
        if (stream["codec_type"] == "audio") {
            audio.push_back(stream);
            continue;
        }
        // Only the first video stream is compared; further ones are skipped.
        if (stream["codec_type"] != "video" || video)
            continue;
        video = true;
        ASSERT_EQ(info.videoStreamCount, 1);
        const SEkVideoStreamInfo& v = info.videoStreamInfo;
        EXPECT_EQ(v.width, stream["width"].toInt());
        EXPECT_EQ(v.height, stream["height"].toInt());
        double rate = av_q2d(EkRationalOf(stream["avg_frame_rate"].toString()));
        // An average rate of zero would make the frame period below infinite, so the stream's
        // other rate takes its place.
        if (rate == 0)
            rate = av_q2d(EkRationalOf(stream["r_frame_rate"].toString()));
        EXPECT_NEAR(double(v.frameRate.num) / v.frameRate.den, rate, rate * 0.01);
        const double period = 1.0 / rate;
        // Some containers store no duration for a stream, and then the duration of the whole file
        // stands in.
        const double streamDuration =
            stream.contains("duration") ? stream["duration"].toString().toDouble() : formatDuration;
        const double ours = double(v.duration) / 1e6;
        // A stream that starts late and is indexed is read on its own time
        // line (up to 10 s in): its duration then reaches to its end.
        const double start = stream["start_time"].toString().toDouble();
        const auto near = [&](double expected) {
            // One frame plus a millisecond of slack, because the ends of a stream may be counted
            // to the start or to the end of its last frame.
            return std::fabs(ours - expected) <= period + 1e-3;
        };
        EXPECT_TRUE(near(streamDuration) || near(formatDuration) || near(start + streamDuration))
            << ours << " against " << streamDuration << " / " << formatDuration;
        EXPECT_EQ(v.displayRotation, expectedRotation(stream));
        // Ten-bit formats carry p10 in their names, as in yuv420p10le.
        EXPECT_EQ(v.bitDepth, stream["pix_fmt"].toString().contains("p10") ? 10 : 8);
        EXPECT_EQ(v.hdrTransfer, expectedTransfer(stream["color_transfer"].toString()));
        // With a video stream present, the file's duration is that of the video and not of a
        // longer audio stream.
        EXPECT_EQ(info.duration, v.duration);
    }
    if (!video) {
        EXPECT_EQ(info.videoStreamCount, 0);
    }
    // This has to stop the function on a mismatch, since the loop below indexes both lists by the
    // same count.
    ASSERT_EQ(info.audioStreamCount, int32_t(audio.size()));
    EXPECT_EQ(info.audioStreamsFound, int32_t(audio.size()));
    for (size_t i = 0; i < audio.size(); ++i) {
        EXPECT_EQ(info.audioStreamInfo[i].sampleRate, audio[i]["sample_rate"].toString().toInt());
        EXPECT_EQ(info.audioStreamInfo[i].channelCount, audio[i]["channels"].toInt());
        EXPECT_TRUE(info.audioStreamInfo[i].hasDecoder);
    }
}

// A failed ASSERT_ leaves only the check of that one file, so the remaining files are still
// compared.
void expectFixturesAgree(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths)
        expectAgreesWithFFprobe(path);
}

} // namespace

TEST(EkMediaProbingTest, H264ContainersAgreeWithFFprobe)
{
    expectFixturesAgree(EkFixtures::containers());
}

TEST(EkMediaProbingTest, CodecsAgreeWithFFprobe)
{
    expectFixturesAgree(EkFixtures::codecs());
}

TEST(EkMediaProbingTest, PixelFormatsAndSizesAgreeWithFFprobe)
{
    expectFixturesAgree(EkFixtures::pictures());
}

TEST(EkMediaProbingTest, HdrTransfersIncludingOneOnlyTheParameterSetsCarry)
{
    const std::string hevc10 = "-c:v libx265 -preset ultrafast -pix_fmt yuv420p10le "
                               "-color_primaries bt2020 -colorspace bt2020nc ";
    // The last file's container says nothing; its parameter sets say PQ.
    const std::vector<std::string> paths =
        EkMakeVideos("64x48", 0.4, 25,
                     {{"pq.mp4", hevc10 + "-color_trc smpte2084 -x265-params log-level=none"},
                      {"hlg.mp4", hevc10 + "-color_trc arib-std-b67 -x265-params log-level=none"},
                      {"sps-pq.mp4",
                       "-c:v libx265 -preset ultrafast -pix_fmt yuv420p10le -x265-params "
                       "log-level=none:colorprim=bt2020:transfer=smpte2084:colormatrix=bt2020nc"}});
    expectFixturesAgree(paths);
    // The agreement above compares two readings; these lines pin the actual values, so both sides
    // falling back to SDR would not pass.
    EXPECT_EQ(probe(paths[0]).videoStreamInfo.hdrTransfer, EkHdrTransferPq);
    EXPECT_EQ(probe(paths[1]).videoStreamInfo.hdrTransfer, EkHdrTransferHlg);
    EXPECT_EQ(probe(paths[2]).videoStreamInfo.hdrTransfer, EkHdrTransferPq);
    EXPECT_EQ(probe(paths[2]).videoStreamInfo.bitDepth, 10);
}

TEST(EkMediaProbingTest, RotationsStartsAndVariableRates)
{
    const std::string h264 = "-c:v libx264 -preset ultrafast ";
    // The two late starts lie on either side of the 10 s limit that the duration check mentions.
    // The select filter keeps the first two frames of every five, which leaves uneven gaps between
    // frames.
    const std::vector<std::string> paths =
        EkMakeVideos("64x48", 1, 25,
                     {{"rotate90.mp4", h264},
                      {"rotate180.mp4", h264},
                      {"rotate270.mp4", h264},
                      {"start8.mkv", h264 + "-output_ts_offset 8"},
                      {"start12.mkv", h264 + "-output_ts_offset 12"},
                      {"vfr.mkv", h264 + "-vf select='lt(mod(n\\,5)\\,2)' -fps_mode vfr"}});
    for (int turns = 1; turns <= 3; ++turns) {
        // The rotation is written into the finished file, so this must happen before the
        // comparison with ffprobe below. The loop covers 90, 180 and 270 degrees, expected as 1, 2
        // and 3 quarter turns.
        EkSetMp4Rotation(paths[size_t(turns - 1)], 90 * turns);
        EXPECT_EQ(probe(paths[size_t(turns - 1)]).videoStreamInfo.displayRotation, turns);
    }
    expectFixturesAgree(paths);
}

TEST(EkMediaProbingTest, AudioStreamsInOrder)
{
    // The text ends at the sample rate, which each use completes together with the duration.
    const std::string tone = "-f lavfi -i sine=frequency=440:sample_rate=";
    expectAgreesWithFFprobe(EkMakeMedia("tone.m4a", tone + "44100:duration=1 -c:a aac"));
    expectAgreesWithFFprobe(EkMakeMedia("tone.wav", tone + "22050:duration=1"));
    // Each stream has its own sample rate and channel count, so two streams swapped in the record
    // would show up as a mismatch.
    const std::string three = EkMakeMedia(
        "three.mkv",
        "-f lavfi -i 'aevalsrc=sin(440*2*PI*t):s=22050:d=1:c=mono' "
        "-f lavfi -i 'aevalsrc=sin(440*2*PI*t):s=44100:d=1:c=stereo' "
        "-f lavfi -i 'aevalsrc=sin(440*2*PI*t):s=48000:d=1:c=5.1' -map 0 -map 1 -map 2 -c:a aac");
    expectAgreesWithFFprobe(three);

    // An audio-only file named as a video keeps the kind of its name and takes
    // its duration from the shortest audio stream.
    const std::string movie =
        EkMakeMedia("audio.mov", "-f lavfi -i sine=sample_rate=48000:duration=1 -f lavfi -i "
                                 "sine=sample_rate=48000:duration=0.5 -map 0 -map 1 -c:a aac");
    const SEkAVFileInfo info = probe(movie);
    EXPECT_EQ(info.mediaType, EkAVFileTypeVideo);
    EXPECT_EQ(info.videoStreamCount, 0);
    EXPECT_EQ(info.audioStreamCount, 2);
    // AAC stores sound in frames of 1024 samples, about 21 ms at 48000 Hz, so the length cannot be
    // exact; the tolerance is 30 ms.
    EXPECT_NEAR(double(info.duration), 500000.0, 30000.0);
}

// An MP3's duration is that of the sound its decoder gives: the encoder's
// priming and padding, which the LAME tag marks and decoding drops, are no
// part of it. Without the tag the decoder keeps every sample.
TEST(EkMediaProbingTest, Mp3DurationsLeaveOutTheEncodersPrimingAndPadding)
{
    struct Case {
        const char* name;
        const char* arguments;
        int sampleRate;
    };
    // The last case switches the tag off; the others differ in sample rate and channel count.
    const Case cases[] = {
        {"tagged44.mp3", "-f lavfi -i sine=sample_rate=44100:duration=3", 44100},
        {"tagged22.mp3", "-f lavfi -i sine=sample_rate=22050:duration=3", 22050},
        {"stereo48.mp3", "-f lavfi -i sine=sample_rate=48000:duration=2.5 -ac 2", 48000},
        {"untagged.mp3", "-f lavfi -i sine=sample_rate=44100:duration=3 -write_xing 0", 44100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = EkMakeMedia(c.name, std::string(c.arguments) + " -c:a libmp3lame");
        // Decodes the whole file to 16-bit mono and counts the bytes. Mixing down to one channel
        // lets the same formula serve the stereo case.
        const std::string bytes = EkReadCommandOutput("ffmpeg -nostdin -v error -i '" + path +
                                                      "' -f s16le -ac 1 - | wc -c");
        // Two bytes make a sample: 264600 bytes are 132300 samples, which at 44100 Hz last 3000000
        // microseconds.
        const double decoded = std::stod(bytes) / 2 * 1e6 / c.sampleRate;
        const SEkAVFileInfo info = probe(path);
        ASSERT_EQ(info.audioStreamCount, 1);
        // One millisecond is far less than a single MP3 frame, which lasts about 26 ms at 44100
        // Hz, so one frame too many or too few fails.
        EXPECT_NEAR(double(info.duration), decoded, 1000.0);
        EXPECT_EQ(info.audioStreamInfo[0].duration, info.duration);
    }
}

TEST(EkMediaProbingTest, ExtensionsDecideTheKind)
{
    // Letter case does not matter, and a missing or unknown extension counts as video.
    EXPECT_EQ(EkGetAVFileTypeFromPath(CEkString("/a/B.MP4")), EkAVFileTypeVideo);
    EXPECT_EQ(EkGetAVFileTypeFromPath(CEkString("/a/b.Flac")), EkAVFileTypeAudio);
    EXPECT_EQ(EkGetAVFileTypeFromPath(CEkString("/a/b.heic")), EkAVFileTypeImage);
    EXPECT_EQ(EkGetAVFileTypeFromPath(CEkString("/a/noextension")), EkAVFileTypeVideo);
    EXPECT_EQ(EkGetAVFileTypeFromPath(CEkString("/a/b.xyz")), EkAVFileTypeVideo);
    EXPECT_EQ(EkGetAVFileTypeFromPath(CEkString("/a/b.gif")), EkAVFileTypeImage);
    // The table is fixed at its first use.
    EkSetGifAsVideo(true);
    // The lookups above have already built the table, so the switch comes too late to change the
    // answer. If this test made no lookup before the switch, the result would depend on which
    // tests ran earlier in the process.
    EXPECT_EQ(EkGetAVFileTypeFromPath(CEkString("/a/b.gif")), EkAVFileTypeImage);
    // Puts the process-wide switch back for the tests that follow.
    EkSetGifAsVideo(false);

    // An image goes to the toolkit's reader, never to FFmpeg.
    const std::string png = EkMakeMedia("still.PNG", "-f lavfi -i testsrc2=size=30x20 -frames:v 1");
    SEkAVFileInfo image;
    // The error string is optional; null is passed here.
    ASSERT_TRUE(EkGetAVFileInfo(CEkString(png.c_str()), &image, false, 0, nullptr));
    EXPECT_EQ(image.mediaType, EkAVFileTypeImage);
    EXPECT_EQ(image.videoStreamInfo.width, 30);
    EXPECT_EQ(image.videoStreamInfo.pixelAspectRatio.num, 1);
    EXPECT_EQ(image.duration, 0);
}

TEST(EkMediaProbingTest, BadInputFailsWithItsReason)
{
    EkLogCapture log;
    const std::string folder = EkTestFolder();
    SEkAVFileInfo info;
    CEkString error;
    // The missing record is reported even though the path does not exist either, so that argument
    // is checked before the file is opened.
    EXPECT_FALSE(EkGetAVFileInfo(CEkString("x.mp4"), nullptr, false, 0, &error));
    EXPECT_EQ(error, CEkString("avFileInfo is null!"));
    EXPECT_FALSE(EkGetAVFileInfo(CEkString(), &info, false, 0, &error));
    EXPECT_EQ(error, CEkString("Input file path is empty!"));

    const std::string valid =
        EkMakeMedia("valid.mp4", "-f lavfi -i testsrc2=size=64x48:duration=1 -c:v libx264");
    std::ifstream in(valid, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), {});
    // Writes the bytes under the given name and returns the path, so that the list below can
    // create its files in place. The temporary stream closes at the end of its statement, before
    // the path is used.
    auto write = [&](const std::string& name, const std::string& content) {
        const std::string path = folder + "/" + name;
        std::ofstream(path, std::ios::binary) << content;
        return path;
    };
    std::string flipped = bytes;
    // Leaves the first 64 bytes intact, so the file still begins like an MP4, and then damages
    // every 97th byte. XOR with a nonzero value changes each byte it touches.
    for (size_t i = 64; i < flipped.size(); i += 97)
        flipped[i] = char(flipped[i] ^ 0x5A);
    const std::vector<std::string> bad = {
        write("empty.mp4", ""),
        write("text.mp4", "this is not a video at all\n"),
        write("truncated.mp4", bytes.substr(0, bytes.size() / 3)),
        write("flipped.mp4", flipped),
        folder + "/missing.mp4",
    };
    for (const std::string& path : bad) {
        CEkString reason;
        SEkAVFileInfo result;
        // Failure or a usable record; never a crash or a hang.
        if (!EkGetAVFileInfo(CEkString(path.c_str()), &result, false, 0, &reason)) {
            // Damaged files may still open, so only a refusal is held to something: it has to give
            // a reason.
            EXPECT_FALSE(reason.isEmpty()) << path;
        }
    }
    CEkString reason;
    // The missing file must fail in every case, with the FFmpeg call named in the reason and the
    // failure logged as well.
    EXPECT_FALSE(
        EkGetAVFileInfo(CEkString((folder + "/missing.mp4").c_str()), &info, false, 0, &reason));
    EXPECT_TRUE(reason.startsWith(CEkString("avformat_open_input() for ")));
    EXPECT_TRUE(log.contains("failed due to"));

    // A non-ASCII name opens like any other.
    const std::string accented = EkMakeMedia(
        "clip-été-视频.mp4", "-f lavfi -i testsrc2=size=64x48:duration=0.4 -c:v libx264");
    expectAgreesWithFFprobe(accented);

    // No video stream at all.
    const std::string noVideo =
        EkMakeMedia("data.mkv", "-f lavfi -i anullsrc -t 0.1 -c:a pcm_s16le");
    // probe() also expects success here: a file with sound alone is valid even under a video
    // extension.
    EXPECT_EQ(probe(noVideo).videoStreamCount, 0);
}

TEST(EkMediaProbingTest, AStalledServerCannotBlockProbing)
{
    // A server on loopback that takes connections and never answers.
    const int server = socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(server, 0);
    sockaddr_in address = {};
    // The port stays zero from the initialiser, so the system picks a free one and parallel runs
    // do not collide.
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(bind(server, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    // Nothing ever calls accept(). The kernel completes the handshake from the backlog, so the
    // client connects, sends its request and waits for an answer that does not come.
    ASSERT_EQ(listen(server, 8), 0);
    socklen_t length = sizeof address;
    // Reads back the port the system chose, which the URL needs.
    getsockname(server, reinterpret_cast<sockaddr*>(&address), &length);
    const std::string url =
        "http://127.0.0.1:" + std::to_string(ntohs(address.sin_port)) + "/stalled clip.mp4";

    EkLogCapture log;
    SEkAVFileInfo info;
    CEkString error;
    // The test sets no time limit of its own, so the probe has to give up by itself for this call
    // to return.
    EXPECT_FALSE(EkGetAVFileInfo(CEkString(url.c_str()), &info, false, 0, &error));
    EXPECT_TRUE(error.startsWith(CEkString("avformat_open_input() for ")));
    close(server);
}

// A path a project or a user names may be a FIFO, a device or a folder: each
// is refused with its reason and never blocks.
TEST(EkMediaProbingTest, WhatIsNoRegularFileIsRefusedWithoutBlocking)
{
    EkLogCapture log;
    // mkfifo() fails when the name already exists, so leftovers from an earlier run must not be
    // there.
    const std::string folder = EkFreshTestFolder();
    std::vector<std::string> fifos;
    // The extensions differ so that names of the video, image and playlist kinds, and one without
    // an extension, are all refused.
    for (const char* name : {"fifo", "fifo.mp4", "fifo.png", "fifo.m3u8"}) {
        fifos.push_back(folder + "/" + name);
        ASSERT_EQ(mkfifo(fifos.back().c_str(), 0600), 0) << fifos.back();
    }
    // A folder, a device that never ends and one that is empty at once join the FIFOs.
    std::vector<std::string> paths = {folder, "/dev/zero", "/dev/null"};
    paths.insert(paths.end(), fifos.begin(), fifos.end());
    // Opening a FIFO for reading normally waits until a writer comes, so the watchdog has to be in
    // place before the first probe.
    EkFifoWatchdog watchdog(fifos);
    for (const std::string& path : paths) {
        SEkAVFileInfo info;
        CEkString error;
        EXPECT_FALSE(EkGetAVFileInfo(CEkString(path.c_str()), &info, false, 0, &error)) << path;
        // The reason names the path and is the same for every kind of file, whatever its
        // extension.
        EXPECT_EQ(error, CEkString((path + " is not a regular file!").c_str()));
    }
    watchdog.done();
    EXPECT_FALSE(watchdog.blocked());
}

TEST(EkMediaProbingTest, ConcurrentProbesAgree)
{
    const std::vector<std::string> paths =
        EkMakeVideos("64x48", 0.4, 25, {{"a.mp4", "-c:v libx264"}, {"b.mkv", "-c:v ffv1"}});
    // These two probes run alone, before any thread starts, and give the values the threads are
    // compared with.
    const SEkAVFileInfo first = probe(paths[0]);
    const SEkAVFileInfo second = probe(paths[1]);
    // Every thread probes both files; the extension table is shared.
    std::vector<std::thread> threads;
    // Each thread writes only its own slot, and the vector keeps its size while they run, so no
    // lock is needed.
    std::vector<int> agreed(6, 0);
    for (size_t t = 0; t < agreed.size(); ++t)
        threads.emplace_back([&, t] {
            for (int round = 0; round < 3; ++round) {
                SEkAVFileInfo a, b;
                const bool ok =
                    EkGetAVFileInfo(CEkString(paths[0].c_str()), &a, false, 0, nullptr) &&
                    EkGetAVFileInfo(CEkString(paths[1].c_str()), &b, false, 0, nullptr);
                // Adds one for a round in which both probes succeeded and matched, so a thread
                // without a miss ends at 3.
                agreed[t] += ok && a.duration == first.duration &&
                             b.videoStreamInfo.width == second.videoStreamInfo.width;
            }
        });
    // All threads must have ended before their counts are read and before the locals they refer to
    // go away.
    for (std::thread& thread : threads)
        thread.join();
    for (int count : agreed)
        EXPECT_EQ(count, 3);
}

TEST(EkMediaProbingTest, PlaylistsAreProbedFromTheirHeaderAlone)
{
    const std::string header = "#EXTM3U\n#EXT-X-CORVID-HOST:http://127.0.0.1:9\n"
                               "#EXT-X-CORVID-ASSETUUID:a1\n";
    // Segments that would fail to load: only the header may be read.
    const std::string segments = "#EXTINF:2.0,\nmissing0.ts\n#EXTINF:2.0,\nmissing1.ts\n";
    // Durations in the tags are milliseconds and in the record microseconds, so 4000 becomes
    // 4000000. The live playlist ignores its own 4000 and reports 86400000000, which is 24 hours.
    // It has no sample rate or channel count and therefore no audio stream.
    const struct {
        const char* name;
        std::string tags;
        int32_t mediaType;
        int32_t videoStreams;
        int32_t audioStreams;
        int64_t duration;
        int32_t gopSize; // what the keyframe probe finds; -1 for a failure
    } cases[] = {
        {"video.m3u8",
         "#EXT-X-CORVID-MEDIA-TYPE:video\n#EXT-X-CORVID-DURATION:4000\n"
         "#EXT-X-CORVID-WIDTH:320\n#EXT-X-CORVID-HEIGHT:180\n#EXT-X-CORVID-FRAMERATE:25/1\n"
         "#EXT-X-CORVID-GOPSIZE:50\n#EXT-X-CORVID-SAMPLERATE:44100\n"
         "#EXT-X-CORVID-CHANNELCOUNT:2\n",
         EkAVFileTypeVideo, 1, 1, 4000000, 50},
        {"sound.M3U",
         "#EXT-X-CORVID-MEDIA-TYPE:audio\n#EXT-X-CORVID-DURATION:4000\n"
         "#EXT-X-CORVID-SAMPLERATE:48000\n#EXT-X-CORVID-CHANNELCOUNT:1\n",
         EkAVFileTypeAudio, 0, 1, 4000000, -1},
        {"live.m3u8",
         "#EXT-X-CORVID-MEDIA-TYPE:video\n#EXT-X-CORVID-DURATION:4000\n"
         "#EXT-X-CORVID-WIDTH:320\n#EXT-X-CORVID-HEIGHT:180\n#EXT-X-CORVID-FRAMERATE:25/1\n"
         "#EXT-X-CORVID-GOPSIZE:25\n#EXT-X-CORVID-LIVE:yes\n",
         EkAVFileTypeVideo, 1, 0, 86400000000, 25},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = EkTestFolder() + "/" + c.name;
        // The temporary stream closes at the end of this statement, so the playlist is complete on
        // disk before it is probed.
        std::ofstream(path, std::ios::binary) << header << c.tags << segments;
        const CEkString name(path.c_str());
        SEkAVFileInfo info;
        // A stale value left in the record must be overwritten, which the check for zero below
        // confirms.
        info.bitRate = 7;
        ASSERT_TRUE(EkGetAVFileInfo(name, &info, false, 0, nullptr));
        EXPECT_EQ(info.mediaType, c.mediaType);
        EXPECT_EQ(info.videoStreamCount, c.videoStreams);
        EXPECT_EQ(info.audioStreamCount, c.audioStreams);
        EXPECT_EQ(info.duration, c.duration);
        EXPECT_EQ(info.bitRate, 0);
        if (c.videoStreams > 0) {
            EXPECT_EQ(info.videoStreamInfo.duration, c.duration);
            EXPECT_EQ(info.videoStreamInfo.width, 320);
            EXPECT_EQ(info.videoStreamInfo.frameRate.num, 25);
            EXPECT_EQ(info.videoStreamInfo.bitDepth, 8);
        }
        if (c.audioStreams > 0) {
            EXPECT_EQ(info.audioStreamInfo[0].duration, c.duration);
            EXPECT_GT(info.audioStreamInfo[0].sampleRate, 0);
        }
        IEkAVFileExtraInfo* extra = nullptr;
        // Detection succeeds exactly where a GOP size is expected; the audio playlist has none and
        // must be refused.
        EXPECT_EQ(DetectVideoFileKeyframeInterval(name, true, &extra), c.gopSize > 0);
        if (extra) {
            EXPECT_EQ(extra->GetMaxGopSize(), c.gopSize);
            // Times were asked for, but the header gives only the GOP size, so there are none to
            // offer.
            EXPECT_FALSE(extra->HasKeyframeTimes());
            extra->Release();
        }
    }
    // A playlist that is not one fails without reaching FFmpeg.
    EkLogCapture log;
    const std::string broken = EkTestFolder() + "/broken.m3u8";
    std::ofstream(broken, std::ios::binary) << "not a playlist\n";
    SEkAVFileInfo info;
    EXPECT_FALSE(EkGetAVFileInfo(CEkString(broken.c_str()), &info, false, 0, nullptr));
    EXPECT_FALSE(log.contains("avformat_open_input"));
}
