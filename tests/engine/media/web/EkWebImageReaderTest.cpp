/*
 * Reads one-slice image playlists from a loopback server through the web image reader and compares
 * the pixels with the common reader's for the local file. Each test makes a CEkWebReaderManager,
 * gets a factory from it and creates readers by playlist path. ReadImage waits until the slice has
 * come, so reads that need the server run off the GUI thread. The manager is declared before the
 * readers and so outlives them. Refused playlists and an interrupted wait are covered too.
 */
#include "engine/media/web/EkWebImageReader.h"

#include "engine/media/readers/EkCommonImageReader.h"
#include "engine/media/web/EkWebReaderManager.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkImagePlanes.h"
#include "tests/engine/io/image/EkImageTestSupport.h"
#include "tests/engine/media/web/EkWebTestSupport.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkStringTestUtil.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <memory>
#include <string>

namespace {

// Readers and frames are reference counted, so the smart pointers give up their reference with
// Release instead of delete. unique_ptr does not call this for null, so a failed call's result can
// be wrapped as well.
struct ImageReaderReleaser {
    void operator()(IUnknown* object) const { object->Release(); }
};
using EkImageReaderRef = std::unique_ptr<IEkImageFileReader, ImageReaderReleaser>;
using ImageFrameRef = std::unique_ptr<IEkVideoFrame, ImageReaderReleaser>;

// Given to the local and the web factory alike, so the limit cannot be a reason for differing
// pixels.
constexpr int32_t kDecodeLimit = 4096;

// The audio tags are there so that the same text with media type "audio" still parses, and only
// the image reader refuses it. The magic line with its line end is 8 characters, which is what
// substr(8) cuts off in the cases below.
std::string imagePlaylist(const std::string& host, const std::string& uuid,
                          const std::string& mediaType, const std::string& segment)
{
    return "#EXTM3U\n#EXT-X-CORVID-HOST:" + host + "\n#EXT-X-CORVID-ASSETUUID:" + uuid +
           "\n#EXT-X-CORVID-MEDIA-TYPE:" + mediaType +
           "\n#EXT-X-CORVID-DURATION:5000\n#EXT-X-CORVID-WIDTH:64\n#EXT-X-CORVID-HEIGHT:48\n"
           "#EXT-X-CORVID-SAMPLERATE:8000\n#EXT-X-CORVID-CHANNELCOUNT:1\n#EXTINF:5,\n" +
           segment + "\n";
}

// The frame's pixels row by row, without the row padding.
std::string pixelsOf(IEkVideoFrame* frame)
{
    SEkImagePosition position;
    frame->GetImagePosition(&position);
    SEkImagePlanes planes;
    EXPECT_EQ(frame->GetHostPlanes(&planes), EkOk);
    std::string pixels;
    // Rows are lineSizes[0] bytes apart, which may be more than the 4 * width bytes of pixels. A
    // 64x48 frame gives 48 rows of 256 bytes, 12288 in all, so frames with different padding can
    // be compared as strings.
    for (int y = 0; y < position.height; ++y)
        pixels.append(reinterpret_cast<const char*>(planes.planes[0] + y * planes.lineSizes[0]),
                      size_t(4 * position.width));
    return pixels;
}

// The result is only expected, not asserted: after a failure the test goes on with an empty
// reference, so callers check it before using the frame.
ImageFrameRef readImage(IEkImageFileReader* reader, int32_t width, int32_t height,
                        EkResult expected = EkOk)
{
    const int32_t size[2] = {width, height};
    IEkVideoFrame* frame = nullptr;
    EXPECT_EQ(reader->ReadImage(size, 0, &frame), expected);
    return ImageFrameRef(frame);
}

class EkWebImageReaderTest : public EkWebTest {
protected:
    // An image made by ImageMagick in the test's folder.
    std::string makeImage(const std::string& name)
    {
        // ImageMagick picks the format from the file's extension. The off-centre rectangle makes a
        // shifted or mirrored picture show in the pixel comparison.
        EkRunIn(m_folder, "convert -size 64x48 gradient:red-blue -fill lime -draw "
                          "'rectangle 8,8 23,19' -quality 95 '" +
                              name + "'");
        return m_folder + "/" + name;
    }

