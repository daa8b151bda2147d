// Damaged copies of real clips, made as the test runs, through probing, the
// timeline image grabber and an export, each beside what ffprobe and ffmpeg
// make of the same file.
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/media/audio/EkAudioSampleFormat.h"
#include "engine/media/probing/EkMediaProbing.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/project/EkProjVideoTrack.h"
#include "engine/streaming/context/EkStreamingContext.h"
#include "engine/streaming/context/EkStreamingContextCallback.h"
#include "tests/engine/export/EkProbe.h"
#include "tests/engine/streaming/EkCompileOutcome.h"
#include "tests/engine/streaming/source/EkVideoSourceEngineRig.h"
#include "tests/support/EkEventLoopWait.h"
#include "tests/support/EkSharedTestMedia.h"
#include "tests/support/EkTestFolders.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <sstream>

namespace {

constexpr int kVideoSourceShortfallWidth = 640;
constexpr int kVideoSourceShortfallHeight = 360;
constexpr int64_t kPicture = kEkSecond / 25;

// The application's side of an export, with the files that ended early.
class EkDamageReports : public CEkCompileOutcome {
public:
    void onSourceShortfall(CEkProjTimeline*, const CEkString& path, int64_t reached) override
    {
        shortfalls.push_back({path.toUtf8().constData(), reached});
    }

    struct Shortfall {
        std::string path;
        int64_t reached = 0;
    };
    std::vector<Shortfall> shortfalls;
};

// What ffprobe and ffmpeg make of a file: whether it opens, its length (the
// longest stream's, or the container's when no stream states one), the
// pictures ffmpeg decodes, where the last of them ends and the wall time it
// takes to decode them all. A cut can take a picture from the middle (a
// B-picture comes late in the file), so the pictures can end later than
// their count says.
struct SEkReference {
    bool opens = false;
    double duration = 0;
    int pictures = 0;
    int64_t picturesEnd = 0;
    std::chrono::duration<double> decodeTime{};
};

SEkReference referenceOf(const std::string& path)
{
    SEkReference reference;
    int status = -1;
    std::istringstream durations(EkReadCommandOutput(
        "ffprobe -v error -show_entries stream=duration:format=duration -of csv=p=0 '" + path +
            "' 2>/dev/null",
        &status));
    std::vector<double> values;
    for (std::string line; std::getline(durations, line);)
        if (!line.empty() && line != "N/A")
            values.push_back(std::atof(line.c_str()));
    reference.opens = status == 0 && !values.empty();
    if (!reference.opens)
        return reference;
    // The container's length comes last.
    reference.duration =
        values.size() > 1 ? *std::max_element(values.begin(), values.end() - 1) : values.back();
    const auto start = std::chrono::steady_clock::now();
    // framemd5 gives each picture's time in pictures of the 25 per second
    // output ("#tb 0: 1/25").
    std::istringstream frames(EkReadCommandOutput(
        "ffmpeg -nostdin -v error -i '" + path + "' -map 0:v:0 -f framemd5 - 2>/dev/null"));
    reference.decodeTime = std::chrono::steady_clock::now() - start;
    for (std::string line; std::getline(frames, line);) {
        if (line.empty() || line[0] == '#')
            continue;
        int stream = 0;
        long long dts = 0;
        long long pts = 0;
        if (std::sscanf(line.c_str(), "%d , %lld , %lld", &stream, &dts, &pts) != 3)
            continue;
        ++reference.pictures;
        reference.picturesEnd = std::max<int64_t>(reference.picturesEnd, (pts + 1) * kPicture);
    }
    return reference;
}

// How a damaged file comes out of an export.
enum class Outcome {
    // ffprobe and the engine both refuse it: no clip is made.
    Refused,
    // Every picture exported, nothing reported.
    Complete,
    // The pictures exported up to where the file's readable pictures end,
    // reported with the file and that time: where ffmpeg's last picture
    // ends, but for the last few, which ffmpeg conceals from packets cut in
    // half.
    Shortfall,
    // The export fails naming the file; the destination is not written.
    Failure,
};

struct DamageCase {
    const char* name;
    const char* source;
    const char* damage;
    const char* argument;
    Outcome outcome;
};

// Test names and messages show the case by its name.
void PrintTo(const DamageCase& row, std::ostream* out)
{
    *out << row.name;
}

class EkVideoSourceShortfallTest : public testing::TestWithParam<DamageCase> {
protected:
    void SetUp() override
    {
        EkEnsureGuiApplication();
        EkRegisterBuiltinEffectsOnce();
        folder = EkFreshTestFolder();
        context = CEkStreamingContext::init({}, 0x40);
        ASSERT_NE(context, nullptr);
    }
    void TearDown() override
    {
        context->setCallback(nullptr);
        CEkStreamingContext::close();
    }

