// Pixels with the real helper effects: a two-track composite and a fade at
// its midpoint against ffmpeg's overlay and xfade.
#include "engine/effects/framework/EkVideoFrameTransfers.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkImagePlanes.h"
#include "engine/render/image/EkPixelFormat.h"
#include "tests/engine/streaming/graph/EkGraphTestHost.h"
#include "tests/engine/streaming/graph/EkGraphTestScene.h"
#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestProcess.h"
#include "tests/support/EkTestTimes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <memory>
#include <string>

namespace {
// The size is also written out as 64x36 in kRawInput and in picture(); all of them have to change
// together.
constexpr int32_t kStreamingGraphPixelsWidth = 64;
constexpr int32_t kStreamingGraphPixelsHeight = 36;

// Raw video has no header, so format and size must stand before the input they describe.
const std::string kRawInput = "-f rawvideo -pix_fmt rgba -s 64x36 ";

// Peak signal-to-noise ratio of the colour channels of two RGBA pictures.
double psnr(const std::string& a, const std::string& b)
{
    double squares = 0.0;
    size_t count = 0;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i) {
        // Every fourth byte is alpha and stays out of the comparison and out of the count.
        if (i % 4 == 3)
            continue;
        // char may be signed; without the cast to uint8_t a value of 200 would read as -56.
        const double d = double(uint8_t(a[i])) - double(uint8_t(b[i]));
        squares += d * d;
        ++count;
    }
    // Identical pictures would divide by zero. Only the common length is compared, so the tests
    // check that the sizes are equal first.
    if (squares == 0.0)
        return 99.0;
    // An error of 8 levels on every channel gives 10 * log10(65025 / 64), about 30.1 dB, so the
    // limit of 30 used below allows roughly that much on average.
    return 10.0 * std::log10(255.0 * 255.0 * double(count) / squares);
}

class StreamingGraphPixels : public ::testing::Test {
protected:
    // One frame of a lavfi source as packed RGBA, written to the folder.
    std::string picture(const std::string& name, const std::string& source,
                        const std::string& filter = "")
    {
        const std::string path = m_folder + "/" + name + ".raw";
        int status = -1;
        // The size is appended right after the source, so the source has to be a bare name without
        // options. The filter ends up in double quotes for the shell and may use single quotes
        // inside.
        EkReadCommandOutput("ffmpeg -v error -f lavfi -i " + source + "=size=64x36" +
                                " -frames:v 1 " +
                                (filter.empty() ? "" : "-vf \"" + filter + "\" ") +
                                "-pix_fmt rgba -f rawvideo -y '" + path + "' 2>&1",
                            &status);
        EXPECT_EQ(status, 0);
        std::ifstream file(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(file), {});
    }
    // ffmpeg's answer for a filter graph over the two raw pictures.
    std::string reference(const std::string& inputs, const std::string& filter)
    {
        // The picture itself comes back on standard output, so error messages are not merged into
        // it as they are in picture().
        return EkReadCommandOutput("ffmpeg -v error " + inputs + " -filter_complex \"" + filter +
                                   "\" -frames:v 1 -f rawvideo -pix_fmt rgba -");
    }
    // The picture as a GPU frame, with a new reference.
    IEkVideoFrame* upload(const std::string& bytes)
    {
        IEkVideoFrame* hostFrame = nullptr;
        EXPECT_GE(host.worker().hostAllocator()->AllocateVideoFrame(
                      EK_PIXFMT_RGBA,
                      {kStreamingGraphPixelsWidth, kStreamingGraphPixelsHeight, 0, 0}, {1, 1},
                      {1, 1}, 0, &hostFrame),
                  0);
        // The source planes point straight into the string, which is only read despite the cast.
        // The frame supplies its own planes, so the copy follows both layouts.
        SEkImagePlanes source, destination;
        EkcGetImagePlanesLayout(
            &source, reinterpret_cast<uint8_t*>(const_cast<char*>(bytes.data())), EK_PIXFMT_RGBA,
            kStreamingGraphPixelsWidth, kStreamingGraphPixelsHeight, 1);
        hostFrame->GetHostPlanes(&destination);
        EkcCopyImage(&source, &destination, EK_PIXFMT_RGBA, kStreamingGraphPixelsWidth,
                     kStreamingGraphPixelsHeight);
        // As decoded pictures are: straight alpha, premultiplied on upload.
        hostFrame->SetAttribute(EkFrameAttrNonPremultiplied, CEkVariant(true));
        IEkVideoFrame* gpu = nullptr;
        // The uploaded frame has its own reference, which the caller releases; the host frame is
        // needed no longer than this.
        EXPECT_GE(EkUploadVideoFrameToGpu(hostFrame, host.effectResourceManager(), &gpu), 0);
        hostFrame->Release();
        return gpu;
    }
    // The graph's output as packed RGBA.
    std::string download(IEkVideoFrame* frame)
    {
        IEkVideoFrame* hostFrame = nullptr;
        EXPECT_GE(
            EkConvertVideoFrame(frame, host.effectResourceManager(), EK_PIXFMT_RGBA, &hostFrame),
            0);
        // An empty string makes the size check in the test fail before any pixels are compared.
        if (!hostFrame)
            return {};
        // The planes set up below only point into this buffer, so it needs its full 64 * 36 * 4 =
        // 9216 bytes first.
        std::string bytes(size_t(kStreamingGraphPixelsWidth) * kStreamingGraphPixelsHeight * 4,
                          '\0');
        SEkImagePlanes source, destination;
        hostFrame->GetHostPlanes(&source);
        EkcGetImagePlanesLayout(&destination, reinterpret_cast<uint8_t*>(&bytes[0]), EK_PIXFMT_RGBA,
                                kStreamingGraphPixelsWidth, kStreamingGraphPixelsHeight, 1);
        EkcCopyImage(&source, &destination, EK_PIXFMT_RGBA, kStreamingGraphPixelsWidth,
                     kStreamingGraphPixelsHeight);
        hostFrame->Release();
        return bytes;
    }
    // Renders the scene at the time with one frame per track index.
    std::string render(int64_t time, const std::map<int32_t, IEkVideoFrame*>& frames)
    {
        std::unique_ptr<CEkStreamingVideoGraph> graph(scene.graphAt(&host, time));
        EXPECT_TRUE(graph);
        if (!graph)
            return {};
        // Keys are streaming track indices: each description track takes two, so its first clip is
        // at 0 on the first track and at 2 on the second. The caller keeps its own references to
        // the frames.
        for (const auto& entry : frames)
            graph->pushSourceFrame(entry.second, entry.first, false, nullptr);
        EXPECT_TRUE(graph->isEvaluated());
        IEkVideoFrame* output = graph->takeOutput();
        EXPECT_NE(output, nullptr);
        if (!output)
            return {};
        // The pixels have to be read while the output's reference is still held.
        std::string bytes = download(output);
        output->Release();
        return bytes;
    }
    std::string input(const char* name)
    {
        // ffmpeg applies options to the input that follows them, so extra ones go in front of this
        // text.
        return kRawInput + "-i '" + m_folder + "/" + name + ".raw' ";
    }

