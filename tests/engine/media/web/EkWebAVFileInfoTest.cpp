/*
 * Writes small m3u8 playlists to the test folder, has CEkWebAVFileInfo::parse read them back and
 * checks the record or the warning that results. Most handwritten texts start from kHeader and
 * append the tags under test, since that header alone is not enough for a record. Units change on
 * the way: DURATION tags are in milliseconds, EXTINF entries in seconds and the record's times in
 * microseconds. The last test takes a playlist cut by ffmpeg and tagged by the tagger script
 * instead.
 */
#include "engine/media/web/EkWebAVFileInfo.h"

#include "tests/engine/media/EkMediaTestSupport.h"
#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

// Not a complete playlist: a test must add a media type and the fields that go with it. Host and
// asset id come first here, so a HOST or ASSETUUID tag appended later is a repeat.
const char* const kHeader = "#EXTM3U\n"
                            "#EXT-X-CORVID-HOST:http://h\n"
                            "#EXT-X-CORVID-ASSETUUID:a1\n";

std::string writePlaylist(const std::string& name, const std::string& text)
{
    const std::string path = EkTestFolder() + "/" + name;
    // Binary mode keeps line ends as given, which the CR LF case depends on. The stream is a
    // temporary, so the file is flushed and closed at the end of this statement, before the parser
    // opens it.
    std::ofstream(path, std::ios::binary) << text;
    return path;
}

// Each call overwrites list.m3u8. The parser hands over a raw pointer that the caller owns, or
// null when the playlist gives no record, so a test has to check the result before it reads a
// field.
std::unique_ptr<CEkWebAVFileInfo> parse(const std::string& text, bool headerOnly = false)
{
    return std::unique_ptr<CEkWebAVFileInfo>(
        CEkWebAVFileInfo::parse(CEkString(writePlaylist("list.m3u8", text).c_str()), headerOnly));
}

// Several tags come twice with different values, so the one that is kept shows the rule. Unknown
// tags and lines without a colon are passed over without spoiling the record.
TEST(EkWebAVFileInfoTest, HeaderTagsFillTheRecordFirstValueOrLastValueAsEachTagRules)
{
    const auto info = parse(std::string(kHeader) + "#EXT-X-CORVID-MEDIA-TYPE:video\n"
                                                   "#EXT-X-CORVID-MEDIA-TYPE:audio\n"
                                                   "#EXT-X-CORVID-DURATION:1500\n"
                                                   "#EXT-X-CORVID-DURATION:9000\n"
                                                   "#EXT-X-CORVID-WIDTH: 640 \n"
                                                   "#EXT-X-CORVID-WIDTH:320\n"
                                                   "#EXT-X-CORVID-HEIGHT:360\n"
                                                   "#EXT-X-CORVID-FRAMERATE:30000/1001\n"
                                                   "#EXT-X-CORVID-FRAMERATE:25/1\n"
                                                   "#EXT-X-CORVID-GOPSIZE:12\n"
                                                   "#EXT-X-CORVID-DISPLAYROTATION:270\n"
                                                   "#EXT-X-CORVID-DISPLAYROTATION:45\n"
                                                   "#EXT-X-CORVID-PIXELASPECTRATIO:4/3\n"
                                                   "#EXT-X-CORVID-PIXELASPECTRATIO:16/9\n"
                                                   "#EXT-X-CORVID-SAMPLERATE:48000\n"
                                                   "#EXT-X-CORVID-CHANNELCOUNT:2\n"
                                                   "#EXT-X-CORVID-LIVE:  Yes \n"
                                                   "#EXT-X-CORVID-HOST:http://other\n"
                                                   "#EXT-X-CORVID-ASSETUUID:other\n"
                                                   "#EXT-X-CORVID-AUDIO-STREAM-COUNT:3\n"
                                                   "#EXT-X-CORVID-AUDIO-STREAM-COUNT:0\n"
                                                   "#EXT-X-UNKNOWN:1\n"
                                                   "#NO-COLON\n");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->mediaType, 0);
    // The first value wins and is scaled to microseconds: 1500 * 1000 = 1500000.
    EXPECT_EQ(info->duration, 1500000);
    EXPECT_EQ(info->width, 640);
    EXPECT_EQ(info->height, 360);
    EXPECT_EQ(info->frameRate.num, 30000);
    EXPECT_EQ(info->frameRate.den, 1001);
    EXPECT_EQ(info->gopSize, 12);
    // Rotation is stored in quarter turns: 270 / 90 = 3. The later 45, which is no whole quarter
    // turn, changes nothing.
    EXPECT_EQ(info->displayRotation, 3);
    // Pixel aspect ratio is the one repeated tag here whose later value replaces the earlier: 4/3
    // gives way to 16/9.
    EXPECT_EQ(info->pixelAspectRatio.num, 16);
    EXPECT_EQ(info->pixelAspectRatio.den, 9);
    EXPECT_EQ(info->sampleRate, 48000);
    EXPECT_EQ(info->channelCount, 2);
    // Case and surrounding blanks do not matter, so "  Yes " counts as live.
    EXPECT_EQ(info->live, 1);
    EXPECT_EQ(info->host, CEkString("http://h"));
    EXPECT_EQ(info->assetUuid, CEkString("a1"));
    EXPECT_EQ(info->audioStreamCount, 3);
    // No tag states this count; it follows from the video fields that were read.
    EXPECT_EQ(info->videoStreamCount, 1);
}

