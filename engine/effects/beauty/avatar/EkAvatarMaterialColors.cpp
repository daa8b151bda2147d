/*
 * Turns the material colour parameters into name-prefix entries and a background colour. Entries
 * are appended and the list is not cleared first, so a caller that reuses one keeps its old
 * entries.
 */
#include "engine/effects/beauty/avatar/EkAvatarMaterialColors.h"

#include "engine/effects/beauty/avatar/EkAvatarBoneOperations.h"
#include "engine/effects/beauty/avatar/EkCustomAvatar.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/storyboard3d/EkStoryboard3DTextureInfo.h"

#include <cmath>

void EkCollectAvatarMaterialColors(IEkEffectSettings* settings, CEkStoryboard3DTextureInfo* colors,
                                   std::array<float, 4>* background)
{
    constexpr int32_t kGroups = 9;
    for (int32_t group = 0; group < kGroups; ++group) {
        SEkColor color;
        settings->GetColorVal(CEkCustomAvatarDesc::ParamMaterialColor + 100 * group, &color);
        // The negated comparison skips a NaN alpha as well.
        if (!(std::fabs(color.alpha) > 0.00001f))
            continue;
        // Red 0.8 with alpha 0.5 is stored as 0.4.
        const SEkColor premultiplied{color.red * color.alpha, color.green * color.alpha,
                                     color.blue * color.alpha, color.alpha};
        if (group == kGroups - 1)
            *background = {premultiplied.red, premultiplied.green, premultiplied.blue,
                           premultiplied.alpha};
        // An empty prefix drops only the entry; the background above is already set.
        const CEkString prefix = EkAvatarMaterialPrefix(group);
        if (!prefix.isEmpty())
            colors->entries.emplace_back(prefix, premultiplied);
    }
}
