#include "engine/export/conversion/EkFileConvertEngineWriter.h"

#include "engine/core/EkMessageLogger.h"
#include "engine/effects/audio/EkAudioCopier.h"
#include "engine/effects/audio/EkAudioEffect.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/export/conversion/EkFileConvertEngineWorker.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

constexpr int32_t kSignedInt16Packed = 1;

SEkAudioSampleBuffers planesOf(IEkAudioSamples* samples)
{
    SEkAudioSampleBuffers planes{};
    samples->GetSampleBuffers(&planes);
    return planes;
}

} // namespace

void CEkMuteDetector::start(float thresholdDb)
{
    m_enabled = std::fabs(thresholdDb) > 0.001f;
    m_threshold = m_enabled ? float(std::pow(10.0, thresholdDb / 20.0) * 32767.0) : 0.0f;
    m_runStart = EkNoTime;
}

bool CEkMuteDetector::isQuiet(IEkAudioSamples* frame) const
{
    const SEkAudioSampleBuffers planes = planesOf(frame);
    const auto* samples = reinterpret_cast<const int16_t*>(planes.planes[0]);
    const int32_t count = frame->GetActualSampleCount() * frame->GetChannelCount();
    // Loudness is the magnitude: -32768 counts as 32768.
    for (int32_t i = 0; i < count; ++i)
        if (float(std::abs(int32_t(samples[i]))) > m_threshold)
            return false;
    return true;
}

bool CEkMuteDetector::onFrame(IEkAudioSamples* frame, int64_t time, int64_t frameDuration,
                              int64_t* start, int64_t* end)
{
    if (!m_enabled)
        return false;
    if (frame->GetSampleFormat() != kSignedInt16Packed) {
        ekCritical("DetectedAudioSamplesMute dont support current format:%d",
                   frame->GetSampleFormat());
        return false;
    }
    if (frame->GetChannelCount() >= 2) {
        ekCritical("DetectedAudioSamplesMute only support mono channel%d",
                   frame->GetChannelCount());
        return false;
    }
    if (isQuiet(frame)) {
        if (m_runStart == EkNoTime)
            m_runStart = time;
        return false;
    }
    if (m_runStart == EkNoTime)
        return false;
    *start = m_runStart;
    *end = time + frameDuration;
    m_runStart = EkNoTime;
    return true;
}

bool CEkFileConvertEngineWriter::QueueAudioSamples(IEkAudioSamples* samples, int64_t time)
{
    EkUnknownPtr<IEkAudioSamples> converted = ConvertAudioSamples(samples);
    if (!converted) {
        m_worker->ReturnAudioCredit(true);
        return false;
    }
    m_audioQueue.push_back({std::move(converted), time - m_start});
    if (!PumpWriter(false, false)) {
        ReportWriterError();
        return false;
    }
    return true;
}

EkUnknownPtr<IEkAudioSamples>
CEkFileConvertEngineWriter::ConvertAudioSamples(IEkAudioSamples* samples)
{
    if (samples->GetSampleRate() != m_audio.sampleRate) {
        ekCritical("Audio samples sample rate don't match that of audio resolution!");
        return nullptr;
    }
    // A channel map must be applied even to a buffer already in the output format.
    if (samples->GetSampleFormat() == m_audio.sampleFormat &&
        samples->GetChannelCount() == m_audio.channelCount && m_channelMap.empty()) {
        samples->AddRef();
        return EkUnknownPtr<IEkAudioSamples>(samples);
    }
    IEkAudioEffect* copierEffect = nullptr;
    if (EkFailed(m_resources->GetAudioCopierEffect(&copierEffect)) || !copierEffect)
        return nullptr;
    const EkUnknownPtr<IEkAudioEffect> copier(copierEffect);
    IEkEffectSettings* settingsObject = nullptr;
    if (EkFailed(copier->CreateSettings(&settingsObject)) || !settingsObject)
        return nullptr;
    const EkUnknownPtr<IEkEffectSettings> settings(settingsObject);
    if (!m_channelMap.empty())
        settings->SetIntArray(EkAudioCopierParamChannelMap, m_channelMap.data(),
                              int(m_channelMap.size()));
    settings->SetMenuVal(EkAudioCopierParamSampleFormat, uint32_t(m_audio.sampleFormat));
    settings->SetIntVal(EkAudioCopierParamChannelCount, m_audio.channelCount);
    IEkAudioSamples* output = nullptr;
    IEkAudioSamples* inputs[] = {samples};
    if (EkFailed(copier->Render(inputs, 1, settings.get(), nullptr, 0, &output)))
        return nullptr;
    return EkUnknownPtr<IEkAudioSamples>(output);
}

