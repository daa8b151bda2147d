/*
 * Runs FFmpeg's send and receive protocol through the callbacks in SEkEncoderSteps. EkEncodeFrame
 * offers a frame and then empties the encoder of ready packets, repeating both while the encoder
 * refuses input; EkDrainEncoder only empties it and insists on reaching the end of the stream.
 * Both share one receive loop, which reports how it ended and how many packets it wrote.
 */
#include "engine/export/EkEncodeFrame.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/media/ffmpeg/EkFFmpegErrors.h"

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <cerrno>
#include <memory>

namespace {

struct SPacketFree {
    void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};

enum class EkReceiveEnd { Again, EndOfStream };

// Writes packets until the encoder has none ready (EAGAIN) or none at all
// (EOF); the end reached lands in *end.
EkResult writeReadyPackets(const SEkEncoderSteps& steps, EkReceiveEnd* end, int* written)
{
    // One packet serves the whole loop and is freed on every return path, including a failed
    // write.
    std::unique_ptr<AVPacket, SPacketFree> packet(av_packet_alloc());
    if (!packet)
        return EkErrOutOfMemory;
    for (;;) {
        const int received = steps.receive(packet.get());
        if (received == AVERROR(EAGAIN)) {
            *end = EkReceiveEnd::Again;
            return EkOk;
        }
        if (received == AVERROR_EOF) {
            *end = EkReceiveEnd::EndOfStream;
            return EkOk;
        }
        if (received < 0) {
            ekCritical("avcodec_receive_packet() failed for %s due to %s", steps.path,
                       EkAVErrorText(received).c_str());
            return EkErrUnexpected;
        }
        // Packets without data are neither written nor counted, so they don't pass for progress in
        // EkEncodeFrame.
        if (packet->size > 0) {
            const EkResult result = steps.write(packet.get());
            if (EkFailed(result))
                return result;
            ++*written;
        }
        // Drops the reference to the packet's data before the packet is used again.
        av_packet_unref(packet.get());
    }
}

} // namespace

EkResult EkEncodeFrame(const SEkEncoderSteps& steps, const AVFrame* frame)
{
    for (;;) {
        // EAGAIN and EOF are logged but do not return: the packets the encoder still holds are
        // collected below in both cases.
        const int sent = steps.send(frame);
        if (sent == AVERROR(EAGAIN)) {
            ekCritical("Encounter AVERROR(EAGAIN) for %s", steps.path);
        }
        else if (sent == AVERROR_EOF) {
            ekCritical("Encounter AVERROR(AVERROR_EOF) for %s", steps.path);
        }
        else if (sent < 0) {
            ekCritical("avcodec_send_frame() failed for %s due to %s", steps.path,
                       EkAVErrorText(sent).c_str());
            return EkErrUnexpected;
        }
        EkReceiveEnd end = EkReceiveEnd::Again;
        int written = 0;
        const EkResult result = writeReadyPackets(steps, &end, &written);
        // Only a refused frame leads to another round. After a successful send or EOF, the result
        // of writing the packets is the answer.
        if (EkFailed(result) || sent != AVERROR(EAGAIN))
            return result;
        // The encoder was full: it took nothing, so the frame goes again now
        // that its output has been taken. One that neither takes input nor
        // gives output would never take it.
        if (written == 0) {
            ekCritical("avcodec_send_frame() failed for %s due to %s", steps.path,
                       EkAVErrorText(sent).c_str());
            return EkErrUnexpected;
        }
    }
}

EkResult EkDrainEncoder(const SEkEncoderSteps& steps)
{
    EkReceiveEnd end = EkReceiveEnd::Again;
    int written = 0;
    const EkResult result = writeReadyPackets(steps, &end, &written);
    if (EkFailed(result))
        return result;
    // EAGAIN means the encoder still waits for input, so packets could be missing from its output;
    // the null frame has to be sent before draining.
    if (end == EkReceiveEnd::Again) {
        ekCritical("avcodec_receive_packet() failed for %s due to %s", steps.path,
                   EkAVErrorText(AVERROR(EAGAIN)).c_str());
        return EkErrUnexpected;
    }
    return EkOk;
}
