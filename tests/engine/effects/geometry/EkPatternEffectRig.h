#pragma once

// The numpy references of the noise wave and the point net
// (EkPatternEffectReference.py), beside the warp effects' rig.
#include "tests/engine/effects/geometry/EkWarpEffectRig.h"

// Every case's picture against numpy's of the same input, in one run.
inline void EkExpectPatternCasesAsNumpy(const std::string& kind, const EkRgbaImage& input,
                                        int32_t width, int32_t height, int32_t format,
                                        const std::vector<SEkNumpyCase>& cases, float largest,
                                        float mostly)
{
    std::string list = "[";
    for (const SEkNumpyCase& c : cases)
        list += (list.size() > 1 ? ", " : "") + c.parameters;
    const size_t pixels = size_t(width) * size_t(height);
    const EkRgbaImage all = EkNumpyPictureReference(
        std::string(EkBuildPath("EK_WARP_EFFECT_SCRIPTS")) + "/EkPatternEffectReference.py", kind,
        input, width, height, list + "]", pixels * cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
        EkExpectCodesWithin(cases[i].render(),
                            EkRgbaImage(all.begin() + long(i * pixels * 4),
                                        all.begin() + long((i + 1) * pixels * 4)),
                            largest, mostly, format == kEkByteFrame, cases[i].what);
}
