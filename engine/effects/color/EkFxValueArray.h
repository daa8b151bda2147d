#pragma once

#include "engine/core/geometry/EkColor.h"
#include "engine/project/params/EkFxArbitraryData.h"

#include <vector>

// A growable array of values held by one parameter. Interpolation steps and
// copying is refused, as for every arbitrary-data object of the base.
template <typename Value>
class CEkFxValueArray : public CEkFxArbitraryData {
public:
    std::vector<Value>& values() { return m_values; }
    const std::vector<Value>& values() const { return m_values; }

private:
    std::vector<Value> m_values;
};

// The opacities of the layers of one pass of "video echo", by position.
class CEkFloatArray : public CEkFxValueArray<float> {};

// The colour gains of the layers of "video echo", oldest first.
class CEkColorArray : public CEkFxValueArray<SEkColor> {};
