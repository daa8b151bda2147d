#pragma once

#include "engine/render/api/XraGraphicsPipelineDesc.h"

// The blend of compositing effects by mode, all on premultiplied colour:
// 1 source over, 2 multiply, 3 subtract (destination minus source),
// 4 screen, 5 add, 6 exclusion; alpha always composes as source over. Any
// other mode disables blending.
SXraBlendState EkMakeBlendState(int32_t mode);
