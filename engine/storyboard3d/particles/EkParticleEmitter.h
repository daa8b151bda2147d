#pragma once

#include "engine/storyboard3d/particles/EkParticleMath.h"

#include <array>
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class CEkParticleSubEmitter;
class CEkParticleSystemContext;
struct SEkParticleEmitterDesc;

// The sub-emitter instances spawned from one particle: one slot per
// sub-emitter description.
struct SEkParticleRenderGpu;

struct SEkParticleSpawned {
    std::vector<CEkParticleSubEmitter*> slots;
    int32_t filled = 0;
};

// One live particle: its spawn state. Its position and size at any time
// follow in closed form (positionAt, sizeAt); nothing integrates it.
struct SEkParticle {
    float x = 0.0f, y = 0.0f;
    float vx = 0.0f, vy = 0.0f;
    float ax = 0.0f, ay = 0.0f;
    float birth = 0.0f; // seconds on the effect's clock
    float life = 0.001f;
    float size = 1.0f;
    float endSize = 1.0f;
    std::array<uint8_t, 4> color{255, 255, 255, 255};
    float rotation = 0.0f;
    float spin = 0.0f;
    uint8_t autoRotate = 0;
    int32_t sprite = 0;
    std::unique_ptr<SEkParticleSpawned> spawned;

    // Age a = t - birth in seconds.
    float positionX(float age) const { return x + vx * age + 0.5f * ax * age * age; }
    float positionY(float age) const { return y + vy * age + 0.5f * ay * age * age; }
    float sizeAt(float age) const { return size + (endSize - size) * age / life; }
};

// What drawing needs of one emitter or sub-emitter description: its program
// and baked opacity and size tables, and for sub-emitters the live instances.
struct SEkParticleRenderData {
    enum ProgramKind : int32_t { Simple = 0, Table = 1, Rotation = 2 };
    static constexpr int32_t TableSize = 64;

    const SEkParticleEmitterDesc* desc = nullptr;
    int32_t programKind = Simple;
    std::array<float, TableSize> opacityTable{};
    std::array<float, TableSize> sizeTable{};
    std::deque<std::unique_ptr<CEkParticleSubEmitter>> instances;
    // Drawing's state (vertex buffer, colour and sprite tables), made by the
    // effect on its first draw; shared so that this header needs no render API.
    std::shared_ptr<SEkParticleRenderGpu> gpu;

    void init(const SEkParticleEmitterDesc* description);
};

// Simulates one emitter description on the context's clock in 5 ms steps,
// with its own fixed-seed generator, so a time always shows the same
// particles; seeking back replays from at least one maximum life earlier.
class CEkParticleEmitter {
public:
    CEkParticleEmitter(CEkParticleSystemContext* context, const SEkParticleEmitterDesc* desc);
    virtual ~CEkParticleEmitter();
    CEkParticleEmitter(const CEkParticleEmitter&) = delete;
    CEkParticleEmitter& operator=(const CEkParticleEmitter&) = delete;

    void advanceTo(int32_t time);
    void advanceWithSubEmitters(int32_t time);
    void clearParticles();
    void reset();

    const SEkParticleEmitterDesc* desc() const { return m_desc; }
    int32_t clock() const { return m_clock; }
    const std::deque<std::unique_ptr<SEkParticle>>& particles() const { return m_particles; }
    const SEkParticleRenderData& renderData() const { return m_renderData; }
    SEkParticleRenderData& renderData() { return m_renderData; }
    const std::vector<std::unique_ptr<SEkParticleRenderData>>& subLists() const
    {
        return m_subLists;
    }
    // Steps simulated since construction; a measure of replay cost.
    int64_t stepCount() const { return m_stepCount; }

protected:
    // One step of dt ms ending at time ms.
    virtual void update(int32_t dt, int32_t time, int32_t burstCount);
    int32_t emitCount(int32_t dt, int32_t burstCount);
    void updateParticles(int32_t dt, int32_t time);
    void spawnSubEmitters(SEkParticle& particle, float time,
                          std::vector<CEkParticleSubEmitter*>& bursts);
    // Emits count particles over a step starting at start (s) of ds
    // seconds; origin gives the rectangle's centre and the velocity of the
    // emitter at a birth time.
    template <typename Origin>
    void emit(int32_t count, float start, float ds, Origin origin);

    CEkParticleSystemContext* m_context;
    const SEkParticleEmitterDesc* m_desc;

private:
    void stepTo(int32_t time);
    void removeParticle(std::deque<std::unique_ptr<SEkParticle>>::iterator at);

    int32_t m_clock = -1;
    float m_carry = 0.0f;
    int32_t m_spriteCounter = 0;
    float m_prevX = 0.0f;
    float m_prevY = 0.0f;
    float m_prevTime = -1.0f;
    SEkParticleRandom m_random;
    uint32_t m_seed;
    int64_t m_stepCount = 0;
    std::deque<std::unique_ptr<SEkParticle>> m_particles;
    SEkParticleRenderData m_renderData;
    std::vector<std::unique_ptr<SEkParticleRenderData>> m_subLists;
};

// An emitter spawned from one particle of its parent emitter: it emits
// around the particle's path and lives on until its own particles are gone.
class CEkParticleSubEmitter : public CEkParticleEmitter {
public:
    CEkParticleSubEmitter(CEkParticleSystemContext* context, const SEkParticleEmitterDesc* desc,
                          SEkParticle* parent);

    SEkParticle* parent() const { return m_parent; }
    void detachParent() { m_parent = nullptr; }
    // The first step of a burst instance, run in its parent's step.
    void runBurst(int32_t dt, int32_t time);

protected:
    void update(int32_t dt, int32_t time, int32_t burstCount) override;

private:
    SEkParticle* m_parent;
};
