/*
 * Runs the writer on short generated clips and checks the finished file from outside, through
 * ffprobe, ffmpeg and its raw bytes. A table of SWriterCase rows feeds one parameterised test,
 * which turns each row into a job, makes raw frames for it, runs the writer and compares the
 * probed streams, packets and settings with the row. The separate tests below take smallJob and
 * change what they need before running it. Each test starts in a fresh folder, so counting the
 * folder's entries also shows whether a temporary file stayed behind. Raw frames have to exist
 * before the writer runs, and the job must have its final format when they are made.
 */
#include "engine/export/EkFFMpegFileWriter.h"

#include "tests/engine/export/EkProbe.h"
#include "tests/engine/export/EkWriterTestHarness.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Assigns through operator[], so if a key is listed twice the later entry wins.
EkVariantMap config(std::initializer_list<std::pair<const char*, CEkVariant>> entries)
{
    EkVariantMap map;
    for (const auto& entry : entries)
        map[CEkString(entry.first)] = entry.second;
    return map;
}

// One configuration and what ffprobe must find in the file it gives.
struct SWriterCase {
    // Also becomes the last part of the test's name, so it must be unique in the table and hold
    // nothing but letters, digits and underscores, as gtest requires.
    const char* name = "";
    const char* file = "";
    EkVariantMap configuration;
    int width = 320;
    int height = 240;
    int pixelFormat = EK_PIXFMT_YUV420P;
    // The checks count 30 frames to a second, so the default 10 frames should last about 0.333 s.
    int frames = 10;
    bool audio = true;
    int hdrMode = 0;
    // Expected.
    const char* videoCodec = "h264";
    const char* audioCodec = "aac";
    // Packet i must be a key frame exactly when i is a multiple of this. With 30, a clip of 65
    // frames has keys at packets 0, 30 and 60, and one of 10 frames has a key at packet 0 alone.
    int keyInterval = 30;
    // Texts that the file's bytes hold (x264's settings).
    std::vector<std::string> markers;
    std::map<std::string, std::string> fields;

    // Changes for the table's rows.
    SWriterCase size(int w, int h) const
    {
        return with([&](SWriterCase& c) { c.width = w, c.height = h; });
    }
    SWriterCase video(int format, int count) const
    {
        return with([&](SWriterCase& c) { c.pixelFormat = format, c.frames = count; });
    }
    SWriterCase silent() const
    {
        return with([](SWriterCase& c) { c.audio = false; });
    }
    SWriterCase hdr() const
    {
        return with([](SWriterCase& c) { c.hdrMode = 1; });
    }
    // A silent row can pass "" for the audio codec, because the test compares that name just when
    // the row has audio.
    SWriterCase codecs(const char* v, const char* a) const
    {
        return with([&](SWriterCase& c) { c.videoCodec = v, c.audioCodec = a; });
    }
    // Must not be 0, since the test takes a remainder by n. A value above the frame count, such as
    // 1000 for a GIF of 6 frames, demands a key at the first packet and at no other.
    SWriterCase keyEvery(int n) const
    {
        return with([&](SWriterCase& c) { c.keyInterval = n; });
    }
    // Replaces the list, so of two calls in one row the second counts.
    SWriterCase holds(std::vector<std::string> texts) const
    {
        return with([&](SWriterCase& c) { c.markers = texts; });
    }
    SWriterCase probes(std::map<std::string, std::string> expected) const
    {
        return with([&](SWriterCase& c) { c.fields = expected; });
    }

private:
    // Edits a copy and returns it, leaving the original as it was. That is why the methods above
    // can be const and chained on the temporary that row() returns, each step handing a fuller
    // copy to the next.
    template <typename Edit>
    SWriterCase with(Edit edit) const
    {
        SWriterCase copy = *this;
        edit(copy);
        return copy;
    }
};

SWriterCase row(const char* name, const char* file, EkVariantMap configuration = {})
{
    SWriterCase c;
    c.name = name;
    c.file = file;
    c.configuration = std::move(configuration);
    return c;
}

// gtest finds this by argument-dependent lookup, so it has to stay in the namespace of
// SWriterCase. Without it a failing row would be printed as the raw bytes of the struct.
void PrintTo(const SWriterCase& c, std::ostream* out)
{
    *out << c.name;
}

