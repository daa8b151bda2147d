/*
 * Replaces the GPU work of the helper effects with plain arithmetic on pixels read back to the
 * host, and logs each render so that tests can check what was passed. A render first appends its
 * record to a process-wide list, then reads its input textures, computes the picture and writes it
 * to the output texture. The effect's registered name picks the arithmetic, so one effect class
 * serves them all. Pixels are read and written through the current render context, so one must be
 * current.
 */
#include "tests/engine/effects/framework/EkFitTestEffects.h"

#include "engine/effects/framework/EkBuiltinEffectEntry.h"
#include "engine/effects/framework/EkBuiltinEffectTesting.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "tests/engine/effects/framework/EkGpuTestContext.h"

#include <algorithm>
#include <cmath>

namespace {

// "gpu_resizer": 100 scale, 200 position, 300 fit factor, 400 background,
// 500 opacity, 600 mirror.
class EkTestResizerDesc : public EkTestEffectDesc<0x03> {
public:
    using EkTestEffectDesc::EkTestEffectDesc;

protected:
    // The defaults give a plain letterbox: the whole picture, opaque, over black. recordOf reads
    // 100, 200, 300 and 500 as floats, so an id that changes its type drops out of the recorded
    // map.
    void defineParameters() override
    {
        defineFloatParam(100, 1.0, -1000.0, 1000.0);
        defineFloatParam(200, 0.0, -1.0, 1.0);
        defineFloatParam(300, 0.0, 0.0, 1.0);
        defineColorParam(400, {0.0f, 0.0f, 0.0f, 1.0f});
        defineFloatParam(500, 1.0, 0.0, 1.0);
        defineBooleanParam(600, false);
    }
};

// Like the real compositor, it takes no settings: its layers then lie
// normally at full opacity.
class EkTestCompositorDesc : public EkTestEffectDesc<0x01, 1, 32> {
public:
    using EkTestEffectDesc::EkTestEffectDesc;
};

const SEkBuiltinVideoEffectEntry kFitRows[] = {
    {"gpu_resizer", EkCreateBuiltinVideoEffectDescriptor<EkTestResizerDesc>,
     EkCreateBuiltinVideoEffect<EkTestHelperRenderingEffect, EkTestResizerDesc>},
    {"gpu_compositor", EkCreateBuiltinVideoEffectDescriptor<EkTestCompositorDesc>,
     EkCreateBuiltinVideoEffect<EkTestHelperRenderingEffect, EkTestCompositorDesc>},
};

struct SPicture {
    int32_t width = 0, height = 0;
    EkRgbaImage pixels;
};

SPicture pictureOf(IEkVideoFrame* frame)
{
    SPicture picture;
    const SXraSize size = frame->GetTexture()->GetSize();
    picture.width = size.width;
    picture.height = size.height;
    picture.pixels = EkReadTexturePixels(CXraContext::GetCurrentContext(), frame->GetTexture());
    return picture;
}

// Parameter 300 moves the scale linearly from showing the whole source to covering the whole
// output. For 8 x 16 into 32 x 16 the two ends are 1 and 4: factor 0 shows 8 x 16 from column 12,
// factor 1 shows 32 x 64 from row -24, so that only source rows 6 to 9 are seen. Position, opacity
// and mirror do not change the pixels; tests check them through the record.
SPicture resized(const SPicture& source, int32_t width, int32_t height, IEkEffectSettings* settings)
{
    const double fit = std::min(double(width) / source.width, double(height) / source.height);
    const double fill = std::max(double(width) / source.width, double(height) / source.height);
    const double scale =
        (fit + (fill - fit) * settings->GetFloatVal(300)) * settings->GetFloatVal(100);
    const int32_t shownWidth = int32_t(std::lround(source.width * scale));
    const int32_t shownHeight = int32_t(std::lround(source.height * scale));
    const int32_t left = (width - shownWidth) / 2, top = (height - shownHeight) / 2;
    SEkColor background;
    settings->GetColorVal(400, &background);
    const float gain = settings->GetSdrToHdrGain();
    SPicture out{width, height, {}};
    for (int32_t y = 0; y < height; ++y)
        for (int32_t x = 0; x < width; ++x) {
            // A shown size of zero or less makes this true for the whole output, so the divisions
            // below never meet a zero divisor.
            if (x < left || x >= left + shownWidth || y < top || y >= top + shownHeight) {
                out.pixels.insert(out.pixels.end(), {background.red, background.green,
                                                     background.blue, background.alpha});
                continue;
            }
            const int32_t sx = std::min(source.width - 1, (x - left) * source.width / shownWidth);
            const int32_t sy = std::min(source.height - 1, (y - top) * source.height / shownHeight);
            const float* pixel = &source.pixels[(size_t(sy) * source.width + sx) * 4];
            // Gain multiplies the colours only; alpha and the background above keep their values.
            out.pixels.insert(out.pixels.end(),
                              {pixel[0] * gain, pixel[1] * gain, pixel[2] * gain, pixel[3]});
        }
    return out;
}

SPicture meanColour(const SPicture& source, int32_t width, int32_t height)
{
    double sums[4] = {};
    for (size_t i = 0; i < source.pixels.size(); ++i)
        sums[i % 4] += source.pixels[i];
    const double count = double(source.pixels.size() / 4);
    SPicture out{width, height, {}};
    for (int32_t i = 0; i < width * height; ++i)
        for (double sum : sums)
            out.pixels.push_back(float(sum / count));
    return out;
}

// Needs at least one layer, and the later ones must hold at least as many pixels as the first,
// whose size the result takes. Black at alpha 0.2 over an opaque colour c gives 0.8 * c, with
// alpha 0.2 + 1 * 0.8 = 1.
SPicture composited(const std::vector<SPicture>& layers)
{
    SPicture out = layers.front();
    for (size_t layer = 1; layer < layers.size(); ++layer)
        for (size_t i = 0; i < out.pixels.size(); i += 4) {
            const float* over = &layers[layer].pixels[i];
            float* under = &out.pixels[i];
            for (int c = 0; c < 3; ++c)
                under[c] = over[c] * over[3] + under[c] * (1.0f - over[3]);
            under[3] = over[3] + under[3] * (1.0f - over[3]);
        }
    return out;
}

SEkHelperRender recordOf(const std::string& name, IEkVideoFrame** inputs, uint32_t count,
                         IEkVideoFrame* output, IEkEffectSettings* settings, int32_t flags)
{
    SEkHelperRender render;
    render.effect = name;
    render.inputs.assign(inputs, inputs + count);
    render.output = output;
    render.flags = flags;
    // Without settings the record keeps its defaults: no floats and gain 1.
    if (!settings)
        return render;
    // One loop serves effects with different parameters: an id that does not yield a float is left
    // out, so a blur records 100 alone.
    for (int32_t id : {100, 200, 300, 500})
        if (SEkFxParamVal value; settings->GetParamValue(id, &value), value.type == EkFxParamFloat)
            render.floats[id] = value.floatValue();
    settings->GetColorVal(400, &render.background);
    render.mirror = settings->GetBooleanVal(600);
    render.gain = settings->GetSdrToHdrGain();
    return render;
}

} // namespace

