#pragma once

#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/render/api/XraSampler.h"
#include "engine/render/api/XraTexture.h"

#include <array>

// "basic cc": saturation, a colour balance (a hue pushed in with a strength),
// RGB gains and offsets and contrast, once for the whole picture or, in tone
// mode, separately for shadows, midtones and highlights blended by luma.
class CEkBasicCCDesc : public CEkBaseEffectDescriptor {
public:
    // The twelve roles of each group, by their place in the group.
    enum Role : int32_t {
        RoleSaturation,
        RoleContrast,
        RoleBalanceHue, // degrees
        RoleBalanceStrength,
        RoleGainMaster,
        RoleGainRed,
        RoleGainGreen,
        RoleGainBlue,
        RoleOffsetMaster,
        RoleOffsetRed,
        RoleOffsetGreen,
        RoleOffsetBlue,
        RoleCount
    };
    enum Group : int32_t { GroupMaster, GroupShadows, GroupMidtones, GroupHighlights, GroupCount };
    enum Param : int32_t {
        ParamSaturation = 100, // the master group's
        ParamContrast = 200,
        ParamGainMaster = 500,
        ParamIsProcessOtherTones = 6000, // tone mode
    };

    // The id of a group's role: steps of 100 from each group's first id,
    // except the shadows' blue gain, 2200 (2000 and 2100 are not used).
    static int32_t paramId(Group group, Role role);

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// One pass over the straight colour in Y'UV: the master group alone, or in
// tone mode all four groups weighted by the tone-weight texture of the
// pixel's luma. Tone mode needs the tone-weight builder, which a library
// above this one installs; without it tone mode copies the picture.
class CEkBasicCC : public CEkGpuPatternEffect {
public:
    // The (U, V) that a group's balance adds: the hue at full saturation,
    // its chroma scaled by the strength.
    static std::array<float, 2> balanceOffset(float hueDegrees, float strength);

    CEkBasicCC();

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    EkResult InitRenderer() override;
    void releaseOwnObjects() override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    void writeMasterBlock(IEkEffectSettings* settings);
    void writeToneBlock(IEkEffectSettings* settings);

    CXraRef<CXraSampler> m_pictureSampler;
    CXraRef<CXraSampler> m_toneSampler;
    CXraRef<CXraBuffer> m_masterUniforms;
    CEkGpuEffectProgram m_masterProgram;
    CXraRef<CXraBuffer> m_toneUniforms;
    CEkGpuEffectProgram m_toneProgram;
    CXraRef<CXraTexture> m_toneWeights;
};
