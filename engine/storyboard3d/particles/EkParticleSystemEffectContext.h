#pragma once

#include "engine/core/geometry/EkPointF.h"
#include "engine/core/kernel/EkLightUnknown.h"
#include "engine/core/text/EkHash.h"
#include "engine/core/text/EkString.h"

#include <cstdint>
#include <map>
#include <unordered_map>
#include <vector>

// {9F425972-AEE0-41BB-9C27-2F971FF6D3FD}
constexpr SEkGuid EkIID_IEkParticleSystemEffectContext = {
    0x9F425972, 0xAEE0, 0x41BB, {0x9C, 0x27, 0x2F, 0x97, 0x1F, 0xF6, 0xD3, 0xFD}};

// Emitter names match exactly (UTF-16 units, no case folding).
struct SEkParticleNameHash {
    size_t operator()(const CEkString& name) const { return EkHashString(name); }
};

// Timed emitter positions: per name, key time in seconds -> scene position.
using EkParticlePositionTracks =
    std::unordered_map<CEkString, std::map<float, CEkPointF>, SEkParticleNameHash>;

// How other effects drive a running particle system: per emitter name
// (enabled, fixed or timed position, rate and size gains) and a list of
// child systems drawn over it. Any thread may call it; names it does not
// know are kept and harmless.
struct IEkParticleSystemEffectContext : IUnknown {
    virtual void SetEmitterEnabled(const CEkString& name, bool enabled) = 0;
    virtual void SetEmitterPosition(const CEkString& name, float x, float y) = 0;
    // Drops the name's keys at or after time (seconds), then adds this one.
    virtual void AddEmitterPositionKey(const CEkString& name, float time, float x, float y) = 0;
    virtual void SetEmitterRateGain(const CEkString& name, float gain) = 0;
    virtual void SetEmitterSizeGain(const CEkString& name, float gain) = 0;
    virtual bool CreateChildContext(IEkParticleSystemEffectContext** child) = 0;
    virtual int32_t GetChildContextCount() = 0;
    virtual bool GetChildContext(int32_t index, IEkParticleSystemEffectContext** child) = 0;
    // Takes contexts from the pool (or makes them) or moves the surplus there.
    virtual bool SetChildContextCount(int32_t count) = 0;
    // Releases every child whose id is not listed; they don't go to the pool.
    virtual void KeepChildContexts(std::vector<int32_t>&& ids) = 0;
    virtual int32_t GetId() = 0;
    virtual void SetId(int32_t id) = 0;
    virtual bool FindChildContext(int32_t id, IEkParticleSystemEffectContext** child) = 0;
    virtual void GetEmitterPositionKeys(EkParticlePositionTracks* keys) = 0;
    // The loaded system's scene size; false while none is loaded. Loading
    // happens on the render thread, so the answer holds there.
    virtual bool GetSceneSize(float* width, float* height) = 0;

protected:
    ~IEkParticleSystemEffectContext() = default;
};
