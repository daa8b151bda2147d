/*
 * Checks key-frame detection against what ffprobe reports for the same files. detect() opens a
 * fixture and hands back an owning reference; keyframeTimes() turns repeated neighbour lookups
 * into a full list, and referenceKeyframeTimes() builds the matching list from ffprobe's packets,
 * both in microseconds so they compare directly. The second test covers paths that cannot be
 * opened.
 */
#include "engine/media/probing/EkMediaProbing.h"

#include "tests/engine/media/EkMediaFixtureSet.h"
#include "tests/support/EkLogCapture.h"

extern "C" {
#include <libavutil/mathematics.h>
}

#include <gtest/gtest.h>

#include <memory>

namespace {

// Gives the reference back through Release() where unique_ptr would otherwise call delete;
// unique_ptr skips its deleter for a null pointer.
struct Released {
    void operator()(IUnknown* object) const { object->Release(); }
};
using ExtraInfoRef = std::unique_ptr<IEkAVFileExtraInfo, Released>;

ExtraInfoRef detect(const std::string& path, bool collect)
{
    IEkAVFileExtraInfo* info = nullptr;
    // An ASSERT_ macro needs a void function, so a failure is only recorded here and the function
    // still returns.
    EXPECT_TRUE(DetectVideoFileKeyframeInterval(CEkString(path.c_str()), collect, &info)) << path;
    return ExtraInfoRef(info);
}

// Every key-frame time, walked through FindKeyframes.
std::vector<int64_t> keyframeTimes(IEkAVFileExtraInfo* info)
{
    std::vector<int64_t> times;
    int64_t before = 0;
    int64_t after = 0;
    // Starting below every possible time makes the first lookup return the first key frame. Each
    // time found is the next query, so the walk ends only because a lookup returns a strictly
    // later key frame, or -1 after the last.
    int64_t at = INT64_MIN;
    while (info->FindKeyframes(at, &before, &after) && after != -1) {
        times.push_back(after);
        at = after;
    }
    return times;
}

// ffprobe's key packets, in microseconds.
std::vector<int64_t> referenceKeyframeTimes(const std::string& path)
{
    const QJsonObject probe =
        EkProbeJson(path, "-select_streams v:0 -show_entries packet=pts,flags:stream=time_base");
    const AVRational base =
        EkRationalOf(probe["streams"].toArray()[0].toObject()["time_base"].toString());
    std::vector<int64_t> times;
    for (const QJsonValue& packet : probe["packets"].toArray())
        if (packet.toObject()["flags"].toString().startsWith('K'))
            times.push_back(av_rescale_q(packet.toObject()["pts"].toVariant().toLongLong(), base,
                                         {1, 1000000}));
    // Packets are listed in file order, while the walk in keyframeTimes() yields rising times.
    std::sort(times.begin(), times.end());
    return times;
}

} // namespace

TEST(EkKeyframeIntervalTest, IntervalIsTheEncodingGopAndTimesAreTheKeyPackets)
{
    const std::vector<std::string> paths = EkFixtures::containers();
    const struct {
        size_t fixture;
        // The longest distance between key frames, counted in frames.
        int32_t gop;
    } cases[] = {{0, 12}, {1, 50}, {3, 12}};
    for (const auto& c : cases) {
        const std::string& path = paths[c.fixture];
        SCOPED_TRACE(path);
        ExtraInfoRef info = detect(path, true);
        EXPECT_EQ(info->GetMaxGopSize(), c.gop);
        EXPECT_TRUE(info->HasKeyframeTimes());
        EXPECT_EQ(keyframeTimes(info.get()), referenceKeyframeTimes(path));
    }

    // Key frames around a time; before the first there is none.
    ExtraInfoRef info = detect(paths[0], true);
    int64_t before = 0;
    int64_t after = 0;
    ASSERT_TRUE(info->FindKeyframes(-5, &before, &after));
    EXPECT_EQ(before, -1);
    EXPECT_EQ(after, 0);
    // Twelve frames at 40 ms each put key frames 480000 apart, so 500000 lies between the second
    // and the third.
    ASSERT_TRUE(info->FindKeyframes(500000, &before, &after));
    EXPECT_EQ(before, 480000);
    EXPECT_EQ(after, 960000);
    // Past the last key frame there is no later one, and a caller may pass null for the side it
    // does not need.
    ASSERT_TRUE(info->FindKeyframes(2100000, nullptr, &after));
    EXPECT_EQ(after, -1);

    // Without asking for times, or without an index with a frame count.
    ExtraInfoRef plain = detect(paths[0], false);
    EXPECT_FALSE(plain->HasKeyframeTimes());
    EXPECT_FALSE(plain->FindKeyframes(0, &before, &after));
    // The failed lookup still wrote its output: before held 480000 from the earlier query.
    EXPECT_EQ(before, -1);
    EXPECT_EQ(detect(paths[2], true)->GetMaxGopSize(), 0);
}

TEST(EkKeyframeIntervalTest, RefusesWhatItCannotOpen)
{
    EkLogCapture log;
    IEkAVFileExtraInfo* info = nullptr;
    EXPECT_FALSE(DetectVideoFileKeyframeInterval(CEkString(), true, &info));
    const std::string missing = EkTestFolder() + "/missing.mp4";
    EXPECT_FALSE(DetectVideoFileKeyframeInterval(CEkString(missing.c_str()), true, &info));
    // Neither refusal above may leave an object behind that the caller would have to release.
    EXPECT_EQ(info, nullptr);
    EXPECT_TRUE(log.contains("avformat_open_input() for "));
    EXPECT_FALSE(DetectVideoFileKeyframeInterval(CEkString(missing.c_str()), true, nullptr));
}
