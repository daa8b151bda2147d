#pragma once

#include "engine/core/kernel/EkObject.h"
#include "engine/core/text/EkString.h"
#include "engine/export/thumbnails/EkCountedPtr.h"
#include "engine/export/thumbnails/EkReaderPool.h"
#include "engine/media/readers/EkAudioFileReader.h"

#include <cstdint>
#include <vector>

class CEkWaveformEngine;
struct IEkAudioEffectResourceManager;
struct IEkAudioSamplesAllocator;
struct SEkWaveformRequest;

// The waveform engine's half on its worker thread: reads the audio of each
// request through a pool of readers and reduces it buffer by buffer, keeping
// no decoded audio.
class CEkWaveformEngineWorker : public CEkObject {
public:
    // Posted to itself while requests wait: compute the next one.
    static constexpr uint16_t kProcessEvent = 1001;
    static constexpr size_t kReaderLimit = 64;

    explicit CEkWaveformEngineWorker(CEkWaveformEngine* engine);
    ~CEkWaveformEngineWorker() override;

protected:
    void customEvent(CEkEvent* event) override;

private:
    void processNextRequest();
    // Fills the request's lists; false when the file cannot be read, the
    // stream ends before a partial range starts, or the request is cancelled.
    bool computeWaveform(SEkWaveformRequest* request);
    // The pooled or a newly opened reader of path (one reference), or null.
    EkUnknownPtr<IEkAudioFileReader> getReader(const CEkString& path);

    CEkWaveformEngine* m_engine;
    EkUnknownPtr<IEkAudioSamplesAllocator> m_allocator;
    EkUnknownPtr<IEkAudioEffectResourceManager> m_resourceManager;
    EkUnknownPtr<IEkAudioFileReaderFactory> m_factory;
    bool m_factoryFailed = false;
    CEkReaderPool<IEkAudioFileReader> m_readers{kReaderLimit};
};
