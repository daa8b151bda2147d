/*
 * Spreads expression variables along links between instances and manages the lifetime of the two
 * engine contexts. A variable set on one instance is passed down its links, which
 * addLinkedInstance keeps free of circles. Contexts are created on first demand through contextOf
 * and handed out with a reference. Once releaseEngineEffects has run, m_released keeps new ones
 * from being made.
 */
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkEffectContext.h"
#include "engine/effects/framework/EkEffectDescriptor.h"
#include "engine/project/EkProjectContext.h"
#include "engine/project/effects/EkAppFxInstance.h"

#include <mutex>

void CEkAppFxInstance::setExprVar(const CEkString& name, const CEkVariant& value)
{
    if (name.isEmpty())
        return;
    std::unique_lock<std::shared_mutex> lock(m_lock);
    m_exprVars[name] = value;
    // The lock stays held while the linked instances take theirs, from the linking instance
    // downwards. In a circle this call would come back to a lock it already holds and never
    // return.
    for (CEkAppFxInstance* linked : m_linked)
        linked->setExprVar(name, value);
}

CEkVariant CEkAppFxInstance::getExprVar(const CEkString& name) const
{
    std::shared_lock<std::shared_mutex> lock(m_lock);
    const auto found = m_exprVars.find(name);
    return found == m_exprVars.end() ? CEkVariant() : found->second;
}

void CEkAppFxInstance::removeExprVar(const CEkString& name)
{
    std::unique_lock<std::shared_mutex> lock(m_lock);
    m_exprVars.erase(name);
}

void CEkAppFxInstance::getExprVarCtx(CEkFxArbitraryData** variables) const
{
    if (!variables)
        return;
    *variables = nullptr;
    std::shared_lock<std::shared_mutex> lock(m_lock);
    if (m_exprVars.empty())
        return;
    // The copy can be read without the instance's lock. The caller receives the reference from its
    // creation and has to release it.
    auto* copy = new CEkExpressionVarCtx;
    copy->variables() = m_exprVars;
    *variables = copy;
}

// Searches the links depth first and ends because they form no circle. It doesn't compare this
// instance itself with the target, so addLinkedInstance tests that case separately.
bool CEkAppFxInstance::reaches(const CEkAppFxInstance* target) const
{
    std::shared_lock<std::shared_mutex> lock(m_lock);
    for (const CEkAppFxInstance* linked : m_linked) {
        if (linked == target || linked->reaches(target))
            return true;
    }
    return false;
}

bool CEkAppFxInstance::addLinkedInstance(CEkAppFxInstance* instance)
{
    if (!instance)
        return false;
    if (instance == this || instance->reaches(this)) {
        ekCritical("Effect instances can't be linked in a circle!");
        return false;
    }
    std::unique_lock<std::shared_mutex> lock(m_lock);
    // Linking the same instance again succeeds but adds no second reference. Variables set before
    // the link are not passed on; only later setExprVar calls reach the new instance.
    if (m_linked.insert(instance).second)
        instance->addRef();
    return true;
}

void CEkAppFxInstance::contextOf(IEkEffectContext** slot, IEkEffectDescriptor* descriptor,
                                 IEkEffectContext** context, bool create)
{
    {
        std::shared_lock<std::shared_mutex> lock(m_lock);
        if (*slot || !create || m_released) {
            if (*slot)
                (*slot)->AddRef();
            *context = *slot;
            return;
        }
    }
    std::unique_lock<std::shared_mutex> lock(m_lock);
    // Another thread may have created the context or released the effects between the two locks,
    // so both conditions are tested again.
    if (!*slot && !m_released && descriptor) {
        if (descriptor->CreateContext(m_contextFlag, slot) < 0)
            *slot = nullptr;
        else if (*slot)
            onEngineEffectCreated(*slot);
    }
    if (*slot)
        (*slot)->AddRef();
    *context = *slot;
}

// Without an own engine context the method returns before writing to context, so callers should
// set their pointer to null beforehand.
void CEkAppFxInstance::getEngineEffect(IEkEffectContext** context, bool create)
{
    if (!context || !m_ownsEngineContext)
        return;
    IEkEffectDescriptor* engine = nullptr;
    m_descriptor->getEngineEffectDescriptor(&engine);
    contextOf(&m_effectContext, engine, context, create);
    if (engine)
        engine->Release();
}

void CEkAppFxInstance::getRegionEffect(IEkEffectDescriptor* storyboardDescriptor,
                                       IEkEffectContext** context, bool create)
{
    if (!context || !m_ownsEngineContext)
        return;
    contextOf(&m_regionContext, storyboardDescriptor, context, create);
}

void CEkAppFxInstance::releaseEngineEffects(IEkProjectContext* projectContext)
{
    std::unique_lock<std::shared_mutex> lock(m_lock);
    if (m_released)
        return;
    m_released = true;
    for (IEkEffectContext** slot : {&m_effectContext, &m_regionContext}) {
        IEkEffectContext* context = *slot;
        if (!context)
            continue;
        // Video contexts hold GPU resources of the video processor's thread.
        const bool onVideoProcessor = m_descriptor->isVideoFx() && projectContext &&
                                      projectContext->releaseEffectContextResources(context);
        // Resources are released here unless the project context reported that it took care of
        // them. Audio effects take this path every time.
        if (!onVideoProcessor)
            context->ReleaseResources();
        context->Release();
        *slot = nullptr;
    }
}
