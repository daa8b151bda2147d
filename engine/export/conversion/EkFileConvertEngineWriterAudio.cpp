/*
 * Brings audio buffers to the output's sample format and channel count, repacks them into frames
 * and writes them to the file. QueueAudioSamples converts a buffer, stores it in m_audioFrames
 * with a time relative to m_start and pumps the writer. WriteNextAudioSamples draws one repacked
 * frame, and writeAudioFrame writes it and then feeds mute detection and progress. Queued buffers
 * stand for worker credits, so the paths here must agree on who returns them.
 */
#include "engine/export/conversion/EkFileConvertEngineWriter.h"

#include "engine/core/log/EkMessageLogger.h"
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
    // A threshold within 0.001 dB of zero switches detection off. Otherwise decibels become a
    // 16-bit amplitude: -40 dB gives 0.01 * 32767, about 327.7.
    m_enabled = std::fabs(thresholdDb) > 0.001f;
    m_threshold = m_enabled ? float(std::pow(10.0, thresholdDb / 20.0) * 32767.0) : 0.0f;
    m_runStart = EkNoTime;
}

// One sample above the threshold makes the frame loud; a sample equal to it is still quiet, and so
// is a frame without samples. The samples are read as 16-bit integers from plane 0, so onFrame
// checks the format first.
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

// Returns true when a loud frame closes a quiet run, and only then fills start and end. Quiet
// frames just keep the run open, so a long silence yields one interval.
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
        // Only the first quiet frame sets the start; later ones must not move it.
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
        // The buffer never reached the repacker, so no frame will account for its credit and it
        // goes back here.
        m_worker->ReturnAudioCredit(true);
        return false;
    }
    m_audioFrames.push(std::move(converted), time - m_start);
    if (!PumpWriter(false, false)) {
        ReportWriterError();
        return false;
    }
    return true;
}

// Returns an owned reference or null. The rate is only checked, not converted, so buffers must
// arrive at the output rate.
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
        // The returned pointer releases one reference, so the caller's buffer needs an extra one.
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

// Returns 1 after a written frame and -1 after a failed write; a result of zero or less from the
// repacker is passed on unchanged.
int CEkFileConvertEngineWriter::WriteNextAudioSamples(bool final)
{
    CEkAudioFrameRepacker::SFrame frame;
    const int made = m_audioFrames.next(final, &frame);
    if (made <= 0)
        return made;
    // frame.taken is the number of credits due with this frame. In a pipeline the count travels on
    // the frame as a property; otherwise the credits go back before the write.
    if (m_pipelined)
        frame.samples->SetProperty("pipe-res-cnt", CEkVariant(frame.taken));
    else
        for (int32_t i = 0; i < frame.taken; ++i)
            m_worker->ReturnAudioCredit(true);
    return writeAudioFrame(frame.samples.get(), frame.time, frame.taken) ? 1 : -1;
}

bool CEkFileConvertEngineWriter::writeAudioFrame(IEkAudioSamples* frame, int64_t time,
                                                 int32_t pipelinedCredits)
{
    const EkResult result = m_fileWriter->WriteAudioSamples(&frame, &time);
    if (EkFailed(result)) {
        ekCritical("WriteAudioSamples() failed! errno=0x%d", result);
        // Without a pipeline the caller has already returned these credits; returning them again
        // would count them twice.
        if (m_pipelined)
            for (int32_t i = 0; i < pipelinedCredits; ++i)
                m_worker->ReturnAudioCredit(true);
        return false;
    }
    int64_t muteStart = 0;
    int64_t muteEnd = 0;
    if (m_mute.onFrame(frame, time, m_audioFrameDuration, &muteStart, &muteEnd))
        m_worker->ReportMuteInterval(muteStart, muteEnd);
    // The end of the frame, not its start. It drives progress only when the file has no video.
    m_lastAudioTime = time + m_audioFrameDuration;
    if (m_flags & EkWriterNoVideo)
        reportProgress(m_lastAudioTime);
    return true;
}
