#pragma once

// The numpy references of the lens and tiling effects and the grid
// (EkLensEffectReference.py), beside the warp effects' rig.
#include "tests/engine/effects/geometry/EkWarpEffectRig.h"

#include <string>
#include <vector>

// One picture per JSON object of `parameters`, all from one run of the script.
inline std::vector<EkRgbaImage> EkLensReferences(const std::string& kind,
                                                 const EkRgbaImage& picture, int32_t width,
                                                 int32_t height,
                                                 const std::vector<std::string>& parameters)
{
    std::string list;
    for (const std::string& one : parameters)
        list += (list.empty() ? "[" : ", ") + one;
    const size_t values = size_t(width) * size_t(height) * 4;
    const EkRgbaImage all = EkNumpyPictureReference(
        std::string(EkBuildPath("EK_WARP_EFFECT_SCRIPTS")) + "/EkLensEffectReference.py", kind,
        picture, width, height, list + "]", values / 4 * parameters.size());
    std::vector<EkRgbaImage> pictures;
    for (size_t i = 0; i < parameters.size(); ++i)
        pictures.emplace_back(all.begin() + long(i * values), all.begin() + long((i + 1) * values));
    return pictures;
}

// Every case against numpy's picture of the same input, each within
// `largest` codes and 99.9 % of values within `mostly`.
inline void EkExpectCasesAsLensReference(const std::string& kind, const EkRgbaImage& input,
                                         int32_t width, int32_t height, int32_t format,
                                         const std::vector<SEkNumpyCase>& cases, float largest,
                                         float mostly)
{
    std::vector<std::string> parameters;
    for (const SEkNumpyCase& c : cases)
        parameters.push_back(c.parameters);
    const std::vector<EkRgbaImage> references =
        EkLensReferences(kind, input, width, height, parameters);
    ASSERT_EQ(references.size(), cases.size());
    for (size_t i = 0; i < cases.size(); ++i)
        EkExpectCodesWithin(cases[i].render(), references[i], largest, mostly,
                            format == kEkByteFrame, cases[i].what);
}
