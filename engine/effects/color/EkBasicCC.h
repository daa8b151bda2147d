#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"

// "basic cc": saturation, a colour balance (a hue pushed in with a strength),
// RGB gains and offsets and contrast, once for the whole picture or, in tone
// mode, separately for shadows, midtones and highlights blended by luma. The
// renderer has not landed yet; the row makes the descriptor only.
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
