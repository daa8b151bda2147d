#pragma once

#include "engine/core/kernel/EkLightUnknown.h"
#include "engine/core/text/EkString.h"
#include "engine/core/kernel/EkVariant.h"
#include "engine/core/kernel/EkVariantMap.h"
#include "engine/media/probing/EkMediaStreamInfo.h"

struct IEkVideoFrame;

// {18D5778D-CFBE-4EB7-AFF3-9C2DA39AA65F}
constexpr SEkGuid EkIID_IEkVideoFileReader = {
    0x18D5778D, 0xCFBE, 0x4EB7, {0xAF, 0xF3, 0x9C, 0x2D, 0xA3, 0x9A, 0xA6, 0x5F}};
// {0203B673-0398-4599-A19E-ED0E1B2B849F}
constexpr SEkGuid EkIID_IEkVideoFileReaderFactory = {
    0x0203B673, 0x0398, 0x4599, {0xA1, 0x9E, 0xED, 0x0E, 0x1B, 0x2B, 0x84, 0x9F}};

// Microseconds: after opening, the reader stands on the frame at this time.
constexpr char EkReaderOptionPreloadTime[] = "preload-time";
// Frames between key frames: decoding forward, not seeking, up to half of that.
constexpr char EkReaderOptionKeyInterval[] = "key-interval";
// Present (whatever its value): high-bit-depth frames keep their pixel format.
constexpr char EkReaderOptionKeepHighBitDepth[] = "reader-enable-hdr-origin-video-frame";

// Read flags of a frame request.
enum EkVideoReadFlags : uint32_t {
    EkReadBackward = 1,
    EkReadStopAtKeyframe = 2,
    EkReadPrefetchNextSlice = 4,
};

// The caller's per-frame read request; readers look at its read flags only.
struct SEkVideoReadRequest {
    uint32_t readFlags = 0;
};

// Bits of GetReaderKind.
enum EkVideoReaderKind : uint32_t {
    EkReaderKindHostFrames = 2,
    EkReaderKindPreloadCues = 4,
};

// Decoded frames of one file at stream times. Times are microseconds;
// rotation is added to the stream's display rotation and normalised to 0-3.
// The output size, when given, points to an SEkVideoResolution: the size, as
// shown upright, that the caller's drawing of the picture covers at most. A
// reader may hand over a frame smaller than the stream's that still covers
// it, of the same display aspect; never a larger one.
// A reader is used by one thread at a time.
struct IEkVideoFileReader : IUnknown {
    virtual int32_t GetStreamCount() = 0;
    virtual EkResult GetStreamInfo(uint32_t index, SEkVideoStreamInfo* info) = 0;
    virtual EkResult GetFrameAtTime(int64_t time, int64_t tolerance, const void* outputSize,
                                    int32_t rotation, const SEkVideoReadRequest* request,
                                    IEkVideoFrame** frame) = 0;
    virtual EkResult Seek(int64_t time, int64_t tolerance) = 0;
    virtual EkResult GetNextFrame(const void* outputSize, int32_t rotation,
                                  const SEkVideoReadRequest* request, IEkVideoFrame** frame) = 0;
    virtual EkResult AddPreloadCue(int64_t time, bool skipBefore, int32_t reserved) = 0;
    virtual uint32_t GetReaderKind() = 0;

protected:
    ~IEkVideoFileReader() = default;
};

// Tells running reads to give up; kept by no reader.
struct IEkVideoFileReaderCallback {
    virtual bool isInterrupted() = 0;

protected:
    ~IEkVideoFileReaderCallback() = default;
};

struct IEkVideoFileReaderFactory : IUnknown {
    // A reader is created open or not at all (EkErrUnexpected). A given
    // information record must describe the same file; it saves probing.
    virtual EkResult CreateReader(const CEkString& path, const EkVariantMap& options,
                                  IEkVideoFileReaderCallback* callback, const SEkAVFileInfo* info,
                                  IEkVideoFileReader** reader) = 0;

protected:
    ~IEkVideoFileReaderFactory() = default;
};

// The stream's rotation plus the caller's, as quarter turns 0 to 3.
int32_t EkNormalizeRotation(int32_t quarterTurns);
