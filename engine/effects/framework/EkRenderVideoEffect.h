#pragma once

#include "engine/core/geometry/EkRational.h"
#include "engine/core/kernel/EkResult.h"

#include <cstdint>

class CEkByteArray;
struct IEkEffectContext;
struct IEkEffectSettings;
struct IEkVideoEffect;
struct IEkVideoEffectResourceManager;
struct IEkVideoFrame;
struct SEkEffectInfo;
struct SEkImagePosition;

// The caller's wish for an effect's output frame.
struct SEkEffectOutputSpec {
    int32_t width = 0;
    int32_t height = 0;
    SEkRational pixelAspectRatio = {1, 1};
    SEkRational proxyScale = {1, 1};
};

// At most this many inputs reach one render.
constexpr uint32_t kEkMaxEffectInputs = 32;

// Whether the effect draws with a render context of its own ("ar scene",
// "face unity", "sense time" and "custom gpu").
bool EkIsExternalContextEffect(const CEkByteArray& name);

// Runs the effect over the inputs (null entries allowed) on its resource
// manager's thread: an identity answer hands back that input itself;
// otherwise inputs are brought to the output's geometry and to the memory
// and formats the effect takes, and a new output frame is rendered. A
// failing Render is only a warning: the call still succeeds, with a
// transparent black frame. EkErrNullPointer for a missing effect, spec or
// out pointer, EkErrInvalidArg for more than kEkMaxEffectInputs inputs.
// `manager`, when given, is the effect's own resource manager as the caller
// already holds it (an instance's manager is bound when it is made), so a
// caller rendering the same instance frame after frame need not ask for it
// each time; null asks the effect.
EkResult EkRenderVideoEffect(IEkVideoEffect* effect, IEkVideoFrame** inputs, uint32_t count,
                             IEkEffectSettings* settings, IEkEffectContext* context,
                             int32_t renderMode, const SEkEffectOutputSpec* spec,
                             IEkVideoFrame** frame,
                             IEkVideoEffectResourceManager* manager = nullptr);
// The same for a caller that holds its inputs: an identity answer leaves
// `*frame` null and gives the input's index in `*handedBack` (no reference
// added), so that the caller can hand on a reference it already has;
// `*handedBack` is -1 otherwise.
EkResult EkRenderVideoEffectOrHandBack(IEkVideoEffect* effect, IEkVideoFrame** inputs,
                                       uint32_t count, IEkEffectSettings* settings,
                                       IEkEffectContext* context, int32_t renderMode,
                                       const SEkEffectOutputSpec* spec, IEkVideoFrame** frame,
                                       int32_t* handedBack,
                                       IEkVideoEffectResourceManager* manager = nullptr);
// The same into the caller's frame, which is not reallocated: an identity
// answer copies that input into it on the GPU and returns the copy's result.
EkResult EkRenderVideoEffectToFrame(IEkVideoEffect* effect, IEkVideoFrame** inputs, uint32_t count,
                                    IEkEffectSettings* settings, IEkEffectContext* context,
                                    int32_t renderMode, const SEkEffectOutputSpec* spec,
                                    IEkVideoFrame* output,
                                    IEkVideoEffectResourceManager* manager = nullptr);

// What the two input passes need to know of the render.
struct SEkEffectRenderTarget {
    int32_t flags;
    SEkRational pixelAspectRatio;
    SEkRational proxyScale;
    const SEkImagePosition* rect;
    int32_t displayRotation;
};

// The geometry pass: each input not already matching the output's geometry
// (as the effect's flags select it) is resized on the GPU. `prepared`
// receives count new references or nulls; on failure it holds nothing.
EkResult EkPrepareEffectInputFrames(IEkVideoEffect* effect, IEkVideoFrame** inputs, uint32_t count,
                                    const SEkEffectRenderTarget& target, IEkVideoFrame** prepared);
// The placement and format pass: uploads for GPU effects, downloads and host
// conversions for host effects, into the first format each input takes.
EkResult EkConvertEffectInputFormats(IEkVideoEffect* effect, IEkVideoFrame** inputs, uint32_t count,
                                     IEkVideoFrame** converted);
