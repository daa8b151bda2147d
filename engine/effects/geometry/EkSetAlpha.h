#pragma once

#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/render/api/XraSampler.h"

// "set alpha": the first input times the red channel of the second, a matte decoded from the alpha
// file. No settings needed.
class CEkSetAlphaDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamAlphaFile = 100,    // a file path; opened by the engine as the second input
        ParamClipTrimUsed = 200, // read by the engine, not the effect
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE1; }
    int32_t getMinInputCount() override { return 2; }
    int32_t getMaxInputCount() override { return 2; }

protected:
    void defineParameters() override;
};

// One draw of the common set-alpha program; each picture is sampled upright
// whatever its orientation, and a matte of another size is stretched over the
// frame, sampled between its texels. Without a matte the frame is copied.
class CEkSetAlpha : public CEkGpuPatternEffect {
public:
    CEkSetAlpha() : CEkGpuPatternEffect({}) {}

protected:
    bool stretchesInputOverOutput(uint32_t index) const override { return index == kMatte; }
    EkResult InitRenderer() override;
    void releaseOwnObjects() override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    static constexpr uint32_t kMatte = 1;

    CXraRef<CXraSampler> m_samplers[2];
    CXraRef<CXraSampler> m_stretchedMatteSampler;
};
