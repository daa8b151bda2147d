/*
 * Gathers the words of a sound piece's results into the first one on demand. The special members
 * are defined here, where CKSSpeechResult is complete, as unique_ptr needs.
 */
#include "app/player/speech/KSVoiceTask.h"

#include "app/player/speech/KSSpeechResult.h"

SKSVoiceTask::SKSVoiceTask() = default;
SKSVoiceTask::~SKSVoiceTask() = default;
SKSVoiceTask::SKSVoiceTask(SKSVoiceTask&&) noexcept = default;
SKSVoiceTask& SKSVoiceTask::operator=(SKSVoiceTask&&) noexcept = default;

CKSSpeechResult* SKSVoiceTask::mergedResult()
{
    if (results.empty() || results.front()->words.isEmpty()) {
        if (!m_empty)
            m_empty = std::make_unique<CKSSpeechResult>();
        return m_empty.get();
    }
    CKSSpeechResult* first = results.front().get();
    // The flag keeps a second call from appending the same words again.
    if (!merged) {
        for (size_t i = 1; i < results.size(); ++i)
            first->words += results[i]->words;
        merged = true;
    }
    return first;
}
