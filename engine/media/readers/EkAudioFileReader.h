#pragma once

#include "engine/core/kernel/EkLightUnknown.h"
#include "engine/core/text/EkString.h"
#include "engine/media/probing/EkMediaStreamInfo.h"

struct IEkAudioSamples;

// {A851A8DF-A17B-4B52-9FB0-076EC142DD11}
constexpr SEkGuid EkIID_IEkAudioFileReader = {
    0xA851A8DF, 0xA17B, 0x4B52, {0x9F, 0xB0, 0x07, 0x6E, 0xC1, 0x42, 0xDD, 0x11}};
// {9B359547-5251-4676-9F6F-FCCD2C1D9420}
constexpr SEkGuid EkIID_IEkAudioFileReaderFactory = {
    0x9B359547, 0x5251, 0x4676, {0x9F, 0x6F, 0xFC, 0xCD, 0x2C, 0x1D, 0x94, 0x20}};

// Blocks of decoded samples of one audio stream.
struct IEkAudioFileReader : IUnknown {
    virtual bool HasAudio() = 0;
    virtual EkResult GetStreamInfo(SEkAudioStreamInfo* info) = 0;
    virtual EkResult Seek(int64_t time, int32_t flags) = 0;
    virtual EkResult ReadSamples(IEkAudioSamples** samples, int32_t flags) = 0;
    // A value the caller keeps with the reader; never interpreted.
    virtual void SetTag(int64_t value) = 0;
    virtual int64_t GetTag() = 0;

protected:
    ~IEkAudioFileReader() = default;
};

struct IEkAudioFileReaderFactory : IUnknown {
    // audioStream -1 is the default stream, else the n-th audio stream.
    virtual EkResult CreateReader(const CEkString& path, const SEkAVFileInfo* info,
                                  int32_t audioStream, IEkAudioFileReader** reader) = 0;

protected:
    ~IEkAudioFileReaderFactory() = default;
};