class EkFFMpegFileWriterTableTest : public testing::TestWithParam<SWriterCase> {};

TEST_P(EkFFMpegFileWriterTableTest, WritesWhatTheConfigurationAsks)
{
    const SWriterCase& c = GetParam();
    const std::string folder = EkFreshTestFolder();
    SEkWriterJob job;
    job.path = folder + "/" + c.file;
    job.configuration = c.configuration;
    job.width = c.width;
    job.height = c.height;
    job.pixelFormat = c.pixelFormat;
    job.frameCount = c.frames;
    job.audio = c.audio;
    job.hdrMode = c.hdrMode;
    // Made after the other fields are set, because the whole job is passed in to describe the
    // frames.
    job.rawFrames = EkMakeRawFrames(folder, job);
    ASSERT_FALSE(job.rawFrames.empty());

    const SEkWriterOutcome outcome = EkRunWriter(job);
    // Stops here on failure, as everything below reads the output file; the stage says how far the
    // writer got.
    ASSERT_EQ(outcome.result, EkOk) << outcome.stage;
    // The temporary file took the output's name; nothing else is left.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 2);

    auto fields = EkProbeFields(job.path);
    EXPECT_EQ(fields["streams.stream.0.codec_name"], c.videoCodec);
    EXPECT_EQ(fields["streams.stream.0.width"], std::to_string(c.width));
    EXPECT_EQ(fields["streams.stream.0.height"], std::to_string(c.height));
    EXPECT_EQ(fields["format.nb_streams"], c.audio ? "2" : "1");
    // Video is expected as stream 0 and audio as stream 1, so a silent file has no second stream
    // to look at.
    if (c.audio) {
        EXPECT_EQ(fields["streams.stream.1.codec_name"], c.audioCodec);
    }
    for (const auto& [key, value] : c.fields)
        EXPECT_EQ(fields[key], value) << key;
    // The tolerance is one and a half frames, 0.05 s. A missing duration turns into 0 and still
    // fails, even for the shortest row: 2 frames last 0.067 s.
    const double duration = std::atof(fields["format.duration"].c_str());
    EXPECT_NEAR(duration, c.frames / 30.0, 1.5 / 30) << "format duration";

    const std::vector<SEkProbePacket> video = EkProbePackets(job.path, "v:0");
    // One packet per frame. The checks below rely on this count to match a packet's index with a
    // frame.
    ASSERT_EQ(int(video.size()), c.frames);
    std::vector<double> presentation;
    for (size_t i = 0; i < video.size(); ++i) {
        // Packets come in decoding order, where dts must rise strictly. With B-frames pts may go
        // back, so it is collected here and checked after sorting.
        if (i > 0) {
            EXPECT_GT(video[i].dts, video[i - 1].dts) << "packet " << i;
        }
        // The index is a position in decoding order, yet it can be compared with the key interval
        // even when there are B-frames: in a closed GOP all frames shown before a key frame are
        // also decoded before it, so frame 30 is packet 30.
        EXPECT_EQ(video[i].key, i % size_t(c.keyInterval) == 0) << "packet " << i;
        presentation.push_back(video[i].pts);
    }
    // Once sorted, the times must be i/30 from 0 on, with no gap or duplicate. The 5 ms tolerance
    // leaves room for GIF's hundredths: frame 1 belongs at 0.0333 s and is stored as 0.03, which
    // is 3.3 ms off.
    std::sort(presentation.begin(), presentation.end());
    for (size_t i = 0; i < presentation.size(); ++i)
        EXPECT_NEAR(presentation[i], double(i) / 30, 0.005) << "frame " << i;
    if (c.audio) {
        const std::vector<SEkProbePacket> audio = EkProbePackets(job.path, "a:0");
        ASSERT_FALSE(audio.empty());
        for (size_t i = 1; i < audio.size(); ++i)
            EXPECT_GT(audio[i].pts, audio[i - 1].pts) << "audio packet " << i;
    }
    // x264 writes its options as plain text into the stream, so a search of the bytes finds
    // settings that ffprobe does not list.
    const std::string bytes = EkFileBytes(job.path);
    for (const std::string& marker : c.markers)
        EXPECT_NE(bytes.find(marker), std::string::npos) << marker;
}

