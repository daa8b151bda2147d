#pragma once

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
