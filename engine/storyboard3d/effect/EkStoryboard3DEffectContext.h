#pragma once

#include "engine/effects/framework/EkBaseEffectContext.h"

#include <memory>

class CEkCafCacheManager;
class CEkExpressionVarCtx;
class CEkStoryboardImageCache;

// One use of the 3D storyboard effect: the expression variables its scene
// is evaluated with, and the host caches of images and image sequences that
// preloading fills (null until then; the effect's texture caches serve
// without them).
class CEkStoryboard3DEffectContext : public CEkBaseEffectContext {
public:
    static constexpr int32_t kImageCacheCapacity = 128;
    static constexpr int32_t kCafCacheCapacity = 1024;

    explicit CEkStoryboard3DEffectContext(IEkEffectDescriptor* descriptor);

    // Never null.
    CEkExpressionVarCtx* expressionVariables() const { return m_expressionVariables; }
    CEkStoryboardImageCache* imageCache() const { return m_imageCache.get(); }
    CEkCafCacheManager* cafCache() const { return m_cafCache.get(); }
    // Created on first need.
    CEkStoryboardImageCache* ensureImageCache();
    CEkCafCacheManager* ensureCafCache();

protected:
    ~CEkStoryboard3DEffectContext() override;
    void releaseResources() override;

private:
    CEkExpressionVarCtx* m_expressionVariables; // one reference of ours
    std::unique_ptr<CEkStoryboardImageCache> m_imageCache;
    std::unique_ptr<CEkCafCacheManager> m_cafCache;
};
