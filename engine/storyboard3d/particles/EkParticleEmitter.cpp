/*
 * Simulates particle emitters in short fixed steps and replays them when the clock jumps. A step
 * first removes expired particles and spawns sub-emitters from the living ones, then emits new
 * particles whose births are spread over the step. Sub-emitters run the same machinery through the
 * virtual update, but take their origin from a parent particle. Instances are owned by the lists
 * in m_subLists, while a particle's slots and an instance's parent are raw pointers that have to
 * be cut before the particle goes.
 */
#include "engine/storyboard3d/particles/EkParticleEmitter.h"

#include "engine/storyboard3d/particles/EkParticleSystemContext.h"
#include "engine/storyboard3d/particles/EkParticleSystemDesc.h"

#include <algorithm>
#include <limits>
#include <tuple>

namespace {

constexpr int32_t kEmitterStepMs = 5;
// Must stay below the 1000 ms limit in advanceTo, or the nested calls would start replays of their
// own instead of stepping. As a multiple of the 5 ms step, a chunk splits into four full steps.
constexpr int32_t kReplayChunkMs = 20;

// ((u - base) * variation + base) * 255, truncated into a byte.
uint8_t colorByte(float u, float base, float variation)
{
    // Variation 0 gives the base and variation 1 gives u itself. With u = 0.5, base = 1 and
    // variation = 0.2 the result is 0.9 * 255 = 229.5, stored as 229.
    return uint8_t(EkParticleTruncate(((u - base) * variation + base) * 255.0f));
}

int32_t maximumLifeMs(const SEkParticleEmitterDesc& desc)
{
    // Without a positive life span no replay start can be skipped to: the huge value makes the
    // number of whole lives in advanceTo 0, so it replays everything.
    if (desc.lifeSpan <= 0.0f)
        return std::numeric_limits<int32_t>::max();
    // At least 1, because advanceTo divides by this. A span of 2 s with a variation of 0.5 s gives
    // 2500.
    return std::max(1, EkParticleTruncate((desc.lifeSpan + desc.lifeSpanVariation) * 1000.0f));
}

} // namespace

void SEkParticleRenderData::init(const SEkParticleEmitterDesc* description)
{
    desc = description;
    // Rotation takes precedence over the animations, but its tables are still baked below; just
    // the simple program leaves them at zero.
    programKind = desc->usesRotation ? Rotation : desc->hasAnimation() ? Table : Simple;
    if (programKind == Simple)
        return;
    // 1 is the neutral factor, and it remains where an animation is absent or is not of the number
    // kind, since bakeNumbers then writes nothing.
    opacityTable.fill(1.0f);
    sizeTable.fill(1.0f);
    if (desc->opacityAnimation)
        desc->opacityAnimation->bakeNumbers(opacityTable.data(), TableSize, 1.0f);
    if (desc->sizeAnimation)
        desc->sizeAnimation->bakeNumbers(sizeTable.data(), TableSize, 1.0f);
}

CEkParticleEmitter::CEkParticleEmitter(CEkParticleSystemContext* context,
                                       const SEkParticleEmitterDesc* desc)
    : m_context(context), m_desc(desc), m_seed(SEkParticleRandom::seedFrom(context->seed()))
{
    m_random.state = m_seed;
    m_renderData.init(desc);
    // One list per sub-emitter description, in the same order; spawnSubEmitters relies on the
    // shared index.
    for (const auto& sub : desc->subEmitters) {
        m_subLists.push_back(std::make_unique<SEkParticleRenderData>());
        m_subLists.back()->init(sub.get());
    }
}

CEkParticleEmitter::~CEkParticleEmitter()
{
    clearParticles();
}

void CEkParticleEmitter::clearParticles()
{
    // No detaching is needed here, because the instances that point at these particles are
    // destroyed right after them.
    m_particles.clear();
    for (auto& list : m_subLists)
        list->instances.clear();
}

void CEkParticleEmitter::reset()
{
    clearParticles();
    m_carry = 0.0f;
    m_spriteCounter = 0;
    // Restarting from the stored seed makes a replay draw the same random sequence again.
    m_random.state = m_seed;
    m_clock = -1;
    m_prevX = m_prevY = 0.0f;
    m_prevTime = -1.0f;
}

