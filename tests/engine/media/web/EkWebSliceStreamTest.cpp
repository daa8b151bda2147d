/*
 * Opens slices of a generated tone through a slice stream and checks position, decoder state,
 * prefetching and rejection of unsuitable slices. A stream has to be attached to the manager, a
 * reader and the expected file information before it can open anything. Opening a new slice may
 * wait for its download, so it runs on a worker while the test thread carries the HTTP; calls that
 * return without waiting are made directly.
 */
#include "engine/media/web/EkWebSliceStream.h"

#include "engine/media/web/EkWebAVFileInfo.h"
#include "engine/media/web/EkWebReaderManager.h"
#include "tests/engine/media/web/EkWebHlsTestSupport.h"
#include "tests/support/EkLogCapture.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

#include <gtest/gtest.h>

namespace {

// The duration is in milliseconds and has to agree with the six generated seconds and with the
// 6000000 microseconds in toneInfo.
const char kToneTags[] = "--uuid tone-1 --type audio --duration 6000 --samplerate 44100 "
                         "--channels 1";

class EkWebSliceStreamTest : public EkWebTest {
protected:
    // Six seconds of sound cut into slices of about two seconds, served by the loopback
    // server; the slice reader of its playlist.
    CEkCountedRef<CEkSliceFilesWebReader> serveTone()
    {
        const SEkHlsAsset tone =
            EkMakeHlsAsset("tone", "-f lavfi -i sine=frequency=440:duration=6 -c:a aac -ac 1");
        m_server.reset(new EkWebTestServer(m_folder));
        EXPECT_TRUE(m_server->running());
        // The playlist contains the server's address, whose port is known only once the server
        // runs, so it is written after the start.
        const std::string playlist =
            EkWriteWebPlaylist(tone, m_folder + "/web.m3u8", m_server->base() + "/ok", kToneTags);
        return m_manager.getSliceFilesReader(CEkString(playlist.c_str()));
    }

    // Describes the tone as the stream should expect it. Passing a rate other than the real 44100
    // provokes a format mismatch.
    SEkAVFileInfo toneInfo(int32_t sampleRate) const
    {
        SEkAVFileInfo info = SEkAVFileInfo();
        info.mediaType = EkAVFileTypeAudio;
        info.audioStreamCount = 1;
        info.audioStreamInfo[0] = {6000000, sampleRate, 1, true};
        info.duration = 6000000;
        return info;
    }

    // Opens on an engine thread while this thread runs the HTTP.
    EkResult openOffGuiThread(CEkWebSliceStream& stream, int32_t index)
    {
        // The worker is joined before EkRunOffGuiThread returns, so the result is complete when it
        // is read.
        EkResult result = EkOk;
        EkRunOffGuiThread([&] { result = stream.openSlice(index, false, false); });
        return result;
    }