// A media type or duration that cannot be used counts as absent and does not block a later good
// one; the other fields get their own defaults. The record survives because its audio fields are
// complete.
TEST(EkWebAVFileInfoTest, MalformedValuesFallBackFieldByField)
{
    const auto info = parse(std::string(kHeader) + "#EXT-X-CORVID-MEDIA-TYPE:Video\n"
                                                   "#EXT-X-CORVID-MEDIA-TYPE:audio\n"
                                                   "#EXT-X-CORVID-DURATION:-5\n"
                                                   "#EXT-X-CORVID-DURATION:2000\n"
                                                   "#EXT-X-CORVID-FRAMERATE:25\n"
                                                   "#EXT-X-CORVID-PIXELASPECTRATIO:0/3\n"
                                                   "#EXT-X-CORVID-SAMPLERATE:44100\n"
                                                   "#EXT-X-CORVID-CHANNELCOUNT:1\n"
                                                   "#EXT-X-CORVID-LIVE:maybe\n");
    ASSERT_TRUE(info);
    // "Video" with a capital matches no type, so the audio that follows is taken.
    EXPECT_EQ(info->mediaType, 1);
    EXPECT_EQ(info->duration, 2000000);
    // A plain 25 has no denominator and is not read as 25/1; the rate stays 0/0.
    EXPECT_EQ(info->frameRate.num, 0);
    EXPECT_EQ(info->frameRate.den, 0);
    // Unlike the frame rate, an unusable aspect ratio falls back to square pixels, not to zeros.
    EXPECT_EQ(info->pixelAspectRatio.num, 1);
    EXPECT_EQ(info->pixelAspectRatio.den, 1);
    EXPECT_EQ(info->live, 0);
    // Without a count tag, sample rate and channel count together give one stream.
    EXPECT_EQ(info->audioStreamCount, 1);
}

// A url line counts only after an EXTINF with a positive duration. orphan.ts has no EXTINF of its
// own and zero.ts has 0, so neither gets an entry or moves the time on. The blank line ends the
// reading, so after-blank.ts is not listed.
TEST(EkWebAVFileInfoTest, SegmentTableAndTheSegmentAtATime)
{
    const auto info = parse(std::string(kHeader) + "#EXT-X-CORVID-MEDIA-TYPE:audio\n"
                                                   "#EXT-X-CORVID-DURATION:6000\n"
                                                   "#EXT-X-CORVID-SAMPLERATE:44100\n"
                                                   "#EXT-X-CORVID-CHANNELCOUNT:2\n"
                                                   "#EXTINF:2.5,first\n"
                                                   "s0.ts\n"
                                                   "orphan.ts\n"
                                                   "#EXTINF:0,\n"
                                                   "zero.ts\n"
                                                   "#EXTINF:1.5\n"
                                                   "s1.ts\n"
                                                   "#EXTINF:2\n"
                                                   "s2.ts\n"
                                                   "\n"
                                                   "#EXTINF:1\n"
                                                   "after-blank.ts\n");
    ASSERT_TRUE(info);
    ASSERT_EQ(info->segments.size(), 3u);
    // Each start is the sum of the durations before it: 0, then 2.5 s, then 2.5 + 1.5 = 4 s. The
    // url is the host, a slash and the playlist's line.
    const struct {
        int64_t start, duration;
        const char* url;
    } segments[] = {{0, 2500000, "http://h/s0.ts"},
                    {2500000, 1500000, "http://h/s1.ts"},
                    {4000000, 2000000, "http://h/s2.ts"}};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(info->segments[i].start, segments[i].start) << i;
        EXPECT_EQ(info->segments[i].duration, segments[i].duration) << i;
        EXPECT_EQ(info->segments[i].url, CEkString(segments[i].url)) << i;
    }
    // A segment includes its start and excludes its end: 2499999 still gives 0, while 2500000
    // gives 1. The last one ends at 4000000 + 2000000 = 6000000, so that time is outside, like -1.
    const struct {
        int64_t time;
        int32_t index;
    } lookups[] = {{-1, -1},     {0, 0},       {1, 0},       {2499999, 0}, {2500000, 1},
                   {3999999, 1}, {4000000, 2}, {5999999, 2}, {6000000, -1}};
    for (const auto& lookup : lookups)
        EXPECT_EQ(info->segmentIndexAt(lookup.time), lookup.index) << lookup.time;
    // With no segments at all, even time 0 has no index.
    EXPECT_EQ(CEkWebAVFileInfo().segmentIndexAt(0), -1);
}

