#pragma once

#include "engine/export/thumbnails/EkWaveformGetter.h"

#include <QString>

#include <cstdint>
#include <vector>

class CEkStreamingContext;
class CKSWaveformGenerator;

// What an audio envelope requester implements: the (minimum, maximum) pairs
// of the first and the second channel, lent for the call.
class IKSWaveformGeneratorCallBack {
public:
    virtual ~IKSWaveformGeneratorCallBack() = default;
    virtual void onWaveformGenerated(const std::vector<float>& /*first*/,
                                     const std::vector<float>& /*second*/, int /*samplesPerGroup*/,
                                     int64_t /*start*/, int64_t /*taskId*/)
    {
    }
};

// The engine's counted receiver of one generator; detached once its
// generator is gone, it drops what still arrives.
class CKSWaveformGeneratorGetter : public CEkWaveformGetter {
public:
    explicit CKSWaveformGeneratorGetter(CKSWaveformGenerator* generator) : m_generator(generator) {}

    void detach() { m_generator = nullptr; }
    void onWaveformReady(int64_t taskId, int64_t samplesPerPoint, int64_t startPoint,
                         const std::vector<float>* channel0,
                         const std::vector<float>* channel1) override;
    // Only noted: the receiver keeps waiting.
    void onWaveformFailed(int64_t taskId, int64_t samplesPerPoint) override;

private:
    ~CKSWaveformGeneratorGetter() override { m_generator = nullptr; }

    CKSWaveformGenerator* m_generator;
};

// Counts a file's audio samples and issues and cancels envelope requests
// through one streaming context, for one receiver. GUI thread only; a cached
// envelope is delivered inside getWaveform.
class CKSWaveformGenerator {
public:
    CKSWaveformGenerator() = default;
    ~CKSWaveformGenerator();
    CKSWaveformGenerator(const CKSWaveformGenerator&) = delete;
    CKSWaveformGenerator& operator=(const CKSWaveformGenerator&) = delete;

    // Binds the context and gives the generator a fresh getter.
    void setStreamingContext(CEkStreamingContext* context);
    void setCallBack(IKSWaveformGeneratorCallBack* receiver) { m_receiver = receiver; }
    IKSWaveformGeneratorCallBack* callBack() const { return m_receiver; }
    CKSWaveformGeneratorGetter* getter() const { return m_getter; }

    // Samples of the first audio stream (its duration times its rate); 0
    // without a context, for a file that cannot be probed or has no audio.
    int64_t getTotalSamples(const QString& path) const;
    // The task id; 0 for an empty path, without a context or when the engine
    // refuses. A start point and a point count of 0 ask for the whole file;
    // others go to the engine as its first group and number of groups.
    int64_t getWaveform(const QString& path, int samplesPerGroup, int64_t startPoint,
                        int64_t pointCount);
    // One request by id; 0 or less cancels the pending envelope requests of
    // every generator. Nothing before the context has a waveform engine.
    void cancelTask(int64_t taskId);

private:
    CEkStreamingContext* m_context = nullptr;
    CKSWaveformGeneratorGetter* m_getter = nullptr;
    IKSWaveformGeneratorCallBack* m_receiver = nullptr;
};