// Rows start from 320x240, ten YUV 4:2:0 frames and AAC sound, and state just what differs.
// Several set two options against each other. IntraOnly asks for a GOP of 60 as well, and the
// intra flag wins with keyint=1. CrfCap gives a rate factor of 0, which counts as unset, so grade
// 0 decides and yields 27; its buffer is 1.1 times the ceiling, 5500 for 5000. The two Uhd rows
// stand on either side of the size at which B-frames stop. The lambda at the end names each test
// after its row.
INSTANTIATE_TEST_SUITE_P(
    Configurations, EkFFMpegFileWriterTableTest,
    testing::Values(
        // High@4.2, two B-frames, a key frame every 30, closed GOP, CRF 23.
        row("H264Default", "a.mp4")
            .video(EK_PIXFMT_YUV420P, 65)
            .holds({"bframes=2", "keyint=30", "open_gop=0", "rc=crf", "crf=23.0"})
            .probes({{"streams.stream.0.profile", "High"},
                     {"streams.stream.0.level", "42"},
                     {"streams.stream.0.has_b_frames", "2"},
                     {"streams.stream.0.color_space", "unknown"}}),
        row("Bt709Declared", "bt709.mp4", config({{"video-color-space", CEkString("bt709")}}))
            .probes({{"streams.stream.0.color_space", "bt709"},
                     {"streams.stream.0.color_primaries", "bt709"},
                     {"streams.stream.0.color_transfer", "bt709"},
                     {"streams.stream.0.color_range", "tv"}}),
        row("IntraOnly", "b.mp4",
            config({{"video-intra-frame-only", true}, {"video-gop-size", 60}}))
            .video(EK_PIXFMT_YUV420P, 8)
            .keyEvery(1)
            .holds({"keyint=1"}),
        row("GopSizeZeroGives30", "c.mp4", config({{"video-gop-size", 0}}))
            .video(EK_PIXFMT_YUV420P, 35)
            .silent()
            .holds({"keyint=30"}),
        // Rate, ceiling and buffer all the bit-rate rule's 1.5 Mbit/s at 640x360.
        row("AverageBitrate", "d.mp4", config({{"software-encoder-mode", CEkString("abr")}}))
            .size(640, 360)
            .silent()
            .holds({"bitrate=1500", "vbv_maxrate=1500", "vbv_bufsize=1500"}),
        row("CrfCap", "e.mp4",
            config({{"software-encoder-crf", 0},
                    {"video-bitrate-grade", 0},
                    {"software-encoder-crf-bitrate-max", 5000000}}))
            .silent()
            .holds({"crf=27.0", "vbv_maxrate=5000", "vbv_bufsize=5500"}),
        row("HevcAnyCaseWithPq", "f.mp4",
            config({{"video-encoder-name", CEkString("HeVc")},
                    {"video-color-transfer", CEkString("st2084")}}))
            .video(EK_PIXFMT_YUV420P10, 10)
            .hdr()
            .codecs("hevc", "aac")
            .probes({{"streams.stream.0.color_transfer", "smpte2084"},
                     {"streams.stream.0.color_primaries", "bt2020"},
                     {"streams.stream.0.color_space", "bt2020nc"},
                     {"streams.stream.0.color_range", "tv"},
                     {"streams.stream.0.pix_fmt", "yuv420p10le"},
                     {"streams.stream.0.side_data_list.side_data.0.side_data_type",
                      "Mastering display metadata"},
                     {"streams.stream.0.side_data_list.side_data.0.max_luminance",
                      "10000000/10000"}}),
        // One key frame; times in hundredths of a second.
        row("GifWithoutAudio", "g.gif", config({{"video-encoder-name", CEkString("gif")}}))
            .size(160, 120)
            .video(EK_PIXFMT_RGBA, 6)
            .silent()
            .codecs("gif", "")
            .keyEvery(1000),
        // RGB pictures have no YUV to declare.
        row("GifDeclaresNoColour", "gb.gif",
            config({{"video-encoder-name", CEkString("gif")},
                    {"video-color-space", CEkString("bt709")}}))
            .size(160, 120)
            .video(EK_PIXFMT_RGBA, 2)
            .silent()
            .codecs("gif", "")
            .keyEvery(1000)
            .probes({{"streams.stream.0.color_space", "unknown"}}),
        row("Mp3", "h.mp4", config({{"audio-encoder-name", CEkString("mp3")}}))
            .codecs("h264", "mp3"),
        row("Mp3InCapitalsIsAac", "i.mp4", config({{"audio-encoder-name", CEkString("MP3")}})),
        // No AMR-WB encoder on this system: AAC.
        row("AmrWbFallsBackToAac", "j.mp4", config({{"audio-encoder-name", CEkString("amr-wb")}})),
        row("CreationTime", "k.mp4",
            config({{"creation-time", CEkString("2024-05-06T07:08:09+0000")}}))
            .probes({{"format.tags.creation_time", "2024-05-06T07:08:09.000000Z"}}),
        row("UnknownExtensionIsMp4", "l.unknownext")
            .probes({{"format.format_name", "mov,mp4,m4a,3gp,3g2,mj2"}}),
        row("Uhd3840x2158HasBFrames", "m.mp4")
            .size(3840, 2158)
            .video(EK_PIXFMT_YUV420P, 4)
            .silent()
            .holds({"bframes=2"}),
        row("Uhd3840x2160HasNone", "n.mp4")
            .size(3840, 2160)
            .video(EK_PIXFMT_YUV420P, 4)
            .silent()
            .holds({"bframes=0"})),
    [](const testing::TestParamInfo<SWriterCase>& info) { return std::string(info.param.name); });

} // namespace

