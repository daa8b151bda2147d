#pragma once

#include "engine/media/ffmpeg/EkFFmpegFormats.h"
#include "engine/media/ffmpeg/EkFFmpegVideoReader.h"
#include "engine/media/readers/EkInterruptionRefObject.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkPixelFormat.h"
#include "tests/engine/media/EkMediaTestSupport.h"

extern "C" {
#include <libavformat/avformat.h>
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
        EXPECT_EQ(CreateFFmpegVideoReaderFactory(manager, 0, interruption, nullptr, &m_factory),
                  EkOk);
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

// The decoder's pixel format, the stream's start and its time base, as
// FFmpeg's own analysis finds them.
struct EkDecodedStream {
    std::string pixelFormat;
    int64_t startTime = AV_NOPTS_VALUE;
    AVRational timeBase = {0, 1};
};

inline EkDecodedStream EkAnalyseVideoStream(const std::string& path)
{
    EkDecodedStream result;
    AVFormatContext* context = nullptr;
    if (avformat_open_input(&context, path.c_str(), nullptr, nullptr) < 0)
        return result;
    const int index = avformat_find_stream_info(context, nullptr) >= 0
                          ? av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0)
                          : -1;
    if (index >= 0) {
        const AVStream* stream = context->streams[index];
        const char* name = av_get_pix_fmt_name(AVPixelFormat(stream->codecpar->format));
        result.pixelFormat = name ? name : "";
        result.startTime = stream->start_time;
        result.timeBase = stream->time_base;
    }
    avformat_close_input(&context);
    return result;
}

// The reference in the pixel format the reader hands out: the decoder's own
// when the engine holds it (ten-bit ones only when kept), else 8-bit 4:2:0.
inline EkExpectedFrames EkExpectFrames(const std::string& path, bool keepHighBitDepth)
{
    const EkDecodedStream stream = EkAnalyseVideoStream(path);
    const std::string& decoded = stream.pixelFormat;
    const int32_t engine = EkFromAVPixelFormat(av_get_pix_fmt(decoded.c_str()));
    const bool kept = engine >= 0 && (keepHighBitDepth || !EkcIsHighBitDepthPixelFormat(engine));
    const SEkReferenceFrames reference = EkReferenceFrames(path, kept ? decoded : "yuv420p");
    EkExpectedFrames expected;
    const AVRational timeBase = {reference.timeBaseNum, reference.timeBaseDen};
    for (long long pts : reference.pts)
        expected.times.push_back(av_rescale_q(pts, timeBase, {1, 1000000}));
    expected.md5 = reference.md5;
    const AVRational base = stream.timeBase;
    if (stream.startTime != AV_NOPTS_VALUE && stream.startTime > int64_t(base.den) * 10 / base.num)
        expected.startOffset = av_rescale_q(stream.startTime, base, {1, 1000000});
    EXPECT_FALSE(expected.times.empty()) << path;
    EXPECT_TRUE(std::is_sorted(expected.times.begin(), expected.times.end())) << path;
    return expected;
}
