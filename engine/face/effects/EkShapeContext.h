#pragma once

#include "engine/core/text/EkString.h"
#include "engine/effects/framework/EkBaseEffectContext.h"

#include <cstdint>

class CEkGraphicsPath;
struct IEkEffectSettings;

// The path "shape" last built, with the values it was built from, so that
// the path is built again only when its geometry changes. Shared by the
// instances that use this context; render thread only.
class CEkShapeContext : public CEkBaseEffectContext {
public:
    using CEkBaseEffectContext::CEkBaseEffectContext;

    // Rebuilds the path when the type, centre, size, corner radius
    // (rectangles) or path description of the settings differ from the cached
    // ones; an unknown type keeps the cache as it is.
    void updatePath(IEkEffectSettings* settings);
    // Null when none is cached; no reference is added.
    CEkGraphicsPath* path() const { return m_path; }
    // Drops the path and forgets what it was built from.
    void releaseCachedResources();

protected:
    ~CEkShapeContext() override;

    void resetState() override { releaseCachedResources(); }
    void releaseResources() override { releaseCachedResources(); }
    void clearCachedResources() override { releaseCachedResources(); }

private:
    // Whether the cached rectangle or ellipse was built from these values.
    bool holdsFigure(int32_t type, float centerX, float centerY, float width, float height,
                     float radius) const;
    void buildFigure(int32_t type, float centerX, float centerY, float width, float height,
                     float radius);
    void buildPath(const CEkString& description);

    CEkGraphicsPath* m_path = nullptr; // one reference
    int32_t m_cachedType = -1;
    float m_cachedCenterX = 0.0f;
    float m_cachedCenterY = 0.0f;
    float m_cachedWidth = 0.0f;
    float m_cachedHeight = 0.0f;
    float m_cachedBorderRadius = 0.0f;
    CEkString m_cachedPathDesc;
};
