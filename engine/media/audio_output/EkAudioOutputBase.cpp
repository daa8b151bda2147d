/*
 * Keeps the state that the device back ends share and answers the interface calls that depend on
 * it alone. Start() closes an open device and hands over to the back end's openDevice(), which
 * reports back through opened() or openFailed(). A nonzero sample rate in the open format is what
 * marks the device as open.
 */
#include "engine/media/audio_output/EkAudioOutputBase.h"

CEkAudioOutputBase::CEkAudioOutputBase(const SEkAudioDeviceFormat& format,
                                       const SEkAudioOutputTarget& target)
    : m_target(target), m_requestedFormat(format)
{
}

bool CEkAudioOutputBase::Start()
{
    if (isOpen())
        Stop();
    return openDevice();
}

EkResult CEkAudioOutputBase::NonDelegatingQueryInterface(const SEkGuid& iid, void** object)
{
    if (iid == EkIID_IEkAudioOutput)
        return EkGetInterface(static_cast<IEkAudioOutput*>(this), object);
    return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
}

int64_t CEkAudioOutputBase::GetPeriodSize()
{
    return isOpen() ? int64_t(bytesPerFrame()) * m_periodFrames : 0;
}

int32_t CEkAudioOutputBase::bytesPerFrame() const
{
    // 2 channels of 16 bits give 4 bytes; at 44100 Hz a period has 1764 frames, so GetPeriodSize()
    // returns 7056.
    return m_openFormat.channelCount * m_openFormat.sampleSize / 8;
}

void CEkAudioOutputBase::opened()
{
    m_openFormat = m_requestedFormat;
    m_periodFrames = EkAudioOutputPeriodFrames(m_openFormat.sampleRate);
    m_state = EkAudioOutputOpened;
    m_lastError = EkAudioOutputNoError;
}

void CEkAudioOutputBase::openFailed()
{
    m_state = EkAudioOutputClosed;
    m_lastError = EkAudioOutputOpenError;
}

void CEkAudioOutputBase::closed()
{
    // Zeroing the rate turns isOpen() false. The state may still say playing, which is why
    // canWrite() tests both.
    m_openFormat = SEkAudioDeviceFormat{};
    m_periodFrames = 0;
    m_lastError = EkAudioOutputNoError;
}

void CEkAudioOutputBase::wrote()
{
    m_state = EkAudioOutputPlaying;
    m_lastError = EkAudioOutputNoError;
}

void CEkAudioOutputBase::writeFailed()
{
    // The state is left alone, so canWrite() still allows another try.
    m_lastError = EkAudioOutputWriteError;
}

bool CEkAudioOutputBase::canWrite(int64_t byteCount) const
{
    return isOpen() && byteCount > 0 && bytesPerFrame() > 0 &&
           (m_state == EkAudioOutputPlaying || m_state == EkAudioOutputOpened);
}
