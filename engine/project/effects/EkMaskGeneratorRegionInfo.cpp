/*
 * Blends two sets of mask regions into a new set for a point between them. The sets must first
 * agree in region count, shapes and point counts; regions are then paired by index and their
 * numbers mixed linearly. A pair that does not agree goes to the base class's interpolate instead.
 */
#include "engine/project/effects/EkMaskGeneratorRegionInfo.h"

namespace {

float mix(float from, float to, float t)
{
    // At t = 0 this is from, at t = 1 it is to; 10 and 20 at 0.25 give 0.25 * 20 + 0.75 * 10 =
    // 12.5.
    return t * to + (1.0f - t) * from;
}

SEkMaskRegion mixRegions(const SEkMaskRegion& from, const SEkMaskRegion& to, float t)
{
    SEkMaskRegion region;
    region.shape = from.shape;
    if (from.shape == SEkMaskRegion::Ellipse) {
        region.ellipseCenterX = mix(from.ellipseCenterX, to.ellipseCenterX, t);
        region.ellipseCenterY = mix(from.ellipseCenterY, to.ellipseCenterY, t);
        region.ellipseA = mix(from.ellipseA, to.ellipseA, t);
        region.ellipseB = mix(from.ellipseB, to.ellipseB, t);
        region.ellipseAngle = mix(from.ellipseAngle, to.ellipseAngle, t);
    }
    else {
        region.points.resize(from.points.size());
        // Indexing both sides by from's size relies on compatibleWith having matched the point
        // counts.
        for (size_t i = 0; i < from.points.size(); ++i)
            region.points[i] = mix(from.points[i], to.points[i], t);
    }
    region.anchorX = mix(from.anchorX, to.anchorX, t);
    region.anchorY = mix(from.anchorY, to.anchorY, t);
    region.scaleX = mix(from.scaleX, to.scaleX, t);
    region.scaleY = mix(from.scaleY, to.scaleY, t);
    region.rotation = mix(from.rotation, to.rotation, t);
    region.translationX = mix(from.translationX, to.translationX, t);
    region.translationY = mix(from.translationY, to.translationY, t);
    return region;
}

} // namespace

bool CEkMaskGeneratorRegionInfo::compatibleWith(const CEkMaskGeneratorRegionInfo& other) const
{
    if (m_regions.size() != other.m_regions.size())
        return false;
    for (size_t i = 0; i < m_regions.size(); ++i) {
        const SEkMaskRegion& a = m_regions[i];
        const SEkMaskRegion& b = other.m_regions[i];
        // A shape value past Ellipse (2) is refused even when both sides share it.
        if (a.shape != b.shape || a.shape >= 3 || a.points.size() != b.points.size())
            return false;
    }
    return true;
}

void CEkMaskGeneratorRegionInfo::interpolate(CEkFxArbitraryData* other, float t,
                                             CEkFxArbitraryData** out)
{
    if (!out)
        return;
    // The cast gives null for a null other or another data type, which takes the base class path.
    auto* regions = dynamic_cast<CEkMaskGeneratorRegionInfo*>(other);
    if (!regions || !compatibleWith(*regions)) {
        CEkFxArbitraryData::interpolate(other, t, out);
        return;
    }
    auto* result = new CEkMaskGeneratorRegionInfo;
    for (size_t i = 0; i < m_regions.size(); ++i)
        result->m_regions.push_back(mixRegions(m_regions[i], regions->m_regions[i], t));
    *out = result;
}
