#pragma once

#include "engine/project/params/EkFxArbitraryData.h"

#include <cstddef>
#include <cstdint>
#include <vector>

// One region of a mask.
struct SEkMaskRegion {
    enum Shape : int32_t { Polygon = 0, CubicCurve = 1, Ellipse = 2 };

    int32_t shape = Polygon;
    // x, y pairs of the polygon or curve vertices.
    std::vector<float> points;
    float ellipseCenterX = 0.0f, ellipseCenterY = 0.0f, ellipseA = 0.0f, ellipseB = 0.0f,
          ellipseAngle = 0.0f;
    float anchorX = 0.0f, anchorY = 0.0f, scaleX = 1.0f, scaleY = 1.0f, rotation = 0.0f,
          translationX = 0.0f, translationY = 0.0f;
    float reserved = 0.0f;
};

// The mask regions of "Region Data" and of the mask generator.
class CEkMaskGeneratorRegionInfo : public CEkFxArbitraryData {
public:
    // Region by region when both sides have regions of the same shapes and
    // point counts; a step otherwise.
    void interpolate(CEkFxArbitraryData* other, float t, CEkFxArbitraryData** out) override;

    bool isEmpty() const { return m_regions.empty(); }
    std::vector<SEkMaskRegion>& regions() { return m_regions; }
    const std::vector<SEkMaskRegion>& regions() const { return m_regions; }

private:
    bool compatibleWith(const CEkMaskGeneratorRegionInfo& other) const;

    std::vector<SEkMaskRegion> m_regions;
};
