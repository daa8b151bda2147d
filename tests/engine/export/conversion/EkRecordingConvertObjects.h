/*
 * Stands in for both ends of a conversion in tests: a getter that stores the reports of the
 * conversion threads, and a file writer that stores frames and sound instead of encoding them. The
 * getter guards its records with one mutex and wakes waiting test threads through one condition
 * variable. The writer has no lock, so a test first waits on the getter for the task's end and
 * then reads the writer. The function at the end joins the two for a single conversion.
 */
#pragma once

#include "engine/core/kernel/EkLightUnknown.h"
#include "engine/export/EkAVFileWriter.h"
#include "engine/export/conversion/EkFileConvertGetter.h"
#include "engine/export/conversion/EkMediaFileConvertor.h"
#include "engine/media/audio/EkAudioSampleFormat.h"
#include "engine/media/audio/EkAudioSamples.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkPixelFormat.h"

#include <QCryptographicHash>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <vector>

// What conversion tests and their helper program record of a conversion.

// Records what a conversion reports; called on the conversion threads. The
// log holds every call of every task in arrival order ("p<id>:<progress>",
// "f<id>:<code>"); the first progress call can be held on its thread (the
// writer's) until released. The generous waiting limits only keep a broken
// engine from hanging the run.
class CEkRecordingConvertGetter : public CEkFileConvertGetter {
public:
    void onConvertProgress(int64_t taskId, float progress) override
    {
        // A unique_lock, because the wait below has to give the mutex up while the call is held.
        std::unique_lock<std::mutex> lock(m_mutex);
        m_progress.push_back(progress);
        m_log.push_back("p" + std::to_string(taskId) + ":" + std::to_string(progress));
        // Cleared at once, so later progress calls pass through. The wait has no time limit: a
        // test that holds a call must also release it, or the conversion thread stays here.
        if (m_hold) {
            m_hold = false;
            m_held = true;
            m_changed.notify_all();
            m_changed.wait(lock, [this] { return !m_held; });
        }
    }
    void onConvertFinished(int64_t taskId, const CEkString&, const CEkString&,
                           int32_t result) override
    {
        // The result is stored before the waiters are woken, so their conditions find it.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_log.push_back("f" + std::to_string(taskId) + ":" + std::to_string(result));
        m_finished.push_back({taskId, result});
        m_changed.notify_all();
    }
    // The task id is dropped, so intervals of several tasks end up in one list. Nothing waits for
    // an interval, hence no notification.
    void onMuteInterval(int64_t, int64_t start, int64_t end) override
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_muteIntervals.push_back({start, end});
    }

    // The result code of the first finished task, -1 when none finished.
    int32_t waitFinished()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        const bool done = m_changed.wait_for(lock, std::chrono::minutes(3),
                                             [this] { return !m_finished.empty(); });
        // Takes the first result to arrive, whatever its task, which suits a getter that serves a
        // single task.
        return done ? m_finished.front().second : -1;
    }
    // The result of task `id`, -1 when it did not finish.
    int32_t waitFinished(int64_t id)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        int32_t result = -1;
        // The condition searches the whole list under the mutex, so a task that ended before this
        // call is found at once. -1 stands for "no result yet", so the codes of real tasks must
        // differ from it.
        m_changed.wait_for(lock, std::chrono::minutes(3), [&] {
            for (const auto& [task, code] : m_finished)
                if (task == id)
                    result = code;
            return result != -1;
        });
        return result;
    }

    // The next first progress call waits on its thread until releaseHeld.
    void holdFirstProgress() { m_hold = true; }
    // True means that a conversion thread is blocked inside its progress call at this moment;
    // false means that the time limit passed.
    bool waitHeld()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_changed.wait_for(lock, std::chrono::minutes(3), [this] { return m_held; });
    }
    void releaseHeld()
    {
        // The held call checks m_held again after waking, so the flag is cleared before the
        // notification. With no call held this changes nothing.
        std::lock_guard<std::mutex> lock(m_mutex);
        m_held = false;
        m_changed.notify_all();
    }

    // Returns a copy taken under the mutex, so a test can walk through it while conversion threads
    // go on adding lines. The same holds for the two getters below.
    std::vector<std::string> log()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_log;
    }
    std::vector<float> progress()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_progress;
    }
    std::vector<std::pair<int64_t, int64_t>> muteIntervals()
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        return m_muteIntervals;
    }

