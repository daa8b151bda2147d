#pragma once

#include <cstdint>

struct AVCodec;
struct AVCodecContext;
struct AVFormatContext;
struct AVPacket;
struct AVStream;

// Steps the FFmpeg readers share, each logging its failures with the path.

// av_seek_frame to target (in the stream's ticks, microseconds for stream -1)
// backwards first, then without flags.
bool EkSeekFrameWithRetry(AVFormatContext* context, int streamIndex, int64_t target,
                          const char* path);

// Sends a packet (null: end of input); false on a failure other than
// EAGAIN and end of file, which are logged and tolerated.
bool EkSendPacket(AVCodecContext* decoder, const AVPacket* packet, const char* path);

// Whether the decoder keeps frames back until it is drained with a null
// packet: delaying codecs and frame-threaded decoding, whatever the codec
// declares.
bool EkDecoderHoldsFramesBack(const AVCodecContext* decoder);

// A decoder context for the stream with its codec parameters, not opened;
// null after logging when there is no decoder or the context cannot be made.
AVCodecContext* EkAllocDecoderContext(const AVStream* stream, const AVCodec** codec);
