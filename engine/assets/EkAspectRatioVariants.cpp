/*
 * Maps aspect-ratio flags to file suffixes, metadata tokens and the nearest supported ratio, all
 * from one table. Parsing turns metadata text into a set of flags, resolving picks one flag for a
 * request against that set, and the suffix of that flag then names the file.
 */
#include "engine/assets/EkAspectRatioVariants.h"

#include "engine/core/text/EkString.h"
#include "engine/core/text/EkStringList.h"

#include <cmath>

namespace {

struct SVariant {
    uint32_t flag;
    float ratio;
    // Differs from the token only for 16:9, whose files carry no suffix.
    const char* suffix;
    const char* token;
};

// In the order that breaks ties.
constexpr SVariant kVariants[] = {
    {1, 16.0f / 9.0f, "", "16v9"},       {4, 0.5625f, "9v16", "9v16"},
    {2, 1.0f, "1v1", "1v1"},             {8, 4.0f / 3.0f, "4v3", "4v3"},
    {16, 0.75f, "3v4", "3v4"},           {32, 2.0f, "18v9", "18v9"},
    {64, 0.5f, "9v18", "9v18"},          {128, 2.39f, "2d39v1", "2d39v1"},
    {256, 2.55f, "2d55v1", "2d55v1"},    {512, 21.0f / 9.0f, "21v9", "21v9"},
    {1024, 9.0f / 21.0f, "9v21", "9v21"},
};

// Matches a whole value, so a set such as 5 (1 and 4) finds nothing and gives null.
const SVariant* variantOf(uint32_t flag)
{
    for (const SVariant& variant : kVariants) {
        if (variant.flag == flag)
            return &variant;
    }
    return nullptr;
}

} // namespace

CEkString EkAspectRatioSuffix(uint32_t flag)
{
    const SVariant* variant = variantOf(flag);
    return CEkString(CEkLatin1String(variant ? variant->suffix : ""));
}

int32_t EkResolveAspectRatio(int32_t requested, int32_t supported)
{
    if (requested & supported)
        return requested;
    const SVariant* asked = variantOf(uint32_t(requested));
    const float ratio = asked ? asked->ratio : kVariants[0].ratio;
    const SVariant* chosen = nullptr;
    float chosenDistance = 0;
    for (const SVariant& variant : kVariants) {
        if (!(uint32_t(supported) & variant.flag))
            continue;
        const float distance = std::fabs(ratio - variant.ratio);
        // Strictly less, so the earlier table entry keeps a tie. Request 4 (0.5625) against set 3:
        // 16:9 is 1.215 away, 1:1 is 0.4375 away, so 2 is chosen.
        if (!chosen || distance < chosenDistance) {
            chosen = &variant;
            chosenDistance = distance;
        }
    }
    return chosen ? int32_t(chosen->flag) : 1;
}

int32_t EkParseAspectRatioFlags(const CEkString& text)
{
    if (text.isEmpty())
        return 1;
    // "16v9|9v16" gives 1 | 4 = 5. Text without a known token gives 0, which EkResolveAspectRatio
    // answers with 1.
    int32_t flags = 0;
    for (const CEkString& part : text.split(CEkChar('|'), KeepEmptyParts, CaseSensitive)) {
        for (const SVariant& variant : kVariants) {
            if (part == CEkLatin1String(variant.token))
                flags |= int32_t(variant.flag);
        }
    }
    return flags;
}
