#pragma once

#include "engine/effects/framework/EkBaseVideoEffect.h"
#include "engine/effects/framework/EkBuiltinEffectRegistry.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/render/image/EkPixelFormat.h"

#include <vector>

// Stands in for a sub-effect of "makeup" that the registry cannot make yet,
// so that the makeup effect's renderer comes up: it copies its input.
class CEkMakeupCopyStandIn : public CEkBaseVideoEffect {
protected:
    void getSupportedPixelFormats(uint32_t, std::vector<int32_t>* formats) override
    {
        *formats = {EK_PIXFMT_TEXTURE_RGBA8, EK_PIXFMT_TEXTURE_RGBA16F};
    }
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                          IEkEffectSettings*, IEkEffectContext*, int32_t) override
    {
        return EkCopyGpuVideoFrame(inputs[0], output, resourceManager());
    }
};

// A new stand-in bound to the descriptor of name, with one reference.
inline IEkVideoEffect* EkMakeupCopyStandIn(const char* name, IEkVideoEffectResourceManager* manager)
{
    auto* standIn = new CEkMakeupCopyStandIn();
    IEkEffectDescriptor* descriptor = nullptr;
    EkCreateVideoEffectDescriptor(name, &descriptor);
    standIn->bindDescriptor(descriptor, manager, true);
    descriptor->Release();
    return standIn;
}
