#include "engine/storyboard3d/effect/EkStoryboard3DEffectContext.h"

#include "engine/media/caf/EkCafCacheManager.h"
#include "engine/project/params/EkExpressionVarCtx.h"
#include "engine/storyboard/effects/EkStoryboardImageCache.h"

CEkStoryboard3DEffectContext::CEkStoryboard3DEffectContext(IEkEffectDescriptor* descriptor)
    : CEkBaseEffectContext(descriptor), m_expressionVariables(new CEkExpressionVarCtx)
{
}

CEkStoryboard3DEffectContext::~CEkStoryboard3DEffectContext()
{
    m_expressionVariables->release();
}

CEkStoryboardImageCache* CEkStoryboard3DEffectContext::ensureImageCache()
{
    if (!m_imageCache)
        m_imageCache = std::make_unique<CEkStoryboardImageCache>(kImageCacheCapacity);
    return m_imageCache.get();
}

CEkCafCacheManager* CEkStoryboard3DEffectContext::ensureCafCache()
{
    if (!m_cafCache)
        m_cafCache = std::make_unique<CEkCafCacheManager>(kCafCacheCapacity);
    return m_cafCache.get();
}

void CEkStoryboard3DEffectContext::releaseResources()
{
    m_imageCache.reset();
    m_cafCache.reset();
}
