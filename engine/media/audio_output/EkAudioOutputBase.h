#pragma once

#include "engine/media/audio_output/EkAudioOutput.h"
#include "engine/media/audio_output/EkAudioOutputTarget.h"

// What every device back end shares: the target, the requested and open
// formats, state, last error, the period size and the interface answers. A
// back end opens (openDevice) and feeds its device; it calls opened() and
// closed() around its own work.
class CEkAudioOutputBase : public CEkLightUnknown, public IEkAudioOutput {
public:
    CEkAudioOutputBase(const SEkAudioDeviceFormat& format, const SEkAudioOutputTarget& target);

    EK_DECLARE_IUNKNOWN
    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;

    // An open device is closed first.
    bool Start() override;
    SEkAudioDeviceFormat GetFormat() override { return m_openFormat; }
    int32_t GetState() override { return m_state; }
    int32_t GetLastError() override { return m_lastError; }
    // The volume has no effect on any back end.
    void SetVolume(float) override {}
    int64_t GetPeriodSize() override;

protected:
    // Opens the closed device with the requested format and calls opened()
    // or openFailed().
    virtual bool openDevice() = 0;

    const SEkAudioOutputTarget& target() const { return m_target; }
    bool isOpen() const { return m_openFormat.sampleRate != 0; }
    int32_t bytesPerFrame() const;
    int32_t periodFrames() const { return m_periodFrames; }
    const SEkAudioDeviceFormat& requestedFormat() const { return m_requestedFormat; }
    const SEkAudioDeviceFormat& openFormat() const { return m_openFormat; }

    // The device opened with the requested format: state 3, error 0.
    void opened();
    // The device failed to open: state 2, error 1.
    void openFailed();
    // The device closed: the open format is zeroed, the state keeps its value.
    void closed();
    // A write went through (state 0, error 0) or failed (error 2).
    void wrote();
    void writeFailed();
    // Whether Write may queue anything now.
    bool canWrite(int64_t byteCount) const;

private:
    SEkAudioOutputTarget m_target;
    SEkAudioDeviceFormat m_requestedFormat;
    SEkAudioDeviceFormat m_openFormat;
    int32_t m_state = EkAudioOutputClosed;
    int32_t m_lastError = EkAudioOutputNoError;
    int32_t m_periodFrames = 0;
};
