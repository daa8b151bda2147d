#pragma once

#include "engine/core/text/EkString.h"
#include "engine/storyboard/EkStoryboardEffectDesc.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <unordered_map>

class CEkStoryboard3DScene;
class CEkXmlStreamReader;
struct SEkStoryboardEffectDescRegistry;
template <class T>
class CEkStoryboardObjectRegistry;

// What one 3D storyboard effect instance reads its scenes with: the effect
// types in 3D mode, the geometry and blending names, and the scenes it
// read from files, shared by path.
class CEkStoryboard3DSceneEnvironment {
public:
    CEkStoryboard3DSceneEnvironment();
    ~CEkStoryboard3DSceneEnvironment();
    CEkStoryboard3DSceneEnvironment(const CEkStoryboard3DSceneEnvironment&) = delete;
    CEkStoryboard3DSceneEnvironment& operator=(const CEkStoryboard3DSceneEnvironment&) = delete;

    // The number of a "geometryType" name; -1 (logged) for another name.
    int32_t geometryTypeFromName(const CEkString& name);
    // The number of a "blendingMode" name; normal (0, logged) for another name.
    int32_t blendingModeFromName(const CEkString& name);

    // The scene of a description file with one more use, read only when no
    // user holds it. A missing or unreadable file is logged and gives null;
    // nothing is registered, so the next call tries the file again. Give a
    // scene back with releaseScene.
    CEkStoryboard3DScene* acquireSceneFile(const CEkString& path, double effectDuration,
                                           bool twoInputs);
    void releaseScene(CEkStoryboard3DScene* scene);

    std::unique_ptr<SEkStoryboardEffectDescRegistry> effectTypes;
    std::unique_ptr<CEkStoryboardObjectRegistry<CEkStoryboard3DScene>> scenes;

private:
    using NameTable = std::unordered_map<CEkString, int32_t, SEkStoryboardNameHash>;

    std::once_flag m_namesFilled;
    NameTable m_geometryTypeNames;
    NameTable m_blendingModeNames;

    void fillNameTables();
};

// Reads a description: every element other than "storyboard3d" is skipped
// whole, the first "storyboard3d" becomes the scene. Never null: a reader
// without that element gives an empty scene.
CEkStoryboard3DScene* EkReadStoryboard3DScene(CEkStoryboard3DSceneEnvironment* environment,
                                              CEkXmlStreamReader& reader, double effectDuration,
                                              bool twoInputs);