// Brings the clock to time. The first call after construction or reset just sets the clock and
// emits nothing. Small forward gaps are stepped directly; larger ones and backward seeks are
// replayed through nested calls, after which the loop steps the last piece up to time.
void CEkParticleEmitter::advanceTo(int32_t time)
{
    if (m_clock < 0) {
        m_clock = time;
        return;
    }
    const int64_t maxLife = maximumLifeMs(*m_desc);
    // Replays in 20 ms chunks from start up to time; after a reset the first
    // chunk only sets the clock.
    auto replayFrom = [&](int64_t start) {
        for (int64_t s = start; s < time; s += kReplayChunkMs)
            advanceTo(int32_t(s));
    };
    while (time != m_clock) {
        if (time < m_clock) {
            reset();
            const int64_t lives = time / maxLife;
            // Particles born more than one maximum life ago are gone, so earlier history can be
            // skipped. For a life of 2000 ms and a target of 7000, lives is 3 and the replay
            // starts at 4000.
            replayFrom(lives < 2 ? 0 : maxLife * (lives - 1));
            // A target before every replay start leaves the clock unset;
            // taking the target as the clock ends the seek instead of
            // resetting again for ever.
            if (m_clock < 0)
                m_clock = time;
        }
        else if (int64_t(time) - m_clock < 1000) {
            stepTo(time);
        }
        else {
            const int64_t lives = (int64_t(time) - m_clock) / maxLife;
            const int64_t clock = m_clock;
            if (lives >= 2)
                reset();
            // Below two lives the present particles are kept and stepping goes on from the clock.
            // Otherwise the state was dropped: clock 1000, target 9500 and life 2000 give lives =
            // 4 and a start at 7000. The old clock was saved because reset sets it to -1.
            replayFrom(lives < 2 ? clock + kReplayChunkMs : clock + maxLife * (lives - 1));
        }
    }
}

void CEkParticleEmitter::stepTo(int32_t time)
{
    for (int32_t begin = m_clock; begin < time;) {
        // The last step is cut short to land on time: 12 ms run as 5, 5 and 2.
        const int32_t end = std::min(time, begin + kEmitterStepMs);
        update(end - begin, end, 0);
        ++m_stepCount;
        begin = end;
    }
    m_clock = time;
}

// Turns the rate into whole particles and carries the fraction over. At 300 per second and a gain
// of 1, a 5 ms step yields 1.5: one particle now and a carry of 0.5, then two in the next step. A
// positive burst count bypasses both rate and carry.
int32_t CEkParticleEmitter::emitCount(int32_t dt, int32_t burstCount)
{
    if (m_context->isEmitterDisabled(m_desc->name))
        return 0;
    int64_t n = burstCount;
    if (burstCount <= 0) {
        const float x =
            float(m_desc->emitRate) * m_context->rateGain(m_desc->name) * float(dt) / 1000.0f +
            m_carry;
        // Written as a negation so that NaN also lands here; the carry is then cleared, or it
        // would poison the steps that follow.
        if (!(x >= 1.0f)) {
            m_carry = x == x ? x : 0.0f;
            return 0;
        }
        n = EkParticleTruncate(x);
        m_carry = x - float(n);
    }
    // The result can be zero or negative when the limit is reached, which callers test for.
    // Particles cut off here are not carried over.
    if (m_desc->maximumEmitted > 0)
        n = std::min<int64_t>(n, int64_t(m_desc->maximumEmitted) - int64_t(m_particles.size()));
    return int32_t(n);
}

template <typename Origin>
void CEkParticleEmitter::emit(int32_t count, float start, float ds, Origin origin)
{
    const SEkParticleEmitterDesc& d = *m_desc;
    const float sizeGain = m_context->sizeGain(d.name);
    const float lifeCentre = d.lifeSpan < 0.0f ? 1000.0f : d.lifeSpan;
    const int32_t sourceCount = int32_t(d.sources.size());
    for (int32_t i = 0; i < count; ++i) {
        auto particle = std::make_unique<SEkParticle>();
        SEkParticle& p = *particle;
        // The test for i == 0 also avoids 0 / 0 when count is 1. Three particles over 5 ms from
        // 1.0 s are born at 1.0, 1.0025 and 1.005.
        const float birth = i == 0 ? start : start + float(i) / float(count - 1) * ds;
        float centreX, centreY, width, height, movementX, movementY;
        origin(birth, centreX, centreY, width, height, movementX, movementY);
        const int32_t w = EkParticleTruncate(width);
        const int32_t h = EkParticleTruncate(height);
        SEkParticleRect rect;
        // The half is an integer division, so an odd width leans to the right: width 5 around 0
        // spans -2 to 3.
        rect.left = centreX - float(w / 2);
        rect.right = rect.left + float(w);
        rect.bottom = centreY - float(h / 2);
        rect.top = rect.bottom + float(h);
        // Random numbers are drawn in a fixed order from here on; adding, dropping or moving a
        // draw changes the particles that follow for the same seed.
        std::tie(p.x, p.y) = d.shape.samplePosition(m_random, rect, m_context->baseDirectory());
        std::tie(p.vx, p.vy) = d.velocity.sample(m_random);
        if (d.velocityFromMovement != 0.0f) {
            p.vx += movementX * d.velocityFromMovement;
            p.vy += movementY * d.velocityFromMovement;
        }
        std::tie(p.ax, p.ay) = d.acceleration.sample(m_random);
        p.birth = birth;
        // The lower bound keeps the division by life in sizeAt finite.
        p.life = std::max(0.001f, m_random.spread(lifeCentre, d.lifeSpanVariation));
        p.size = std::max(1.0f, m_random.spread(d.size, d.sizeVariation) * sizeGain);
        // A negative end size means the particle keeps its initial size.
        p.endSize = d.endSize >= 0.0f ? d.endSize * sizeGain : p.size;
        if (d.perParticleColor) {
            const float ur = m_random.next(), ug = m_random.next();
            const float ub = m_random.next(), ua = m_random.next();
            p.color = {colorByte(ur, d.color[0], d.colorVariation + d.redVariation),
                       colorByte(ug, d.color[1], d.colorVariation + d.greenVariation),
                       colorByte(ub, d.color[2], d.colorVariation + d.blueVariation),
                       colorByte(ua, d.alpha * d.color[3], d.alphaVariation)};
        }
        if (d.usesRotation) {
            p.autoRotate = d.autoRotation ? 1 : 0;
            p.rotation = m_random.spread(d.rotation, d.rotationVariation);
            p.spin = m_random.spread(d.rotationVelocity, d.rotationVelocityVariation);
        }
        if (sourceCount > 1) {
            if (d.randomSource) {
                p.sprite = int32_t(m_random.nextInteger() % uint32_t(sourceCount));
            }
            else {
                p.sprite = m_spriteCounter;
                m_spriteCounter = (m_spriteCounter + 1) % sourceCount;
            }
        }
        m_particles.push_back(std::move(particle));
    }
}

