#pragma once

#include "engine/effects/framework/EkBaseEffectContext.h"

struct IEkVideoEffect;

// The mask generator's context: it owns the context of the storyboard that
// renders text masks, so that every instance sharing it shares that
// storyboard context and its description cache. Resetting and releasing
// reach the storyboard context too.
class CEkMaskGeneratorContext : public CEkBaseEffectContext {
public:
    using CEkBaseEffectContext::CEkBaseEffectContext;

    // The storyboard context, made by `storyboard` on first use (again after
    // a failed attempt); null when it cannot be made.
    IEkEffectContext* ensureStoryboardContext(IEkVideoEffect* storyboard);

protected:
    ~CEkMaskGeneratorContext() override;

    void resetState() override;
    void releaseResources() override;

private:
    bool m_storyboardContextCreated = false;
    IEkEffectContext* m_storyboardContext = nullptr;
};
