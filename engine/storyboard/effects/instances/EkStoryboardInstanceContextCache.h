#pragma once

#include "engine/core/kernel/EkResult.h"
#include "engine/core/text/EkByteArray.h"

#include <functional>
#include <memory>
#include <unordered_map>

class CEkExpressionVarCtx;
class CEkStoryboardEffectInstanceContext;
struct IEkEffectDescriptor;
struct SEkStoryboardEffectInfo;

// The instance contexts of one storyboard-driven effect context, made on the
// first request for a parsed effect and kept, by its address, until the
// cache goes. The cache must therefore go with, or before, the descriptions
// whose effects it serves.
class CEkStoryboardInstanceContextCache {
public:
    // Makes the descriptor of an engine effect by internal name.
    using DescriptorFactory =
        std::function<void(const CEkByteArray& internalName, IEkEffectDescriptor** descriptor)>;

    // createFlag goes unchanged to every engine CreateContext call; takes a
    // reference to the variables (null allowed).
    CEkStoryboardInstanceContextCache(bool createFlag, DescriptorFactory createDescriptor,
                                      CEkExpressionVarCtx* exprVars);
    CEkStoryboardInstanceContextCache(const CEkStoryboardInstanceContextCache&) = delete;
    CEkStoryboardInstanceContextCache& operator=(const CEkStoryboardInstanceContextCache&) = delete;
    ~CEkStoryboardInstanceContextCache();

    // The context of the parsed effect, owned by the cache; null (and
    // nothing kept, so the next request tries again) when the engine effect
    // context or the plug-in instance it needs cannot be made.
    CEkStoryboardEffectInstanceContext* getInstanceContext(SEkStoryboardEffectInfo* effectInfo);

    // Pass the owning context's notifications on to every engine effect
    // context held.
    void notifyAll();
    void releaseAllResources();
    void clearAllCachedResources();

    size_t size() const { return contexts.size(); }

private:
    // The engine effect context the filter of this type works with: null
    // and EkOk when it needs none, an error when making it failed.
    EkResult createEffectContext(const CEkByteArray& internalName,
                                 struct IEkEffectContext** context);
    template <typename Operation>
    void forEachEffectContext(Operation operation);

    bool createFlag;
    DescriptorFactory createDescriptor;
    CEkExpressionVarCtx* exprVars;
    std::unordered_map<SEkStoryboardEffectInfo*,
                       std::unique_ptr<CEkStoryboardEffectInstanceContext>>
        contexts;
};
