#pragma once

// Stand-ins of the GPU helpers that fitting runs through the resource
// manager ("gpu_resizer", "fast blur", "gpu_compositor"): each records what
// reached it and does a simple, checkable thing on the host side of the
// current render context.
#include "engine/core/geometry/EkColor.h"
#include "tests/engine/effects/framework/EkTestEffects.h"

#include <map>
#include <string>
#include <vector>

// One render of a stand-in as it arrived.
struct SEkHelperRender {
    std::string effect;
    // Compared by address only; no references are held.
    std::vector<IEkVideoFrame*> inputs;
    IEkVideoFrame* output = nullptr;
    // The float parameters the stand-in defines, by id.
    std::map<int32_t, double> floats;
    SEkColor background;
    bool mirror = false;
    float gain = 1.0f;
    int32_t flags = 0;
};

// Every render since the list was last cleared, in order.
std::vector<SEkHelperRender>& EkHelperRenders();

// A helper stand-in that renders by its name:
//   "gpu_resizer": the input scaled (nearest sample) by the fit factor's
//   blend of the fitting and the filling scale, times parameter 100,
//   centred; the rest is the background colour (400); colours times the
//   gain;
//   "fast blur": every pixel the input's mean colour (a blur of endless reach);
//   "gpu_compositor": the inputs laid over each other in order (alpha over).
class EkTestHelperRenderingEffect : public EkTestVideoEffect {
protected:
    bool ignoresDisplayRotation() override { return true; }
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext*, int32_t) override;
};

// "fast blur": 100 float strength [0, 64] default 64.
class EkTestFastBlurDesc : public EkTestEffectDesc<0x03> {
public:
    using EkTestEffectDesc::EkTestEffectDesc;

protected:
    void defineParameters() override { defineFloatParam(100, 64.0, 0.0, 64.0); }
};

// Registers "gpu_resizer" and "gpu_compositor" beside the tests' effects
// (which bring "fast blur"), once per process.
void EkRegisterFitTestEffects();
