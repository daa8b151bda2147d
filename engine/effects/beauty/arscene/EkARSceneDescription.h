#pragma once

#include "engine/core/text/EkString.h"
#include "engine/effects/beauty/arscene/EkARSceneEffects.h"
#include "engine/effects/beauty/arscene/EkARSceneEvents.h"
#include "engine/storyboard/EkStoryboardEffectDesc.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class CEkARSceneDescriptionRegistry;
class CEkXmlStreamReader;

// One parsed "arscene" file: detection switches and anchors, scene effects,
// sounds and music, and the event table. Shared read-only through the
// description registry, which alone destroys it.
class CEkARSceneDescription {
public:
    explicit CEkARSceneDescription(CEkARSceneDescriptionRegistry* registry) : registry(registry) {}
    ~CEkARSceneDescription();
    CEkARSceneDescription(const CEkARSceneDescription&) = delete;
    CEkARSceneDescription& operator=(const CEkARSceneDescription&) = delete;

    // Reads the "arscene" element the reader stands on. Never fails: what
    // malformed input leaves unread is simply missing.
    static CEkARSceneDescription* create(CEkARSceneDescriptionRegistry* registry, CEkXmlStreamReader& reader);
    void parse(CEkXmlStreamReader& reader);

    // Takes the effect; a second one of a one-per-scene kind is deleted.
    void addEffect(CEkARSceneEffect* effect);
    void addAudio(CEkARSceneAudio* audio);
    CEkARSceneEffect* findEffect(const CEkString& name) const;
    CEkARSceneAudio* findAudio(const CEkString& name) const;
    bool hasNoEffects() const { return effects.empty(); }

    CEkARSceneDescriptionRegistry* const registry;
    bool faceDetection = false;
    bool handDetection = false;
    bool avatar = false;
    int32_t maxFaces = 0;
    int32_t maxHands = 0;
    float leftInnerEyeCorner[3] = {0, 0, 0};
    float leftOuterEyeCorner[3] = {0, 0, 0};
    float leftEyeCenter[3] = {0, 0, 0};
    float rightInnerEyeCorner[3] = {0, 0, 0};
    float rightOuterEyeCorner[3] = {0, 0, 0};
    float rightEyeCenter[3] = {0, 0, 0};
    float noseTip[3] = {0, 0, 0};
    bool faceActionDetection = false;
    bool handActionDetection = false;
    std::vector<CEkARSceneEffect*> effects;
    std::unordered_map<CEkString, CEkARSceneEffect*, SEkStoryboardNameHash> effectsByName;
    std::vector<CEkARSceneAudio*> audios;
    std::unordered_map<CEkString, CEkARSceneAudio*, SEkStoryboardNameHash> audiosByName;
    std::vector<CEkARSceneEventDesc*> events;
    bool accurateFaceMatching = false;

private:
    void readRootAttributes(CEkXmlStreamReader& reader);
    void readChild(CEkXmlStreamReader& reader);
    void readEventTable(CEkXmlStreamReader& reader);
    void completeEffects();
};

// Reads a whole document: elements before the first "arscene" are skipped
// with their content, and reading stops after that element. Null when the
// document has none.
CEkARSceneDescription* EkReadARSceneDocument(CEkARSceneDescriptionRegistry* registry, CEkXmlStreamReader& reader);