    std::string writePlaylist(const std::string& name, const std::string& text)
    {
        const std::string path = m_folder + "/" + name;
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }

    // When a failure is expected, the reader stays null and the returned reference is empty, which
    // the caller can test.
    static EkImageReaderRef create(IEkImageFileReaderFactory* factory, const std::string& path,
                                   int32_t flags = 0, EkResult expected = EkOk)
    {
        IEkImageFileReader* reader = nullptr;
        EXPECT_EQ(factory->CreateReader(EkStr(path), flags, &reader), expected) << path;
        return EkImageReaderRef(reader);
    }
};

} // namespace

// The slice of a one-slice image playlist is fetched once and decodes to the
// same pixels as the image read locally; the kept frame answers a repeated
// request unless the reader was asked to keep none.
TEST_F(EkWebImageReaderTest, AOneSliceImagePlaylistDecodesLikeTheLocalImage)
{
    EkWebTestServer server(m_folder);
    ASSERT_TRUE(server.running());
    IEkImageFileReaderFactory* localFactory = nullptr;
    ASSERT_EQ(CreateCommonImageReaderFactory(kDecodeLimit, &localFactory), EkOk);
    CEkWebReaderManager manager;
    IEkImageFileReaderFactory* factory = nullptr;
    ASSERT_EQ(EkCreateWebImageReaderFactory(&manager, kDecodeLimit, &factory), EkOk);

    for (const std::string name : {"picture.png", "picture.jpg"}) {
        const std::string image = makeImage(name);
        // "picture." is 8 characters, so substr(8) leaves "png" or "jpg" and each playlist gets
        // its own asset id, image-png or image-jpg.
        const std::string playlist =
            writePlaylist(name + ".m3u8", imagePlaylist(server.base() + "/ok",
                                                        "image-" + name.substr(8), "image", name));
        const EkImageReaderRef local = create(localFactory, image);
        const EkImageReaderRef kept = create(factory, playlist);
        const EkImageReaderRef unkept = create(factory, playlist, EkImageReaderNoCache);
        ASSERT_TRUE(local && kept && unkept);
        CEkString path;
        kept->GetFilePath(&path);
        EXPECT_EQ(path, EkStr(playlist));

        EkRunOffGuiThread([&] {
            // The second size also shows that a frame kept for the first is not handed out for
            // another size.
            for (const auto& size : {std::make_pair(-1, -1), std::make_pair(32, 24)}) {
                const ImageFrameRef expected = readImage(local.get(), size.first, size.second);
                const ImageFrameRef first = readImage(kept.get(), size.first, size.second);
                ASSERT_TRUE(expected && first);
                EXPECT_EQ(pixelsOf(first.get()), pixelsOf(expected.get())) << name;
                EXPECT_EQ(first->GetPixelFormat(), expected->GetPixelFormat());
                // The first frame is still held here, so its address cannot have been reused: an
                // equal pointer means the same frame.
                const ImageFrameRef again = readImage(kept.get(), size.first, size.second);
                EXPECT_EQ(again.get(), first.get()) << name;

                // Both frames are held at once, so different pointers prove that the second read
                // made a new one.
                const ImageFrameRef once = readImage(unkept.get(), size.first, size.second);
                const ImageFrameRef twice = readImage(unkept.get(), size.first, size.second);
                ASSERT_TRUE(once && twice);
                EXPECT_NE(once.get(), twice.get());
                EXPECT_EQ(pixelsOf(twice.get()), pixelsOf(expected.get())) << name;
            }
        });
        // Both readers share the one downloaded slice.
        EXPECT_EQ(server.requestsFor("/ok/" + name).size(), 1u) << name;
    }
    factory->Release();
    localFactory->Release();
}