namespace {

// The job of the smaller checks below: 320x240 H.264 with AAC.
SEkWriterJob smallJob(const std::string& folder, const char* file, int frames = 5)
{
    // Whatever is not set here keeps the defaults of SEkWriterJob. The raw frames are made from
    // those defaults, so a caller that changes the picture's format afterwards has to make them
    // again.
    SEkWriterJob job;
    job.path = folder + "/" + file;
    job.frameCount = frames;
    job.rawFrames = EkMakeRawFrames(folder, job);
    return job;
}

std::string decodedFirstFrame(const std::string& path, const char* pixelFormat)
{
    // The final "-" sends the picture to standard output, so the returned string is the bare
    // pixels: width x height x 3 bytes for rgb24. With -nostdin ffmpeg leaves the test's own input
    // alone.
    return EkReadCommandOutput("ffmpeg -nostdin -v error -i '" + path +
                               "' -frames:v 1 -f rawvideo -pix_fmt " + pixelFormat + " -");
}

} // namespace

// Every RGBA pixel becomes one 3-3-2 byte: the decoded colours are the top
// bits of the source's, spread over the full range.
TEST(EkFFMpegFileWriterTest, GifPixelsAreThreeThreeTwoOfTheSource)
{
    const std::string folder = EkFreshTestFolder();
    SEkWriterJob job = smallJob(folder, "a.gif", 1);
    job.configuration[CEkString("video-encoder-name")] = CEkString("GIF");
    job.pixelFormat = EK_PIXFMT_RGBA;
    job.audio = false;
    // smallJob made its frames before the job became RGBA. They are made anew, since the
    // comparison below reads the source as four bytes a pixel.
    job.rawFrames = EkMakeRawFrames(folder, job);
    ASSERT_EQ(EkRunWriter(job).result, EkOk);

    const std::string source = EkFileBytes(job.rawFrames);
    const std::string decoded = decodedFirstFrame(job.path, "rgb24");
    // Keeps the loop inside the decoded data: 320 x 240 x 3 is 230400 bytes.
    ASSERT_EQ(decoded.size(), size_t(job.width * job.height * 3));
    int mismatches = 0;
    for (int i = 0; i < job.width * job.height; ++i) {
        const auto* rgba = reinterpret_cast<const uint8_t*>(source.data()) + i * 4;
        const auto* rgb = reinterpret_cast<const uint8_t*>(decoded.data()) + i * 3;
        // Red and green keep three bits, 0 to 7 in steps of 36, and blue keeps two, 0 to 3 in
        // steps of 85. A source pixel of 200, 100, 150 gives 6, 3 and 2 and must decode as 216,
        // 108, 170. Mismatches are counted, so a wrong palette fails once and not for each of
        // 76800 pixels.
        mismatches += rgb[0] != (rgba[0] >> 5) * 36 || rgb[1] != (rgba[1] >> 5) * 36 ||
                      rgb[2] != (rgba[2] >> 6) * 85;
    }
    EXPECT_EQ(mismatches, 0);
}

