// Particle emitters that follow the eyes or the mouth of each face.
#include "engine/effects/beauty/arscene/EkARScene.h"
#include "engine/effects/beauty/arscene/EkARSceneEffects.h"
#include "engine/effects/beauty/arscene/EkARSceneFrameState.h"
#include "engine/effects/beauty/arscene/EkARSceneParticleEmitters.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/storyboard3d/particles/EkParticleSystemEffectContext.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace {

// Landmarks of the 106-point scheme.
constexpr int32_t kLeftEye = 74, kRightEye = 77, kUpperLip = 98, kLowerLip = 102;

// Landmarks lie flat as x, y pairs, so landmark i takes floats 2i and 2i + 1 and needs a list of
// at least 2i + 2: kLowerLip at 102 needs 206 floats. point is written only on success, so a
// caller's earlier value survives a failure.
bool landmark(const SEkDetectedFace& face, int32_t index, CEkPointF& point)
{
    if (face.landmarks.size() < size_t(index) * 2 + 2)
        return false;
    const float x = face.landmarks[size_t(index) * 2], y = face.landmarks[size_t(index) * 2 + 1];
    // A NaN or infinite coordinate would carry through the scaling in EkParticleScenePosition into
    // the emitter's position, so it counts as a missing landmark.
    if (!std::isfinite(x) || !std::isfinite(y))
        return false;
    point = {x, y};
    return true;
}

// The frame point an emitter sits on; false when the face does not give it.
// anchor holds the previous emitter's point, which a placeless eye emitter
// keeps.
bool emitterAnchor(const SEkDetectedFace& face, int32_t particleType,
                   const SEkARSceneParticleEmitter& emitter, CEkPointF& anchor)
{
    // The mouth point is the middle between the two lips, so both must be there; anchor is
    // untouched otherwise. Lips at (100, 200) and (104, 220) give (102, 210).
    if (particleType == EkParticleAnchorMouth) {
        CEkPointF upper, lower;
        if (!landmark(face, kUpperLip, upper) || !landmark(face, kLowerLip, lower))
            return false;
        anchor = {(upper.x + lower.x) / 2.0f, (upper.y + lower.y) / 2.0f};
        return true;
    }
    if (particleType != EkParticleAnchorEye)
        return false;
    if (emitter.place == EkEmitterPlaceLeft)
        return landmark(face, kLeftEye, anchor);
    if (emitter.place == EkEmitterPlaceRight)
        return landmark(face, kRightEye, anchor);
    // An eye emitter with neither side counts as placed with anchor as it came in. For the first
    // emitter of the first face that is the frame centre set by placeEmittersOnFaces.
    return true;
}

// The context itself when it follows the id, else its instance for the id,
// made when there is none yet; null when none can be had.
IEkParticleSystemEffectContext* instanceFor(IEkParticleSystemEffectContext* context, int32_t id)
{
    IEkParticleSystemEffectContext* instance = nullptr;
    if (context->GetId() == id) {
        // The caller puts the result in a counted holder, so the context needs a reference of its
        // own here even though the caller already has the pointer.
        context->AddRef();
        return context;
    }
    if (context->FindChildContext(id, &instance))
        return instance;
    if (!context->CreateChildContext(&instance) || !instance)
        return nullptr;
    // The id ties the new instance to its face, which is how FindChildContext can be asked for it
    // again on a later frame.
    instance->SetId(id);
    return instance;
}

} // namespace

// The side on which the frame is relatively longer fills the scene and the other shrinks by the
// ratio of the aspects. A 200 x 100 frame in a 100 x 100 scene has aspects 2 and 1: its top right
// corner (200, 0) is offset by (100, 50) and lands at (50, 25). sceneHeight must not be 0, which
// placeEmittersOnFaces ensures.
CEkPointF EkParticleScenePosition(float x, float y, int32_t frameWidth, int32_t frameHeight,
                                  int32_t sceneWidth, int32_t sceneHeight)
{
    // The halves are integer divisions, so a frame 101 wide has its centre at 50, the same centre
    // placeEmittersOnFaces starts its anchor from.
    const double cx = double(x) - double(frameWidth / 2);
    const double cy = double(frameHeight / 2) - double(y);
    // A frame without an extent would divide by zero below, so the bare offset is returned
    // unscaled.
    if (frameWidth < 1 || frameHeight < 1)
        return {float(cx), float(cy)};
    const double frameAspect = double(frameWidth) / frameHeight;
    const double sceneAspect = double(sceneWidth) / sceneHeight;
    if (frameAspect >= sceneAspect)
        return {float(cx / frameWidth * sceneWidth),
                float(sceneHeight * (sceneAspect / frameAspect) * cy / frameHeight)};
    return {float((frameAspect / sceneAspect) * cx / frameWidth * sceneWidth),
            float(sceneHeight * cy / frameHeight)};
}

