#include "tools/caftool/ConvertGifToCaf.h"

#include "tests/support/EkBuildPaths.h"
#include "tests/tools/caftool/CafTestSupport.h"
#include "tools/caftool/format/EkCafFormat.h"

#include <QImage>

#include <sys/wait.h>

namespace {

struct ToolRun {
    int exitCode;
    std::string out;
    std::string err;
};

// Runs the caftool program with the given (already quoted) arguments, after
// the shell commands of setup.
ToolRun runCaftool(const std::string& arguments, const std::string& folder,
                   const std::string& setup = "")
{
    const std::string errFile = folder + "/stderr.txt";
    int status = 0;
    ToolRun run;
    run.out = EkReadCommandOutput("(" + setup + "exec " + EkBuildPath("EK_CAFTOOL") + " " +
                                      arguments + ") 2>'" + errFile + "'",
                                  &status);
    run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = EkReadFile(errFile);
    return run;
}

// The GIF frames output frame i shows: the first frame whose accumulated
// delay reaches i / 15 s (rounded to milliseconds), until the frames run out.
std::vector<int> expectedFrames(const std::vector<int>& delaysMs)
{
    std::vector<int> shown{0};
    int64_t elapsed = 0;
    size_t current = 0;
    for (int64_t i = 1;; ++i) {
        const int64_t target = (i * 1000 * 2 + 15) / 30;
        while (elapsed < target) {
            elapsed += delaysMs[current];
            if (++current == delaysMs.size())
                return shown;
        }
        shown.push_back(int(current));
    }
}

std::vector<int> gifDelaysMs(const std::string& gif)
{
    std::vector<int> delays;
    std::istringstream text(EkRunTool("identify -format '%T\\n' '" + gif + "'"));
    for (int hundredths; text >> hundredths;)
        delays.push_back(hundredths * 10);
    return delays;
}

// ImageMagick draws `drawing` into the GIF file. The frames get their palette
// here, undithered: left to the GIF writer, every frame is dithered through a
// table of over 100 MB, seconds per GIF for a few pixels.
void makeGif(const std::string& drawing, const std::string& gif)
{
    EkRunTool("convert " + drawing + " +dither -colors 256 '" + gif + "'");
}

} // namespace

