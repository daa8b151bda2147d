#include "engine/effects/color/EkBasicCC.h"

namespace {

struct SEkRoleLimits {
    double defaultValue;
    double minimum;
    double maximum;
};

constexpr SEkRoleLimits kRoleLimits[CEkBasicCCDesc::RoleCount] = {
    {1.0, 0.0, 10.0},   {1.0, 0.0, 10.0},   {0.0, 0.0, 360.0},  {0.0, 0.0, 10.0},
    {1.0, 0.0, 10.0},   {1.0, 0.0, 10.0},   {1.0, 0.0, 10.0},   {1.0, 0.0, 10.0},
    {0.0, -10.0, 10.0}, {0.0, -10.0, 10.0}, {0.0, -10.0, 10.0}, {0.0, -10.0, 10.0},
};

} // namespace

int32_t CEkBasicCCDesc::paramId(Group group, Role role)
{
    const int32_t id = 100 + 1200 * group + 100 * role;
    // From the shadows' blue gain on, the ids skip 2000 and 2100.
    return group >= GroupShadows && id >= 2000 ? id + 200 : id;
}

void CEkBasicCCDesc::defineParameters()
{
    for (int32_t group = 0; group < GroupCount; ++group)
        for (int32_t role = 0; role < RoleCount; ++role) {
            const SEkRoleLimits& limits = kRoleLimits[role];
            defineFloatParam(paramId(Group(group), Role(role)), limits.defaultValue, limits.minimum,
                             limits.maximum);
        }
    defineBooleanParam(ParamIsProcessOtherTones, false);
}