void CEkParticleEmitter::update(int32_t dt, int32_t time, int32_t burstCount)
{
    updateParticles(dt, time);
    const float start = float(time - dt) / 1000.0f;
    const float ds = float(dt) / 1000.0f;
    const SEkEmitterPlacement placement = m_context->emitterPosition(m_desc->name, start);
    const float px = placement.hasPosition ? placement.x : m_desc->offsetX;
    const float py = placement.hasPosition ? placement.y : m_desc->offsetY;
    float movementX = 0.0f, movementY = 0.0f;
    if (placement.hasVelocity) {
        movementX = placement.vx;
        movementY = placement.vy;
    }
    else if (m_prevTime >= 0.0f && m_prevTime != start) {
        movementX = (px - m_prevX) / (start - m_prevTime);
        movementY = (py - m_prevY) / (start - m_prevTime);
    }
    // Stored before the early return, so that steps without emission still keep the movement
    // current.
    m_prevX = px;
    m_prevY = py;
    m_prevTime = start;
    const int32_t count = emitCount(dt, burstCount);
    if (count <= 0)
        return;
    const float width = float(m_desc->width), height = float(m_desc->height);
    emit(count, start, ds,
         [&](float, float& cx, float& cy, float& w, float& h, float& mx, float& my) {
             cx = px;
             cy = py;
             w = width;
             h = height;
             mx = movementX;
             my = movementY;
         });
}

void CEkParticleEmitter::removeParticle(std::deque<std::unique_ptr<SEkParticle>>::iterator at)
{
    // The instances outlive this particle in their list, so their parent pointers must be cleared
    // before the erase frees it.
    if (const auto& spawned = (*at)->spawned) {
        for (CEkParticleSubEmitter* instance : spawned->slots) {
            if (instance)
                instance->detachParent();
        }
    }
    m_particles.erase(at);
}

void CEkParticleEmitter::updateParticles(int32_t dt, int32_t time)
{
    const float now = float(time) / 1000.0f;
    const bool spawns = !m_desc->subEmitters.empty();
    std::vector<CEkParticleSubEmitter*> bursts;
    for (auto it = m_particles.begin(); it != m_particles.end();) {
        SEkParticle& particle = **it;
        // The particle ends 1 ms early: born at 1.0 s with a life of 0.5 s, it is gone from 1.499
        // s.
        if (now < particle.birth + particle.life - 0.001f) {
            if (!spawns) {
                ++it;
                continue;
            }
            bursts.clear();
            spawnSubEmitters(particle, now, bursts);
            if (bursts.empty()) {
                ++it;
                continue;
            }
            // Bursts run before the removal, because they read the parent's path. The particle is
            // then removed in this same step, even if it has life left.
            for (CEkParticleSubEmitter* burst : bursts)
                burst->runBurst(dt, time);
        }
        // Erasing from a deque invalidates iterators, so the place is kept as an index and the
        // iterator is rebuilt.
        const auto offset = it - m_particles.begin();
        removeParticle(it);
        it = m_particles.begin() + offset;
    }
}

