/*
 * Builds CAF files in a test folder, reads them back through CEkCafReader and compares the result
 * with the source pictures or the expected refusal. ffmpeg makes the PNG, JPEG and MP4 payloads;
 * two independent writers, the C++ fixture and a python3 script, wrap them, so a layout mistake
 * shared by reader and fixture would still show. The later tests patch single header or index
 * bytes of a good file and expect closed readers, null frames and log messages. The last one runs
 * a probe program under a memory limit, since the limit must not bind the test process itself.
 */
#include "engine/media/caf/EkCafReader.h"

#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkPixelFormat.h"
#include "tests/engine/media/caf/EkCafTestSupport.h"
#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkSanitizerBuild.h"

#include <QImage>

#include <functional>

namespace {

// Both sides are even, as 4:2:0 video needs, and the width keeps the alpha ramp of 4 x column
// within a byte: column 63 gives 252. The ffmpeg commands below spell the size out as 64x48, so
// the two must change together.
constexpr int kCafReaderWidth = 64;
constexpr int kCafReaderHeight = 48;
// Tied to end_frame=10 in makeSourceFrames and to one second at 10 fps in encodeAlphaMp4.
constexpr int kReaderFrames = 10;

// Ten smooth frames as PNG files f01.png... in the test's folder.
std::string makeSourceFrames()
{
    const std::string folder = EkTestFolder();
    // Only the file name pattern is passed, while callers look in the returned folder, so both
    // must mean the same test folder. ffmpeg numbers its output from 1, not 0.
    EkMakeMedia("f%02d.png",
                "-f lavfi -i gradients=size=64x48:rate=10:speed=0.05:seed=7,trim=end_frame=10 "
                "-pix_fmt rgb24");
    return folder;
}

// The frames as one BT.709 4:2:0 MP4, lossless.
std::string encodeColourMp4(const std::string& folder, const std::string& name)
{
    // Lossless here applies to the YUV data only: the RGB conversion and the halved chroma still
    // lose a little, which is why the comparisons ask for 40 dB and not for equality. With -g 4
    // key frames come at least every four frames, so reading frame 2 after frame 9 has to go back
    // to an earlier one.
    return EkMakeMedia(name,
                       "-framerate 10 -i '" + folder +
                           "/f%02d.png' -vf scale=out_color_matrix=bt709:out_range=tv "
                           "-pix_fmt yuv420p -colorspace bt709 -c:v libx264 -qp 0 -g 4 -bf 0");
}

// Ten frames whose luma, the alpha, is 4 x column, in pixelFormat.
std::string encodeAlphaMp4(const std::string& name, const std::string& pixelFormat)
{
    return EkMakeMedia(name, "-f lavfi -i color=black:size=64x48:rate=10:duration=1,format=" +
                                 pixelFormat + ",geq=lum='X*4':cb=128:cr=128 -c:v libx264 -qp 0");
}

// Indices count from 0 as in the reader, files from 1: index 3 loads f04.png.
QImage sourceFrame(const std::string& folder, int index)
{
    char name[32];
    std::snprintf(name, sizeof name, "/f%02d.png", index + 1);
    return QImage(QString::fromStdString(folder + name));
}

// The order of videos matters: the first is the colour, an optional second one the alpha. The
// fixture stores the number of videos as the header's frame count, 1 or 2, so the ten frames the
// tests expect must come from the MP4 itself.
std::string writeMp4Caf(const std::string& path, const std::vector<std::string>& videos)
{
    std::vector<std::string> payloads;
    for (const std::string& video : videos)
        payloads.push_back(EkReadFile(video));
    return EkWriteCafFixture(
        path, EkCafHeaderOf(EkCafMp4, kCafReaderWidth, kCafReaderHeight, {10, 1}, EkCafLoopNone),
        payloads);
}

// The same kind of sequence written by the python3 writer kept with the
// tests, which shares no code with the reader.
std::string writePythonCaf(const std::string& path, const std::string& kind, int32_t loopMode,
                           const std::vector<std::string>& payloadFiles)
{
    // Arguments are the output path, kind, width, height, rate as 10 and 1, loop mode, then one
    // path per payload. Paths are single-quoted for the shell, so they must not contain a single
    // quote.
    std::string command = EkTestPython() + " '" + EkTestDataDir() +
                          "/../support/python/ek_caf_writer.py' '" + path + "' " + kind + " " +
                          std::to_string(kCafReaderWidth) + " " + std::to_string(kCafReaderHeight) +
                          " 10 1 " + std::to_string(loopMode);
    for (const std::string& file : payloadFiles)
        command += " '" + file + "'";
    // Starts as a failure, so a command that never reports a status cannot pass as success.
    int status = -1;
    EkReadCommandOutput(command + " 2>&1", &status);
    EXPECT_EQ(status, 0) << command;
    return path;
}

// Gives paths for the python3 writer, which opens the files itself; EkReadNumberedFiles gives the
// contents of the same files for the C++ fixture.
std::vector<std::string> numberedFiles(const std::string& folder, const char* extension)
{
    std::vector<std::string> files;
    for (int index = 1; index <= kReaderFrames; ++index) {
        char name[32];
        std::snprintf(name, sizeof name, "/f%02d.%s", index, extension);
        files.push_back(folder + name);
    }
    return files;
}

} // namespace

