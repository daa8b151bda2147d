#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "storyboard wipe": a two-input transition whose mask and overlay are
// storyboard descriptions drawn by an inner "storyboard" effect; the mask's
// red channel mixes the transformed source and destination. Its contexts
// hold the mask description and the inner effect's mask and overlay contexts.
class CEkStoryboardWipeDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamMaskDescriptionFile = 100,
        ParamMaskDescriptionString = 700, // used when the file is empty
        ParamMaskResourceDir = 800,       // for the mask description text
        ParamOverlayDescriptionFile = 200,
        ParamFillMode = 300,     // menu: fill, fit, stretch
        ParamProgress = 400,     // set by the transition node; the wipe follows the effect time
        ParamStretchTime = 500,  // stretch the description over the transition
        ParamNoBackground = 600, // handed to the inner storyboard's parameter 300
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE7; }
    int32_t getMinInputCount() override { return 2; }
    int32_t getMaxInputCount() override { return 2; }
    int32_t getProgressParamId() override { return ParamProgress; }

    // The storyboard filters' engine effects and the inner "storyboard".
    bool HasDependentEffects() override { return true; }
    void GetDependentEffectNames(std::vector<CEkByteArray>* names) override;

protected:
    EkResult createEffectContext(IEkEffectContext** context) override;
    void defineParameters() override;
};
