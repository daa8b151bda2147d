#pragma once

#include "engine/core/text/EkHash.h"
#include "engine/core/text/EkString.h"
#include "engine/project/params/EkFxArbitraryData.h"

#include <array>
#include <unordered_map>

// One operation on a bone of an imported model.
struct SEkBoneOperation {
    CEkString text;
    std::array<float, 3> scale{{1.0f, 1.0f, 1.0f}};
    std::array<float, 3> rotation{}; // Euler angles x, y, z in degrees
    std::array<float, 3> translation{};
};

// The bone operations a 3D scene applies, by node base name.
class CEkStoryboard3DBoneOpInfo : public CEkFxArbitraryData {
public:
    struct NameHash {
        size_t operator()(const CEkString& name) const { return EkHashString(name); }
    };

    std::unordered_map<CEkString, SEkBoneOperation, NameHash> operations;
};
