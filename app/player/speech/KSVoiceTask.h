#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class CKSSpeechResult;

// One piece (at most 15 seconds) of a clip's sound: its conversion to PCM
// and the results recognised from it. Times in microseconds.
struct SKSVoiceTask {
    SKSVoiceTask();
    ~SKSVoiceTask();
    SKSVoiceTask(SKSVoiceTask&&) noexcept;
    SKSVoiceTask& operator=(SKSVoiceTask&&) noexcept;

    // All words of the piece in the first result that has any: the further
    // results' words are gathered into it once. An empty result when the
    // first has no words.
    CKSSpeechResult* mergedResult();

    QString pcmPath;
    int32_t pieceNumber = 0;
    int64_t clipInPoint = 0;
    float speed = 1.0f;
    int64_t fileStart = 0;
    int64_t offset = 0;
    int64_t length = 0;
    int64_t taskId = 0;
    // One per recognised JSON piece, in order; owned.
    std::vector<std::unique_ptr<CKSSpeechResult>> results;
    bool merged = false;

private:
    std::unique_ptr<CKSSpeechResult> m_empty;
};
