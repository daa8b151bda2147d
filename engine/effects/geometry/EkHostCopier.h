#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/effects/framework/EkBaseHostVideoEffect.h"
#include "engine/render/image/EkImageConverter.h"

#include <vector>

// "host_copier": one host frame into another of the same size and any host
// pixel format. The resource manager hands it out for host frames that only
// change format.
class CEkHostCopierDesc : public CEkBaseEffectDescriptor {
public:
    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    // Host effect, output rectangle, aspect ratio and proxy scale its own.
    int32_t getFlags() override { return 0xE0; }
};

// Converts in row strips on the parallel runner; each strip has a scratch
// state of its own, kept between frames.
class CEkHostCopier : public CEkBaseHostVideoEffect {
protected:
    ~CEkHostCopier() override;

    bool isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings*, IEkEffectContext*, int32_t,
                    uint32_t*) override
    {
        return false;
    }
    void getSupportedPixelFormats(uint32_t inputIndex, std::vector<int32_t>* formats) override;
    EkResult PrepareRender(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                           IEkEffectSettings* settings, IEkEffectContext* context,
                           int32_t renderMode, int32_t threadCount) override;
    EkResult RenderEffectInThread(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                                  IEkEffectSettings* settings, IEkEffectContext* context,
                                  int32_t renderMode, int32_t threadIndex,
                                  int32_t threadCount) override;
    void releaseRenderer() override;
    void releaseCachedResources() override;

private:
    // Sized to the strip count by PrepareRender; strip i touches only entry i.
    std::vector<SEkImageConverter> m_scratch;
};
