#pragma once

struct AVFrame;
struct SwsContext;

// Scales decoded pictures down with FFmpeg's bicubic scaler (a bilinear one
// blurs pictures shrunk to half visibly more), keeping their pixel format
// where the scaler can write it (4:2:0 otherwise; pictures with alpha are
// left at their size instead) and their display aspect:
// the sample aspect ratio takes up what rounding the size changes, so a
// picture placed by its aspect lands where the full one would. The scaler's
// state is kept between pictures of one size. Used by one thread at a time.
class CEkFFmpegFrameScaler {
public:
    CEkFFmpegFrameScaler() = default;
    CEkFFmpegFrameScaler(const CEkFFmpegFrameScaler&) = delete;
    CEkFFmpegFrameScaler& operator=(const CEkFFmpegFrameScaler&) = delete;
    ~CEkFFmpegFrameScaler();

    // A new picture at the smallest size, by one factor for both sides, that
    // still covers width x height; null when that is not smaller than the
    // picture (pictures are never scaled up) or the scaler fails.
    AVFrame* scaleDown(const AVFrame* frame, int width, int height);

private:
    SwsContext* m_context = nullptr;
};
