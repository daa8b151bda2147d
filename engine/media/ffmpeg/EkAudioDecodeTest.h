#pragma once

struct AVFormatContext;
struct AVFrame;

// Decodes the first frame with samples of an audio stream, for its true rate
// and channel count; null when none comes. The caller frees the frame.
AVFrame* EkDecodeFirstAudioFrame(AVFormatContext* context, int streamIndex);
