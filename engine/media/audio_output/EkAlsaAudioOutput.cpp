/*
 * Plays interleaved samples through an ALSA PCM. Opening configures the hardware and software
 * parameters as a list of steps that ends at the first failure, and only then reports the output
 * as opened. Each write asks the PCM how much is still queued, accepts no more than fits into the
 * period limit, and recovers once from a stopped stream. Callers must therefore expect a write to
 * take fewer bytes than offered and offer the rest again.
 */
#include "engine/media/audio_output/EkAlsaAudioOutput.h"

#include "engine/core/log/EkMessageLogger.h"

#include <algorithm>
#include <cerrno>
#include <functional>

namespace {

struct ConfigurationStep {
    const char* name;
    // Returns ALSA's result code, where a negative value means failure.
    std::function<int()> run;
};

// Runs the steps in order up to the first that fails, which is logged; 0 or
// its negative errno.
int runSteps(std::initializer_list<ConfigurationStep> steps)
{
    for (const ConfigurationStep& step : steps) {
        const int error = step.run();
        // ALSA calls may return positive values on success, so only negative ones end the run.
        if (error < 0) {
            ekWarning("%s failed: %s", step.name, snd_strerror(error));
            return error;
        }
    }
    return 0;
}

} // namespace

CEkAlsaAudioOutput::CEkAlsaAudioOutput(const SEkAudioDeviceFormat& format,
                                       const SEkAudioOutputTarget& target)
    : CEkAudioOutputBase(format, target)
{
}

CEkAlsaAudioOutput::~CEkAlsaAudioOutput()
{
    // Stop is called here while m_pcm still exists; from the base destructor a virtual call would
    // no longer reach this class.
    Stop();
}

bool CEkAlsaAudioOutput::openDevice()
{
    // configure needs an open handle, and the short circuit skips it when opening fails. Either
    // failure closes the PCM before it is reported.
    if (m_pcm.open(target()) < 0 || configure() < 0) {
        m_pcm.close();
        openFailed();
        return false;
    }
    opened();
    return true;
}

int CEkAlsaAudioOutput::configure()
{
    const SEkAudioDeviceFormat& format = requestedFormat();
    const snd_pcm_format_t sampleFormat = EkAlsaSampleFormat(format);
    if (sampleFormat == SND_PCM_FORMAT_UNKNOWN) {
        ekWarning("No ALSA sample format for %d-bit samples of type %d", format.sampleSize,
                  format.sampleType);
        return -EINVAL;
    }
    snd_pcm_t* pcm = m_pcm.handle();
    // The wanted period stays in its own constant because the "near" calls below overwrite
    // periodSize and bufferSize with what ALSA chose.
    const snd_pcm_uframes_t period = EkAudioOutputPeriodFrames(format.sampleRate);
    snd_pcm_uframes_t periodSize = period;
    snd_pcm_uframes_t bufferSize = period * EkAudioOutputPeriodCount;
    snd_pcm_hw_params_t* hw = nullptr;
    // This memory lives on the stack until configure returns. The steps capture it by reference,
    // which holds because runSteps finishes before that.
    snd_pcm_hw_params_alloca(&hw);
    snd_pcm_sw_params_t* sw = nullptr;
    snd_pcm_sw_params_alloca(&sw);
    // The order matters: "any" fills the hardware set with all that the device can do, the setters
    // narrow it, and snd_pcm_hw_params() installs it. The software parameters are read and changed
    // after that, and prepare makes the PCM ready for writing. The rate is set with direction 0,
    // so a device that cannot run at exactly that rate fails here.
    return runSteps({
        {"snd_pcm_hw_params_any()", [&] { return snd_pcm_hw_params_any(pcm, hw); }},
        {"snd_pcm_hw_params_set_access()",
         [&] { return snd_pcm_hw_params_set_access(pcm, hw, SND_PCM_ACCESS_RW_INTERLEAVED); }},
        {"snd_pcm_hw_params_set_format()",
         [&] { return snd_pcm_hw_params_set_format(pcm, hw, sampleFormat); }},
        {"snd_pcm_hw_params_set_channels()",
         [&] { return snd_pcm_hw_params_set_channels(pcm, hw, format.channelCount); }},
        {"snd_pcm_hw_params_set_rate()",
         [&] { return snd_pcm_hw_params_set_rate(pcm, hw, format.sampleRate, 0); }},
        {"snd_pcm_hw_params_set_period_size_near()",
         [&] { return snd_pcm_hw_params_set_period_size_near(pcm, hw, &periodSize, nullptr); }},
        {"snd_pcm_hw_params_set_buffer_size_near()",
         [&] { return snd_pcm_hw_params_set_buffer_size_near(pcm, hw, &bufferSize); }},
        {"snd_pcm_hw_params()", [&] { return snd_pcm_hw_params(pcm, hw); }},
        {"snd_pcm_sw_params_current()", [&] { return snd_pcm_sw_params_current(pcm, sw); }},
        // Sound starts with the first period written, as on a device that
        // plays each buffer it is given.
        {"snd_pcm_sw_params_set_start_threshold()",
         [&] { return snd_pcm_sw_params_set_start_threshold(pcm, sw, period); }},
        {"snd_pcm_sw_params_set_avail_min()",
         [&] { return snd_pcm_sw_params_set_avail_min(pcm, sw, period); }},
        {"snd_pcm_sw_params()", [&] { return snd_pcm_sw_params(pcm, sw); }},
        {"snd_pcm_prepare()", [&] { return snd_pcm_prepare(pcm); }},
    });
}