private:
    std::mutex m_mutex;
    // Shared by results, the start of a hold and its release, so each notification wakes all
    // waiters and each waiter checks its own condition.
    std::condition_variable m_changed;
    // Asks for a hold and is set without the mutex, so it belongs before the task is queued.
    // m_held then says that a call is really blocked.
    bool m_hold = false;
    bool m_held = false;
    std::vector<std::string> m_log;
    std::vector<float> m_progress;
    // Task id and result code, in the order of arrival.
    std::vector<std::pair<int64_t, int32_t>> m_finished;
    std::vector<std::pair<int64_t, int64_t>> m_muteIntervals;
};

// MD5 of the meaningful bytes of every row of every plane, as ffmpeg's
// framemd5 hashes a decoded picture.
inline std::string EkFrameMd5(IEkVideoFrame* frame)
{
    QCryptographicHash hash(QCryptographicHash::Md5);
    SEkImagePosition size;
    // Only the size of the picture is used, not where it lies.
    frame->GetImagePosition(&size);
    SEkImagePlanes planes;
    frame->GetHostPlanes(&planes);
    const int32_t format = frame->GetPixelFormat();
    for (int plane = 0; plane < EkcPlaneCountOfPixelFormat(format); ++plane) {
        uint32_t rows = 0;
        // Gives the used bytes of a row and the number of rows for this plane. For 320x240 in YUV
        // 4:2:0 the first plane has 240 rows of 320 bytes and the other two have 120 rows of 160.
        const int32_t bytes = EkcGetLineInfoForImagePlane(format, uint32_t(size.width),
                                                          uint32_t(size.height), plane, &rows);
        // Rows are hashed one by one because the distance between them may exceed their used
        // bytes, and the padding would change the hash. The 64-bit product keeps large pictures
        // from overflowing.
        for (uint32_t row = 0; row < rows; ++row)
            hash.addData(reinterpret_cast<const char*>(planes.planes[plane]) +
                             int64_t(row) * planes.lineSizes[plane],
                         bytes);
    }
    return hash.result().toHex().toStdString();
}

// A media file writer that keeps what reaches it: each frame's MD5 and
// time, the audio as interleaved signed 16-bit bytes with each buffer's time.
class CEkRecordingFileWriter : public CEkLightUnknown, public IEkAVFileWriter {
public:
    EK_DECLARE_IUNKNOWN

