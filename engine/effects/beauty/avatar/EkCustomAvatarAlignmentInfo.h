#pragma once

#include "engine/project/params/EkFxArbitraryData.h"

#include <array>

// Nine alignment values of an avatar, all 0 when created. The effect takes its
// alignment from the package file; this object is only what a caller sets.
class CEkCustomAvatarAlignmentInfo : public CEkFxArbitraryData {
public:
    std::array<float, 9> values{};
};