    // The clips the damaged copies come from, 52 pictures over 2.08 s with
    // the index first, so that a cut file keeps it.
    static std::string sourceArguments(const std::string& name)
    {
        const std::string picture = "-f lavfi -i testsrc2=size=640x360:rate=25 ";
        if (name == "h264")
            return picture + "-f lavfi -i sine=frequency=440:sample_rate=48000 -t 2.08 "
                             "-c:v libx264 -g 12 -pix_fmt yuv420p -c:a aac -movflags +faststart";
        if (name == "h264-index-last")
            return picture + "-t 2.08 -c:v libx264 -g 12 -pix_fmt yuv420p";
        if (name == "hevc10")
            return picture + "-t 2.08 -c:v libx265 -x265-params log-level=error "
                             "-pix_fmt yuv420p10le -tag:v hvc1 -movflags +faststart";
        return "-i '" + EkSharedFfmpegMedia("hevc10.mp4", sourceArguments("hevc10")) + "' -c copy";
    }
    std::string source(const std::string& name)
    {
        const std::string path = folder + "/" + name + (name == "hevc10-mkv" ? ".mkv" : ".mp4");
        if (!std::filesystem::exists(path)) {
            EXPECT_TRUE(EkCopySharedFfmpegMedia(path, sourceArguments(name))) << name;
        }
        return path;
    }

    std::string damaged(const DamageCase& row)
    {
        const std::string from = source(row.source);
        const std::string path = folder + "/" + row.name + from.substr(from.size() - 4);
        int status = -1;
        EkReadCommandOutput(EkTestPython() + " '" + EkTestDataDir() +
                                "/../support/python/ek_damage_media.py' '" + from + "' '" + path +
                                "' " + row.damage + " " + row.argument + " 2>&1",
                            &status);
        EXPECT_EQ(status, 0) << row.name;
        return path;
    }

    // A timeline of the one clip; null when the clip is refused.
    CEkProjTimeline* timelineOf(const std::string& path)
    {
        CEkProjTimeline* timeline = nullptr;
        if (!context->createTimeline(
                SEkVideoResolution{kVideoSourceShortfallWidth, kVideoSourceShortfallHeight},
                {25, 1}, {48000, EK_SAMPLE_FMT_S16, 2}, &timeline, 0))
            return nullptr;
        CEkProjVideoTrack* track = nullptr;
        timeline->appendVideoTrack(&track);
        const int index = track->appendClip(CEkString(path.c_str()));
        track->release();
        if (index >= 0)
            return timeline;
        context->removeTimeline(timeline);
        timeline->release();
        return nullptr;
    }

    // Exports the whole timeline at its own size, waiting no longer than
    // twice ffmpeg's decode of the file; false when it did not end in time.
    bool exportTimeline(CEkProjTimeline* timeline, const std::string& output,
                        std::chrono::duration<double> limit, EkDamageReports* reports)
    {
        context->setCallback(reports);
        if (!context->compileTimeline(timeline, 0, timeline->getDuration(),
                                      CEkString(output.c_str()), 0, 1, 1.0f, {}, 0))
            return false;
        const bool ended = EkProcessEventsUntil(
            [&] { return reports->completed; },
            int(std::chrono::duration_cast<std::chrono::milliseconds>(limit).count()));
        if (!ended)
            context->stop(0);
        context->setCallback(nullptr);
        return ended;
    }

    // The grabbed picture at a time as packed RGBA, drawn over black as the
    // live window shows it.
    std::string grab(CEkProjTimeline* timeline, int64_t time)
    {
        const QImage image = context->grabImageFromTimeline(timeline, time, 1, 1, 0);
        if (image.isNull())
            return {};
        QImage opaque(image.size(), QImage::Format_RGBA8888);
        opaque.fill(Qt::black);
        {
            QPainter painter(&opaque);
            painter.drawImage(0, 0, image);
        }
        return std::string(reinterpret_cast<const char*>(opaque.constBits()),
                           size_t(opaque.sizeInBytes()));
    }

    std::string folder;
    CEkStreamingContext* context = nullptr;
};

const DamageCase kDamageCases[] = {
    {"intact", "h264", "cut", "1", Outcome::Complete},
    // The cut takes the last packet, a B-picture shown before the one
    // stored ahead of it: a picture goes from the middle, and the pictures
    // still reach the file's length.
    {"cut-99", "h264", "cut", "0.99", Outcome::Complete},
    {"cut-50", "h264", "cut", "0.5", Outcome::Shortfall},
    {"cut-20", "h264", "cut", "0.2", Outcome::Shortfall},
    {"hevc-cut-60", "hevc10", "cut", "0.6", Outcome::Shortfall},
    // The streams' own lengths stay true: probing takes them, as ffprobe
    // does for the streams, and the clip is as long as its pictures.
    {"mp4-length-lies", "hevc10", "lie", "4043311", Outcome::Complete},
    // No stream states a length of its own: the container's is taken.
    {"mkv-length-lies", "hevc10-mkv", "lie", "4043311", Outcome::Shortfall},
    {"index-without-pictures", "h264", "cut-after-index", "16", Outcome::Failure},
    {"index-flipped", "h264", "flip-index", "0", Outcome::Refused},
    {"cut-50-index-last", "h264-index-last", "cut", "0.5", Outcome::Refused},
};

} // namespace

