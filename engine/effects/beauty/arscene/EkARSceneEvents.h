/*
 * Declares the read-only model of a scene's event table: events that own their triggers and nested
 * events, with one subclass for each kind. Base classes carry a type value that the event manager
 * switches on before casting to the subclass, so a value and its class have to stay paired.
 * Objects are filled by their read methods and afterwards only consulted; progress such as fire
 * counts and positions lives in the event manager.
 */
#pragma once

#include "engine/core/text/EkString.h"

#include <cstdint>
#include <vector>

class CEkARSceneDescription;
class CEkXmlStreamReader;
class CEkARSceneTriggerDesc;

// The order counts: the event manager recognises face events as those up to FaceVanishing, so a
// new kind must not be placed among them unless it concerns faces.
enum EkARSceneEventType : int32_t {
    EkARSceneEventFaceAction = 0,
    EkARSceneEventFaceEmerging = 1,
    EkARSceneEventFaceVanishing = 2,
    EkARSceneEventGesture = 3,
    EkARSceneEventTimer = 4,
};

// Each value belongs to one trigger class, to which the event manager casts after switching on it.
enum EkARSceneTriggerType : int32_t {
    EkARSceneTriggerToggleFx = 0,
    EkARSceneTriggerToggleEmitter = 1,
    EkARSceneTriggerChangeAnimation = 2,
    EkARSceneTriggerPlaySound = 3,
    EkARSceneTriggerToggleMusic = 4,
};

// One event of a scene's event table with its triggers and, for a sequence,
// its child events. Immutable once read; owns its triggers and children.
class CEkARSceneEventDesc {
public:
    CEkARSceneEventDesc(int32_t type, CEkARSceneDescription* owner) : type(type), owner(owner) {}
    // Virtual because events are deleted through base pointers, both by a parent and by the smart
    // pointer used while reading.
    virtual ~CEkARSceneEventDesc();
    // A copy would delete the same triggers and children a second time.
    CEkARSceneEventDesc(const CEkARSceneEventDesc&) = delete;
    CEkARSceneEventDesc& operator=(const CEkARSceneEventDesc&) = delete;

    // Face and hand events are tracked per detected face or hand.
    virtual bool isPerTarget() const = 0;
    // Reads the element the reader stands on through its end. False drops
    // the event (its warning is logged).
    virtual bool read(CEkXmlStreamReader& reader) = 0;

    // Maps a registry action index to the detector's slot in the score list, or -1 when there is
    // no registry.
    int32_t detectorActionIndex(int32_t action) const;
    int32_t detectorGestureIndex(int32_t gesture) const;

    const int32_t type;
    // Borrowed, not deleted here; it supplies the registry for name and index lookups.
    CEkARSceneDescription* const owner;
    // True once a trigger with a timeout above 0 is attached.
    bool hasTimeoutTrigger = false;
    // Least time in ms between two firings for the same state; 0 sets no limit.
    int32_t minInterval = 0;
    std::vector<CEkARSceneTriggerDesc*> triggers;
    // Owned. A non-empty list makes a top-level event a sequence: after it fires, these are the
    // alternatives for the next step, and the children of the one that fires come after that.
    std::vector<CEkARSceneEventDesc*> children;

protected:
    // Reads an attribute, so it must come before readChildren.
    void readMinInterval(CEkXmlStreamReader& reader);
    void readChildren(CEkXmlStreamReader& reader);
    void readTrigger(CEkXmlStreamReader& reader);
};

// Fires when a face's action score crosses the threshold in the chosen direction, not while it
// stays on one side.
class CEkARSceneFaceActionEventDesc : public CEkARSceneEventDesc {
public:
    CEkARSceneFaceActionEventDesc(CEkARSceneDescription* owner, bool increasing)
        : CEkARSceneEventDesc(EkARSceneEventFaceAction, owner), increasing(increasing)
    {
    }
    bool isPerTarget() const override { return true; }
    bool read(CEkXmlStreamReader& reader) override;

    // Index in the registry's numbering, to be passed through detectorActionIndex before reading a
    // score.
    int32_t action = -1;
    bool increasing;
    // A score equal to the threshold counts as above it.
    float threshold = 0.5f;
};

// Fires when a face goes from having no pose in the frame to having one.
class CEkARSceneFaceEmergingEventDesc : public CEkARSceneEventDesc {
public:
    explicit CEkARSceneFaceEmergingEventDesc(CEkARSceneDescription* owner)
        : CEkARSceneEventDesc(EkARSceneEventFaceEmerging, owner)
    {
    }
    bool isPerTarget() const override { return true; }
    bool read(CEkXmlStreamReader& reader) override;
};

// Fires when a face's pose is gone after having been there; a face that never had one does not
// fire it.
class CEkARSceneFaceVanishingEventDesc : public CEkARSceneEventDesc {
public:
    explicit CEkARSceneFaceVanishingEventDesc(CEkARSceneDescription* owner)
        : CEkARSceneEventDesc(EkARSceneEventFaceVanishing, owner)
    {
    }
    bool isPerTarget() const override { return true; }
    bool read(CEkXmlStreamReader& reader) override;
};

