#pragma once

#include "engine/core/kernel/EkLightUnknown.h"
#include "engine/media/audio/EkAudioOutputDeviceInfo.h"

#include <cstdint>

// {18377F93-3E7C-4141-BCC7-B49CC38A3AB0}
constexpr SEkGuid EkIID_IEkAudioOutputFactory = {
    0x18377F93, 0x3E7C, 0x4141, {0xBC, 0xC7, 0xB4, 0x9C, 0xC3, 0x8A, 0x3A, 0xB0}};
// {86EECA9C-A7A9-47FA-A92E-B487031BB70E}
constexpr SEkGuid EkIID_IEkAudioOutput = {
    0x86EECA9C, 0xA7A9, 0x47FA, {0xA9, 0x2E, 0xB4, 0x87, 0x03, 0x1B, 0xB7, 0x0E}};

// GetState of an audio output.
enum EkAudioOutputState : int32_t {
    EkAudioOutputPlaying = 0,
    EkAudioOutputClosed = 2,
    EkAudioOutputOpened = 3,
};

// GetLastError of an audio output.
enum EkAudioOutputError : int32_t {
    EkAudioOutputNoError = 0,
    EkAudioOutputOpenError = 1,
    EkAudioOutputWriteError = 2,
};

// Every device period lasts 40 milliseconds and the device queues at most
// five of them.
constexpr int32_t EkAudioOutputPeriodMilliseconds = 40;
constexpr int32_t EkAudioOutputPeriodCount = 5;

// Frames of one period at a rate: rate x 40 ms, rounded down to an even count.
inline int32_t EkAudioOutputPeriodFrames(int32_t sampleRate)
{
    return (sampleRate * EkAudioOutputPeriodMilliseconds / 1000) & ~1;
}

// A sound device fed with interleaved samples of the format it was created
// for. One thread calls it.
struct IEkAudioOutput : public IUnknown {
    // Opens the device with the requested format (an open device is closed
    // first); true on success.
    virtual bool Start() = 0;
    // Closes the device; the state keeps its value, the open format is zeroed.
    virtual void Stop() = 0;
    // Drops everything queued in the device.
    virtual void Reset() = 0;
    // Queues sound without blocking: the bytes taken, 0 when the device has
    // no room, -1 on error.
    virtual int64_t Write(const void* bytes, int64_t byteCount) = 0;
    // The format the device was opened with, all zero when closed.
    virtual SEkAudioDeviceFormat GetFormat() = 0;
    virtual int32_t GetState() = 0;
    virtual int32_t GetLastError() = 0;
    virtual void SetVolume(float volume) = 0;
    // Bytes queued in the device and not yet played.
    virtual int64_t GetBufferedSize() = 0;
    // Bytes of one period of the open format (0 when closed).
    virtual int64_t GetPeriodSize() = 0;

protected:
    ~IEkAudioOutput() = default;
};

struct IEkAudioOutputFactory : public IUnknown {
    // A new closed device for the format (state 2, error 0); a null result
    // pointer gives EkErrNullPointer.
    virtual EkResult CreateAudioOutput(const SEkAudioDeviceFormat& format,
                                       IEkAudioOutput** result) = 0;

protected:
    ~IEkAudioOutputFactory() = default;
};