bool EkParticleEmitterRate(const SEkARSceneParticleEmitter& emitter, float openness, float* rate)
{
    // Written as a negated comparison so that a NaN openness is turned away along with zero and
    // negative ones.
    if (!(openness > 0.0f) ||
        (emitter.type != EkEmitterDriverRising && emitter.type != EkEmitterDriverFalling))
        return false;
    // At a threshold of 1 or more no openness reaches it: the rate would
    // divide by zero or turn over.
    if (!(emitter.threshold < 1.0f))
        return false;
    double difference = double(openness) - emitter.threshold;
    if (emitter.type == EkEmitterDriverFalling)
        difference = -difference;
    // The distance past the threshold is taken as a share of the room above it. With threshold
    // 0.2, progress 10, rateGain 1 and openness 0.6, a rising emitter gets 10 * 0.4 / 0.8 + 1 = 6;
    // a falling one gets -5 + 1 = -4, which is clamped to 0.
    const double value = emitter.progress * difference / (1.0 - emitter.threshold) + emitter.rateGain;
    // Must come before the clamp: std::max(0.0, NaN) yields 0, which would silence the emitter
    // instead of leaving its rate alone.
    if (!std::isfinite(value))
        return false;
    *rate = float(std::max(0.0, value));
    return true;
}

void EkSetParticleEmittersEnabled(IEkParticleSystemEffectContext* context,
                                  const CEkARSceneEffectParticle& effect, bool asDescribed)
{
    for (const SEkARSceneParticleEmitter& emitter : effect.emitters)
        context->SetEmitterEnabled(emitter.name, asDescribed && emitter.enabled);
}

// Gives each face an instance of the particle system, the context itself or a child, and moves
// that instance's emitters to the face. Afterwards the context is released from a face that has
// gone, and the children are trimmed to the ids seen.
void CEkARScene::placeEmittersOnFaces(IEkParticleSystemEffectContext* context,
                                      const CEkARSceneEffectParticle& effect,
                                      const SEkARSceneFrameState& state)
{
    float sceneWidth = 0.0f, sceneHeight = 0.0f;
    if (!context || !context->GetSceneSize(&sceneWidth, &sceneHeight))
        return;
    const int32_t ws = int32_t(sceneWidth), hs = int32_t(sceneHeight);
    // A scene without an extent has nowhere to put an emitter.
    if (ws < 1 || hs < 1)
        return;
    const int32_t width = state.width(), height = state.height();
    // Declared outside both loops on purpose: the point carries over from emitter to emitter and
    // from face to face.
    CEkPointF anchor(float(width / 2), float(height / 2));
    std::vector<int32_t> ids;
    for (const SEkDetectedFace& face : state.detection.faces) {
        const int32_t id = int32_t(face.id);
        ids.push_back(id);
        SEkCountedHolder<IEkParticleSystemEffectContext> instance;
        instance.object = instanceFor(context, id);
        // Only the placing stops here; the bookkeeping after the loop still runs with the ids
        // gathered so far, this face's included.
        if (!instance.object)
            break;
        // An effect tied to neither eyes nor mouth gets 0, which EkParticleEmitterRate rejects, so
        // its rates stay as they are.
        const float openness =
            effect.particleType == EkParticleAnchorEye     ? face.blink
            : effect.particleType == EkParticleAnchorMouth ? face.mouthOpenRatio
                                                           : 0.0f;
        for (const SEkARSceneParticleEmitter& emitter : effect.emitters) {
            if (emitterAnchor(face, effect.particleType, emitter, anchor)) {
                const CEkPointF at =
                    EkParticleScenePosition(anchor.x, anchor.y, width, height, ws, hs);
                instance.object->SetEmitterPosition(emitter.name, at.x, at.y);
            }
            float rate = 0.0f;
            if (EkParticleEmitterRate(emitter, openness, &rate))
                instance.object->SetEmitterRateGain(emitter.name, rate);
        }
    }
    // A negative id means the context follows no face. If it followed 5 and the frame has faces 7
    // and 8, it goes to -1 and its emitters are switched off. The search has to precede the call
    // below, which moves ids away.
    const int32_t followed = context->GetId();
    if (followed >= 0 && std::find(ids.begin(), ids.end(), followed) == ids.end()) {
        context->SetId(-1);
        EkSetParticleEmittersEnabled(context, effect, false);
    }
    context->KeepChildContexts(std::move(ids));
}
