#pragma once

#include "engine/core/geometry/EkRational.h"
#include "engine/core/text/EkString.h"
#include "engine/media/ffmpeg/EkCustomFFMpegIO.h"
#include "engine/render/frames/EkBaseVideoFrame.h"

#include <cstdint>
#include <memory>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVStream;

// The luma plane of a decoded alpha-stream picture as a grey host frame. It
// keeps its own reference-counted clone of the picture.
class CEkAlphaAVFrameVideoFrameWrapper : public CEkBaseVideoFrame {
public:
    // Takes over the clone.
    explicit CEkAlphaAVFrameVideoFrameWrapper(AVFrame* clone);

    // Plane 0 is the picture's luma; the other three are empty.
    EkResult GetHostPlanes(SEkImagePlanes* planes) override;
    CXraTexture* GetTexture() override { return nullptr; }

private:
    ~CEkAlphaAVFrameVideoFrameWrapper() override;

    AVFrame* m_frame;
};

// What a decoder did so far; tests read it to tell window hits from decodes.
struct SEkCafDecoderStats {
    int64_t decodedFrames = 0;
    int64_t seeks = 0;
};

// Decodes one MP4 embedded in a CAF file, read in place. Requests come mostly
// in order, so the last two decoded frames are kept and a request within one
// key-frame span after the newest one decodes forward instead of seeking.
// One thread uses a decoder at a time.
class CEkCafDecoder {
public:
    // A decoder over the bytes [begin, end) of the CAF file, or null when they
    // hold no decodable video (the reason logged). Frame n of the stream
    // starts at n frames of frameRate.
    static std::unique_ptr<CEkCafDecoder> create(const CEkString& path, bool alpha,
                                                 const SEkRational& frameRate, int64_t begin,
                                                 int64_t end);
    ~CEkCafDecoder();
    CEkCafDecoder(const CEkCafDecoder&) = delete;
    CEkCafDecoder& operator=(const CEkCafDecoder&) = delete;

    // Clears *frame, then gives frame n: the colour picture as the engine
    // wraps decoded pictures, or for the alpha stream its luma as a grey
    // frame (8-bit 4:2:0 pictures only). Past the last decodable frame, the
    // newest decoded one answers for any n below the stream's frame count.
    void frameAt(int64_t n, IEkVideoFrame** frame);
    void close();

    const SEkCafDecoderStats& stats() const { return m_stats; }

private:
    CEkCafDecoder(bool alpha, const SEkRational& frameRate);
    bool open(const CEkString& path, int64_t begin, int64_t end);
    // The kept frame that shows target, or null.
    AVFrame* keptFrameAt(int64_t target) const;
    bool needsSeek(int64_t target) const;
    bool seekTo(int64_t target);
    // The next decoded picture (owned by the caller), or null; *atEnd tells
    // the end of the stream from a failure.
    AVFrame* decodeNext(bool* atEnd);
    void keep(AVFrame* frame);
    void dropKeptFrames();
    void wrap(const AVFrame* frame, IEkVideoFrame** result) const;

    bool m_alpha;
    SEkRational m_frameRate;
    CEkString m_path;
    std::unique_ptr<CEkEkFileCustomFFMpegIO> m_io;
    AVFormatContext* m_format = nullptr;
    AVStream* m_stream = nullptr;
    AVCodecContext* m_codec = nullptr;
    int32_t m_keySpacing = 0;
    int64_t m_keySpan = 0;
    AVFrame* m_frameA = nullptr;
    int64_t m_timestampA;
    AVFrame* m_frameB = nullptr;
    int64_t m_timestampB;
    bool m_draining = false;
    SEkCafDecoderStats m_stats;
};

// The frame count of the best video stream of the MP4 at [begin, end) of the
// CAF file; 0 on any failure.
int32_t EkCafMp4FrameCount(const CEkString& path, int64_t begin, int64_t end);
