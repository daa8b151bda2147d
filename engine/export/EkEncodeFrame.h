#pragma once

#include "engine/core/kernel/EkResult.h"

#include <functional>

struct AVFrame;
struct AVPacket;

// The three steps of feeding an encoder: FFmpeg's send and receive calls and
// what becomes of a finished packet. Kept apart from the codec context so
// that the loop can be checked against an encoder that refuses input while it
// holds output, which none of the software encoders here does.
struct SEkEncoderSteps {
    std::function<int(const AVFrame*)> send;
    std::function<int(AVPacket*)> receive;
    // Takes a non-empty packet; a failure ends the loop with its result.
    std::function<EkResult(AVPacket*)> write;
    // Names the output in log lines.
    const char* path = "";
};

// Sends `frame` (null: end of stream) and writes every packet the encoder has
// ready. An encoder that answers EAGAIN gets its ready packets taken and the
// frame again, so that no frame is lost; one that has ended (EOF) is logged
// and ignored. EkErrUnexpected for any other encoder error.
EkResult EkEncodeFrame(const SEkEncoderSteps& steps, const AVFrame* frame);

// Writes packets until the encoder reports the end of its stream (EOF).
// EAGAIN here means the stream was never ended: EkErrUnexpected.
EkResult EkDrainEncoder(const SEkEncoderSteps& steps);
