#include "engine/export/conversion/EkFileConvertEngineWorker.h"
#include "engine/export/conversion/EkFileConvertTask.h"
#include "engine/export/thumbnails/EkCountedPtr.h"
#include "tests/engine/export/conversion/EkConvertTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <mutex>

namespace {

CEkString text(const std::string& value)
{
    return CEkString(value.c_str());
}

// A pipelined writer keeps what it is given until it asks for more through
// its callback. A writer handed to a task has no callback, so this one never
// asks: what it holds is exactly what the worker let go of without a unit
// coming back. Each audio frame carries how many input buffers it holds.
class CEkHoldingFileWriter : public CEkRecordingFileWriter {
public:
    bool IsPipelined() override { return true; }
    EkResult WriteVideoFrame(IEkVideoFrame*, int64_t) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        ++m_frames;
        m_changed.notify_all();
        return EkOk;
    }
    EkResult WriteAudioSamples(IEkAudioSamples* const* samples, const int64_t*) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_buffers += samples[0]->GetProperty("pipe-res-cnt").toInt();
        return EkOk;
    }
    // Whether `count` frames arrived within a generous limit.
    bool waitFrames(int count)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::minutes(1), [&] { return m_frames >= count; });
    }
    int frames()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_frames;
    }
    int buffers()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_buffers;
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    int m_frames = 0;
    int m_buffers = 0;
};

// A writer without HDR or 10-bit support: Start answers `refusal` while its
// video stream is HDR (refused HDR) or fed 10-bit frames (refused 10 bits).
class CEkHdrRefusingFileWriter : public CEkRecordingFileWriter {
public:
    explicit CEkHdrRefusingFileWriter(EkResult refusal)
        : CEkRecordingFileWriter({EK_PIXFMT_YUV420P10, EK_PIXFMT_YUV420P}), m_refusal(refusal)
    {
    }
    EkResult AddVideoStream(const SEkVideoResolution& resolution, const SEkRational& rate,
                            int32_t format, int32_t rotation) override
    {
        inputFormat = format;
        return CEkRecordingFileWriter::AddVideoStream(resolution, rate, format, rotation);
    }
    EkResult Start() override
    {
        ++starts;
        const bool refused = m_refusal == EkWriterCannotWriteHdr
                                 ? videoResolution.hdrMode != 0
                                 : inputFormat == EK_PIXFMT_YUV420P10;
        return refused ? m_refusal : EkOk;
    }

    // Read once the task has finished.
    int32_t inputFormat = -1;
    int starts = 0;

private:
    const EkResult m_refusal;
};

// A writer whose file breaks at its fourth frame: that write fails and so
// does every later one.
class CEkBreakingFileWriter : public CEkRecordingFileWriter {
public:
    EkResult WriteVideoFrame(IEkVideoFrame* frame, int64_t time) override
    {
        if (++writes >= 4)
            return EkErrUnexpected;
        return CEkRecordingFileWriter::WriteVideoFrame(frame, time);
    }

    // Read once the task has finished.
    int writes = 0;
};

class EkConvertWriterFlowTest : public testing::Test {
protected:
    void SetUp() override
    {
        EkPrepareConversionTests();
        m_folder = EkFreshTestFolder();
        setenv("XDG_CACHE_HOME", (m_folder + "/cache").c_str(), 1);
        m_convertor.reset(new CEkMediaFileConvertor);
    }

    int64_t start(const std::string& source, CEkFileConvertGetter* getter,
                  CEkRecordingFileWriter* writer, const EkVariantMap& options = {})
    {
        return m_convertor->convertMediaFileWithWriter(
            getter, text(source), text(m_folder + "/out.mp4"), 0, 0, false, options, writer);
    }

    std::string m_folder;
    EkCountedPtr<CEkMediaFileConvertor> m_convertor;
};

} // namespace

