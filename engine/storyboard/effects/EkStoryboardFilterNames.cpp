#include "engine/storyboard/effects/EkStoryboardFilterNames.h"

namespace {

// Storyboard filter type and the engine effect behind it; the two filters
// that render by themselves have none.
struct SFilterName {
    const char* filterType;
    const char* engineEffect;
};

const SFilterName kFilterNames[] = {
    {"lut", "lut"},
    {"colorRemap", "color remap"},
    {"distortion", "distortion"},
    {"basicCC", "basic cc"},
    {"fastBlur", "fast blur"},
    {"gaussianBlur", "gaussian blur"},
    {"dirBlur", "dir blur"},
    {"zoomBlur", "zoom blur"},
    {"spiralBlur", "spiral blur"},
    {"sharpen", "sharpen"},
    {"shape", "shape"},
    {"vignette", "vignette"},
    {"cameraDistortion", "camera distortion"},
    {"opticalCompensation", "optical compensation"},
    {"signalGenerator", "signal generator"},
    {"textureStyle", "texture style"},
    {"textureWarp", "texture warp"},
    {"noise", "noise"},
    {"staticFrame", "static frame"},
    {"fillColor", "fill color"},
    {"colorOffset", "color offset"},
    {"grid", "grid"},
    {"waterRipple", "water ripple"},
    {"noiseWave", "noise wave"},
    {"glitter", "glitter"},
    {"chromaticAberration", "chromatic aberration"},
    {"videoEcho", "video echo"},
    {"maskGenerator", "shape mask"},
    {"horror", "horror"},
    {"line", "line"},
    {"multiShots", "multi shots"},
    {"hueColorCorrection", nullptr},
    {"edge", "edge"},
    {"liquefaction", "liquefaction"},
    {"outerGlow", "outer glow"},
    {"pixelGapFill", "pixel gap fill"},
    {"hdr", "hdr"},
    {"lineRefiner", "line refiner"},
    {"lineColor", "line color"},
    {"pageCurl", "page curl"},
    {"wrapping", nullptr},
    {"mosaic", "mosaic"},
    {"pointNet", "point net"},
    {"segmentation", "segmentation"},
    {"segmentationEdge", "segmentation edge"},
    {"particleBlur", "particle blur"},
    {"emptiness", "emptiness"},
};

} // namespace

std::vector<CEkByteArray> EkStoryboardFilterEngineEffectNames()
{
    std::vector<CEkByteArray> names;
    for (const SFilterName& row : kFilterNames) {
        if (row.engineEffect)
            names.emplace_back(row.engineEffect);
    }
    names.emplace_back("plugin video fx");
    return names;
}
