#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/core/text/EkHash.h"
#include "engine/project/params/EkFxArbitraryData.h"

#include <unordered_map>

// Morph-target weights of a 3D storyboard scene, by target name.
class CEkStoryboard3DMorphingInfo : public CEkFxArbitraryData {
public:
    struct NameHash {
        size_t operator()(const CEkByteArray& name) const { return EkHashByteArray(name); }
    };
    using Weights = std::unordered_map<CEkByteArray, float, NameHash>;

    // Weight by weight; a name missing on one side weighs 0 there.
    void interpolate(CEkFxArbitraryData* other, float t, CEkFxArbitraryData** out) override;

    Weights& weights() { return m_weights; }
    const Weights& weights() const { return m_weights; }

private:
    Weights m_weights;
};