// With nothing coming back, the readers stop once the writer holds 6 frames
// and at most 14 input buffers; cancelling then ends the task, and units are
// never handed on after the stop.
TEST_F(EkConvertWriterFlowTest, AtMostSixFramesAndFourteenBuffersInFlight)
{
    const std::string source =
        EkMakeMedia("clip.mkv", "-f lavfi -i testsrc2=rate=30:size=64x48 -f lavfi -i "
                                "sine=r=48000 -t 2 -c:v libx264 -pix_fmt yuv420p -c:a pcm_s16le");
    EkCountedPtr<CEkRecordingConvertGetter> getter(new CEkRecordingConvertGetter);
    auto* writer = new CEkHoldingFileWriter;
    const int64_t id = start(source, getter.get(), writer);
    ASSERT_TRUE(writer->waitFrames(CEkFileConvertEngineWorker::kVideoCredits));
    m_convertor->cancelAllTasks();
    EXPECT_EQ(getter->waitFinished(id), EkConvertCancelled);
    EXPECT_EQ(writer->frames(), CEkFileConvertEngineWorker::kVideoCredits);
    EXPECT_LE(writer->buffers(), CEkFileConvertEngineWorker::kAudioCredits);
    EXPECT_FALSE(writer->flushed);
    writer->Release();

    // The units the abandoned writer kept do not hold back the next task.
    auto* next = new CEkRecordingFileWriter;
    EXPECT_EQ(getter->waitFinished(start(source, getter.get(), next)), EkConvertSucceeded);
    EXPECT_EQ(next->frameTimes.size(), 60u);
    next->Release();
}

// A writer refusing HDR or 10-bit output at its start makes the task start
// again without HDR or with 8-bit frames; the getter sees only the success.
// The source is 8-bit PQ, so that its frames reach an 8-bit writer as they
// are decoded.
TEST_F(EkConvertWriterFlowTest, RefusedHdrOr10BitRestartsTheTask)
{
    const std::string source = EkMakeMedia(
        "pq.mkv", "-f lavfi -i testsrc2=rate=30:size=64x48 -t 0.5 -c:v libx265 -x265-params "
                  "log-level=none -pix_fmt yuv420p -color_trc smpte2084 -color_primaries "
                  "bt2020 -colorspace bt2020nc");
    struct SCase {
        const char* name;
        EkResult refusal;
        uint32_t hdrMode;
    };
    const SCase cases[] = {
        {"without HDR", EkWriterCannotWriteHdr, 0},
        {"8-bit HDR", EkWriterHdrOnlyFrom8Bit, 1},
    };
    EkVariantMap options;
    options["convert_enable_hdr_convert"] = CEkVariant(true);
    options["convert_no_audio"] = CEkVariant(true);
    for (const SCase& c : cases) {
        SCOPED_TRACE(c.name);
        EkCountedPtr<CEkRecordingConvertGetter> getter(new CEkRecordingConvertGetter);
        auto* writer = new CEkHdrRefusingFileWriter(c.refusal);
        const int64_t id = start(source, getter.get(), writer, options);
        EXPECT_EQ(getter->waitFinished(id), EkConvertSucceeded);
        EXPECT_EQ(writer->starts, 2);
        EXPECT_EQ(writer->inputFormat, EK_PIXFMT_YUV420P);
        EXPECT_EQ(writer->videoResolution.hdrMode, c.hdrMode);
        EXPECT_EQ(writer->frameTimes.size(), 15u);
        EXPECT_TRUE(writer->flushed);
        writer->Release();
    }
}

// A write failing in the middle of the file ends the task as a writer
// failure: the file is abandoned, not flushed, and every unit comes back, so
// the next task runs to its end.
TEST_F(EkConvertWriterFlowTest, WriteFailingMidFileEndsTheTask)
{
    const std::string source = EkMakeMedia(
        "clip.mkv", "-f lavfi -i testsrc2=rate=30:size=64x48 -t 1 -c:v libx264 -pix_fmt yuv420p");
    EkCountedPtr<CEkRecordingConvertGetter> getter(new CEkRecordingConvertGetter);
    auto* broken = new CEkBreakingFileWriter;
    EXPECT_EQ(getter->waitFinished(start(source, getter.get(), broken)), EkConvertFailed);
    EXPECT_GE(broken->writes, 4);
    EXPECT_FALSE(broken->flushed);
    EXPECT_FALSE(std::filesystem::exists(m_folder + "/out.mp4"));
    broken->Release();

    auto* next = new CEkRecordingFileWriter;
    EXPECT_EQ(getter->waitFinished(start(source, getter.get(), next)), EkConvertSucceeded);
    EXPECT_EQ(next->frameTimes.size(), 30u);
    next->Release();
}
