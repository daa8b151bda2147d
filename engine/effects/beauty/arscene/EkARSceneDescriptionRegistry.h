#pragma once

#include "engine/effects/beauty/arscene/EkARSceneDescription.h"
#include "engine/storyboard/EkStoryboardObjectRegistry.h"

#include <cstdint>
#include <unordered_map>

// The parsed AR scene descriptions of one "ar scene" instance, shared by
// path with use counts, and the name tables of face actions and gestures.
// The tables fill on first use and are read on the render thread only.
class CEkARSceneDescriptionRegistry : public CEkStoryboardObjectRegistry<CEkARSceneDescription> {
public:
    CEkARSceneDescriptionRegistry();
    ~CEkARSceneDescriptionRegistry();

    // Gives one use back; the last one destroys the description.
    void release(CEkARSceneDescription* description) { put(description); }

    int32_t faceActionIndex(const CEkString& name) const;
    int32_t detectorActionIndex(int32_t action) const;
    int32_t gestureIndex(const CEkString& name) const;
    int32_t detectorGestureIndex(int32_t gesture) const;

private:
    mutable std::unordered_map<CEkString, int32_t, SEkStoryboardNameHash> m_faceActionNames;
    mutable std::unordered_map<int32_t, int32_t> m_faceActionDetector;
    mutable std::unordered_map<CEkString, int32_t, SEkStoryboardNameHash> m_gestureNames;
    mutable std::unordered_map<int32_t, int32_t> m_gestureDetector;
};