// Rotation 1 probes as a file tagged "rotate=90" did before the MP4 muxer
// dropped the tag: a display matrix of -90 degrees, which players (ffmpeg's
// automatic rotation among them) turn clockwise into an upright picture.
TEST(EkFFMpegFileWriterTest, RotationProbesLikeARotateTag)
{
    const std::string folder = EkFreshTestFolder();
    struct SCase {
        int rotation;
        const char* matrixAngle;
        const char* displayedSize;
    };
    // Quarter turns swap the displayed width and height, a half turn keeps them. Each round writes
    // to the same path, so the probes must finish before the next round begins.
    for (const SCase& c :
         {SCase{1, "-90", "240x320"}, SCase{2, "180", "320x240"}, SCase{3, "90", "240x320"}}) {
        SEkWriterJob job = smallJob(folder, "rotated.mp4", 2);
        job.rotation = c.rotation;
        ASSERT_EQ(EkRunWriter(job).result, EkOk);
        const std::string angle =
            EkProbeFields(job.path)["streams.stream.0.side_data_list.side_data.0.rotation"];
        // A half turn may be reported as 180 or -180, which mean the same, so its sign is dropped.
        // For quarter turns the sign is the direction and must match.
        EXPECT_EQ(std::abs(std::atoi(angle.c_str())) == 180 ? "180" : angle, c.matrixAngle);
        // showinfo logs the size of the frame after ffmpeg has turned it. It logs at info level on
        // standard error, hence "-v info" and the redirection into grep, whose line ends with the
        // newline expected below.
        const std::string size = EkReadCommandOutput(
            "ffmpeg -nostdin -v info -i '" + job.path +
            "' -frames:v 1 -vf showinfo -f null - 2>&1 | grep -o 's:[0-9]*x[0-9]*' | head -1");
        EXPECT_EQ(size, std::string("s:") + c.displayedSize + "\n") << "rotation " << c.rotation;
    }
}

// Fast start puts the index before the media data.
TEST(EkFFMpegFileWriterTest, FastStartMovesTheIndexFirst)
{
    const std::string folder = EkFreshTestFolder();
    for (bool fastStart : {false, true}) {
        SEkWriterJob job = smallJob(folder, fastStart ? "fast.mp4" : "plain.mp4");
        job.configuration[CEkString("optimize-for-network-use")] = fastStart;
        ASSERT_EQ(EkRunWriter(job).result, EkOk);
        const std::string bytes = EkFileBytes(job.path);
        // "moov" names the MP4 box with the index and "mdat" the one with the media, so the order
        // of their first appearance tells the layout. The plain file must have them the other way
        // round, which shows that the option makes the difference.
        EXPECT_EQ(bytes.find("moov") < bytes.find("mdat"), fastStart);
        // Putting the index first shifts the media data, so the file is read again to see that all
        // five frames are still found.
        EXPECT_EQ(EkProbePackets(job.path, "v:0").size(), 5u);
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 3)
        << "the raw frames and the two files, no temporary file";
}

// Without "creation-time" the file carries the local time of writing.
TEST(EkFFMpegFileWriterTest, CreationTimeDefaultsToNow)
{
    const std::string folder = EkFreshTestFolder();
    SEkWriterJob job = smallJob(folder, "now.mp4", 1);
    const std::time_t before = std::time(nullptr);
    ASSERT_EQ(EkRunWriter(job).result, EkOk);
    const std::string stamp = EkProbeFields(job.path)["format.tags.creation_time"];
    // Zeroed first, because strptime fills in just the fields its format names. It stops after the
    // seconds and leaves the rest of the stamp unread.
    std::tm parsed{};
    ASSERT_NE(strptime(stamp.c_str(), "%Y-%m-%dT%H:%M:%S", &parsed), nullptr) << stamp;
    // timegm takes the fields as UTC although they hold local time, so the result is off by the
    // zone's offset: 7200 s in a zone two hours from UTC. Allowing a whole day covers every zone.
    const std::time_t written = timegm(&parsed);
    EXPECT_LE(std::llabs(written - before), 24 * 3600) << stamp;
}
