#pragma once

#include "engine/streaming/EkStreamingComponent.h"

// The audio source on "Audio Source Thread": mixes 1024-sample blocks with
// an audio credit each. Its mixing comes with its own pieces.
class CEkStreamingAudioSource : public CEkStreamingComponent {
public:
    explicit CEkStreamingAudioSource(CEkStreamingEngine* engine)
        : CEkStreamingComponent(engine, "audio source")
    {
    }

    // The abort flag: raised while the state manager stops the source.
    void setFlag(bool abort) { setStopFlag(abort); }
};