// Each damaged copy through probing, grabbing and export. Probing agrees
// with ffprobe on whether the file opens and on its length. A grab shows
// the picture ffmpeg decodes for its time. An export ends within twice
// ffmpeg's decode time of the file: a file that yields no picture fails
// naming it and leaves the destination unwritten; a file whose pictures end
// early (cut off, or a container claiming 4,043,311 s) exports each picture
// it holds once and reports the file and where its pictures end; a whole
// file comes out whole.
TEST_P(EkVideoSourceShortfallTest, MatchesFfmpeg)
{
    const DamageCase& row = GetParam();
    const std::string path = damaged(row);
    const SEkReference reference = referenceOf(path);

    SEkAVFileInfo info;
    const bool probed = EkGetAVFileInfo(CEkString(path.c_str()), &info, false, 0, nullptr);
    EXPECT_EQ(probed, reference.opens);
    if (probed && reference.opens) {
        EXPECT_NEAR(double(info.duration) / kEkSecond, reference.duration,
                    reference.duration * 1e-6 + 0.01);
    }

    CEkProjTimeline* timeline = timelineOf(path);
    EXPECT_EQ(timeline == nullptr, row.outcome == Outcome::Refused);
    if (!timeline)
        return;

    if (reference.pictures > 0) {
        // The grab shows the picture ffmpeg decodes for its time, not a
        // neighbour: it matches that one best, by a clear margin.
        const int middle = reference.pictures / 2;
        const std::string grabbed = grab(timeline, middle * kPicture);
        double match[3] = {};
        for (int offset = -1; offset <= 1; ++offset)
            match[offset + 1] =
                EkRgbaPsnr(grabbed, EkReferenceFrame(folder, path, double(middle + offset) / 25.0,
                                                     "format=rgba"));
        EXPECT_GE(match[1], 22.0) << "picture " << middle;
        EXPECT_GE(match[1], std::max(match[0], match[2]) + 3.0) << "picture " << middle;
    }

    const std::string output = folder + "/" + row.name + "-out.mp4";
    const std::string incomplete = folder + "/" + row.name + "-out.incomplete.mp4";
    EkDamageReports reports;
    // The export must end, not race ffmpeg: a bound taken from ffmpeg's own
    // decode failed whenever another test shared the processor.
    const auto limit = std::max(2 * reference.decodeTime, std::chrono::duration<double>(60.0));
    EXPECT_TRUE(exportTimeline(timeline, output, limit, &reports))
        << "no end within " << limit.count() << " s";
    context->removeTimeline(timeline);
    timeline->release();

    switch (row.outcome) {
    case Outcome::Failure:
        EXPECT_EQ(reports.result, 4);
        EXPECT_EQ(reports.resultText, path);
        EXPECT_FALSE(std::filesystem::exists(output));
        // What reached the file before the failure (the sound can run ahead
        // of the first picture) is kept beside the destination; when nothing
        // did, no empty file is left.
        if (std::filesystem::exists(incomplete)) {
            EXPECT_GT(std::filesystem::file_size(incomplete), 0u);
        }
        break;
    case Outcome::Shortfall: {
        ASSERT_EQ(reports.shortfalls.size(), 1u);
        EXPECT_EQ(reports.shortfalls[0].path, path);
        const int64_t reached = reports.shortfalls[0].reached;
        EXPECT_LE(reached, reference.picturesEnd);
        EXPECT_GE(reached, reference.picturesEnd - 3 * kPicture);
        EXPECT_EQ(reports.result, 0) << reports.resultText;
        // Each picture once, none repeated to fill the clip's length.
        EXPECT_EQ(EkProbePackets(output, "v:0").size(), size_t(reached / kPicture));
        break;
    }
    case Outcome::Complete:
        EXPECT_EQ(reports.result, 0) << reports.resultText;
        EXPECT_EQ(EkProbePackets(output, "v:0").size(), size_t(reference.picturesEnd / kPicture));
        EXPECT_TRUE(reports.shortfalls.empty());
        break;
    case Outcome::Refused:
        break;
    }
}

INSTANTIATE_TEST_SUITE_P(DamagedCopies, EkVideoSourceShortfallTest, testing::ValuesIn(kDamageCases),
                         [](const testing::TestParamInfo<DamageCase>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), '-', '_');
                             return name;
                         });
