/*
 * Maps the storyboard's colour controls to the numeric parameter ids of the "basic cc" engine
 * effect. The main twelve go through the spec that the base class binds for each call; bindParams
 * then adds the tone switch and, only when it is on, the 36 tone controls. Both tables are derived
 * from one list of control names.
 */
#include "engine/storyboard/effects/filters/EkStoryboardBasicCC.h"

#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/storyboard/effects/instances/EkStoryboardEffectInstanceContext.h"

#include <array>
#include <cctype>
#include <string>

namespace {

// The order is significant: a name's position fixes its engine id here and in each tone group, so
// inserting or swapping entries shifts ids.
constexpr std::array<const char*, 12> kControls = {
    "saturation", "contrast", "balanceHue", "balanceStrength", "mainGain",    "redGain",
    "greenGain",  "blueGain", "mainOffset", "redOffset",       "greenOffset", "blueOffset"};

constexpr int32_t kProcessTonesId = 6000;

EkStoryboardParamBindings mainBindings()
{
    EkStoryboardParamBindings bindings;
    // Index 0, "saturation", gets id 100 and index 11, "blueOffset", gets 1200.
    for (size_t i = 0; i < kControls.size(); ++i)
        bindings.push_back({EEkStoryboardBindingKind::Float, kControls[i], int32_t(100 * (i + 1))});
    return bindings;
}

const SEkStoryboardEngineFilterSpec kBasicCCSpec = {"basic cc", mainBindings()};

// "shadowSaturation" and its like with their engine ids: the shadow group
// skips 2000 and 2100, the midtone group starts at 2700, the highlight
// group at 3900.
struct SToneBindings {
    SToneBindings()
    {
        const char* prefixes[] = {"shadow", "midtone", "highlight"};
        for (const char* prefix : prefixes)
            for (const char* control : kControls) {
                std::string name = std::string(prefix) + control;
                // Raises the first letter after the prefix: "shadow" + "saturation" has its 's' at
                // index 6 and becomes "shadowSaturation".
                name[std::char_traits<char>::length(prefix)] =
                    char(std::toupper(static_cast<unsigned char>(control[0])));
                names.push_back(std::move(name));
            }
        int32_t id = 1300;
        // A second loop, because c_str() pointers taken while the vector still grows could dangle
        // once its strings move.
        for (const std::string& name : names) {
            bindings.push_back({EEkStoryboardBindingKind::Float, name.c_str(), id});
            // The first seven ids run from 1300 to 1900, the next is 2200, and the last of the 36
            // is 5000.
            id += id == 1900 ? 300 : 100;
        }
    }

    std::vector<std::string> names;
    EkStoryboardParamBindings bindings;
};

const EkStoryboardParamBindings& toneBindings()
{
    // Built once, on first use, and kept to program end together with the strings its bindings
    // were made from.
    static const SToneBindings tones;
    return tones.bindings;
}

} // namespace

CEkStoryboardBasicCC::CEkStoryboardBasicCC(const SEkStoryboardEffectDesc* effectType,
                                           IEkVideoEffectResourceManager* resourceManager)
    : CEkStoryboardEngineFilter(effectType, resourceManager, kBasicCCSpec)
{
}

void CEkStoryboardBasicCC::bindParams(CEkStoryboardEffectInstanceContext* context, double time,
                                      IEkEffectSettings* settings)
{
    CEkStoryboardEngineFilter::bindParams(context, time, settings);
    const bool processTones = context->getBooleanParam(CEkString("processTones"));
    settings->SetBooleanVal(kProcessTonesId, processTones);
    if (processTones)
        EkBindStoryboardParams(context, time, resourceFolder, settings, toneBindings());
}
