/*
 * Declares the wave and jitter parameters and, for each frame, writes them after a time value
 * derived from the effect's current time. The start and end times are fetched but have no
 * influence.
 */
#include "engine/effects/geometry/EkNoiseWave.h"

#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/render/api/XraUniformBlockWriter.h"

namespace {

// Five floats of four bytes; a further uniform in writeUniforms() needs a larger size here.
constexpr int32_t kNoiseWaveUniformBytes = 20;

} // namespace

void CEkNoiseWaveDesc::defineParameters()
{
    defineFloatParam(ParamNoiseMagnitude, 0.01, 0.0, 0.5);
    defineFloatParam(ParamWaveLength, 0.05, 0.0, 0.5);
    defineFloatParam(ParamWaveAmplify, 0.01, 0.0, 0.1);
    defineFloatParam(ParamWaveFrequency, 1.0, 0.0, 50.0);
}

CEkNoiseWave::CEkNoiseWave()
    : CEkFullScreenGeometryEffect("NoiseWave", kNoiseWaveUniformBytes, false)
{
}

float CEkNoiseWave::animationTime(int64_t effectTimeUs)
{
    // Time 0 gives 0.1 and 1,200,000 microseconds give 1.1.
    return float(effectTimeUs) / 1200000.0f + 0.1f;
}

CXraRef<CXraSampler> CEkNoiseWave::makeSampler()
{
    return EkEffectSampler(0, XraFilterLinear, XraAddressClampToEdge);
}

void CEkNoiseWave::writeUniforms(CXraUniformBlockWriter& writer, IEkEffectSettings* settings,
                                 IEkVideoFrame*, int32_t, int32_t)
{
    int64_t timeUs = 0, start = 0, end = 0;
    settings->GetTimes(&timeUs, &start, &end);
    writer.WriteFloat(animationTime(timeUs));
    // The values go out by position, not by parameter id: the noise magnitude comes before the
    // wave length although its id is higher.
    writer.WriteFloat(floatValue(settings, CEkNoiseWaveDesc::ParamNoiseMagnitude));
    writer.WriteFloat(floatValue(settings, CEkNoiseWaveDesc::ParamWaveLength));
    writer.WriteFloat(floatValue(settings, CEkNoiseWaveDesc::ParamWaveAmplify));
    writer.WriteFloat(floatValue(settings, CEkNoiseWaveDesc::ParamWaveFrequency));
}
