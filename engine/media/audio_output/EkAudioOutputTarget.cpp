/*
 * Holds the process-wide output target and the recorder of played buffers, each behind its own
 * mutex. Readers get copies made under the lock, so later changes do not reach them.
 */
#include "engine/media/audio_output/EkAudioOutputTarget.h"

#include <algorithm>

void CEkPlayedAudioRecorder::add(SEkPlayedAudioBuffer buffer)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    m_buffers.push_back(std::move(buffer));
}

void CEkPlayedAudioRecorder::dropFrom(int64_t ns)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    // remove_if keeps the remaining buffers in order. A buffer that starts exactly at `ns` is
    // dropped too.
    m_buffers.erase(
        std::remove_if(m_buffers.begin(), m_buffers.end(),
                       [ns](const SEkPlayedAudioBuffer& buffer) { return buffer.startNs >= ns; }),
        m_buffers.end());
}

std::vector<SEkPlayedAudioBuffer> CEkPlayedAudioRecorder::buffers() const
{
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_buffers;
}

namespace {

std::mutex g_targetMutex;
SEkAudioOutputTarget g_target;

} // namespace

void EkSetAudioOutputTarget(const SEkAudioOutputTarget& target)
{
    std::lock_guard<std::mutex> lock(g_targetMutex);
    g_target = target;
}

SEkAudioOutputTarget EkAudioOutputTarget()
{
    std::lock_guard<std::mutex> lock(g_targetMutex);
    return g_target;
}