// Frames read back equal their sources: PNG exactly, JPEG and MP4 closely.
TEST(EkCafReader, FramesOfEachKindReadBack)
{
    const std::string folder = makeSourceFrames();
    EkMakeMedia("f%02d.jpg", "-i '" + folder + "/f%02d.png' -q:v 1");
    const std::string mp4 = encodeColourMp4(folder, "colour.mp4");
    const SEkCafHeader png =
        EkCafHeaderOf(EkCafPng, kCafReaderWidth, kCafReaderHeight, {10, 1}, EkCafLoopRepeat);
    // Differs from the PNG header in the image kind alone, so both kinds go through the same size,
    // rate and loop mode.
    SEkCafHeader jpeg = png;
    jpeg.imageKind = EkCafJpeg;
    struct Case {
        const char* name;
        std::string path;
        // EkPsnr returns 99 for identical images. One channel value off by 1 among the 64 x 48 x 3
        // = 9216 already gives about 87.8 dB, so 99 demands equality here, while 40 dB allows a
        // mean squared error of about 6.5.
        double minimumPsnr;
    } cases[] = {
        {"png",
         EkWriteCafFixture(folder + "/png.caf", png,
                           EkReadNumberedFiles(folder, "png", kReaderFrames)),
         99.0},
        {"jpeg",
         EkWriteCafFixture(folder + "/jpeg.caf", jpeg,
                           EkReadNumberedFiles(folder, "jpg", kReaderFrames)),
         40.0},
        {"mp4", writeMp4Caf(folder + "/mp4.caf", {mp4}), 40.0},
        {"png by python3",
         writePythonCaf(folder + "/py-png.caf", "png", EkCafLoopRepeat,
                        numberedFiles(folder, "png")),
         99.0},
        {"jpeg by python3",
         writePythonCaf(folder + "/py-jpeg.caf", "jpeg", EkCafLoopRepeat,
                        numberedFiles(folder, "jpg")),
         40.0},
        {"mp4 by python3", writePythonCaf(folder + "/py-mp4.caf", "mp4", EkCafLoopNone, {mp4}),
         40.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CEkCafReader reader(EkStr(c.path));
        ASSERT_TRUE(reader.isOpen());
        EXPECT_EQ(reader.width(), kCafReaderWidth);
        EXPECT_EQ(reader.height(), kCafReaderHeight);
        EXPECT_EQ(reader.frameCount(), uint32_t(kReaderFrames));
        EXPECT_EQ(reader.frameRate(), (SEkRational{10, 1}));
        // No companion .json file was written next to these files, so even those that loop with
        // EkCafLoopRepeat have no pattern.
        EXPECT_EQ(reader.repeatPattern(), nullptr);
        // In order, backwards (the MP4 seeks), and again.
        for (int index : {0, 1, 5, 9, 2, 2}) {
            const QImage image = reader.readFrameImage(uint32_t(index));
            ASSERT_FALSE(image.isNull()) << index;
            EXPECT_GE(EkPsnr(image, sourceFrame(folder, index)), c.minimumPsnr) << index;
        }
        EXPECT_TRUE(reader.readFrameImage(kReaderFrames).isNull());
        // A non-null marker that must never be dereferenced: it shows that a request past the last
        // frame writes null to the out pointer instead of leaving it untouched.
        IEkVideoFrame* frame = reinterpret_cast<IEkVideoFrame*>(1);
        reader.readFrame(kReaderFrames, &frame);
        EXPECT_EQ(frame, nullptr);
        reader.readFrame(4, &frame);
        ASSERT_NE(frame, nullptr);
        SEkImagePosition position;
        frame->GetImagePosition(&position);
        EXPECT_EQ(position.width, kCafReaderWidth);
        EXPECT_EQ(position.height, kCafReaderHeight);
        // readFrame hands the caller a reference, which has to be given back for every frame
        // received.
        frame->Release();
    }
}

// The second MP4's luma is the alpha: images come premultiplied with it, and
// an alpha video of another pixel layout gives no frames.
TEST(EkCafReader, AlphaVideoPremultipliesTheImage)
{
    const std::string folder = makeSourceFrames();
    const std::string colour = encodeColourMp4(folder, "colour.mp4");
    const std::string alphaVideo = encodeAlphaMp4("alpha.mp4", "yuv420p");
    CEkCafReader reader(EkStr(writeMp4Caf(folder + "/alpha.caf", {colour, alphaVideo})));
    CEkCafReader pythonWritten(EkStr(
        writePythonCaf(folder + "/py-alpha.caf", "mp4", EkCafLoopNone, {colour, alphaVideo})));
    ASSERT_EQ(reader.frameCount(), uint32_t(kReaderFrames));
    const QImage image = reader.readFrameImage(3);
    ASSERT_FALSE(image.isNull());
    // Exact equality is right here, unlike against the source pictures: both files hold the same
    // two MP4s, so any difference would come from the container.
    EXPECT_TRUE(pythonWritten.readFrameImage(3) == image);
    // The RGBA8888 format fixes the byte order as red, green, blue, alpha, so the loop can work on
    // bytes; the opaque source gives 255 in each alpha byte.
    QImage expected = sourceFrame(folder, 3).convertToFormat(QImage::Format_RGBA8888);
    for (int y = 0; y < kCafReaderHeight; ++y) {
        uchar* row = expected.scanLine(y);
        for (int x = 0; x < kCafReaderWidth; ++x) {
            for (int channel = 0; channel < 4; ++channel) {
                uchar& value = channel == 3 ? row[x * 4 + 3] : row[x * 4 + channel];
                // Multiplies by alpha / 255 with rounding. In column 10 alpha is 40, so a colour
                // value of 200 becomes (8000 + 127) / 255 = 31, and the opaque alpha byte becomes
                // (10200 + 127) / 255 = 40, the alpha itself.
                value = uchar((value * (x * 4) + 127) / 255);
            }
        }
    }
    // Only relabels the bytes, which are already multiplied. Declaring them premultiplied keeps
    // the conversion inside EkPsnr from multiplying by alpha a second time.
    expected.reinterpretAsFormat(QImage::Format_RGBA8888_Premultiplied);
    EXPECT_GE(EkPsnr(image, expected), 40.0);
    EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0);
    // Column 63 x 4 = 252, the strongest alpha in the ramp; no pixel is fully opaque.
    EXPECT_EQ(qAlpha(image.pixel(kCafReaderWidth - 1, 0)), 252);

    IEkVideoFrame* frame = nullptr;
    IEkVideoFrame* alpha = nullptr;
    reader.readFrame(3, &frame, &alpha);
    ASSERT_NE(alpha, nullptr);
    EXPECT_EQ(alpha->GetPixelFormat(), EK_PIXFMT_GRAY8);
    // Column 10 x 4 = 40; the row has no influence on the ramp.
    EXPECT_EQ(EkFrameByte(alpha, 10, 5), 40);
    frame->Release();
    alpha->Release();

    CEkCafReader wrongLayout(EkStr(writeMp4Caf(
        folder + "/alpha444.caf", {colour, encodeAlphaMp4("alpha444.mp4", "yuv444p")})));
    EXPECT_TRUE(wrongLayout.readFrameImage(3).isNull());
    // Both pointers still hold the frames released above, so the call must overwrite both. The
    // colour frame arrives even though its alpha is refused, whereas readFrameImage gives no image
    // at all.
    wrongLayout.readFrame(3, &frame, &alpha);
    EXPECT_NE(frame, nullptr);
    EXPECT_EQ(alpha, nullptr);
    if (frame)
        frame->Release();
}