    // Members are destroyed in reverse order, so the manager goes first, while the server it talks
    // to is still running.
    std::unique_ptr<EkWebTestServer> m_server;
    CEkWebReaderManager m_manager;
};

TEST_F(EkWebSliceStreamTest, TheCurrentSliceOnlyPrefetchesTheNextAndNoSliceLiesPastTheEnd)
{
    const auto reader = serveTone();
    ASSERT_TRUE(reader);
    const std::vector<SEkWebSegment>& segments = reader->playlist().segments;
    const int32_t count = reader->sliceCount();
    ASSERT_GE(count, 3);
    CEkWebSliceStream stream(CEkWebSliceStream::AudioKind);
    EXPECT_EQ(stream.openSlice(0, false, false), EkErrNotOpen);
    EXPECT_EQ(stream.streamDuration(-1), EkNoTime);
    stream.attach(&m_manager, reader, toneInfo(44100), false, -1);

    EkResult opened = EkOk;
    // A time half a second before the start is clamped to slice 0 and is not an error.
    EkRunOffGuiThread([&] { opened = stream.openSliceAt(-500000, false, false); });
    ASSERT_EQ(opened, EkOk);
    EXPECT_EQ(stream.sliceIndex(), 0);
    EXPECT_EQ(stream.sliceStart(), 0);
    EXPECT_EQ(stream.sliceDuration(), segments[0].duration);
    ASSERT_TRUE(stream.stream());
    EXPECT_EQ(stream.stream()->codecpar->codec_type, AVMEDIA_TYPE_AUDIO);
    EXPECT_EQ(stream.decoder()->thread_count, 1);
    // The slice's own time line starts where its stream does.
    EXPECT_EQ(stream.sliceStartOffset(),
              av_rescale_q(stream.stream()->start_time, stream.stream()->time_base, {1, 1000000}));
    EXPECT_GT(stream.streamDuration(-1), 0);
    EXPECT_GT(stream.streamDuration(stream.stream()->index), 0);
    EXPECT_EQ(stream.streamDuration(99), EkNoTime);
    // The open above did not ask for a prefetch, so nothing may be pending even after delivery.
    CEkPlatformEventHandler::sendPostedEvents(&m_manager);
    ASSERT_TRUE(m_manager.pendingRequests().empty());

    // Asking again for the open slice returns at once with a prefetch of
    // the next one.
    EXPECT_EQ(stream.openSlice(0, false, true), EkOk);
    CEkPlatformEventHandler::sendPostedEvents(&m_manager);
    ASSERT_EQ(m_manager.pendingRequests().size(), 1u);
    EXPECT_EQ(m_manager.pendingRequests().front()->index, 1);
    EXPECT_EQ(m_manager.pendingRequests().front()->prefetchCount, 1);
    EXPECT_EQ(m_manager.pendingRequests().front()->demandCount, 0);
    // The prefetch has to finish here, or it would spoil the check below that opening past the end
    // requests nothing.
    EkLoopUntil([&] { return m_manager.pendingRequests().empty(); });

    // Past the last slice: the end, without a request.
    EXPECT_EQ(stream.openSlice(count, false, true), EkErrEndOfStream);
    EXPECT_EQ(stream.openSliceAt(segments.back().start + segments.back().duration, false, true),
              EkErrEndOfStream);
    CEkPlatformEventHandler::sendPostedEvents(&m_manager);
    EXPECT_TRUE(m_manager.pendingRequests().empty());
    EXPECT_EQ(stream.sliceIndex(), 0);

    EXPECT_EQ(openOffGuiThread(stream, 2), EkOk);
    EXPECT_EQ(stream.sliceStart(), segments[2].start);
    stream.close();
    EXPECT_EQ(stream.sliceIndex(), -1);
    EXPECT_FALSE(stream.formatContext());
    EXPECT_FALSE(stream.decoder());
    EXPECT_EQ(stream.slicePath(), CEkString());
}

TEST_F(EkWebSliceStreamTest, AudioSlicesMustMatchTheFileAndHaveTheAskedStream)
{
    const auto reader = serveTone();
    ASSERT_TRUE(reader);
    struct Case {
        const char* name;
        int32_t sampleRate;
        int32_t audioIndex;
        EkResult expected;
        const char* message;
    };
    // Index -1 takes the first audio stream and 0 names it by position; the tone has just one, so
    // 1 finds nothing.
    const Case cases[] = {
        {"first stream", 44100, -1, EkOk, nullptr},
        {"stream by position", 44100, 0, EkOk, nullptr},
        {"other sample rate", 48000, -1, EkErrUnexpected, "Slice file audio format mismatch: "},
        {"no such stream", 44100, 1, EkErrUnexpected, "Failed to find a valid audio stream from "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EkLogCapture log;
        // A new stream for each case starts with nothing open, so the -1 and the null stream after
        // a failure cannot be left over from an earlier success.
        CEkWebSliceStream stream(CEkWebSliceStream::AudioKind);
        stream.attach(&m_manager, reader, toneInfo(c.sampleRate), false, c.audioIndex);
        EXPECT_EQ(openOffGuiThread(stream, 1), c.expected);
        EXPECT_EQ(stream.sliceIndex(), c.expected == EkOk ? 1 : -1);
        EXPECT_EQ(stream.stream() != nullptr, c.expected == EkOk);
        if (c.message) {
            EXPECT_TRUE(log.contains(c.message));
        }
    }
}

} // namespace
