/*
 * Copies storyboard parameters into an engine effect's settings by walking a binding table. Each
 * row's kind picks the getter on the instance context, the conversion and the typed setter, while
 * its engineId says where the value goes. The menu functions serve as callbacks in Menu rows, and
 * the two time functions turn storyboard milliseconds into effect microseconds.
 */
#include "engine/storyboard/effects/filters/EkStoryboardParamBinding.h"

#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/storyboard/effects/instances/EkStoryboardEffectInstanceContext.h"

#include <cmath>
#include <limits>

namespace {

CEkString fileName(CEkStoryboardEffectInstanceContext* context, const char* name,
                   const CEkString& resourceFolder, bool keepEmpty)
{
    // Read without a time, so a file name does not follow the frame time. The folder is put in
    // front as it stands, with no separator added: it has to end in its own.
    const CEkString value = context->getStringParam(CEkString(name));
    if (keepEmpty && value.isEmpty())
        return value;
    return resourceFolder + value;
}

} // namespace

int32_t EkTruncateToInt(double value)
{
    // Must come before the clamp: fmax and fmin drop a NaN operand, so NaN would otherwise come
    // out as the smallest int instead of 0.
    if (std::isnan(value))
        return 0;
    constexpr double kMin = double(std::numeric_limits<int32_t>::min());
    constexpr double kMax = double(std::numeric_limits<int32_t>::max());
    // Clamped before the cast, because converting an out-of-range double to int is undefined. 3e9
    // gives 2147483647, and -2.7 gives -2.
    return int32_t(std::trunc(std::fmin(std::fmax(value, kMin), kMax)));
}

int64_t EkStoryboardExactEffectTime(double time)
{
    // Scaled first and truncated afterwards: 16.6667 ms gives 16666.
    return int64_t(std::trunc(time * 1000.0));
}

int64_t EkStoryboardWholeMillisecondEffectTime(double time)
{
    // Truncated first and scaled afterwards: 16.6667 ms gives 16000.
    return int64_t(std::trunc(time)) * 1000;
}

int32_t EkGradientFillModeIndex(const CEkString& value)
{
    return value.compare(CEkString("gradient"), CaseInsensitive) == 0 ? 1 : 0;
}

int32_t EkGlowPostprocessIndex(const CEkString& value)
{
    return value.compare(CEkString("glow"), CaseInsensitive) == 0 ? 1 : 0;
}

int32_t EkPageCurlModeIndex(const CEkString& value)
{
    // The fallback is 1 here, not 0 as in the other menu functions, and case counts: "Turning"
    // gives 1.
    return value == CEkString("turning") ? 0 : 1;
}

int32_t EkGridModeIndex(const CEkString& value)
{
    if (value == CEkString("point"))
        return 2;
    return value == CEkString("line") ? 1 : 0;
}

void EkBindStoryboardParams(CEkStoryboardEffectInstanceContext* context, double time,
                            const CEkString& resourceFolder, IEkEffectSettings* settings,
                            const EkStoryboardParamBindings& bindings, bool singlePrecision)
{
    const auto floatAt = [&](const char* name) {
        const double value = context->getFloatParam(CEkString(name), time);
        // The round trip drops the digits a float cannot hold, so 0.1 arrives as about
        // 0.1000000015. Float, Integer and Point rows all read through here.
        return singlePrecision ? double(float(value)) : value;
    };
    for (const SEkStoryboardParamBinding& binding : bindings) {
        const int32_t id = binding.engineId;
        switch (binding.kind) {
        case EEkStoryboardBindingKind::Float:
            settings->SetFloatVal(id, floatAt(binding.name));
            break;
        case EEkStoryboardBindingKind::Integer:
            settings->SetIntVal(id, EkTruncateToInt(floatAt(binding.name)));
            break;
        case EEkStoryboardBindingKind::Boolean:
            settings->SetBooleanVal(id, context->getBooleanParam(CEkString(binding.name)));
            break;
        case EEkStoryboardBindingKind::Color:
            settings->SetColorVal(id, context->getColorParam(CEkString(binding.name)));
            break;
        case EEkStoryboardBindingKind::StringAtStart:
            settings->SetStringVal(id, context->getStringParam(CEkString(binding.name)));
            break;
        case EEkStoryboardBindingKind::StringAtTime:
            settings->SetStringVal(id, context->getStringParam(CEkString(binding.name), time));
            break;
        case EEkStoryboardBindingKind::File:
            settings->SetStringVal(id, fileName(context, binding.name, resourceFolder, false));
            break;
        case EEkStoryboardBindingKind::FileUnlessEmpty:
            settings->SetStringVal(id, fileName(context, binding.name, resourceFolder, true));
            break;
        case EEkStoryboardBindingKind::FileIfAny: {
            // The empty string has to stay empty for the test below; with the folder in front it
            // could no longer be recognised. When it is empty, the setting keeps what it held
            // before.
            const CEkString value = fileName(context, binding.name, resourceFolder, true);
            if (!value.isEmpty())
                settings->SetStringVal(id, value);
            break;
        }
        case EEkStoryboardBindingKind::Menu:
            // menuIndex is called without a check, so each Menu row has to supply one; the field
            // defaults to null.
            settings->SetMenuVal(
                id, uint32_t(binding.menuIndex(context->getStringParam(CEkString(binding.name)))));
            break;
        case EEkStoryboardBindingKind::Point:
            // Both coordinates go out in one call as floats, whatever singlePrecision says. The
            // row must name a second parameter.
            settings->SetPosition2DVal(id, float(floatAt(binding.name)),
                                       float(floatAt(binding.secondName)));
            break;
        }
    }
}
