#pragma once

#include "engine/core/text/EkString.h"

#include <cstdint>
#include <vector>

struct IEkEffectSettings;
class CEkStoryboardEffectInstanceContext;

// How one storyboard parameter reaches one engine parameter.
enum class EEkStoryboardBindingKind {
    Float,   // float at the frame time
    Integer, // float at the frame time, truncated toward zero
    Boolean,
    Color,
    StringAtStart,   // string at time 0
    StringAtTime,    // string at the frame time
    File,            // string at time 0 behind the resource folder, also when empty
    FileUnlessEmpty, // the same, but an empty string stays empty
    FileIfAny,       // the same, and nothing is set for an empty string
    Menu,            // string at time 0 turned into an index by menuIndex
    Point,           // two floats at the frame time: name and secondName
};

struct SEkStoryboardParamBinding {
    EEkStoryboardBindingKind kind;
    const char* name;
    int32_t engineId;
    const char* secondName = nullptr;
    int32_t (*menuIndex)(const CEkString& value) = nullptr;
};

using EkStoryboardParamBindings = std::vector<SEkStoryboardParamBinding>;

// Reads every binding's parameter of the effect at time (milliseconds) and
// writes it into the engine settings, in table order. Floats pass through
// single precision first when singlePrecision is set.
void EkBindStoryboardParams(CEkStoryboardEffectInstanceContext* context, double time,
                            const CEkString& resourceFolder, IEkEffectSettings* settings,
                            const EkStoryboardParamBindings& bindings,
                            bool singlePrecision = false);

// A float truncated toward zero into the int range (NaN gives 0).
int32_t EkTruncateToInt(double value);

// Effect times in microseconds of a storyboard time in milliseconds: the
// exact one keeps fractions of a millisecond, the other whole milliseconds.
int64_t EkStoryboardExactEffectTime(double time);
int64_t EkStoryboardWholeMillisecondEffectTime(double time);

// Menu mappings of the line, page-curl and grid filters.
int32_t EkGradientFillModeIndex(const CEkString& value); // "gradient", any case: 1
int32_t EkGlowPostprocessIndex(const CEkString& value);  // "glow", any case: 1
int32_t EkPageCurlModeIndex(const CEkString& value);     // exactly "turning": 0, else 1
int32_t EkGridModeIndex(const CEkString& value);         // "point" 2, "line" 1, else 0
