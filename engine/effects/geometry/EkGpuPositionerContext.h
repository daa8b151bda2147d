#pragma once

#include "engine/core/text/EkString.h"
#include "engine/effects/framework/EkBaseEffectContext.h"

#include <cstdint>
#include <map>

class CEkByteArray;

// The positioner's state across frames: one storyboard context per
// animation slot (slots 1 to 4 and the image background, slot 5), of the
// kind its slot last rendered with ("storyboard" or "storyboard3d"), and the
// size of the background image, probed once per path. Render thread only.
class CEkGpuPositionerContext : public CEkBaseEffectContext {
public:
    using CEkBaseEffectContext::CEkBaseEffectContext;

    // The slot's context for the dependent effect `name`, made through the
    // positioner's descriptor the first time and again when the slot turns
    // between 2-D and 3-D. Null when the descriptor has no such dependent or
    // it makes no context; no reference is added.
    IEkEffectContext* ensureSlotContext(const CEkByteArray& name, int32_t slot);

    // The storyboard scene that shows the image covering a canvas of
    // `width` x `height`, shifted by `pan` along the axis on which it
    // overflows; `resourceFolder` gets the image's folder. Empty for an
    // empty path, or one that is no image (logged).
    CEkString backgroundImageDescription(const CEkString& path, int32_t width, int32_t height,
                                         float pan, CEkString* resourceFolder);

protected:
    ~CEkGpuPositionerContext() override;

    void resetState() override;
    void releaseResources() override;
    void clearCachedResources() override;

private:
    struct SSlot {
        IEkEffectContext* context = nullptr; // one reference
        bool twoD = true;
    };

    void dropSlot(std::map<int32_t, SSlot>::iterator slot);

    std::map<int32_t, SSlot> m_slots;
    CEkString m_imagePath;
    int32_t m_imageWidth = -1;
    int32_t m_imageHeight = -1;
};
