#include "engine/export/EkEncodeFrame.h"

#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavcodec/avcodec.h>
}

#include <deque>
#include <vector>

namespace {

// An encoder in the manner of hardware ones, which none of the software
// encoders here imitates: a frame's packet becomes ready only on a later
// receive call, and while a ready packet waits to be taken every new frame
// is refused with EAGAIN.
class CStandInEncoder {
public:
    int send(const AVFrame* frame)
    {
        if (m_ended)
            return AVERROR_EOF;
        if (!m_ready.empty())
            return AVERROR(EAGAIN);
        if (!frame) {
            m_ended = true;
            return 0;
        }
        m_pending.push_back(frame->pts);
        return 0;
    }
    int receive(AVPacket* packet)
    {
        if (!m_ready.empty()) {
            const int64_t pts = m_ready.front();
            m_ready.pop_front();
            av_new_packet(packet, 1);
            packet->pts = pts;
            return 0;
        }
        if (m_pending.empty())
            return m_ended ? AVERROR_EOF : AVERROR(EAGAIN);
        // The next frame finishes now and is handed out next time.
        m_ready.push_back(m_pending.front());
        m_pending.pop_front();
        if (m_ended) {
            return receive(packet);
        }
        return AVERROR(EAGAIN);
    }

private:
    std::deque<int64_t> m_pending;
    std::deque<int64_t> m_ready;
    bool m_ended = false;
};

SEkEncoderSteps stepsFor(CStandInEncoder& encoder, std::vector<int64_t>& written)
{
    SEkEncoderSteps steps;
    steps.send = [&encoder](const AVFrame* frame) { return encoder.send(frame); };
    steps.receive = [&encoder](AVPacket* packet) { return encoder.receive(packet); };
    steps.write = [&written](AVPacket* packet) {
        written.push_back(packet->pts);
        return EkOk;
    };
    steps.path = "stand-in.mp4";
    return steps;
}

} // namespace

// Every frame sent while the encoder was full reaches the output once, in
// order: the ready packets are taken and the frame is sent again.
TEST(EkEncodeFrameTest, FrameRefusedWithEagainIsSentAgain)
{
    EkLogCapture log;
    CStandInEncoder encoder;
    std::vector<int64_t> written;
    const SEkEncoderSteps steps = stepsFor(encoder, written);
    AVFrame* frame = av_frame_alloc();
    for (int64_t pts = 0; pts < 20; ++pts) {
        frame->pts = pts;
        ASSERT_EQ(EkEncodeFrame(steps, frame), EkOk) << "frame " << pts;
    }
    av_frame_free(&frame);
    ASSERT_EQ(EkEncodeFrame(steps, nullptr), EkOk);
    ASSERT_EQ(EkDrainEncoder(steps), EkOk);
    EXPECT_TRUE(log.contains("Encounter AVERROR(EAGAIN) for stand-in.mp4"));
    std::vector<int64_t> expected(20);
    for (int64_t i = 0; i < 20; ++i)
        expected[size_t(i)] = i;
    EXPECT_EQ(written, expected);
}

TEST(EkEncodeFrameTest, EncoderErrorsEndTheLoop)
{
    EkLogCapture log;
    std::vector<int64_t> written;
    SEkEncoderSteps steps;
    steps.path = "x.mp4";
    steps.write = [&written](AVPacket* packet) {
        written.push_back(packet->pts);
        return EkErrUnexpected;
    };

    // Refusing input without ever giving output would loop for ever.
    steps.send = [](const AVFrame*) { return AVERROR(EAGAIN); };
    steps.receive = [](AVPacket*) { return AVERROR(EAGAIN); };
    EXPECT_EQ(EkEncodeFrame(steps, nullptr), EkErrUnexpected);
    // Draining a stream that was never ended.
    EXPECT_EQ(EkDrainEncoder(steps), EkErrUnexpected);

    steps.send = [](const AVFrame*) { return AVERROR(EINVAL); };
    EXPECT_EQ(EkEncodeFrame(steps, nullptr), EkErrUnexpected);
    EXPECT_TRUE(log.contains("avcodec_send_frame() failed for x.mp4"));

    // An ended encoder is logged and tolerated.
    steps.send = [](const AVFrame*) { return AVERROR_EOF; };
    steps.receive = [](AVPacket*) { return AVERROR_EOF; };
    EXPECT_EQ(EkEncodeFrame(steps, nullptr), EkOk);
    EXPECT_TRUE(log.contains("Encounter AVERROR(AVERROR_EOF) for x.mp4"));

    // A failed write ends the loop with its result; empty packets are not
    // written.
    int calls = 0;
    steps.send = [](const AVFrame*) { return 0; };
    steps.receive = [&calls](AVPacket* packet) {
        ++calls;
        if (calls == 1)
            return 0; // empty
        av_new_packet(packet, 4);
        return 0;
    };
    EXPECT_EQ(EkEncodeFrame(steps, nullptr), EkErrUnexpected);
    EXPECT_EQ(written.size(), 1u);

    steps.receive = [](AVPacket*) { return AVERROR(ENOMEM); };
    EXPECT_EQ(EkDrainEncoder(steps), EkErrUnexpected);
    EXPECT_TRUE(log.contains("avcodec_receive_packet() failed for x.mp4"));
}