TEST(EkWebAVFileInfoTest, HeaderOnlyReadingStopsAtTheFirstSegmentEntry)
{
    const std::string text = std::string(kHeader) + "#EXT-X-CORVID-MEDIA-TYPE:image\n"
                                                    "#EXT-X-CORVID-WIDTH:64\n"
                                                    "#EXTINF:1\n"
                                                    "s0.png\n"
                                                    "#EXT-X-CORVID-HEIGHT:48\n";
    // Reading ends at the EXTINF line, so the HEIGHT after it is never seen and no record comes
    // out.
    EXPECT_FALSE(parse(text, true));
    // Read whole, the same text gives a record although it has no DURATION tag, so an image is not
    // held to one.
    const auto whole = parse(text, false);
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->height, 48);
    EXPECT_EQ(whole->videoStreamCount, 1);
    EXPECT_EQ(whole->segments.size(), 1u);
}

// The warnings split the causes: a first line that is not exactly the magic (a trailing CR is
// enough), a header lacking something a record needs, and segment times that overflow.
TEST(EkWebAVFileInfoTest, PlaylistsThatGiveNoRecordSayWhy)
{
    // Complete audio fields without a duration, so that each case using them sets its own.
    const std::string audio = "#EXT-X-CORVID-MEDIA-TYPE:audio\n#EXT-X-CORVID-SAMPLERATE:8000\n"
                              "#EXT-X-CORVID-CHANNELCOUNT:1\n";
    // The blank line ends the reading, so the tags after it are as good as missing. In the sum
    // case, 9e12 s is 9e18 microseconds and fits below the 64-bit limit of about 9.22e18, but two
    // of them make 1.8e19 and do not.
    const struct {
        const char* name;
        std::string text;
        const char* warning;
    } cases[] = {
        {"no magic", "#EXT-X-CORVID-HOST:h\n", "Invalid m3u8 header of file: "},
        {"CR LF", "#EXTM3U\r\n#EXT-X-CORVID-HOST:h\r\n", "Invalid m3u8 header of file: "},
        {"empty file", "", "Invalid m3u8 header of file: "},
        {"no host", "#EXTM3U\n#EXT-X-CORVID-ASSETUUID:a\n#EXT-X-CORVID-DURATION:5\n" + audio,
         "Incomplete m3u8 header of file: "},
        {"no asset", "#EXTM3U\n#EXT-X-CORVID-HOST:h\n#EXT-X-CORVID-DURATION:5\n" + audio,
         "Incomplete m3u8 header of file: "},
        {"zero duration", std::string(kHeader) + "#EXT-X-CORVID-DURATION:0\n" + audio,
         "Incomplete m3u8 header of file: "},
        {"no media type", std::string(kHeader) + "#EXT-X-CORVID-DURATION:5\n",
         "Incomplete m3u8 header of file: "},
        {"video without streams",
         std::string(kHeader) + "#EXT-X-CORVID-MEDIA-TYPE:video\n#EXT-X-CORVID-DURATION:5\n",
         "Incomplete m3u8 header of file: "},
        {"tags after a blank line", std::string(kHeader) + "\n#EXT-X-CORVID-DURATION:5\n" + audio,
         "Incomplete m3u8 header of file: "},
        // Durations whose microseconds do not fit 64 bits, alone or in sum.
        {"segment beyond 64 bits",
         std::string(kHeader) + "#EXT-X-CORVID-DURATION:5\n" + audio + "#EXTINF:1e300,\ns0.ts\n",
         "Segment durations of m3u8 file out of range: "},
        {"infinite segment",
         std::string(kHeader) + "#EXT-X-CORVID-DURATION:5\n" + audio + "#EXTINF:inf\ns0.ts\n",
         "Segment durations of m3u8 file out of range: "},
        {"segments beyond 64 bits in sum",
         std::string(kHeader) + "#EXT-X-CORVID-DURATION:5\n" + audio +
             "#EXTINF:9e12\ns0.ts\n#EXTINF:9e12\ns1.ts\n",
         "Segment durations of m3u8 file out of range: "},
    };
    for (const auto& c : cases) {
        EkLogCapture log;
        EXPECT_FALSE(parse(c.text)) << c.name;
        EXPECT_TRUE(log.contains(c.warning)) << c.name << ": " << log.text();
    }
    EkLogCapture log;
    EXPECT_EQ(CEkWebAVFileInfo::parse(CEkString(":/no/such.m3u8"), true), nullptr);
    EXPECT_TRUE(log.contains("Failed to open web AV file: :/no/such.m3u8"));
}

