/*
 * Blends two sets of morph weights linearly into a new object, over the union of their names.
 */
#include "engine/project/effects/EkStoryboard3DMorphingInfo.h"

void CEkStoryboard3DMorphingInfo::interpolate(CEkFxArbitraryData* other, float t,
                                              CEkFxArbitraryData** out)
{
    auto* morphing = dynamic_cast<CEkStoryboard3DMorphingInfo*>(other);
    // A null or differently typed other also lands here, since the cast then yields null.
    if (!out || !morphing) {
        CEkFxArbitraryData::interpolate(other, t, out);
        return;
    }
    auto* result = new CEkStoryboard3DMorphingInfo;
    for (const auto& weight : m_weights) {
        const auto found = morphing->m_weights.find(weight.first);
        const float target = found == morphing->m_weights.end() ? 0.0f : found->second;
        result->m_weights[weight.first] = (target - weight.second) * t + weight.second;
    }
    // Names only the other side has start from 0: 0.8 at t 0.25 gives 0.2.
    for (const auto& weight : morphing->m_weights) {
        if (!m_weights.count(weight.first))
            result->m_weights[weight.first] = weight.second * t;
    }
    *out = result;
}
