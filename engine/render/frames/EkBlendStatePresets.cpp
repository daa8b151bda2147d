/*
 * Builds a blend state by starting from source over and changing only the colour terms in which a
 * mode differs, so the alpha terms are common to all modes.
 */
#include "engine/render/frames/EkBlendStatePresets.h"

SXraBlendState EkMakeBlendState(int32_t mode)
{
    SXraBlendState state;
    state.srcColorFactor = XraBlendOne;
    state.dstColorFactor = XraBlendOneMinusSrcAlpha;
    state.colorOperation = XraBlendAdd;
    state.srcAlphaFactor = XraBlendOne;
    state.dstAlphaFactor = XraBlendOneMinusSrcAlpha;
    state.alphaOperation = XraBlendAdd;
    switch (mode) {
    case 1:
        break;
    case 2:
        state.srcColorFactor = XraBlendDstColor;
        break;
    case 3:
        state.dstColorFactor = XraBlendOne;
        state.colorOperation = XraBlendReverseSubtract;
        break;
    case 4:
        // With source and destination at 0.5 this gives 0.5 + 0.5 * (1 - 0.5) = 0.75.
        state.dstColorFactor = XraBlendOneMinusSrcColor;
        break;
    case 5:
        state.dstColorFactor = XraBlendOne;
        break;
    case 6:
        state.srcColorFactor = XraBlendOneMinusDstColor;
        state.dstColorFactor = XraBlendOneMinusSrcColor;
        break;
    default:
        // Returns before enable is set, leaving the structure's own default there.
        return state;
    }
    state.enable = 1;
    return state;
}
