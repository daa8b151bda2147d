/*
 * Translates storyboard filter types into the names of the engine effects that do the work. One
 * table feeds everything: the two list functions walk it in row order, while the single lookup
 * uses a hash map built from it on first use. Plug-in types are not in the table; they are
 * recognised by their prefix and share one engine effect.
 */
#include "engine/storyboard/effects/EkStoryboardFilterNames.h"

#include "engine/storyboard/EkStoryboardEffectDesc.h"

#include <unordered_map>

namespace {

// Storyboard filter type and the engine effect behind it; the two filters
// that render by themselves have none.
struct SFilterName {
    // The type as it appears in storyboard descriptions, and the key of the lookup.
    const char* filterType;
    // Null for a filter that renders by itself; code that reads this must test it before making a
    // string.
    const char* engineEffect;
};

// The row order is visible to callers through both list functions, so a new row belongs where the
// filter chain creates its filter. Most names only split the type into words, but "maskGenerator"
// maps to "shape mask", so the name cannot be computed from the type.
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

constexpr char kPluginEngineEffect[] = "plugin video fx";

using SEngineNameMap = std::unordered_map<CEkString, CEkByteArray, SEkStoryboardNameHash>;

// The map is built once, on the first call, and only read afterwards; C++ guarantees that the
// initialisation of a local static runs once even when threads arrive together.
const SEngineNameMap& engineNamesByType()
{
    static const SEngineNameMap names = [] {
        SEngineNameMap map;
        for (const SFilterName& row : kFilterNames) {
            // Rows without an engine effect stay out, so looking them up gives the same empty
            // result as an unknown type.
            if (row.engineEffect)
                map.emplace(CEkString(row.filterType), CEkByteArray(row.engineEffect));
        }
        return map;
    }();
    return names;
}

} // namespace

std::vector<CEkByteArray> EkStoryboardFilterEngineEffectNames()
{
    std::vector<CEkByteArray> names;
    for (const SFilterName& row : kFilterNames) {
        if (row.engineEffect)
            names.emplace_back(row.engineEffect);
    }
    // Added once for all plug-ins, since their types are open-ended and cannot each have a row.
    names.emplace_back(kPluginEngineEffect);
    return names;
}

CEkByteArray EkStoryboardFilterEngineEffectName(const CEkString& filterType)
{
    // The prefix is tested before the map because the rest of the type varies: "plugin:abc" gives
    // "plugin video fx", "dirBlur" gives "dir blur", and "wrapping" gives an empty name.
    if (filterType.startsWith(CEkString(EkStoryboardPluginTypePrefix)))
        return CEkByteArray(kPluginEngineEffect);
    const SEngineNameMap& names = engineNamesByType();
    const auto found = names.find(filterType);
    return found != names.end() ? found->second : CEkByteArray();
}

std::vector<CEkString> EkStoryboardFilterTypeNames()
{
    std::vector<CEkString> types;
    // Unlike the engine names, this includes the rows that render by themselves.
    for (const SFilterName& row : kFilterNames)
        types.emplace_back(row.filterType);
    return types;
}
