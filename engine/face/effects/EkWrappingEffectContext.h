#pragma once

#include "engine/effects/framework/EkBaseEffectContext.h"

struct IEkVideoEffect;

// The context of an effect that renders through another effect: it carries that effect's own
// context, made at the first render, so that whatever the inner effect caches lives as long as
// this use. Cache releases and the one-time clean-up reach the wrapped context too.
class CEkWrappingEffectContext : public CEkBaseEffectContext {
public:
    using CEkBaseEffectContext::CEkBaseEffectContext;

    // Null until made.
    IEkEffectContext* wrappedContext() const { return m_wrapped; }
    bool wrappedContextCreated() const { return m_created; }
    // Makes the wrapped context of `effect` once, shared as this one is.
    void ensureWrappedContext(IEkVideoEffect* effect);

protected:
    ~CEkWrappingEffectContext() override;

    void resetState() override;
    void releaseResources() override;
    void clearCachedResources() override;

private:
    IEkEffectContext* m_wrapped = nullptr; // one reference
    bool m_created = false;
};

// "line refiner"'s context; nothing wraps a context into it.
class CEkLineRefinerContext final : public CEkWrappingEffectContext {
public:
    using CEkWrappingEffectContext::CEkWrappingEffectContext;
};

// "line color"'s context: wraps the context of its "shape".
class CEkLineColorContext final : public CEkWrappingEffectContext {
public:
    using CEkWrappingEffectContext::CEkWrappingEffectContext;
};
