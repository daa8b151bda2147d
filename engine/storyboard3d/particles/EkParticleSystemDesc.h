#pragma once

#include "engine/core/text/EkString.h"
#include "engine/storyboard3d/particles/EkParticleAnimation.h"
#include "engine/storyboard3d/particles/EkParticleShape.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

class CEkParticleDescRegistry;
class CEkXmlStreamReader;
struct SEkParticleSystemDesc;

// When a sub-emitter is spawned from a particle: at a fraction of its life,
// or when its square meets a rectangle (or an ellipse, which never holds).
struct SEkParticleCondition {
    enum Mode : int32_t { Life = 0, Rectangle = 1, Ellipse = 2 };

    int32_t mode = Life;
    // Life: the threshold fraction in value0. Otherwise left, top, right, bottom.
    std::array<float, 4> values{};

    void read(CEkXmlStreamReader& reader);
    bool isValid() const;
};

// An emitter, or a sub-emitter spawned from the particles of its parent
// emitter. Sizes and positions in scene units, times in seconds, angles in
// radians.
struct SEkParticleEmitterDesc {
    SEkParticleSystemDesc* system = nullptr;
    CEkString name;
    int32_t width = 0;
    int32_t height = 0;
    float offsetX = 0.0f;
    float offsetY = 0.0f;
    int32_t emitRate = 10;
    float lifeSpan = 1.0f; // negative: infinite
    float lifeSpanVariation = 0.0f;
    int32_t maximumEmitted = -1; // 0 or less: no limit
    float size = 16.0f;
    float sizeVariation = 0.0f;
    float endSize = -1.0f; // negative: the start size
    float velocityFromMovement = 0.0f;
    std::vector<CEkString> sources;
    bool randomSource = false;
    int32_t entryEffect = 1; // 0 none, 1 fade, 2 scale
    std::array<float, 4> color{1.0f, 1.0f, 1.0f, 1.0f};
    float colorVariation = 0.0f;
    float redVariation = 0.0f;
    float greenVariation = 0.0f;
    float blueVariation = 0.0f;
    float alpha = 1.0f;
    float alphaVariation = 0.0f;
    bool autoRotation = false;
    float rotation = 0.0f;
    float rotationVariation = 0.0f;
    float rotationVelocity = 0.0f;
    float rotationVelocityVariation = 0.0f;
    SEkParticleDirection velocity;
    SEkParticleDirection acceleration;
    SEkParticleShape shape;
    std::unique_ptr<SEkParticleAnimation> colorAnimation;
    std::unique_ptr<SEkParticleAnimation> opacityAnimation;
    std::unique_ptr<SEkParticleAnimation> sizeAnimation;
    std::vector<std::unique_ptr<SEkParticleEmitterDesc>> subEmitters;
    bool usesSpriteTable = false;
    bool perParticleColor = false;
    bool usesRotation = false;
    SEkParticleEmitterDesc* parent = nullptr;
    bool burstMode = false;
    int32_t burstCount = 10;
    std::vector<std::unique_ptr<SEkParticleCondition>> conditions;

    // The attributes shared by "emitter" and "subEmitter".
    void readAttributes(CEkXmlStreamReader& reader);
    // From the start element to its end element.
    void readEmitter(CEkXmlStreamReader& reader);
    void readSubEmitter(CEkXmlStreamReader& reader);
    void readAnimation(CEkXmlStreamReader& reader);

    bool hasAnimation() const { return colorAnimation || opacityAnimation || sizeAnimation; }
    // Whether the parsed emitter or sub-emitter can emit anything.
    bool isUsableEmitter() const;
    bool isUsableSubEmitter() const;

private:
    // The children both kinds share; false for a child they don't know.
    bool readCommonChild(CEkXmlStreamReader& reader, const CEkStringRef& name);
};

// A parsed "particleSystem" document: a scene of sceneWidth x sceneHeight
// centred on the origin, y up, and its usable emitters in document order.
// Never changed after parsing, except for the mask points shapes load.
struct SEkParticleSystemDesc {
    CEkParticleDescRegistry* registry = nullptr;
    float sceneWidth = 0.0f;
    float sceneHeight = 0.0f;
    float left = 0.0f;
    float top = 0.0f;
    float right = 0.0f;
    float bottom = 0.0f;
    std::vector<std::unique_ptr<SEkParticleEmitterDesc>> emitters;
};

// Reads the "particleSystem" element the reader stands on, up to its end.
// Never fails: problems are logged and the faulty items dropped.
std::unique_ptr<SEkParticleSystemDesc> EkParseParticleSystem(CEkParticleDescRegistry* registry,
                                                             CEkXmlStreamReader& reader);

// The first "particleSystem" element of a document (other top elements are
// skipped whole), or null when there is none.
std::unique_ptr<SEkParticleSystemDesc>
EkParseParticleSystemDocument(CEkParticleDescRegistry* registry, CEkXmlStreamReader& reader);
