#pragma once

#include "engine/core/geometry/EkPointF.h"

#include <cstdint>

class CEkARSceneEffectParticle;
struct IEkParticleSystemEffectContext;
struct SEkARSceneParticleEmitter;

// A point of the frame (pixels, y down) as a position in a particle scene
// of sceneWidth x sceneHeight: centred, y up, and scaled so that the frame
// fits the scene the way the particle effect lays the scene over the frame.
CEkPointF EkParticleScenePosition(float x, float y, int32_t frameWidth, int32_t frameHeight,
                                  int32_t sceneWidth, int32_t sceneHeight);

// The rate an "actInc" or "actDec" emitter takes for how open the eyes or
// the mouth are, never negative; false when its rate stays as it is (closed,
// no action, a threshold of 1 or more, or values that are not numbers).
bool EkParticleEmitterRate(const SEkARSceneParticleEmitter& emitter, float openness, float* rate);

// Switches the effect's emitters by name: each as its description says, or
// all off.
void EkSetParticleEmittersEnabled(IEkParticleSystemEffectContext* context,
                                  const CEkARSceneEffectParticle& effect, bool asDescribed);
