#pragma once

#include "engine/project/EkTransitionCallback.h"

class CEkAppFxInstance;

// The automatic audio cross-fade a video track hands the engine between two
// touching clips with sound: the context's default audio transition, which
// has no sub-effects. The video track owns it until its next engine build.
class CEkAudioTransitionCallbackForVideoTrack : public SEkTransitionCallback {
public:
    // Adopts the caller's reference on the instance.
    explicit CEkAudioTransitionCallbackForVideoTrack(CEkAppFxInstance* instance)
        : m_instance(instance)
    {
    }
    // Releases the instance's engine effects, then the instance.
    virtual ~CEkAudioTransitionCallbackForVideoTrack();
    CEkAudioTransitionCallbackForVideoTrack(const CEkAudioTransitionCallbackForVideoTrack&) =
        delete;
    CEkAudioTransitionCallbackForVideoTrack&
    operator=(const CEkAudioTransitionCallbackForVideoTrack&) = delete;

    CEkAppFxInstance* getInstance() const { return m_instance; }

    bool getEngineEffectDescriptor(IEkEffectDescriptor** descriptor) override;
    void getEngineEffect(IEkEffectContext** effect) override;
    bool setupEffectSettings(IEkEffectSettings* settings, int64_t time, int64_t duration) override;
    float getEngineFactor() override { return 1.0f; }
    int32_t getMatchModeForEngine() override { return 0; }
    bool getEngineFlag() override { return false; }
    // The engine never asks a cross-fade for sub-effects.
    bool getSubFxEngineDescriptor(int index, IEkEffectDescriptor** descriptor) override;
    void getSubFxEngineEffect(int index, IEkEffectContext** effect) override;
    bool setupSubFxSettings(int index, IEkEffectSettings* settings) override;

private:
    CEkAppFxInstance* m_instance;
};
