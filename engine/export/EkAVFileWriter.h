#pragma once

#include "engine/core/kernel/EkLightUnknown.h"
#include "engine/core/geometry/EkRational.h"
#include "engine/core/text/EkString.h"
#include "engine/core/kernel/EkVariantMap.h"
#include "engine/export/EkStagedOutputFile.h"
#include "engine/project/EkTimelineSettings.h"
#include "engine/project/EkVideoResolution.h"

#include <cstdint>
#include <vector>

struct IEkAudioSamples;
struct IEkVideoFrame;

// {6AF8E2DD-40D8-49D4-B977-81099CCC2067}
constexpr SEkGuid EkIID_IEkAVFileWriter = {
    0x6AF8E2DD, 0x40D8, 0x49D4, {0xB9, 0x77, 0x81, 0x09, 0x9C, 0xCC, 0x20, 0x67}};
// {557FD8EA-D52B-4FE6-B80E-FFC1F0C8A1D5}
constexpr SEkGuid EkIID_IEkAVFileWriterFactory = {
    0x557FD8EA, 0xD52B, 0x4FE6, {0xB8, 0x0E, 0xFF, 0xC1, 0xF0, 0xC8, 0xA1, 0xD5}};

// Writer flags, given at creation. Writers read only EkWriterLiveOutput; the
// other bits are carried for writers that need them.
enum EkAVFileWriterFlags : uint32_t {
    // Capture recording: packets reach the file as soon as they are encoded.
    EkWriterLiveOutput = 0x01,
    EkWriterNoHardwareEncoder = 0x04,
    EkWriterNoAudio = 0x10,
    // Set by the callers: HDR output asked for (export), always (conversion).
    EkWriterHdrRequested = 0x20,
    EkWriterNoVideo = 0x40,
    EkWriterNoPlatformMuxer = 0x80,
};

// Informational, non-negative answers of Start when HDR output was asked for.
constexpr EkResult EkWriterCannotWriteHdr = 0x08888000;
constexpr EkResult EkWriterHdrOnlyFrom8Bit = 0x08888001;

// Given by the callers so that a writer which keeps items beyond a write call
// can give their sources' requests back later. Not reference counted: the
// implementer outlives every writer that calls it.
struct IEkAVFileWriterCallback {
    virtual void RequestVideoFrame() = 0;
    virtual void RequestAudioSamples() = 0;
    // The writer failed asynchronously on the file at `path`.
    virtual void OnWriterError(const CEkString& path) = 0;

protected:
    ~IEkAVFileWriterCallback() = default;
};

// Writes one media file. The calling order is fixed: query the formats, add
// the streams, Start, GetAudioFrameSize, write frames and buffers interleaved
// by time (microseconds from the start of the output; a buffer's time is its
// first sample's), end each stream once, FlushWriter, release. Releasing a
// writer without FlushWriter abandons the output.
//
// The video resolution's hdrMode is the bit-depth field: 0 allows 8-bit output
// only, any other value a 10-bit output. Pixel formats are the engine's ids.
struct IEkAVFileWriter : IUnknown {
    // True when frames or buffers outlive the write call and the sources'
    // requests come back through the callback.
    virtual bool IsPipelined() = 0;
    // True when WriteVideoFrame takes GPU frames without conversion.
    virtual bool AcceptsGpuInput() = 0;
    // Each appends to `formats`.
    virtual void GetSupportedPixelFormats(std::vector<int32_t>& formats) = 0;
    virtual void GetSupportedSampleFormats(std::vector<int32_t>& formats) = 0;
    virtual void GetSupportedChannelCounts(std::vector<int32_t>& counts) = 0;
    // rotation: 0 none, 1 90, 2 180, 3 270 degrees.
    virtual EkResult AddVideoStream(const SEkVideoResolution& resolution,
                                    const SEkRational& frameRate, int32_t pixelFormat,
                                    int32_t rotation) = 0;
    virtual bool HasVideoStream() = 0;
    virtual EkResult AddAudioStream(const SEkAudioResolution& resolution) = 0;
    virtual int32_t GetAudioStreamCount() = 0;
    // Samples per audio frame the encoder of that stream wants.
    virtual int32_t GetAudioFrameSize(int32_t streamIndex) = 0;
    // Opens the output and writes the container header.
    virtual EkResult Start() = 0;
    virtual EkResult WriteVideoFrame(IEkVideoFrame* frame, int64_t time) = 0;
    // One buffer and one time per audio stream.
    virtual EkResult WriteAudioSamples(IEkAudioSamples* const* samples, const int64_t* times) = 0;
    virtual void EndVideoStream() = 0;
    virtual void EndAudioStream() = 0;
    // Drains the encoders, writes the trailer and closes the output.
    virtual EkResult FlushWriter() = 0;

protected:
    ~IEkAVFileWriter() = default;
};

// {E2F0EAA6-7541-4024-99B6-2C327219B371}
constexpr SEkGuid EkIID_IEkAVFileWriterFinish = {
    0xE2F0EAA6, 0x7541, 0x4024, {0x99, 0xB6, 0x2C, 0x32, 0x72, 0x19, 0xB3, 0x71}};

// Answered by the writers that stage their output (see CEkStagedOutputFile):
// where FlushWriter puts the finished file. Complete until set.
struct IEkAVFileWriterFinish : IUnknown {
    virtual void SetFinishMode(EkOutputFinishMode mode) = 0;

protected:
    ~IEkAVFileWriterFinish() = default;
};

struct IEkAVFileWriterFactory : IUnknown {
    // The writer has chosen its container when this returns.
    virtual EkResult CreateFileWriter(const CEkString& path, const EkVariantMap& configuration,
                                      uint32_t flags, IEkAVFileWriter** writer) = 0;
    // Kept for the factory's writers; may be null.
    virtual void SetCallback(IEkAVFileWriterCallback* callback) = 0;

protected:
    ~IEkAVFileWriterFactory() = default;
};