int CEkFileConvertEngineWriter::WriteNextAudioSamples(bool final)
{
    if (!m_audioQueue.empty() && !m_leftover &&
        m_audioQueue.front().unit->GetActualSampleCount() == m_audioFrameSize) {
        SQueued<IEkAudioSamples> unit = std::move(m_audioQueue.front());
        m_audioQueue.pop_front();
        if (m_pipelined)
            unit.unit->SetProperty("pipe-res-cnt", CEkVariant(1));
        else
            m_worker->ReturnAudioCredit(true);
        return writeAudioFrame(unit.unit.get(), unit.time, 1) ? 1 : -1;
    }
    return RepackAudioSamples(final);
}

int CEkFileConvertEngineWriter::RepackAudioSamples(bool final)
{
    if (m_audioQueue.empty() && !m_leftover)
        return 0;
    int64_t available = m_leftover ? m_leftoverRemaining : 0;
    for (const SQueued<IEkAudioSamples>& unit : m_audioQueue)
        available += unit.unit->GetActualSampleCount();
    if (available < m_audioFrameSize && !final)
        return 0;
    IEkAudioSamples* allocated = nullptr;
    if (EkFailed(m_allocator->AllocateAudioSamples(uint32_t(m_audio.sampleFormat),
                                                   m_audio.sampleRate, m_audioFrameSize,
                                                   uint32_t(m_audio.channelCount), &allocated)) ||
        !allocated)
        return -1;
    const EkUnknownPtr<IEkAudioSamples> output(allocated);
    const SEkAudioSampleBuffers outputPlanes = planesOf(output.get());
    const int32_t channels = m_audio.channelCount;
    const int32_t format = m_audio.sampleFormat;
    int64_t time = EkNoTime;
    int32_t filled = 0;
    if (m_leftover) {
        const int32_t n = std::min(m_leftoverRemaining, m_audioFrameSize);
        EkCopyAudioSamples(planesOf(m_leftover.get()).planes, outputPlanes.planes, m_leftoverOffset,
                           0, n, channels, format);
        // Times follow the sample count, so that rounding never adds up.
        time = m_leftoverTime + EkRescaleRounded(m_leftoverOffset, 1000000, m_audio.sampleRate);
        filled = n;
        if (n == m_leftoverRemaining) {
            m_leftover.reset();
        }
        else {
            m_leftoverOffset += n;
            m_leftoverRemaining -= n;
        }
    }
    int32_t taken = 0;
    EkUnknownPtr<IEkAudioSamples> last;
    int32_t lastUsed = 0;
    int64_t lastTime = 0;
    while (filled < m_audioFrameSize && !m_audioQueue.empty()) {
        SQueued<IEkAudioSamples> unit = std::move(m_audioQueue.front());
        m_audioQueue.pop_front();
        if (m_pipelined)
            ++taken;
        else
            m_worker->ReturnAudioCredit(true);
        if (time == EkNoTime)
            time = unit.time;
        lastTime = unit.time;
        lastUsed = std::min(unit.unit->GetActualSampleCount(), m_audioFrameSize - filled);
        EkCopyAudioSamples(planesOf(unit.unit.get()).planes, outputPlanes.planes, 0, filled,
                           lastUsed, channels, format);
        filled += lastUsed;
        last = std::move(unit.unit);
    }
    if (filled < m_audioFrameSize)
        EkFillAudioSilence(outputPlanes.planes, filled, m_audioFrameSize - filled, channels,
                           format);
    output->SetActualSampleCount(m_audioFrameSize);
    if (m_pipelined)
        output->SetProperty("pipe-res-cnt", CEkVariant(taken));
    if (!writeAudioFrame(output.get(), time, taken))
        return -1;
    if (last && lastUsed < last->GetActualSampleCount()) {
        m_leftoverOffset = lastUsed;
        m_leftoverRemaining = last->GetActualSampleCount() - lastUsed;
        m_leftoverTime = lastTime;
        m_leftover = std::move(last);
    }
    return 1;
}

bool CEkFileConvertEngineWriter::writeAudioFrame(IEkAudioSamples* frame, int64_t time,
                                                 int32_t pipelinedCredits)
{
    const EkResult result = m_fileWriter->WriteAudioSamples(&frame, &time);
    if (EkFailed(result)) {
        ekCritical("WriteAudioSamples() failed! errno=0x%d", result);
        if (m_pipelined)
            for (int32_t i = 0; i < pipelinedCredits; ++i)
                m_worker->ReturnAudioCredit(true);
        return false;
    }
    int64_t muteStart = 0;
    int64_t muteEnd = 0;
    if (m_mute.onFrame(frame, time, m_audioFrameDuration, &muteStart, &muteEnd))
        m_worker->ReportMuteInterval(muteStart, muteEnd);
    m_lastAudioTime = time + m_audioFrameDuration;
    if (m_flags & EkWriterNoVideo)
        reportProgress(m_lastAudioTime);
    return true;
}