    explicit CEkRecordingFileWriter(std::vector<int32_t> pixelFormats = {EK_PIXFMT_YUV420P})
        : m_pixelFormats(std::move(pixelFormats))
    {
    }
    // The cast picks the right base, since with two bases their addresses can differ. The added
    // reference belongs to the caller, who must release it.
    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override
    {
        if (iid == EkIID_IEkAVFileWriter) {
            *object = static_cast<IEkAVFileWriter*>(this);
            AddRef();
            return EkOk;
        }
        return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
    }
    bool IsPipelined() override { return false; }
    // EkFrameMd5 reads the planes in host memory, so the writer declines frames that live on the
    // GPU.
    bool AcceptsGpuInput() override { return false; }
    void GetSupportedPixelFormats(std::vector<int32_t>& formats) override
    {
        // Adds to the caller's list and doesn't clear it.
        formats.insert(formats.end(), m_pixelFormats.begin(), m_pixelFormats.end());
    }
    void GetSupportedSampleFormats(std::vector<int32_t>& formats) override
    {
        // The one format offered, and WriteAudioSamples relies on it: two bytes per value, with
        // all channels interleaved in the first plane.
        formats.push_back(EK_SAMPLE_FMT_S16);
    }
    void GetSupportedChannelCounts(std::vector<int32_t>& counts) override
    {
        // Sources with more than two channels have to be mixed down before they get here.
        counts.push_back(1);
        counts.push_back(2);
    }
    EkResult AddVideoStream(const SEkVideoResolution& resolution, const SEkRational&, int32_t,
                            int32_t) override
    {
        // Keeps the resolution that the convertor decided on, for the test to compare; the
        // remaining arguments are ignored.
        videoResolution = resolution;
        m_hasVideo = true;
        return EkOk;
    }
    bool HasVideoStream() override { return m_hasVideo; }
    EkResult AddAudioStream(const SEkAudioResolution& resolution) override
    {
        audioResolution = resolution;
        return EkOk;
    }
    int32_t GetAudioStreamCount() override { return 1; }
    // The number of samples per channel in one audio frame; tests that count padded samples use
    // the same 1024.
    int32_t GetAudioFrameSize(int32_t) override { return 1024; }
    EkResult Start() override { return EkOk; }
    EkResult WriteVideoFrame(IEkVideoFrame* frame, int64_t time) override
    {
        // Hashed at once, so the writer needs no reference to the frame after this call.
        frameMd5s.push_back(EkFrameMd5(frame));
        frameTimes.push_back(time);
        return EkOk;
    }
    EkResult WriteAudioSamples(IEkAudioSamples* const* samples, const int64_t* times) override
    {
        SEkAudioSampleBuffers buffers;
        samples[0]->GetSampleBuffers(&buffers);
        // 1024 samples in two channels make 1024 * 2 * 2 = 4096 bytes. Only the first stream is
        // recorded, in line with the count of 1 reported above.
        const int32_t bytes =
            samples[0]->GetActualSampleCount() * samples[0]->GetChannelCount() * 2;
        audio.append(reinterpret_cast<const char*>(buffers.planes[0]), size_t(bytes));
        audioTimes.push_back(times[0]);
        return EkOk;
    }
    void EndVideoStream() override {}
    void EndAudioStream() override {}
    EkResult FlushWriter() override
    {
        flushed = true;
        return EkOk;
    }

    // Read once the task has finished.
    SEkVideoResolution videoResolution;
    SEkAudioResolution audioResolution;
    std::vector<std::string> frameMd5s;
    std::vector<int64_t> frameTimes;
    std::string audio;
    std::vector<int64_t> audioTimes;
    bool flushed = false;

protected:
    // Protected, so the object can't be put on the stack or deleted from outside; its life ends
    // through Release.
    ~CEkRecordingFileWriter() override = default;

private:
    std::vector<int32_t> m_pixelFormats;
    bool m_hasVideo = false;
};

// Runs one conversion through writer on a fresh convertor and gives its end
// code.
inline int32_t EkConvertWithWriter(const std::string& source, const std::string& destination,
                                   int64_t from, int64_t to, bool reverse,
                                   const EkVariantMap& options, CEkRecordingFileWriter* writer)
{
    // Getter and convertor are new for each call, so the first result to arrive belongs to this
    // conversion.
    auto* getter = new CEkRecordingConvertGetter();
    auto* convertor = new CEkMediaFileConvertor();
    convertor->convertMediaFileWithWriter(getter, CEkString(source.c_str()),
                                          CEkString(destination.c_str()), from, to, reverse,
                                          options, writer);
    // Blocks until the end and gives -1 when the time limit passes.
    const int32_t result = getter->waitFinished();
    // The convertor goes first, while the getter it reports to still exists. The writer isn't
    // released: it stays with the caller, who reads its records afterwards.
    convertor->release();
    getter->release();
    return result;
}
