#pragma once

#include "engine/core/text/EkString.h"
#include "engine/core/kernel/EkVariant.h"
#include "engine/project/params/EkFxArbitraryData.h"

#include <cstdint>
#include <memory>
#include <vector>

// One item of a makeup layer; the makeup effect defines its three kinds (0,
// 1, 2) and reads the value by kind.
struct SEkMakeupItem {
    int32_t kind = 0;
    CEkVariant value;
};

struct SEkMakeupLayer {
    CEkString name;
    std::vector<std::unique_ptr<SEkMakeupItem>> items;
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
