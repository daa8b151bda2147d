/*
 * Presents the hue and colour correction passes as a storyboard filter. Set-up, pipeline building
 * and release are forwarded to m_passes, the one piece of state this class adds. Each render reads
 * a new parameter set from the instance context at the frame time and hands it on by value, so no
 * parameter survives from one frame to the next.
 */
#include "engine/storyboard/effects/filters/EkStoryboardHueColorCorrection.h"

#include "engine/storyboard/effects/instances/EkStoryboardEffectInstanceContext.h"

CEkStoryboardHueColorCorrection::~CEkStoryboardHueColorCorrection()
{
    // Can follow a releaseRenderer() call, in which case release() runs a second time on the same
    // passes.
    m_passes.release();
}

SEkHueColorCorrectionParams
CEkStoryboardHueColorCorrection::readParams(CEkStoryboardEffectInstanceContext* context,
                                            double time)
{
    // Every value is read at the same time and narrowed from double to float, the precision the
    // passes work with.
    auto read = [&](const char* name) {
        return float(context->getFloatParam(CEkString(name), time));
    };
    SEkHueColorCorrectionParams params;
    params.hueGain = read("hueGain");
    params.saturationGain = read("saturationGain");
    params.valueGain = read("valueGain");
    const char* gains[] = {"rGain", "gGain", "bGain"};
    const char* offsets[] = {"rOffset", "gOffset", "bOffset"};
    for (int channel = 0; channel < 3; ++channel) {
        params.channelGain[channel] = read(gains[channel]);
        params.channelOffset[channel] = read(offsets[channel]);
    }
    const char* hues[] = {"softLeft", "hardLeft", "hardRight", "softRight"};
    const char* saturations[] = {"satSoftLeft", "satHardLeft", "satHardRight", "satSoftRight"};
    // Index order is soft left, hard left, hard right, soft right in both regions: edge 1 fills
    // hueRegion[1] from "hardLeft" and saturationRegion[1] from "satHardLeft". Reordering one name
    // array alone would mix up the edges.
    for (int edge = 0; edge < 4; ++edge) {
        params.hueRegion[edge] = read(hues[edge]);
        params.saturationRegion[edge] = read(saturations[edge]);
    }
    return params;
}

bool CEkStoryboardHueColorCorrection::initRenderer(IEkVideoEffect*)
{
    return m_passes.init();
}

void CEkStoryboardHueColorCorrection::releaseRenderer()
{
    m_passes.release();
}

void CEkStoryboardHueColorCorrection::buildPipelines()
{
    m_passes.buildPipelines();
}

bool CEkStoryboardHueColorCorrection::isIdentity(CEkStoryboardEffectInstanceContext*,
                                                 const SEkStoryboardFilterRenderInfo&,
                                                 IEkVideoFrame*)
{
    // Even neutral gains send every pixel through the Y'UV round trip, whose
    // matrices are not exact inverses, so no setting renders the input as it
    // is; the filter always draws.
    return false;
}

bool CEkStoryboardHueColorCorrection::render(CEkStoryboardEffectInstanceContext* context,
                                             IEkVideoFrame* input,
                                             const SEkStoryboardFilterRenderInfo& info,
                                             IEkVideoFrame* output)
{
    m_passes.render(readParams(context, info.time), input, output, resourceManager);
    return true;
}
