/*
 * Holds the model of an AR scene's effects and audio, filled by parsing. A description creates the
 * object for an element and calls read once, and the answer tells whether to keep it. Kind and
 * owner are fixed at construction, while the other fields are plain data that read fills in. Code
 * that treats effects alike can use the base class, whose virtual methods answer for effects
 * without a target choice of their own.
 */
#pragma once

#include "engine/core/text/EkString.h"

#include <cstdint>
#include <unordered_map>
#include <utility>
#include <vector>

class CEkARSceneDescription;
class CEkXmlStreamReader;

// Each derived effect class passes its own value to the base constructor, so the kind identifies
// the concrete type.
enum EkSceneEffectType : int32_t {
    EkSceneEffect2D = 0,
    EkSceneEffect3D = 1,
    EkSceneEffectParticle = 2,
    EkSceneEffectShapeBeautification = 3,
    EkSceneEffectDistortion = 4,
    EkSceneEffectMakeup = 5,
    EkSceneEffectSkinColor = 6,
    EkSceneEffectCustomAvatar = 7,
};

// Human face is 0 and also the fallback when a 3D effect names no known target.
enum EkTargetObjectType : int32_t { EkTargetHumanFace = 0, EkTargetHumanHand = 1, EkTargetAnimalFace = 2 };
enum EkParticleAnchor : int32_t { EkParticleAnchorNone = 0, EkParticleAnchorEye = 1, EkParticleAnchorMouth = 2 };
enum EkEmitterPlace : int32_t { EkEmitterPlaceNone = 0, EkEmitterPlaceLeft = 1, EkEmitterPlaceRight = 2 };
// Rising is read from "actInc" and falling from "actDec"; other texts give none.
enum EkEmitterDriver : int32_t { EkEmitterDriverNone = 0, EkEmitterDriverRising = 1, EkEmitterDriverFalling = 2 };
enum EkARSceneAudioKind : int32_t { EkARSceneAudioSound = 0, EkARSceneAudioMusic = 1 };

// One scene effect of an AR scene description. The readers consume their
// element through its end and answer whether the effect is kept.
class CEkARSceneEffect {
public:
    // Stores the owner as a plain pointer and takes no ownership, so the description must outlive
    // any use of it.
    CEkARSceneEffect(int32_t kind, CEkARSceneDescription* owner) : kind(kind), owner(owner) {}
    virtual ~CEkARSceneEffect() = default;
    // Copying is disabled because effects are used through the base class, where a copy would lose
    // the derived part.
    CEkARSceneEffect(const CEkARSceneEffect&) = delete;
    CEkARSceneEffect& operator=(const CEkARSceneEffect&) = delete;

    // The base answers, human face and no state per target, hold for every effect except the 3D
    // one, which overrides both with values from its file.
    virtual int32_t targetObjectType() const { return EkTargetHumanFace; }
    virtual bool isPerTargetState() const { return false; }
    virtual bool read(CEkXmlStreamReader& reader) = 0;

    const int32_t kind;
    CEkARSceneDescription* const owner; // null for a context's built-in effects
    CEkString name;
    bool disable = false;
    bool inplace = false;
    bool regional = false;
    // Never negative after reading, since the reader raises lower values to 0.
    float regionalFeatherWidth = 0.0f;
    // Filled as a flat list, two entries to a point, without a check that the count is even.
    std::vector<float> regions; // x, y pairs, normalised

protected:
    // Must be called while the reader still stands on the start tag, before anything advances it.
    void readCommonAttributes(CEkXmlStreamReader& reader);
};

class CEkARSceneEffect2D : public CEkARSceneEffect {
public:
    explicit CEkARSceneEffect2D(CEkARSceneDescription* owner) : CEkARSceneEffect(EkSceneEffect2D, owner) {}
    bool read(CEkXmlStreamReader& reader) override;
    CEkString source;
    // Read only when a source exists, so it stays false for a rejected effect.
    bool noBackground = false;
};

class CEkARSceneEffect3D : public CEkARSceneEffect {
public:
    explicit CEkARSceneEffect3D(CEkARSceneDescription* owner) : CEkARSceneEffect(EkSceneEffect3D, owner) {}
    int32_t targetObjectType() const override { return targetType; }
    bool isPerTargetState() const override { return perTargetStateControl; }
    bool read(CEkXmlStreamReader& reader) override;

    CEkString source;
    // Decides which attribute supplies perTargetStateControl, since human faces also accept
    // "perFaceStateControl".
    int32_t targetType = EkTargetHumanFace;
    std::vector<std::pair<CEkString, CEkString>> animations; // object, animation
    bool perTargetStateControl = false;
    bool noPoseRot = false;
    bool accurateFaceMatching = false;
    bool fakeFace = false;
    // The defaults of both planes apply when the file does not set them.
    float targetCameraNearPlane = 1.0f;
    float targetCameraFarPlane = 10000.0f;
    // Filled only when fakeFace is set, and otherwise empty even if the file names a texture.
    CEkString fakeFaceTexture;
};

