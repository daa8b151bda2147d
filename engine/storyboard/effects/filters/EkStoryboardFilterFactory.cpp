/*
 * Turns the filter type named by a storyboard effect into a new filter object. Types with the
 * plugin prefix all go to one class; any other type is looked up in a table that pairs names with
 * instances of the make template, and an unknown name gives null. The effect description and the
 * manager are passed through to the constructor unchanged.
 */
#include "engine/storyboard/effects/filters/EkStoryboardFilterFactory.h"

#include "engine/storyboard/effects/EkStoryboardFilterNames.h"
#include "engine/storyboard/effects/filters/EkStoryboardBasicCC.h"
#include "engine/storyboard/effects/filters/EkStoryboardShape.h"
#include "engine/storyboard/effects/filters/EkStoryboardStructuredFilters.h"
#include "engine/storyboard/effects/filters/EkStoryboardTableFilters.h"
#include "engine/storyboard/effects/filters/EkStoryboardWrapping.h"

namespace {

using Maker = CEkStoryboardBaseFilter* (*)(const SEkStoryboardEffectDesc*,
                                           IEkVideoEffectResourceManager*);

// Each instance has the same signature whatever class it builds, which lets the table hold them as
// plain Maker pointers. A class used here needs a public constructor with these two parameters,
// must implement render, since that is pure virtual in the base, and must convert to the base
// pointer.
template <typename Filter>
CEkStoryboardBaseFilter* make(const SEkStoryboardEffectDesc* effectType,
                              IEkVideoEffectResourceManager* manager)
{
    // The object is handed out as a raw pointer, so ownership passes to the caller; deleting it
    // through the base works because the destructor is virtual.
    return new Filter(effectType, manager);
}

// One row of the lookup table. A new built-in filter needs a row here and the header of its class.
struct SFilterClass {
    // Has to match the storyboard's type name in full, unlike the plugin test, which looks at the
    // start only.
    const char* filterType;
    Maker maker;
};

// Filter types and their classes; "edgeGlow", "vortex", "broken" and
// "flyingDot" have classes although no engine effect backs them.
const SFilterClass kFilterClasses[] = {
    {"wrapping", make<CEkStoryboardWrapping>},
    {"basicCC", make<CEkStoryboardBasicCC>},
    {"lut", make<CEkStoryboardLut>},
    {"fastBlur", make<CEkStoryboardFastBlur>},
    {"gaussianBlur", make<CEkStoryboardGaussianBlur>},
    {"dirBlur", make<CEkStoryboardDirBlur>},
    {"zoomBlur", make<CEkStoryboardZoomBlur>},
    {"spiralBlur", make<CEkStoryboardSpiralBlur>},
    {"horror", make<CEkStoryboardHorror>},
    {"colorRemap", make<CEkStoryboardColorRemap>},
    {"distortion", make<CEkStoryboardDistortion>},
    {"edge", make<CEkStoryboardEdge>},
    {"edgeGlow", make<CEkStoryboardEdgeGlow>},
    {"outerGlow", make<CEkStoryboardOuterGlow>},
    {"lineRefiner", make<CEkStoryboardLineRefiner>},
    {"lineColor", make<CEkStoryboardLineColor>},
    {"liquefaction", make<CEkStoryboardLiquefaction>},
    {"hdr", make<CEkStoryboardHDR>},
    {"pixelGapFill", make<CEkStoryboardPixelGapFill>},
    {"vortex", make<CEkStoryboardVortex>},
    {"pageCurl", make<CEkStoryboardPageCurl>},
    {"sharpen", make<CEkStoryboardSharpen>},
    {"shape", make<CEkStoryboardShape>},
    {"line", make<CEkStoryboardLine>},
    {"multiShots", make<CEkStoryboardMultiShots>},
    {"vignette", make<CEkStoryboardVignette>},
    {"cameraDistortion", make<CEkStoryboardCameraDistortion>},
    {"opticalCompensation", make<CEkStoryboardOpticalCompensation>},
    {"signalGenerator", make<CEkStoryboardSignalGenerator>},
    {"textureStyle", make<CEkStoryboardTextureStyle>},
    {"textureWarp", make<CEkStoryboardTextureWarp>},
    {"emptiness", make<CEkStoryboardEmptiness>},
    {"noise", make<CEkStoryboardNoise>},
    {"staticFrame", make<CEkStoryboardStaticFrame>},
    {"fillColor", make<CEkStoryboardFillColor>},
    {"colorOffset", make<CEkStoryboardColorOffset>},
    {"grid", make<CEkStoryboardGrid>},
    {"waterRipple", make<CEkStoryboardWaterRipple>},
    {"noiseWave", make<CEkStoryboardNoiseWave>},
    {"broken", make<CEkStoryboardBroken>},
    {"glitter", make<CEkStoryboardGlitter>},
    {"maskGenerator", make<CEkStoryboardMaskGenerator>},
    {"chromaticAberration", make<CEkStoryboardChromaticAberration>},
    {"videoEcho", make<CEkStoryboardVideoEcho>},
    {"mosaic", make<CEkStoryboardMosaic>},
    {"flyingDot", make<CEkStoryboardFlyingDot>},
    {"pointNet", make<CEkStoryboardPointNet>},
    {"segmentation", make<CEkStoryboardSegmentation>},
    {"segmentationEdge", make<CEkStoryboardSegmentationEdge>},
    {"particleBlur", make<CEkStoryboardParticleBlur>},
};

} // namespace

// The result is a bare object: the host effect, the resource folder and initRenderer are still
// left to the caller.
CEkStoryboardBaseFilter* EkCreateBuiltinStoryboardFilter(const CEkString& filterType,
                                                         const SEkStoryboardEffectDesc* effectType,
                                                         IEkVideoEffectResourceManager* manager)
{
    // Tested before the table, so a row whose name began with this prefix would never be reached.
    if (filterType.startsWith(CEkString(EkStoryboardPluginTypePrefix)))
        return make<CEkStoryboardPluginFx>(effectType, manager);
    // A linear search in which the first match wins, so of two rows with the same name the later
    // one would have no effect. Past the prefix test, "basicCC" fails against "wrapping" and
    // matches on the second row.
    for (const SFilterClass& row : kFilterClasses) {
        if (filterType == CEkString(row.filterType))
            return row.maker(effectType, manager);
    }
    // Null means that the type is not built in, so callers must test the result before using it.
    return nullptr;
}