// Callers get the live list: a later render may move its elements and clear() ends them, so a
// reference to a single record lasts only until then.
std::vector<SEkHelperRender>& EkHelperRenders()
{
    static std::vector<SEkHelperRender> renders;
    return renders;
}

EkResult EkTestHelperRenderingEffect::renderEffect(IEkVideoFrame** inputs, uint32_t count,
                                                   IEkVideoFrame* output,
                                                   IEkEffectSettings* settings, IEkEffectContext*,
                                                   int32_t flags)
{
    ++renders;
    const std::string name(info().name.constData());
    EkHelperRenders().push_back(recordOf(name, inputs, count, output, settings, flags));
    const SXraSize size = output->GetTexture()->GetSize();
    SPicture result;
    if (name == "gpu_resizer") {
        result = resized(pictureOf(inputs[0]), size.width, size.height, settings);
    }
    else if (name == "fast blur") {
        result = meanColour(pictureOf(inputs[0]), size.width, size.height);
    }
    else {
        std::vector<SPicture> layers;
        for (uint32_t i = 0; i < count; ++i)
            layers.push_back(pictureOf(inputs[i]));
        result = composited(layers);
    }
    EkWriteTexturePixels(CXraContext::GetCurrentContext(), output->GetTexture(), result.pixels);
    return EkOk;
}

void EkRegisterFitTestEffects()
{
    // The initialiser of a local static runs once, so calling this from each test's SetUp does not
    // register the names again.
    static const bool registered = [] {
        EkRegisterTestEffects();
        EkRegisterTestVideoEffects(EkBuiltinEffectRowsOf(kFitRows));
        return true;
    }();
    (void)registered;
}
