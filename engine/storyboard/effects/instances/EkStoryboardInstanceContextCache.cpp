/*
 * Makes and keeps one instance context per parsed effect, and passes reset and release requests on
 * to the engine effect contexts behind them. A first request creates the engine effect context if
 * the filter's engine effect wants one, then wraps it in a plain or a plug-in instance context;
 * later requests find the stored one by address. Failures are not stored.
 */
#include "engine/storyboard/effects/instances/EkStoryboardInstanceContextCache.h"

#include "engine/effects/framework/EkEffectContext.h"
#include "engine/effects/framework/EkEffectDescriptor.h"
#include "engine/project/params/EkExpressionVarCtx.h"
#include "engine/storyboard/EkStoryboardEffectInfo.h"
#include "engine/storyboard/effects/EkStoryboardFilterNames.h"
#include "engine/storyboard/effects/instances/EkPluginStoryboardEffectInstanceContext.h"

CEkStoryboardInstanceContextCache::CEkStoryboardInstanceContextCache(
    bool createFlag, DescriptorFactory createDescriptor, CEkExpressionVarCtx* exprVars)
    : createFlag(createFlag), createDescriptor(std::move(createDescriptor)), exprVars(exprVars)
{
    if (exprVars)
        exprVars->addRef();
}

CEkStoryboardInstanceContextCache::~CEkStoryboardInstanceContextCache()
{
    // Destroys the instance contexts while the cache still holds its reference to the variables
    // they were built with.
    contexts.clear();
    if (exprVars)
        exprVars->release();
}

// No name, no factory, no descriptor or an effect without the VideoContext flag all give EkOk with
// a null context. An error is returned only when the flag is set and CreateContext leaves the
// pointer null.
EkResult CEkStoryboardInstanceContextCache::createEffectContext(const CEkByteArray& internalName,
                                                                IEkEffectContext** context)
{
    *context = nullptr;
    if (internalName.isEmpty() || !createDescriptor)
        return EkOk;
    IEkEffectDescriptor* descriptor = nullptr;
    createDescriptor(internalName, &descriptor);
    if (!descriptor)
        return EkOk;
    SEkEffectInfo info;
    EkResult result = EkOk;
    if (descriptor->GetInfo(&info) >= 0 && (info.flags & SEkEffectInfo::VideoContext)) {
        descriptor->CreateContext(createFlag, context);
        if (!*context)
            result = EkErrUnexpected;
    }
    descriptor->Release();
    return result;
}

CEkStoryboardEffectInstanceContext*
CEkStoryboardInstanceContextCache::getInstanceContext(SEkStoryboardEffectInfo* effectInfo)
{
    if (!effectInfo)
        return nullptr;
    // The key is the address, so two parsed effects of the same type get separate contexts.
    const auto found = contexts.find(effectInfo);
    if (found != contexts.end())
        return found->second.get();

    const CEkString typeName = effectInfo->getEffectName();
    IEkEffectContext* effectContext = nullptr;
    if (createEffectContext(EkStoryboardFilterEngineEffectName(typeName), &effectContext) < 0)
        return nullptr;

    std::unique_ptr<CEkStoryboardEffectInstanceContext> made;
    // An ordinary filter may do without an engine effect context, but a plug-in one may not: with
    // a null effectContext, made stays empty and the request fails.
    if (!typeName.startsWith(CEkString(EkStoryboardPluginTypePrefix)))
        made.reset(new CEkStoryboardEffectInstanceContext(effectInfo, effectContext, exprVars));
    else if (effectContext)
        made.reset(
            EkCreatePluginStoryboardEffectInstanceContext(effectInfo, effectContext, exprVars));
    // Drops the creation reference. A finished instance context holds its own, and if none was
    // made this lets the engine context go.
    if (effectContext)
        effectContext->Release();
    if (!made)
        return nullptr;
    // The raw pointer is taken before the move empties made. It stays valid when the map grows,
    // because the map stores owning pointers and not the contexts themselves.
    CEkStoryboardEffectInstanceContext* context = made.get();
    contexts.emplace(effectInfo, std::move(made));
    return context;
}

// getAttachedObject adds a reference, which is released after the operation; entries without an
// engine context are skipped. The operation must not lead back to getInstanceContext, since an
// insertion can rehash the map and invalidate the loop's iterator.
template <typename Operation>
void CEkStoryboardInstanceContextCache::forEachEffectContext(Operation operation)
{
    for (auto& entry : contexts) {
        if (IEkEffectContext* effectContext = entry.second->getAttachedObject()) {
            operation(effectContext);
            effectContext->Release();
        }
    }
}

// Resets the state of the engine contexts; the cached entries themselves stay, as they do in the
// two methods below.
void CEkStoryboardInstanceContextCache::notifyAll()
{
    forEachEffectContext([](IEkEffectContext* context) { context->ResetState(); });
}

void CEkStoryboardInstanceContextCache::releaseAllResources()
{
    forEachEffectContext([](IEkEffectContext* context) { context->ReleaseResources(); });
}

void CEkStoryboardInstanceContextCache::clearAllCachedResources()
{
    forEachEffectContext([](IEkEffectContext* context) { context->ClearCachedResources(); });
}
