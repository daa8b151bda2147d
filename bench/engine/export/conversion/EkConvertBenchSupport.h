/*
 * Turns the convertor's callback-driven conversion into a blocking call, so that a benchmark loop
 * can time it as one step. A local getter stores the code from the finish callback under a mutex
 * and wakes the caller, while progress and mute callbacks are ignored. The getter and convertor
 * are released only after the wait has returned.
 */
#pragma once

#include "engine/export/conversion/EkFileConvertGetter.h"
#include "engine/export/conversion/EkMediaFileConvertor.h"

#include <condition_variable>
#include <mutex>
#include <string>

// Runs one conversion on a fresh convertor, as the application does, and
// gives its result code. The built-in audio effects are registered once.
inline int32_t EkBenchConvert(const std::string& source, const std::string& destination,
                              int64_t from, int64_t to, bool reverse, const EkVariantMap& options)
{
    class CEkFinishedGetter : public CEkFileConvertGetter {
    public:
        void onConvertProgress(int64_t, float) override {}
        void onMuteInterval(int64_t, int64_t, int64_t) override {}
        void onConvertFinished(int64_t, const CEkString&, const CEkString&, int32_t code) override
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_result = code;
            m_finished.notify_all();
        }
        int32_t wait()
        {
            std::unique_lock<std::mutex> lock(m_mutex);
            // The initial -1 means unfinished. Testing the stored code, not just the wake-up,
            // covers a conversion that finishes before the wait begins.
            m_finished.wait(lock, [this] { return m_result >= 0; });
            return m_result;
        }

    private:
        std::mutex m_mutex;
        std::condition_variable m_finished;
        int32_t m_result = -1;
    };
    auto* getter = new CEkFinishedGetter();
    auto* convertor = new CEkMediaFileConvertor();
    convertor->convertMediaFile(getter, CEkString(source.c_str()), CEkString(destination.c_str()),
                                from, to, reverse, options);
    const int32_t result = getter->wait();
    convertor->release();
    getter->release();
    return result;
}
