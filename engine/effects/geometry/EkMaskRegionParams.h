#pragma once

#include <cstdint>

class CEkFxArbitraryData;

// The arbitrary data of the effects whose region parameter holds a
// CEkMaskGeneratorRegionInfo: a new empty one when id is that parameter,
// nothing otherwise.
void EkCreateMaskRegionInfoFor(int32_t id, int32_t regionParam, CEkFxArbitraryData** data);
