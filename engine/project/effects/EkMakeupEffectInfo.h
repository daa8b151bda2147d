#pragma once

#include "engine/core/geometry/EkColor.h"
#include "engine/core/kernel/EkVariant.h"
#include "engine/core/text/EkString.h"
#include "engine/project/params/EkFxArbitraryData.h"

#include <cstdint>
#include <memory>
#include <vector>

// One item of a makeup layer; the makeup effect defines its kinds (0 a 3D
// layer drawn with the texture at path, 1 a colour table at path) and
// ignores the others.
struct SEkMakeupItem {
    int32_t kind = 0;
    CEkVariant value;
    CEkString id;
    float intensity = 1.0f;
    CEkString path;
    SEkColor color;
    int32_t extra = 0; // passed on with a 3D layer's texture
};

// One custom makeup effect: name is the makeup part it dresses.
struct SEkMakeupLayer {
    CEkString name;
    std::vector<std::unique_ptr<SEkMakeupItem>> items;
    SEkColor color;
    float intensity = 1.0f;
};

// The makeup layers of a face, in drawing order.
class CEkMakeupEffectInfo : public CEkFxArbitraryData {
public:
    using Layers = std::vector<std::unique_ptr<SEkMakeupLayer>>;

    Layers& layers() { return m_layers; }
    const Layers& layers() const { return m_layers; }

private:
    Layers m_layers;
};
