#pragma once

#include <cstdint>
#include <deque>

struct AVCodecContext;
struct AVFormatContext;
struct AVFrame;
struct AVStream;

// Where the audio readers take their frames from: an opened container, the
// audio stream read from it and that stream's opened decoder.
struct SEkAudioBatchSource {
    AVFormatContext* context = nullptr;
    const AVStream* stream = nullptr;
    AVCodecContext* decoder = nullptr;
    const char* path = "";
    // Shortens AAC frames to their packet's duration, dropping the padding
    // an encoder adds after the last real sample of a separately encoded
    // piece.
    bool trimToPacketDuration = false;
};

// Appends the frames of the stream's next packets to the queue, stopping as
// soon as frames come or after 31 packets that failed to decode. Once the
// input ends the decoder is drained (*draining set) and its remaining frames
// are queued; later calls only receive. Frames without samples are dropped.
void EkDecodeAudioBatch(const SEkAudioBatchSource& source, bool* draining,
                        std::deque<AVFrame*>* queue);

// Seeks the container so that decoding starts at or before `time`
// (microseconds on the time line whose start is `startOffset`, the stream's
// start time in microseconds). Matroska is sought as a whole, where its cues
// are; other containers by the stream first, then as a whole. The target is
// kept half a second before the known end.
bool EkSeekAudioInput(AVFormatContext* context, const AVStream* stream, int64_t time,
                      int64_t startOffset, const char* path);

// The frame's timestamp (its packet's decoding time when it has none) in
// microseconds, or EkNoTime.
int64_t EkAudioFrameTime(const AVFrame* frame, const AVStream* stream);