void CEkParticleEmitter::spawnSubEmitters(SEkParticle& particle, float time,
                                          std::vector<CEkParticleSubEmitter*>& bursts)
{
    const auto& subDescs = m_desc->subEmitters;
    if (!particle.spawned) {
        particle.spawned = std::make_unique<SEkParticleSpawned>();
        particle.spawned->slots.assign(subDescs.size(), nullptr);
    }
    SEkParticleSpawned& spawned = *particle.spawned;
    // Each slot is filled at most once per particle, so when all are taken there is nothing left
    // to test.
    if (spawned.filled >= int32_t(subDescs.size()))
        return;
    const float age = time - particle.birth;
    const float half = particle.sizeAt(age) / 2.0f;
    const float x = particle.positionX(age), y = particle.positionY(age);
    auto holds = [&](const SEkParticleCondition& condition) {
        const auto& v = condition.values;
        switch (condition.mode) {
        case SEkParticleCondition::Life:
            // The value is a fraction of the life: 0.5 holds from age 1 s for a life of 2 s.
            return v[0] <= age / particle.life;
        case SEkParticleCondition::Rectangle:
            // Tests whether the particle's square overlaps the rectangle, with values in the order
            // left, top, right, bottom and y pointing up. A particle of size 8 at x = -3 reaches
            // 1, so it touches a left edge at 0.
            return !(v[0] > x + half) && !(x - half > v[2]) && !(v[3] > y + half) &&
                   !(y - half > v[1]);
        default:
            return false; // an ellipse condition never holds
        }
    };
    for (size_t i = 0; i < subDescs.size(); ++i) {
        if (spawned.slots[i])
            continue;
        const SEkParticleEmitterDesc& subDesc = *subDescs[i];
        // One condition that holds is enough; a description without conditions spawns nothing.
        if (std::none_of(subDesc.conditions.begin(), subDesc.conditions.end(),
                         [&](const auto& condition) { return holds(*condition); }))
            continue;
        // The instance keeps the particle's address, which stays put because the deque holds
        // pointers rather than particles.
        auto instance = std::make_unique<CEkParticleSubEmitter>(m_context, &subDesc, &particle);
        spawned.slots[i] = instance.get();
        ++spawned.filled;
        if (subDesc.burstMode)
            bursts.push_back(instance.get());
        m_subLists[i]->instances.push_back(std::move(instance));
    }
}

void CEkParticleEmitter::advanceWithSubEmitters(int32_t time)
{
    // The parent goes first, as its step can spawn, detach or, on a reset, drop the instances
    // visited below. A new instance's first advance just sets its clock.
    advanceTo(time);
    for (auto& list : m_subLists) {
        auto& instances = list->instances;
        for (size_t i = 0; i < instances.size();) {
            CEkParticleSubEmitter& instance = *instances[i];
            instance.advanceWithSubEmitters(time);
            // An instance whose parent lives must stay even when empty, because the particle's
            // slot still points to it.
            if (!instance.parent() && instance.particles().empty())
                instances.erase(instances.begin() + std::ptrdiff_t(i));
            else
                ++i;
        }
    }
}

CEkParticleSubEmitter::CEkParticleSubEmitter(CEkParticleSystemContext* context,
                                             const SEkParticleEmitterDesc* desc,
                                             SEkParticle* parent)
    : CEkParticleEmitter(context, desc), m_parent(parent)
{
}

void CEkParticleSubEmitter::runBurst(int32_t dt, int32_t time)
{
    update(dt, time, m_desc->burstCount);
}

void CEkParticleSubEmitter::update(int32_t dt, int32_t time, int32_t burstCount)
{
    updateParticles(dt, time);
    // Once detached, an instance emits nothing more and just lets its remaining particles run out.
    if (!m_parent)
        return;
    const int32_t count = emitCount(dt, burstCount);
    if (count <= 0)
        return;
    const SEkParticle& parent = *m_parent;
    const SEkParticleEmitterDesc& d = *m_desc;
    emit(count, float(time - dt) / 1000.0f, float(dt) / 1000.0f,
         [&](float birth, float& cx, float& cy, float& w, float& h, float& mx, float& my) {
             // Evaluated per birth time, so particles of one step are strung along the parent's
             // path instead of sharing one origin as in the base class.
             const float age = birth - parent.birth;
             cx = parent.positionX(age) + d.offsetX;
             cy = parent.positionY(age) + d.offsetY;
             const float size = parent.sizeAt(age);
             // A negative width or height stands for the parent's size at that moment.
             w = d.width < 0 ? size : float(d.width);
             h = d.height < 0 ? size : float(d.height);
             // The derivative of positionX, which is the parent's velocity at the moment of birth.
             mx = parent.vx + parent.ax * age;
             my = parent.vy + parent.ay * age;
         });
}