class CEkARSceneGestureEventDesc : public CEkARSceneEventDesc {
public:
    CEkARSceneGestureEventDesc(CEkARSceneDescription* owner, bool on)
        : CEkARSceneEventDesc(EkARSceneEventGesture, owner), on(on)
    {
    }
    bool isPerTarget() const override { return true; }
    bool read(CEkXmlStreamReader& reader) override;

    // Registry index, which detectorGestureIndex translates to the detector's.
    int32_t gesture = -1;
    bool on;
};

class CEkARSceneTimerEventDesc : public CEkARSceneEventDesc {
public:
    explicit CEkARSceneTimerEventDesc(CEkARSceneDescription* owner)
        : CEkARSceneEventDesc(EkARSceneEventTimer, owner)
    {
    }
    // Depends on scene time alone, so a single state serves it and its target id stays -1.
    bool isPerTarget() const override { return false; }
    bool read(CEkXmlStreamReader& reader) override;

    // Scene time in ms of the first tick.
    int32_t time = 0;
    int32_t period = 0;
    // Number of ticks allowed, the first included; it has an effect only with a period above 0.
    int32_t count = 0;
};

// Reads the "event" element the reader stands on; null when it is dropped.
CEkARSceneEventDesc* EkReadARSceneEvent(CEkARSceneDescription* owner, CEkXmlStreamReader& reader);

// One trigger of an event. Immutable once attached; targets never empty.
class CEkARSceneTriggerDesc {
public:
    CEkARSceneTriggerDesc(int32_t type, CEkARSceneDescription* owner) : type(type), owner(owner) {}
    virtual ~CEkARSceneTriggerDesc() = default;
    CEkARSceneTriggerDesc(const CEkARSceneTriggerDesc&) = delete;
    CEkARSceneTriggerDesc& operator=(const CEkARSceneTriggerDesc&) = delete;

    // Reads the kind's own attributes; false drops the trigger silently.
    virtual bool read(CEkXmlStreamReader& reader) = 0;

    // Whether the occurrence n (earlier firings counted for the target)
    // fires the trigger: every one without a first, else first and every
    // step-th after it.
    bool acceptsOccurrence(int32_t n) const;

    const int32_t type;
    CEkARSceneDescription* const owner;
    // Effect names for effect, emitter and animation triggers, audio names for sound and music.
    // Several names on an effect trigger mean a random choice among them.
    std::vector<CEkString> targets;
    // Counted from 0, so 0 is the first firing; -1 means no restriction.
    int32_t first = -1;
    int32_t step = 0;
    // Delay in ms after the event's last firing; 0 executes in the firing frame itself.
    int32_t timeout = 0;

    // Called before read, while the reader still stands on the trigger's start element.
    void readCommonAttributes(CEkXmlStreamReader& reader);
};

class CEkARSceneToggleFxDesc : public CEkARSceneTriggerDesc {
public:
    CEkARSceneToggleFxDesc(CEkARSceneDescription* owner, bool on)
        : CEkARSceneTriggerDesc(EkARSceneTriggerToggleFx, owner), on(on)
    {
    }
    // The type name already decided the flag, so there is nothing more to read.
    bool read(CEkXmlStreamReader&) override { return true; }
    bool on;
};

class CEkARSceneToggleEmitterDesc : public CEkARSceneTriggerDesc {
public:
    CEkARSceneToggleEmitterDesc(CEkARSceneDescription* owner, bool on)
        : CEkARSceneTriggerDesc(EkARSceneTriggerToggleEmitter, owner), on(on)
    {
    }
    bool read(CEkXmlStreamReader& reader) override;
    // Not empty on an attached trigger, since read refuses it otherwise.
    CEkString emitter;
    bool on;
};

class CEkARSceneChangeAnimationDesc : public CEkARSceneTriggerDesc {
public:
    explicit CEkARSceneChangeAnimationDesc(CEkARSceneDescription* owner)
        : CEkARSceneTriggerDesc(EkARSceneTriggerChangeAnimation, owner)
    {
    }
    bool read(CEkXmlStreamReader& reader) override;
    CEkString objectName;
    CEkString animationName;
};

class CEkARScenePlaySoundDesc : public CEkARSceneTriggerDesc {
public:
    explicit CEkARScenePlaySoundDesc(CEkARSceneDescription* owner)
        : CEkARSceneTriggerDesc(EkARSceneTriggerPlaySound, owner)
    {
    }
    bool read(CEkXmlStreamReader& reader) override;
    int32_t numLoops = 0;
};

class CEkARSceneToggleMusicDesc : public CEkARSceneTriggerDesc {
public:
    CEkARSceneToggleMusicDesc(CEkARSceneDescription* owner, bool on)
        : CEkARSceneTriggerDesc(EkARSceneTriggerToggleMusic, owner), on(on)
    {
    }
    bool read(CEkXmlStreamReader& reader) override;
    bool on;
    // Used only when the music is switched on.
    int32_t numLoops = 0;
};
