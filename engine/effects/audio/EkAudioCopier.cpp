/*
 * Converts audio buffers to another sample format and channel count with libswresample, keeping
 * the sample rate. The settings and the input's properties form a key; contextFor finds or builds
 * a resampler context for that key, and renderEffect runs the input through it into newly
 * allocated samples. Contexts stay in a small list ordered by last use, because setting one up for
 * each buffer would be wasteful. isIdentity reports the case where the input can stand as the
 * output.
 */
#include "engine/effects/audio/EkAudioCopier.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/media/audio/EkAudioSamples.h"
#include "engine/media/ffmpeg/EkFFmpegChannelLayout.h"
#include "engine/media/ffmpeg/EkFFmpegErrors.h"
#include "engine/media/ffmpeg/EkFFmpegFormats.h"

extern "C" {
#include <libavutil/opt.h>
#include <libswresample/swresample.h>
}

#include <algorithm>

namespace {

constexpr uint32_t kSampleFormatCount = 10;
// The resampler's largest rematrix_maxval.
constexpr double kNoNormalisation = 1000;

} // namespace

void CEkAudioCopierDesc::defineParameters()
{
    defineMenuParam(EkAudioCopierParamSampleFormat, EK_SAMPLE_FMT_S16, kSampleFormatCount);
    defineIntParam(EkAudioCopierParamChannelCount, 2, 1, EkMaxAudioPlanes);
    defineIntArrayParam(EkAudioCopierParamChannelMap);
}

bool CEkAudioCopier::SKey::operator==(const SKey& other) const
{
    // The lengths are compared before the maps, so std::equal reads the same number of entries
    // from both. Entries past mapLength play no part: two keys of length 2 match when their first
    // two entries do.
    return sampleRate == other.sampleRate && inputFormat == other.inputFormat &&
           outputFormat == other.outputFormat && inputChannels == other.inputChannels &&
           outputChannels == other.outputChannels && mapLength == other.mapLength &&
           std::equal(map.begin(), map.begin() + mapLength, other.map.begin());
}

CEkAudioCopier::~CEkAudioCopier()
{
    // The list owns the contexts, and its entries hold plain pointers, so each must be freed by
    // hand.
    for (SEntry& entry : m_cache)
        swr_free(&entry.context);
}

void CEkAudioCopier::getSupportedSampleFormats(std::vector<int32_t>* formats)
{
    for (int32_t format = EK_SAMPLE_FMT_U8; format <= EK_SAMPLE_FMT_DBLP; ++format)
        formats->push_back(format);
}

void CEkAudioCopier::getSupportedChannelCounts(std::vector<int32_t>* counts)
{
    *counts = {1, 2};
}

bool CEkAudioCopier::isIdentity(IEkAudioSamples** inputs, uint32_t, IEkEffectSettings* settings,
                                int32_t, uint32_t* inputIndex)
{
    *inputIndex = 0;
    // The sample rate needs no check, since renderEffect gives the output the rate of the input.
    return inputs[0]->GetSampleFormat() ==
               int32_t(settings->GetMenuVal(EkAudioCopierParamSampleFormat)) &&
           inputs[0]->GetChannelCount() == settings->GetIntVal(EkAudioCopierParamChannelCount);
}

