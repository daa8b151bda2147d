/*
 * Builds the outline of a rectangle, an ellipse or a described path and keeps it until the
 * settings ask for another. updatePath compares the settings with the values of the last build and
 * goes on to buildFigure or buildPath only on a difference. Both builders empty the cache first
 * and record the new values after building, so the path and the recorded values belong together.
 * In the figures y grows upwards: top is the larger value.
 */
#include "engine/face/effects/EkShapeContext.h"

#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/face/effects/EkShape.h"
#include "engine/face/effects/EkShapeDescriptions.h"
#include "engine/text/vector/EkGraphicsPath.h"

#include <algorithm>
#include <cmath>

namespace {

// Equal within the relative tolerance of a float.
bool fuzzyEqual(float a, float b)
{
    // The tolerance follows the smaller magnitude: 100 and 100.0005 give about 50, which is below
    // 100, and are equal; 100 and 100.01 give about 1000 and are not. Only 0 itself equals 0.
    return std::fabs(a - b) * 100000.0f <= std::fmin(std::fabs(a), std::fabs(b));
}

float settingOf(IEkEffectSettings* settings, int32_t id)
{
    const float value = float(settings->GetFloatVal(id));
    return std::isfinite(value) ? value : 0.0f;
}

void addRectangle(CEkGraphicsPath* path, float left, float top, float right, float bottom,
                  float radius, float k)
{
    // Limits the radius to half the shorter side: a 100 by 40 rectangle with radius 30 gets q =
    // 20, and its vertical sides shrink to length 0. Without the limit, opposite corners would
    // overlap.
    const float q = std::min(radius, std::min(top - bottom, right - left) * 0.5f);
    if (std::fabs(q) <= 1e-5f) {
        path->moveTo({left, top});
        path->lineTo({right, top});
        path->lineTo({right, bottom});
        path->lineTo({left, bottom});
        path->lineTo({left, top});
        return;
    }
    // Control points lie c past the end of a straight side, towards the corner; q = 20 gives c of
    // about 11.05.
    const float c = k * q;
    path->moveTo({left + q, top});
    path->lineTo({right - q, top});
    path->cubicTo({right - q + c, top}, {right, top - q + c}, {right, top - q});
    path->lineTo({right, bottom + q});
    path->cubicTo({right, bottom + q - c}, {right - q + c, bottom}, {right - q, bottom});
    path->lineTo({left + q, bottom});
    path->cubicTo({left + q - c, bottom}, {left, bottom + q - c}, {left, bottom + q});
    path->lineTo({left, top - q});
    path->cubicTo({left, top - q + c}, {left + q - c, top}, {left + q, top});
}

void addEllipse(CEkGraphicsPath* path, float cx, float cy, float hx, float hy, float k)
{
    const float left = cx - hx, right = cx + hx, top = cy + hy, bottom = cy - hy;
    const float kx = k * hx, ky = k * hy;
    // Four quarter arcs run from the top through right, bottom and left back to the start, which
    // closes the outline.
    path->moveTo({cx, top});
    path->cubicTo({cx + kx, top}, {right, cy + ky}, {right, cy});
    path->cubicTo({right, cy - ky}, {cx + kx, bottom}, {cx, bottom});
    path->cubicTo({cx - kx, bottom}, {left, cy - ky}, {left, cy});
    path->cubicTo({left, cy + ky}, {cx - kx, top}, {cx, top});
}

} // namespace

CEkShapeContext::~CEkShapeContext()
{
    releaseCachedResources();
}

void CEkShapeContext::releaseCachedResources()
{
    if (m_path)
        m_path->release();
    m_path = nullptr;
    m_cachedType = -1;
    m_cachedCenterX = m_cachedCenterY = m_cachedWidth = m_cachedHeight = 0.0f;
    m_cachedBorderRadius = 0.0f;
    m_cachedPathDesc = CEkString();
}

void CEkShapeContext::updatePath(IEkEffectSettings* settings)
{
    const int32_t type = int32_t(settings->GetMenuVal(CEkShapeDesc::ParamType));
    if (type == 0 || type == 1) {
        const float cx = settingOf(settings, CEkShapeDesc::ParamCenterX);
        const float cy = settingOf(settings, CEkShapeDesc::ParamCenterY);
        const float w = settingOf(settings, CEkShapeDesc::ParamWidth);
        const float h = settingOf(settings, CEkShapeDesc::ParamHeight);
        const float r = settingOf(settings, CEkShapeDesc::ParamBorderRadius);
        if (!holdsFigure(type, cx, cy, w, h, r))
            buildFigure(type, cx, cy, w, h, r);
    }
    else if (type == 2) {
        const CEkString description = settings->GetStringVal(CEkShapeDesc::ParamPathDesc);
        // The text is compared as a whole, so a change of spacing alone rebuilds. A text without a
        // usable part still caches an empty path and is not parsed again while it stays the same.
        if (!m_path || m_cachedType != 2 || !(description == m_cachedPathDesc))
            buildPath(description);
    }
}

// Compares with the values of the last build, not of the last call, so small steps add up until
// they pass the tolerance and cause a rebuild. The radius does not shape an ellipse and is ignored
// there.
bool CEkShapeContext::holdsFigure(int32_t type, float centerX, float centerY, float width,
                                  float height, float radius) const
{
    return m_path && m_cachedType == type && fuzzyEqual(centerX, m_cachedCenterX) &&
           fuzzyEqual(centerY, m_cachedCenterY) && fuzzyEqual(width, m_cachedWidth) &&
           fuzzyEqual(height, m_cachedHeight) &&
           (type == 1 || fuzzyEqual(radius, m_cachedBorderRadius));
}

void CEkShapeContext::buildFigure(int32_t type, float centerX, float centerY, float width,
                                  float height, float radius)
{
    releaseCachedResources();
    m_path = new CEkGraphicsPath();
    // The control distance of a quarter circle made of one cubic.
    const float k = 4.0f * (std::sqrt(2.0f) - 1.0f) / 3.0f;
    const float hx = width * 0.5f, hy = height * 0.5f;
    if (type == 0) {
        addRectangle(m_path, centerX - hx, centerY + hy, centerX + hx, centerY - hy, radius, k);
        // Keeps the radius as asked, not as limited by addRectangle; a limited value would fail
        // the next comparison and rebuild at each call.
        m_cachedBorderRadius = radius;
    }
    else {
        addEllipse(m_path, centerX, centerY, hx, hy, k);
    }
    m_cachedType = type;
    m_cachedCenterX = centerX;
    m_cachedCenterY = centerY;
    m_cachedWidth = width;
    m_cachedHeight = height;
}

void CEkShapeContext::buildPath(const CEkString& description)
{
    // This clears m_cachedPathDesc, so description must not refer to that member; updatePath
    // passes a copy of its own.
    releaseCachedResources();
    m_path = new CEkGraphicsPath();
    EkParseShapePath(description, m_path);
    m_cachedType = 2;
    m_cachedPathDesc = description;
}
