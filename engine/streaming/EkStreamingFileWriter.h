#pragma once

#include "engine/streaming/EkStreamingComponent.h"

// The file writer of exports on "File Writer Thread", made at the first
// export. This is the face the engine uses: it sets up, takes the start of
// an export and the end of the video stream, and stops. Encoding and
// writing come with the export pieces.
class CEkStreamingFileWriter : public CEkStreamingGpuComponent,
                               public IEkStreamingFileWriterComponent {
public:
    // Start flag: no audio is taken until the thread has handled the start.
    static constexpr uint32_t kHoldAudioUntilStarted = 0x1;

    CEkStreamingFileWriter(CEkStreamingEngine* engine, EkGLContextParamsPtr glParams);

    // Posts the start event (1001).
    void postStart(const SEkFileWriterStart& start) override;
    // Posts the end of the video stream (1004).
    void postFlush();
    void setTakesAudio(bool takes) { m_takesAudio = takes; }
    bool takesAudio() const { return m_takesAudio.load(); }

protected:
    void componentEvent(CEkEvent* event) override;

private:
    std::atomic<bool> m_takesAudio{true};
};