void CEkAlsaAudioOutput::Stop()
{
    // The check lets the destructor call this on an output that never opened.
    if (!isOpen())
        return;
    m_pcm.close();
    closed();
}

void CEkAlsaAudioOutput::Reset()
{
    if (!isOpen())
        return;
    // Dropping discards the queued frames at once and leaves the PCM stopped; preparing it again
    // lets the next write succeed.
    snd_pcm_drop(m_pcm.handle());
    snd_pcm_prepare(m_pcm.handle());
}

int64_t CEkAlsaAudioOutput::Write(const void* bytes, int64_t byteCount)
{
    if (!canWrite(byteCount))
        return 0;
    // The device never holds more than its five periods, whatever buffer
    // ALSA granted.
    const int64_t frameBytes = bytesPerFrame();
    const int64_t queued = GetBufferedSize() / frameBytes;
    const int64_t room = int64_t(periodFrames()) * EkAudioOutputPeriodCount - queued;
    // Whole frames only, cut to the room left. With periods of 480 frames the limit is 2400; if
    // 2000 are queued and 4096 bytes of 4-byte frames are offered, 400 of the 1024 frames go out
    // and 1600 is returned.
    const int64_t frames = std::min(byteCount / frameBytes, room);
    if (frames <= 0)
        return 0;
    const snd_pcm_sframes_t written = writeFrames(bytes, snd_pcm_uframes_t(frames));
    // A PCM that cannot take data right now is not an error: 0 tells the caller that nothing was
    // consumed.
    if (written == -EAGAIN)
        return 0;
    if (written < 0) {
        ekCritical("snd_pcm_writei() failed! errno=%d", int(-written));
        writeFailed();
        return -1;
    }
    wrote();
    return written * frameBytes;
}

snd_pcm_sframes_t CEkAlsaAudioOutput::writeFrames(const void* bytes, snd_pcm_uframes_t frames)
{
    snd_pcm_t* pcm = m_pcm.handle();
    snd_pcm_sframes_t written = snd_pcm_writei(pcm, bytes, frames);
    if (written == -EPIPE || written == -ESTRPIPE) {
        // An underrun (or a suspend) stopped the stream: start it afresh.
        const int error = snd_pcm_prepare(pcm);
        // If preparing fails, its error replaces the underrun's. The write is retried just once,
        // and whatever the second attempt returns, even another underrun, goes to the caller.
        if (error < 0)
            return error;
        written = snd_pcm_writei(pcm, bytes, frames);
    }
    return written;
}

int64_t CEkAlsaAudioOutput::GetBufferedSize()
{
    if (!isOpen())
        return 0;
    snd_pcm_sframes_t delay = 0;
    // After an underrun nothing is queued any more.
    if (snd_pcm_delay(m_pcm.handle(), &delay) < 0 || delay < 0)
        return 0;
    // ALSA counts the delay in frames: 480 frames of 4 bytes make 1920. Write divides by the same
    // frame size to get the frames back, and a result of 0 gives it the full room.
    return int64_t(delay) * bytesPerFrame();
}
