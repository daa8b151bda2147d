#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/effects/framework/EkBaseGPUVideoEffect.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"

class CXfxpPropertySet;
class CXfxpVideoEffectInstance;
class CXfxpVideoEffectPinInstance;

// "plugin video fx": one or two inputs, a context that carries the plug-in
// effect instance, no parameters of its own.
class CEkPluginVideoEffectDesc : public CEkBaseEffectDescriptor {
public:
    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE7; }
    int32_t getMaxInputCount() override { return 2; }

protected:
    EkResult createEffectContext(IEkEffectContext** context) override;
};

// Runs a plug-in effect instance in the render graph: translates the
// engine's calls into the plug-in's InitInstance, IsIdentity and Render.
class CEkPluginVideoEffect : public CEkBaseGPUVideoEffect {
protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    void preloadResources(IEkEffectContext* context, IEkEffectSettings* settings,
                          const SEkEffectOutputSpec* outputSpec, bool option) override;
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context,
                          int32_t renderMode) override;

private:
    static bool ensureInitialised(CXfxpVideoEffectInstance* instance);
    // Puts a new plug-in frame of `frame` on the pin; false without the pin.
    static bool setPinFrame(CXfxpVideoEffectInstance* instance, const char* pin,
                            IEkVideoFrame* frame);
    static bool issueRender(CXfxpVideoEffectInstance* instance, IEkEffectSettings* settings);
    // Inputs whose texture rows are not in the order the plug-in asked for
    // become flipped copies; each kept with a reference.
    std::vector<IEkVideoFrame*> orientedInputs(IEkVideoFrame** inputs, uint32_t count,
                                               int orientation);
};

// The rows of the plug-in adapter, for EkRegisterBuiltinVideoEffects.
SEkBuiltinVideoEffectRows EkBuiltinPluginEffectRows();