    const std::string m_folder = EkFreshTestFolder();
    CGraphTestHost host{true};
    // Declared after the host, so the scene and its compiled timeline are destroyed first.
    CGraphTestScene scene{kStreamingGraphPixelsWidth, kStreamingGraphPixelsHeight};
};

TEST_F(StreamingGraphPixels, TwoTracksCompositeLikeFfmpegOverlay)
{
    const std::string bottom = picture("bottom", "testsrc2");
    // The top layer is opaque on its left half and transparent on its right.
    const std::string top = picture("top", "smptebars",
                                    "format=rgba,geq=r='r(X,Y)':g='g(X,Y)':b='b(X,Y)':"
                                    "a='if(lt(X,32),255,0)'");
    scene.addTrack();
    scene.addClip(0, 0, kSecond);
    scene.addTrack();
    scene.addClip(1, 0, kSecond);
    IEkVideoFrame* frames[] = {upload(bottom), upload(top)};
    const std::string composite = render(0, {{0, frames[0]}, {2, frames[1]}});
    for (IEkVideoFrame* frame : frames)
        frame->Release();
    // overlay draws its second input over its first, so the bottom picture has to come first.
    const std::string expected = reference(input("bottom") + input("top"), "overlay");
    ASSERT_EQ(composite.size(), expected.size());
    EXPECT_GE(psnr(composite, expected), 30.0);
}

TEST_F(StreamingGraphPixels, AFadeTransitionAtItsMidpointMatchesFfmpegXfade)
{
    const std::string outgoing = picture("outgoing", "testsrc2");
    const std::string incoming = picture("incoming", "smptebars");
    scene.addTrack();
    scene.addClip(0, 0, 4 * kSecond);
    scene.addClip(0, 4 * kSecond, 8 * kSecond);
    scene.addTransition(0, 0, 3 * kSecond, 5 * kSecond, "video fade");
    IEkVideoFrame* frames[] = {upload(outgoing), upload(incoming)};
    // 4 s is halfway through the 3 s to 5 s transition. The two clips lie on the paired tracks of
    // one description track, hence the indices 0 and 1.
    const std::string fade = render(4 * kSecond, {{0, frames[0]}, {1, frames[1]}});
    for (IEkVideoFrame* frame : frames)
        frame->Release();
    // Turns each single picture into 3 s of video at 10 frames a second, long enough for the 2 s
    // fade. Frame 10 is then at 1 s, the midpoint. The escaped comma keeps ffmpeg from reading it
    // as the start of another filter.
    const std::string looped = "-r 10 -stream_loop -1 -t 3 ";
    const std::string expected =
        reference(looped + input("outgoing") + looped + input("incoming"),
                  "[0][1]xfade=transition=fade:duration=2:offset=0,select=eq(n\\,10)");
    ASSERT_EQ(fade.size(), expected.size());
    EXPECT_GE(psnr(fade, expected), 30.0);
}

// A clip that renders its source as it is still takes its opacity: half
// opaque over the opaque black background, the picture is half as bright.
TEST_F(StreamingGraphPixels, AHalfOpaqueClipOfTheFramesSizeIsHalfAsBright)
{
    const std::string source = picture("source", "testsrc2");
    scene.addTrack();
    CGraphFakeClip& clip = scene.addClip(0, 0, kSecond);
    // Asks for the source as it is, the case in which the opacity could be missed because nothing
    // else changes the picture.
    clip.properties["videoclip-original-render"] = CEkVariant(true);
    clip.properties["videoclip-opacity"] = CEkVariant(0.5f);
    IEkVideoFrame* frame = upload(source);
    const std::string halved = render(0, {{0, frame}});
    frame->Release();
    // Half opacity over black is half of each colour value, 200 * 0.5 + 0 * 0.5 = 100, so scaling
    // the channels gives the same picture. Alpha is not compared.
    const std::string expected =
        reference(input("source"), "colorchannelmixer=rr=0.5:gg=0.5:bb=0.5");
    ASSERT_EQ(halved.size(), expected.size());
    EXPECT_GE(psnr(halved, expected), 30.0);
}

} // namespace