// A playlist that is no web image gives its warning and no reader.
TEST_F(EkWebImageReaderTest, WhatIsNoWebImageGivesNoReader)
{
    IEkImageFileReaderFactory* factory = nullptr;
    EXPECT_EQ(EkCreateWebImageReaderFactory(nullptr, kDecodeLimit, &factory), EkErrNullPointer);
    EXPECT_EQ(factory, nullptr);
    CEkWebReaderManager manager;
    EXPECT_EQ(EkCreateWebImageReaderFactory(&manager, kDecodeLimit, nullptr), EkErrNullPointer);
    ASSERT_EQ(EkCreateWebImageReaderFactory(&manager, kDecodeLimit, &factory), EkOk);
    IEkImageFileReader* reader = nullptr;
    EXPECT_EQ(factory->CreateReader(EkStr("a.m3u8"), 0, nullptr), EkErrNullPointer);
    // An empty path is refused as an argument, with another result than a playlist that turns out
    // to be unusable.
    EXPECT_EQ(factory->CreateReader(CEkString(), 0, &reader), EkErrInvalidArg);

    const std::string good = imagePlaylist("http://127.0.0.1:1/ok", "pic", "image", "pic.png");
    // The audio case has no parser warning because its playlist is valid as such. The no host case
    // puts the magic back and resumes at the ASSETUUID line, which drops just the HOST line.
    const struct {
        const char* name;
        std::string text;
        const char* warning;
    } cases[] = {
        {"audio", imagePlaylist("http://127.0.0.1:1/ok", "pic", "audio", "pic.png"), nullptr},
        {"no magic", good.substr(8), "Invalid m3u8 header of file: "},
        {"CR LF", "#EXTM3U\r\n" + good.substr(8), "Invalid m3u8 header of file: "},
        {"no host", "#EXTM3U\n" + good.substr(good.find("#EXT-X-CORVID-ASSETUUID")),
         "Incomplete m3u8 header of file: "},
    };
    int n = 0;
    for (const auto& c : cases) {
        // Each case gets a file of its own, so the path in the logged message belongs to that
        // case.
        const std::string path = writePlaylist("case" + std::to_string(n++) + ".m3u8", c.text);
        EkLogCapture log;
        EXPECT_FALSE(create(factory, path, 0, EkErrUnexpected)) << c.name;
        EXPECT_TRUE(log.contains(path + " is not a valid web image file!")) << c.name;
        if (c.warning) {
            EXPECT_TRUE(log.contains(c.warning)) << c.name << ": " << log.text();
        }
    }
    factory->Release();
}

// The wait for the slice ends with "not ready" once the engine interrupts
// the waits (a seek came), and the demand is withdrawn.
TEST_F(EkWebImageReaderTest, AnInterruptedWaitForTheSliceGivesNotReady)
{
    EkWebTestServer server(m_folder);
    ASSERT_TRUE(server.running());
    makeImage("picture.png");
    const std::string playlist = writePlaylist(
        "stalled.m3u8", imagePlaylist(server.base() + "/stall", "stalled", "image", "picture.png"));
    CEkWebReaderManager manager;
    IEkImageFileReaderFactory* factory = nullptr;
    ASSERT_EQ(EkCreateWebImageReaderFactory(&manager, kDecodeLimit, &factory), EkOk);
    const EkImageReaderRef reader = create(factory, playlist);
    // The reader is used after this, so it must not depend on the test's reference to the factory.
    factory->Release();
    ASSERT_TRUE(reader);

    std::atomic<bool> finished{false};
    EkResult result = EkOk;
    // The flag is set before the GUI loop is woken, so the loop finds it true when it checks
    // again. The result is a plain variable and may be read only after the join.
    std::thread worker([&] {
        const int32_t size[2] = {-1, -1};
        IEkVideoFrame* frame = nullptr;
        result = reader->ReadImage(size, 0, &frame);
        EXPECT_EQ(frame, nullptr);
        finished = true;
        EkWakeGuiLoop();
    });
    // Interrupting only after the request has reached the server makes sure a fetch is under way.
    // Should the read return early, the flag ends this loop and the result check fails instead of
    // the test hanging.
    EkLoopUntil([&] { return !server.requestsFor("/stall/picture.png").empty() || finished; });
    manager.setInterruptWaits(true);
    EkLoopUntil([&] { return finished.load(); });
    worker.join();
    EXPECT_EQ(result, EkErrNotReady);
}
