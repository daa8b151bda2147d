#pragma once

#include <cstdint>

struct IEkEffectContext;
struct IEkEffectDescriptor;
struct IEkEffectSettings;

// How the streaming engine reads a transition from its own threads. Slots 6
// to 8 serve the sub-effects a packaged video transition draws with.
class SEkTransitionCallback {
public:
    // 0: the engine descriptor, with a reference.
    virtual bool getEngineEffectDescriptor(IEkEffectDescriptor** descriptor) = 0;
    // 1: the engine effect, created when missing, with a reference.
    virtual void getEngineEffect(IEkEffectContext** effect) = 0;
    // 2: the instance's values; the two times are the engine's and unused here.
    virtual bool setupEffectSettings(IEkEffectSettings* settings, int64_t time,
                                     int64_t duration) = 0;
    // 3: a factor the engine reads, 1.0.
    virtual float getEngineFactor() = 0;
    // 4: the duration match mode.
    virtual int32_t getMatchModeForEngine() = 0;
    // 5: a flag the engine reads, false.
    virtual bool getEngineFlag() = 0;
    virtual bool getSubFxEngineDescriptor(int index, IEkEffectDescriptor** descriptor) = 0;
    virtual void getSubFxEngineEffect(int index, IEkEffectContext** effect) = 0;
    virtual bool setupSubFxSettings(int index, IEkEffectSettings* settings) = 0;

protected:
    ~SEkTransitionCallback() = default;
};
