#pragma once

#include "engine/effects/framework/EkBaseEffectContext.h"

#include <array>

// The skin colour last estimated by "skin color", shared by every instance
// of its descriptor so that one estimate serves the frames that follow.
// (0, 0, 0) means none yet. Render thread only.
class CEkSkinColorAdjustContext : public CEkBaseEffectContext {
public:
    using CEkBaseEffectContext::CEkBaseEffectContext;

    const std::array<float, 3>& cachedColor() const { return m_color; }
    void setCachedColor(const std::array<float, 3>& color) { m_color = color; }
    bool hasCachedColor() const { return m_color != std::array<float, 3>{0.0f, 0.0f, 0.0f}; }

private:
    std::array<float, 3> m_color{0.0f, 0.0f, 0.0f};
};