// The companion's pattern is fitted into the file's 2000 ms.
TEST(EkCafReader, RepeatPatternOfTheCompanionFile)
{
    const std::string folder = EkFreshTestFolder();
    // Twenty index entries share the one payload, which at 10 fps makes 2000 ms. The payload is no
    // real PNG, which does not matter because no frame is read.
    const std::string path = EkWriteCafFixture(
        folder + "/pattern.caf", EkCafHeaderOf(EkCafPng, 8, 8, {10, 1}, EkCafLoopRepeat), {"x"},
        std::vector<size_t>(20, 0));
    EkWriteFile(path + ".json", R"({"repeatPattern": "500;200;2"})");
    CEkCafReader reader(EkStr(path));
    ASSERT_NE(reader.repeatPattern(), nullptr);
    EXPECT_EQ(reader.repeatPattern()->start, 500.0f);
    // The end of 200 in the file lies before the start of 500 and comes back as 501, one past the
    // start.
    EXPECT_EQ(reader.repeatPattern()->end, 501.0f);
    EXPECT_EQ(reader.repeatPattern()->count, 2.0f);
}

// A header fault leaves the reader closed, with its message, default values
// and null frames; a bad frame rate is only replaced.
TEST(EkCafReader, BadHeadersLeaveTheReaderClosed)
{
    const std::string folder = EkFreshTestFolder();
    const std::string good = EkWriteCafFixture(
        folder + "/good.caf", EkCafHeaderOf(EkCafPng, 8, 8, {10, 1}, EkCafLoopNone), {"x"});
    struct Case {
        const char* message;
        // Each edit changes bytes at fixed header offsets of a good file, leaving the other fields
        // valid so that only one check can fail. Setting byte 8 to 63, for example, turns the
        // header size of 64 into 63. The last edit empties the string, which stands for a file
        // that does not exist.
        std::function<void(std::string&)> edit;
    } cases[] = {
        {"Invalid signature in ", [](std::string& b) { b[0] = 'X'; }},
        {"Unsupported file version(2) in ", [](std::string& b) { b[4] = 2; }},
        {"Invalid header size in ", [](std::string& b) { b[8] = 63; }},
        {"Invalid image format in ", [](std::string& b) { b[16] = 1; }},
        {"Invalid image size in ", [](std::string& b) { b[20] = b[21] = b[22] = b[23] = 0; }},
        {"Invalid frame index table offset in ", [](std::string& b) { b[56] = 10; }},
        {"Failed to open file ", [](std::string& b) { b.clear(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.message);
        std::string bytes = EkReadFile(good);
        c.edit(bytes);
        const std::string path = folder + "/bad.caf";
        // All cases reuse this path. Without the removal the last case, which writes nothing,
        // would open the file of the case before it.
        std::remove(path.c_str());
        if (!bytes.empty())
            EkWriteFile(path, bytes);
        // Must exist before the reader, because the message is logged while the reader is being
        // constructed.
        EkLogCapture log;
        CEkCafReader reader(EkStr(path));
        EXPECT_FALSE(reader.isOpen());
        EXPECT_TRUE(log.contains(c.message)) << log.text();
        EXPECT_EQ(reader.width(), 0);
        EXPECT_EQ(reader.frameRate(), (SEkRational{25, 1}));
        EXPECT_EQ(reader.loopMode(), -1);
        EXPECT_EQ(reader.frameCount(), 0u);
        EXPECT_TRUE(reader.readFrameImage(0).isNull());
    }

    std::string zeroRate = EkReadFile(good);
    // Clears numerator and denominator, four bytes each. The reader stays open and reports 1/1,
    // distinct from the 25/1 of a closed reader.
    zeroRate.replace(36, 8, std::string(8, '\0'));
    EkWriteFile(folder + "/rate.caf", zeroRate);
    EkLogCapture log;
    CEkCafReader reader(EkStr(folder + "/rate.caf"));
    EXPECT_TRUE(reader.isOpen());
    EXPECT_TRUE(log.contains("Invalid frame rate in "));
    EXPECT_EQ(reader.frameRate(), (SEkRational{1, 1}));
}

// Counts and sizes that the file cannot hold give no frame instead of
// allocations of their size; an MP4 entry that is no video has no frames.
TEST(EkCafReader, EntriesPastTheFileGiveNoFrame)
{
    const std::string folder = EkFreshTestFolder();
    const QImage red = [] {
        QImage image(8, 8, QImage::Format_RGB32);
        image.fill(Qt::red);
        return image;
    }();
    const std::string png = folder + "/red.png";
    red.save(QString::fromStdString(png));
    const std::string good =
        EkWriteCafFixture(folder + "/good.caf",
                          EkCafHeaderOf(EkCafPng, 8, 8, {10, 1}, EkCafLoopNone), {EkReadFile(png)});
    // Proves that the unpatched file yields an image, so each null below is due to the patched
    // bytes.
    ASSERT_FALSE(CEkCafReader(EkStr(good)).readFrameImage(0).isNull());

    struct Case {
        const char* name;
        // Byte offset of the patch: 44 is the header's frame count, 64 the first index entry, made
        // of an 8-byte payload offset followed by the size at 72. An entry takes 16 bytes, hence
        // 64 GiB for 0xFFFFFFFF of them.
        size_t at;
        std::string bytes;
        const char* message;
    } cases[] = {
        // A count of 0xFFFFFFFF asks for a 64 GiB index.
        {"count", 44, std::string(4, '\xff'), "Failed to read frame index table of "},
        // The only entry claims 4 GiB - 1 bytes.
        {"size", 64 + 8, std::string(4, '\xff'), nullptr},
        {"offset", 64, std::string(8, '\x7f'), nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = EkReadFile(good);
        bytes.replace(c.at, c.bytes.size(), c.bytes);
        const std::string path = folder + "/" + c.name + ".caf";
        EkWriteFile(path, bytes);
        EkLogCapture log;
        CEkCafReader reader(EkStr(path));
        // A false count or entry is no header fault: the reader opens and refuses only when frames
        // are asked for.
        ASSERT_TRUE(reader.isOpen());
        EXPECT_TRUE(reader.readFrameImage(0).isNull());
        IEkVideoFrame* frame = nullptr;
        reader.readFrame(0, &frame);
        EXPECT_EQ(frame, nullptr);
        if (c.message) {
            EXPECT_TRUE(log.contains(c.message)) << log.text();
        }
    }

    EkLogCapture log;
    CEkCafReader notVideo(EkStr(EkWriteCafFixture(
        folder + "/notvideo.caf", EkCafHeaderOf(EkCafMp4, 8, 8, {10, 1}, EkCafLoopNone),
        {std::string(4096, 'v')})));
    ASSERT_TRUE(notVideo.isOpen());
    // The index has one entry, yet the count is 0, since for MP4 it is taken from the video and
    // these bytes hold none.
    EXPECT_EQ(notVideo.frameCount(), 0u);
    EXPECT_TRUE(notVideo.readFrameImage(0).isNull());
    EXPECT_TRUE(log.contains("Failed to read video frame count for ")) << log.text();
}

// Counts and sizes from the file are checked against it before anything is
// allocated: under a 1 GiB address space a 64 GiB index and a 4 GiB entry
// are refused, not attempted.
TEST(EkCafReader, ClaimedSizesAreNotAllocatedUnderAMemoryLimit)
{
    if (!EkTestAllocatorIsObservable())
        GTEST_SKIP() << EkTestSanitizerName() << " needs an unlimited address space";
    const std::string folder = EkFreshTestFolder();
    const std::string good = EkWriteCafFixture(
        folder + "/good.caf", EkCafHeaderOf(EkCafPng, 8, 8, {10, 1}, EkCafLoopNone), {"x"});
    const struct {
        const char* name;
        size_t at;
    } cases[] = {{"count", 44}, {"size", 64 + 8}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string bytes = EkReadFile(good);
        bytes.replace(c.at, 4, std::string(4, '\xff'));
        const std::string path = folder + "/" + c.name + ".caf";
        EkWriteFile(path, bytes);
        int status = -1;
        // The limit of 1073741824 bytes is 1 GiB and binds only the child process. Its error
        // output is dropped so that the comparison sees nothing but the three result lines.
        const std::string output = EkReadCommandOutput(std::string("prlimit --as=1073741824 ") +
                                                           EkBuildPath("EK_CAF_READ_PROBE") + " '" +
                                                           path + "' 2>/dev/null",
                                                       &status);
        // Checked along with the output, so a probe that dies from a failed allocation does not
        // count as a refusal.
        EXPECT_EQ(status, 0);
        EXPECT_EQ(output, "open=1\nimage=0\nframe=0\n");
    }
}
