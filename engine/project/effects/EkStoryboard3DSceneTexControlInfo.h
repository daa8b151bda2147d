#pragma once

#include "engine/core/geometry/EkColor.h"
#include "engine/core/text/EkHash.h"
#include "engine/core/text/EkString.h"
#include "engine/project/params/EkFxArbitraryData.h"

#include <unordered_map>
#include <vector>

// How one texture of a scene is driven: its file, the slot it feeds and the
// control values the 3D storyboard effect interprets.
struct SEkSceneTexControl {
    CEkString path;
    CEkString slot;
    std::vector<float> values;
    // The path is used as written rather than under the asset folder.
    bool absolutePath = false;
    // Fills the layer's diffuse texture.
    SEkColor color{1.0f, 1.0f, 1.0f, 1.0f};
    // Multiplies the layer's opacity.
    float opacityFactor = 1.0f;
    // Replaces the layer's blending mode (the storyboard-3D blending ids).
    int32_t blendingMode = 0;
};

// The texture controls of a 3D storyboard scene, by name.
class CEkStoryboard3DSceneTexControlInfo : public CEkFxArbitraryData {
public:
    struct NameHash {
        size_t operator()(const CEkString& name) const { return EkHashString(name); }
    };
    using Controls = std::unordered_map<CEkString, SEkSceneTexControl, NameHash>;

    Controls& controls() { return m_controls; }
    const Controls& controls() const { return m_controls; }

private:
    Controls m_controls;
};
