#pragma once

#include "engine/media/EkFFmpegFormats.h"
#include "engine/media/EkFFmpegVideoReader.h"
#include "engine/media/EkInterruptionRefObject.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkPixelFormat.h"
#include "tests/engine/media/EkMediaTestSupport.h"

extern "C" {
#include <libavutil/md5.h>
#include <libavutil/pixdesc.h>
}

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

// The resource manager a factory holds and never uses.
class EkTestResourceManager : public CEkLightUnknown, public IUnknown {
public:
    EK_DECLARE_IUNKNOWN
};

struct EkReleaser {
    void operator()(IUnknown* object) const { object->Release(); }
};
using EkReaderRef = std::unique_ptr<IEkVideoFileReader, EkReleaser>;
using EkFrameRef = std::unique_ptr<IEkVideoFrame, EkReleaser>;

// A factory and its readers; the interruption flag is the test's to raise.
class EkReaderMaker {
public:
    EkReaderMaker()
    {
        auto* manager = new EkTestResourceManager;
        EXPECT_EQ(CreateFFmpegVideoReaderFactory(manager, 0, interruption, &m_factory), EkOk);
        manager->Release();
    }
    ~EkReaderMaker()
    {
        m_factory->Release();
        interruption->release();
    }
    EkReaderRef open(const std::string& path, const EkVariantMap& options = {},
                     const SEkAVFileInfo* info = nullptr, EkResult expected = EkOk)
    {
        IEkVideoFileReader* reader = nullptr;
        EXPECT_EQ(m_factory->CreateReader(CEkString(path.c_str()), options, nullptr, info, &reader),
                  expected)
            << path;
        return EkReaderRef(reader);
    }

    CEkInterruptionRefObject* interruption = new CEkInterruptionRefObject;

private:
    IEkVideoFileReaderFactory* m_factory = nullptr;
};

// The MD5 of a host frame's meaningful bytes, plane after plane, row after
// row: what ffmpeg's framemd5 gives for the same picture.
inline std::string EkFrameMd5(IEkVideoFrame* frame)
{
    SEkImagePosition position;
    frame->GetImagePosition(&position);
    SEkImagePlanes planes;
    frame->GetHostPlanes(&planes);
    const int32_t format = frame->GetPixelFormat();
    AVMD5* md5 = av_md5_alloc();
    av_md5_init(md5);
    for (int plane = 0; plane < EkcPlaneCountOfPixelFormat(format); ++plane) {
        uint32_t rows = 0;
        const int32_t bytes = EkcGetLineInfoForImagePlane(format, uint32_t(position.width),
                                                          uint32_t(position.height), plane, &rows);
        for (uint32_t row = 0; row < rows; ++row)
            av_md5_update(md5, planes.planes[plane] + int64_t(row) * planes.lineSizes[plane],
                          size_t(bytes));
    }
    uint8_t digest[16];
    av_md5_final(md5, digest);
    av_free(md5);
    char text[33];
    for (int i = 0; i < 16; ++i)
        std::snprintf(text + 2 * i, 3, "%02x", digest[i]);
    return text;
}

// What ffmpeg says a file's frames are, on the reader's time line.
struct EkExpectedFrames {
    std::vector<int64_t> times; // microseconds, presentation order
    std::vector<std::string> md5;
    int64_t startOffset = 0;

    // The last frame at or before time (the first when all are later).
    size_t indexAt(int64_t time) const
    {
        const auto after = std::upper_bound(times.begin(), times.end(), time + startOffset);
        return after == times.begin() ? 0 : size_t(after - times.begin() - 1);
    }
    int64_t timestampOf(size_t index) const
    {
        return std::max<int64_t>(0, times[index] - startOffset);
    }
};

// The reference in the pixel format the reader hands out: the decoder's own
// when the engine holds it (ten-bit ones only when kept), else 8-bit 4:2:0.
inline EkExpectedFrames EkExpectFrames(const std::string& path, bool keepHighBitDepth)
{
    const QJsonObject stream =
        EkProbeJson(path, "-select_streams v:0 -show_streams")["streams"].toArray()[0].toObject();
    const std::string decoded = stream["pix_fmt"].toString().toStdString();
    const int32_t engine = EkFromAVPixelFormat(av_get_pix_fmt(decoded.c_str()));
    const bool kept = engine >= 0 && (keepHighBitDepth || !EkcIsHighBitDepthPixelFormat(engine));
    const SEkReferenceFrames reference = EkReferenceFrames(path, kept ? decoded : "yuv420p");
    EkExpectedFrames expected;
    const AVRational timeBase = {reference.timeBaseNum, reference.timeBaseDen};
    for (long long pts : reference.pts)
        expected.times.push_back(av_rescale_q(pts, timeBase, {1, 1000000}));
    expected.md5 = reference.md5;
    const long long start = stream["start_pts"].toVariant().toLongLong();
    const AVRational streamBase = EkRationalOf(stream["time_base"].toString());
    if (start > int64_t(streamBase.den) * 10 / streamBase.num)
        expected.startOffset = av_rescale_q(start, streamBase, {1, 1000000});
    EXPECT_FALSE(expected.times.empty()) << path;
    EXPECT_TRUE(std::is_sorted(expected.times.begin(), expected.times.end())) << path;
    return expected;
}