// One emitter of a particle effect as the file describes it. Emitters without a name are not kept,
// so the name can be relied on in the list below.
struct SEkARSceneParticleEmitter {
    CEkString name;
    int32_t place = EkEmitterPlaceNone;
    bool enabled = false;
    // Threshold, rateGain and progress are at least 0 after reading.
    float threshold = 0.0f;
    float rateGain = 0.0f;
    float progress = 0.0f;
    int32_t type = EkEmitterDriverNone;
};

// The rotation in use is not kept here: descriptions are shared by every
// context of an effect, so each context tracks it per scene effect.
class CEkARSceneEffectParticle : public CEkARSceneEffect {
public:
    explicit CEkARSceneEffectParticle(CEkARSceneDescription* owner)
        : CEkARSceneEffect(EkSceneEffectParticle, owner)
    {
    }
    bool read(CEkXmlStreamReader& reader) override;
    // The source of a rotation index 0 - 3; empty when there is none.
    CEkString sourceForRotation(int32_t rotation) const;

    int32_t particleType = EkParticleAnchorNone;
    // Keyed by rotation index 0 to 3. Missing rotations have no entry, so use sourceForRotation,
    // which answers with an empty string for them.
    std::unordered_map<int32_t, CEkString> sources;
    std::vector<SEkARSceneParticleEmitter> emitters;
};

// Shape beautification, makeup and custom avatar carry the common
// attributes only; skin colour is never read from a file.
class CEkARSceneEffectPlain : public CEkARSceneEffect {
public:
    using CEkARSceneEffect::CEkARSceneEffect;
    // Accepts every element: it reads the common attributes, skips the content and returns true.
    bool read(CEkXmlStreamReader& reader) override;
};

class CEkARSceneEffectShapeBeautification : public CEkARSceneEffectPlain {
public:
    explicit CEkARSceneEffectShapeBeautification(CEkARSceneDescription* owner)
        : CEkARSceneEffectPlain(EkSceneEffectShapeBeautification, owner)
    {
    }
};

// Needs a source like the 2D and 3D effects, so it has a reader of its own instead of the plain
// one.
class CEkARSceneEffectDistortion : public CEkARSceneEffect {
public:
    explicit CEkARSceneEffectDistortion(CEkARSceneDescription* owner)
        : CEkARSceneEffect(EkSceneEffectDistortion, owner)
    {
    }
    bool read(CEkXmlStreamReader& reader) override;
    CEkString source;
};

class CEkARSceneEffectMakeup : public CEkARSceneEffectPlain {
public:
    explicit CEkARSceneEffectMakeup(CEkARSceneDescription* owner)
        : CEkARSceneEffectPlain(EkSceneEffectMakeup, owner)
    {
    }
};

class CEkARSceneEffectSkinColor : public CEkARSceneEffectPlain {
public:
    explicit CEkARSceneEffectSkinColor(CEkARSceneDescription* owner)
        : CEkARSceneEffectPlain(EkSceneEffectSkinColor, owner)
    {
    }
};

class CEkARSceneEffectCustomAvatar : public CEkARSceneEffectPlain {
public:
    explicit CEkARSceneEffectCustomAvatar(CEkARSceneDescription* owner)
        : CEkARSceneEffectPlain(EkSceneEffectCustomAvatar, owner)
    {
    }
};

// A sound or the music of a scene.
class CEkARSceneAudio {
public:
    // As with effects, the owner is a plain back pointer that is not deleted here.
    CEkARSceneAudio(int32_t kind, CEkARSceneDescription* owner) : kind(kind), owner(owner) {}
    virtual ~CEkARSceneAudio() = default;
    CEkARSceneAudio(const CEkARSceneAudio&) = delete;
    CEkARSceneAudio& operator=(const CEkARSceneAudio&) = delete;

    // Reads the element through its end; false when it has no source.
    virtual bool read(CEkXmlStreamReader& reader);

    // Tells sound from music. The two derived classes differ in this value alone and share one
    // reader, which takes the closing tag from the element it stands on.
    const int32_t kind;
    CEkARSceneDescription* const owner;
    CEkString name;
    CEkString source;
};

class CEkARSceneSound : public CEkARSceneAudio {
public:
    explicit CEkARSceneSound(CEkARSceneDescription* owner) : CEkARSceneAudio(EkARSceneAudioSound, owner) {}
};

class CEkARSceneMusic : public CEkARSceneAudio {
public:
    explicit CEkARSceneMusic(CEkARSceneDescription* owner) : CEkARSceneAudio(EkARSceneAudioMusic, owner) {}
};