// caftool on GIFs that ImageMagick makes: the file parses as our layout says,
// and its PNG payloads are exactly the coalesced GIF frames in the order of
// the 15 fps rule.
TEST(ConvertGifToCaf, CaftoolWritesTheCoalescedFramesAt15Fps)
{
    const std::string work = EkFreshTestFolder();
    struct Case {
        const char* name;
        std::string convert;
        int width, height;
        std::vector<int> frames; // empty: from the GIF's delays
    } cases[] = {
        {"four",
         "-delay 10 -size 64x48 gradient:red-blue gradient:green-yellow "
         "radial-gradient:white-black xc:orange",
         64,
         48,
         {0, 1, 2, 2, 3}},
        // Qt reads delays of 0 (and 1) hundredths as 100 ms.
        {"zero-delays",
         "-delay 0 -size 16x16 xc:red xc:green xc:blue xc:white",
         16,
         16,
         {0, 1, 2, 2, 3}},
        {"delays",
         "-size 32x32 -delay 7 xc:red -delay 250 xc:blue -delay 7 xc:green "
         "-delay 250 gradient:white-black",
         32,
         32,
         {}},
        {"disposal-previous",
         "-size 40x30 -delay 10 -dispose None xc:none -fill red -draw 'rectangle 2,2 12,12' "
         "-dispose Previous \\( -size 10x8 xc:blue -repage +20+10 \\) "
         "-dispose None \\( -size 6x6 xc:green -repage +5+20 \\) "
         "\\( -size 8x8 xc:yellow -repage +30+2 \\)",
         40,
         30,
         {}},
        {"disposal-background",
         "-size 40x30 -delay 10 -dispose Background xc:none -fill red "
         "-draw 'rectangle 2,2 12,12' "
         "\\( -size 10x8 xc:none -fill blue -draw 'rectangle 0,0 5,5' -repage +20+10 \\) "
         "\\( -size 6x6 xc:none -fill green -draw 'rectangle 1,1 4,4' -repage +5+20 \\) "
         "\\( -size 8x8 xc:yellow -repage +30+2 \\)",
         40,
         30,
         {}},
        {"interlaced",
         "-interlace GIF -delay 20 -size 48x40 gradient:red-blue plasma:fractal "
         "pattern:checkerboard",
         48,
         40,
         {}},
        {"pixel", "-delay 10 -size 1x1 xc:red xc:blue", 1, 1, {0, 1}},
        {"odd", "-delay 15 -size 37x23 gradient:cyan-magenta pattern:hexagons xc:gray", 37, 23, {}},
        {"single", "-size 20x10 gradient:red-blue", 20, 10, {0}},
        // 301 output frames: the index follows the last payload.
        {"long", "-delay 2000 -size 8x8 xc:red xc:blue", 8, 8, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string folder = work + "/" + c.name;
        std::filesystem::create_directories(folder + "/coalesced");
        const std::string gif = folder + "/in.gif";
        makeGif(c.convert + " -loop 0", gif);
        EkRunTool("convert '" + gif + "' -coalesce 'PNG32:" + folder + "/coalesced/%d.png'");

        const std::string out = folder + "/out";
        const ToolRun run = runCaftool("'" + gif + "' '" + out + "'", folder);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        const std::vector<int> frames =
            c.frames.empty() ? expectedFrames(gifDelaysMs(gif)) : c.frames;
        const std::string parsed = EkParseCaf(out + "/customimage.caf", folder + "/payloads");
        std::istringstream fields(parsed);
        size_t count = 0;
        int width = 0, height = 0;
        uint64_t indexOffset = 0;
        ASSERT_TRUE(fields >> count >> width >> height >> indexOffset) << parsed;
        EXPECT_EQ(width, c.width);
        EXPECT_EQ(height, c.height);
        ASSERT_EQ(count, frames.size());
        EXPECT_EQ(indexOffset > 64, count > 256);
        for (size_t i = 0; i < count; ++i) {
            char name[48];
            std::snprintf(name, sizeof name, "/payloads/frame%04zu.png", i);
            const QImage payload(QString::fromStdString(folder + name));
            const QImage coalesced(QString::fromStdString(folder + "/coalesced/" +
                                                          std::to_string(frames[i]) + ".png"));
            ASSERT_FALSE(payload.isNull());
            ASSERT_EQ(EkRgba(payload), EkRgba(coalesced)) << "output frame " << i;
        }
    }
}

// The length of the written sequence: 5 frames of 1/15 s for four GIF frames
// of 100 ms, one for a single frame.
TEST(ConvertGifToCaf, DurationOfTheWrittenSequence)
{
    const std::string work = EkFreshTestFolder();
    struct Case {
        const char* name;
        const char* convert;
        int64_t durationMs;
    } cases[] = {
        {"four", "-delay 10 -size 16x16 xc:red xc:green xc:blue xc:white", 333},
        {"single", "-size 16x16 xc:red", 67},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string gif = work + "/" + c.name + ".gif";
        makeGif(c.convert, gif);
        int64_t duration = -1;
        EXPECT_TRUE(ConvertGifToCaf(QString::fromStdString(gif),
                                    QString::fromStdString(work + "/" + c.name + ".caf"), EkCafPng,
                                    SEkRational{15, 1}, EkCafLoopRepeat, &duration));
        EXPECT_EQ(duration, c.durationMs);
    }
}

// Every failure says why on standard error, leaves no file and exits 1.
TEST(ConvertGifToCaf, CaftoolFailuresExitOneWithAMessageAndNoFile)
{
    const std::string work = EkFreshTestFolder();
    const std::string good = work + "/good.gif";
    makeGif("-delay 10 -size 64x48 gradient:red-blue xc:green xc:blue", good);
    const std::string goodBytes = EkReadFile(good);
    EkWriteFile(work + "/truncated.gif", goodBytes.substr(0, 30));
    EkWriteFile(work + "/empty.gif", "");
    EkRunTool("convert -size 8x8 xc:red 'png:" + work + "/picture.gif'");
    EkWriteFile(work + "/a-file", "not a folder");

    struct Case {
        const char* name;
        std::string source;
        std::string destination;
        std::string message;
        std::string setup;
    } cases[] = {
        {"png-named-gif", work + "/picture.gif", work + "/out1", " is not a gif file!", ""},
        {"truncated", work + "/truncated.gif", work + "/out2", " gif file!", ""},
        {"empty", work + "/empty.gif", work + "/out3", " is not a gif file!", ""},
        {"missing", work + "/absent.gif", work + "/out4", " is not a gif file!", ""},
        {"uncreatable-folder", good, work + "/a-file/sub", "Failed to make path ", ""},
        // A folder stands where the file would go.
        {"unopenable-file", good, work + "/out6", "Failed to open file ", ""},
        // Files may not grow past 2 KiB: the first frame cannot be written.
        {"write-fails", good, work + "/out7", "Failed to write frame to ",
         "ulimit -f 4; trap '' XFSZ; "},
    };
    std::filesystem::create_directories(work + "/out6/customimage.caf");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ToolRun run = runCaftool("'" + c.source + "' '" + c.destination + "'", work, c.setup);
        EXPECT_EQ(run.exitCode, 1);
        EXPECT_NE(run.err.find(c.message), std::string::npos) << run.err;
        EXPECT_FALSE(std::filesystem::is_regular_file(c.destination + "/customimage.caf"));
    }
}

TEST(ConvertGifToCaf, CaftoolWrongArgumentCountPrintsUsage)
{
    const std::string work = EkFreshTestFolder();
    const std::string usage = "usage: caftool\n\nThe most commonly used caftool commands are:\n"
                              "\tcaftool <SrcFilePath> <DestFileDir> \n\n";
    for (const std::string& arguments :
         std::vector<std::string>{"", "'" + work + "/a.gif'", "a b c"}) {
        SCOPED_TRACE(arguments);
        const ToolRun run = runCaftool(arguments, work);
        EXPECT_EQ(run.exitCode, 255);
        EXPECT_EQ(run.out, usage);
    }
    EXPECT_FALSE(std::filesystem::exists(work + "/a.gif"));
}