// Returns a context that the cache keeps owning: the caller must not free it, and a later call
// with a new key may evict it. Null means that the context could not be allocated or initialised.
SwrContext* CEkAudioCopier::contextFor(const SKey& key)
{
    const auto found = std::find_if(m_cache.begin(), m_cache.end(),
                                    [&key](const SEntry& entry) { return entry.key == key; });
    if (found != m_cache.end()) {
        // Moves the entry to the front without copying it, which keeps the least recently used one
        // at the back for eviction.
        m_cache.splice(m_cache.begin(), m_cache, found);
        return m_cache.front().context;
    }
    // Makes room before building, so the list never exceeds kCachedContexts.
    if (m_cache.size() >= kCachedContexts) {
        swr_free(&m_cache.back().context);
        m_cache.pop_back();
    }
    SwrContext* context = swr_alloc();
    if (!context)
        return nullptr;
    const AVChannelLayout inputLayout = EkGetDefaultChannelLayout(key.inputChannels);
    const AVChannelLayout outputLayout = EkGetDefaultChannelLayout(key.outputChannels);
    // The options must be set before swr_init, which builds the conversion from them. Equal rates
    // on both sides mean that no resampling takes place and each input frame yields one output
    // frame.
    av_opt_set_int(context, "in_sample_rate", key.sampleRate, 0);
    av_opt_set_int(context, "out_sample_rate", key.sampleRate, 0);
    av_opt_set_sample_fmt(context, "in_sample_fmt", EkToAVSampleFormat(key.inputFormat), 0);
    av_opt_set_sample_fmt(context, "out_sample_fmt", EkToAVSampleFormat(key.outputFormat), 0);
    av_opt_set_chlayout(context, "in_chlayout", &inputLayout, 0);
    av_opt_set_chlayout(context, "out_chlayout", &outputLayout, 0);
    if (key.mapLength > 0) {
        av_opt_set_int(context, "used_channel_count", key.mapLength, 0);
        swr_set_channel_mapping(context, key.map.data());
    }
    // The index is negative when the input layout has no front centre channel, and the mix then
    // keeps the library's defaults. With one, left at 1.0 plus centre at 1.414 sums to 2.414, far
    // below 1000, so the matrix is not scaled down.
    if (av_channel_layout_index_from_channel(&inputLayout, AV_CHAN_FRONT_CENTER) >= 0) {
        // A louder centre, and no normalisation of the mix: the resampler
        // scales a matrix down only when its sums exceed rematrix_maxval.
        av_opt_set_double(context, "center_mix_level", 1.414, 0);
        av_opt_set_double(context, "rematrix_maxval", kNoNormalisation, 0);
    }
    const int initialised = swr_init(context);
    if (initialised < 0) {
        ekCritical("swr_init() failed due to %s", EkAVErrorText(initialised).c_str());
        // A failed context is not cached, so the next call with the same key tries again.
        swr_free(&context);
        return nullptr;
    }
    // Counts successful builds only; cache hits and failures leave it unchanged.
    ++m_contextsBuilt;
    m_cache.push_front({key, context});
    return context;
}

EkResult CEkAudioCopier::renderEffect(IEkAudioSamples** inputs, uint32_t,
                                      IEkEffectSettings* settings, IEkEffectContext*, int32_t,
                                      IEkAudioSamples** output)
{
    IEkAudioSamples* input = inputs[0];
    SKey key = {};
    key.sampleRate = input->GetSampleRate();
    key.inputFormat = input->GetSampleFormat();
    key.outputFormat = int32_t(settings->GetMenuVal(EkAudioCopierParamSampleFormat));
    key.inputChannels = input->GetChannelCount();
    key.outputChannels = settings->GetIntVal(EkAudioCopierParamChannelCount);
    // The shortest of the three limits wins: a map of 4 entries on a stereo input gives a length
    // of 2. A length of 0 leaves the channels in their own order.
    key.mapLength = std::min({settings->GetIntArraySize(EkAudioCopierParamChannelMap),
                              key.inputChannels, int32_t(key.map.size())});
    for (int i = 0; i < key.mapLength; ++i)
        key.map[size_t(i)] = settings->GetIntArrayElement(EkAudioCopierParamChannelMap, i);
    SwrContext* context = contextFor(key);
    if (!context)
        return EkErrUnexpected;
    // The same count serves for input, allocation and output, which holds because the rate does
    // not change.
    const int32_t count = input->GetActualSampleCount();
    IEkAudioSamples* converted = nullptr;
    const EkResult allocated =
        allocator()->AllocateAudioSamples(uint32_t(key.outputFormat), key.sampleRate, count,
                                          uint32_t(key.outputChannels), &converted);
    if (EkFailed(allocated)) {
        ekWarning("Failed to allocate output audio samples!");
        return allocated;
    }
    SEkAudioSampleBuffers from = {};
    SEkAudioSampleBuffers to = {};
    input->GetSampleBuffers(&from);
    converted->GetSampleBuffers(&to);
    // With equal rates and room for all frames, the context holds no samples back between calls,
    // so unrelated buffers with the same key can share it.
    const int done =
        swr_convert(context, to.planes, count, const_cast<const uint8_t**>(from.planes), count);
    if (done < 0) {
        ekCritical("swr_convert() failed with error code=%d", done);
        // The new samples are still owned here, as *output is written only on success.
        converted->Release();
        return EkErrUnexpected;
    }
    converted->SetActualSampleCount(count);
    *output = converted;
    return EkOk;
}