// Height, frame rate and GOP size without a width make no video stream. The playlist is still
// accepted, since sample rate and channel count give it an audio stream; so the media type alone
// does not tell which streams exist.
TEST(EkWebAVFileInfoTest, AVideoPlaylistWithOnlyAudioFieldsHasOneAudioStream)
{
    const auto info =
        parse(std::string(kHeader) + "#EXT-X-CORVID-MEDIA-TYPE:video\n#EXT-X-CORVID-DURATION:5\n"
                                     "#EXT-X-CORVID-HEIGHT:48\n#EXT-X-CORVID-FRAMERATE:25/1\n"
                                     "#EXT-X-CORVID-GOPSIZE:5\n#EXT-X-CORVID-SAMPLERATE:8000\n"
                                     "#EXT-X-CORVID-CHANNELCOUNT:1\n");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->audioStreamCount, 1);
    EXPECT_EQ(info->videoStreamCount, 0);
}

TEST(EkWebAVFileInfoTest, AnFFmpegHlsPlaylistWithInjectedTagsListsItsSegments)
{
    const std::string folder = EkTestFolder();
    // A keyframe every 25 frames at 25 frames a second lets each 2 s cut fall on one, so 6 s give
    // three segments. A list size of 0 keeps all of them in the playlist.
    EkMakeMedia("clip.m3u8", "-f lavfi -i testsrc2=size=160x120:rate=25:duration=6 -c:v mpeg2video "
                             "-g 25 -f hls -hls_time 2 -hls_list_size 0");
    int status = 0;
    const std::string output = EkReadCommandOutput(
        EkTestPython() + " " + EkBuildPath("EK_WEB_PLAYLIST_TAGGER") + " '" + folder +
            "/clip.m3u8' --host http://127.0.0.1:1/ok --uuid clip-1 --type video "
            "--duration 6000 --width 160 --height 120 --framerate 25/1 --gopsize 25",
        &status);
    ASSERT_EQ(status, 0) << output;
    std::unique_ptr<CEkWebAVFileInfo> info(
        CEkWebAVFileInfo::parse(CEkString((folder + "/clip.m3u8").c_str()), false));
    ASSERT_TRUE(info);
    EXPECT_EQ(info->videoStreamCount, 1);
    ASSERT_GE(info->segments.size(), 3u);
    // No server is started: only the text of the url is checked, the host joined with ffmpeg's own
    // segment name.
    EXPECT_EQ(info->segments[0].url, CEkString("http://127.0.0.1:1/ok/clip0.ts"));
    const SEkWebSegment& last = info->segments.back();
    // The end is a sum of durations written as decimal text, so it may miss 6 s slightly; 0.1 s is
    // allowed.
    EXPECT_NEAR(double(last.start + last.duration), 6000000.0, 100000.0);
    // A segment's start belongs to it, so looking up the last start must give the last index.
    EXPECT_EQ(info->segmentIndexAt(last.start), int32_t(info->segments.size() - 1));
}

} // namespace
