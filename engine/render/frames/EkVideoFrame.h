#pragma once

#include "engine/core/kernel/EkLightUnknown.h"
#include "engine/core/geometry/EkRational.h"
#include "engine/core/kernel/EkVariant.h"
#include "engine/render/image/EkImagePlanes.h"

#include <cstdint>

class CEkThread;
class CXraTexture;

// {50584ABE-EF4B-48B9-93E6-59CE1AE29AC5}
constexpr SEkGuid EkIID_IEkVideoFrame = {
    0x50584ABE, 0xEF4B, 0x48B9, {0x93, 0xE6, 0x59, 0xCE, 0x1A, 0xE2, 0x9A, 0xC5}};
// {7B8FDB28-6C5E-4717-AF24-E9082411A75D}
constexpr SEkGuid EkIID_IEkVideoFrameAllocator = {
    0x7B8FDB28, 0x6C5E, 0x4717, {0xAF, 0x24, 0xE9, 0x08, 0x24, 0x11, 0xA7, 0x5D}};
// {0E5956AC-23F9-4B16-AC6A-6C5DC06B0C29}
constexpr SEkGuid EkIID_IEkVideoFrameTextureControl = {
    0x0E5956AC, 0x23F9, 0x4B16, {0xAC, 0x6A, 0x6C, 0x5D, 0xC0, 0x6B, 0x0C, 0x29}};

// Where a frame's pixels live.
enum EkMemoryLocation : int32_t {
    EkMemoryLocationNone = -1,
    EkMemoryLocationHost = 0,
    EkMemoryLocationGpu = 1,
};

// A frame's size and the centre of its rectangle on the canvas (y up).
struct SEkImagePosition {
    int32_t width = 0;
    int32_t height = 0;
    int32_t centerX = 0;
    int32_t centerY = 0;
};

// Frame attributes that writers and readers agree on.
constexpr char EkFrameAttrYuvColorMatrix[] = "yuv-color-matrix";
constexpr char EkFrameAttrFullRangeYuv[] = "full-range-yuv";
constexpr char EkFrameAttrNonPremultiplied[] = "non-premul";
// 0 SDR, 1 PQ, 2 HLG.
constexpr char EkFrameAttrColorTransfer[] = "color-transfer-characteristic";
// Two floats: mastering maximum luminance and maximum content light level.
constexpr char EkFrameAttrHdrInfo[] = "hdr-info";

// A picture moving through the engine, in host memory or in a render texture,
// with its geometry (fixed at creation), a display rotation in quarter turns,
// a timestamp in microseconds (EkNoTime when it has none), an auxiliary
// value, named attributes and attached objects. Every operation but the
// geometry may be used from any thread.
struct IEkVideoFrame : IUnknown {
    virtual int32_t GetPixelFormat() = 0;
    virtual int32_t GetMemoryLocation() = 0;
    virtual EkResult GetImagePosition(SEkImagePosition* position) = 0;
    virtual EkResult GetPixelAspectRatio(SEkRational* ratio) = 0;
    virtual EkResult GetProxyScale(SEkRational* scale) = 0;
    virtual EkResult SetDisplayRotation(int32_t quarterTurns) = 0;
    virtual int32_t GetDisplayRotation() = 0;
    // Host frames copy their layout; GPU frames give an all-zero one.
    virtual EkResult GetHostPlanes(SEkImagePlanes* planes) = 0;
    // The frame's texture without a reference; null for host frames.
    virtual CXraTexture* GetTexture() = 0;
    virtual EkResult SetTimestamp(int64_t timestamp) = 0;
    virtual int64_t GetTimestamp() = 0;
    virtual EkResult SetAuxValue(int64_t value) = 0;
    virtual int64_t GetAuxValue() = 0;
    // A null name stores nothing.
    virtual void SetAttribute(const char* name, const CEkVariant& value) = 0;
    // The invalid variant for a null or absent name.
    virtual CEkVariant GetAttribute(const char* name) = 0;
    // The frame keeps one reference to each attached object; null detaches.
    virtual EkResult SetArbitraryData(const SEkGuid& id, IUnknown* object) = 0;
    // EkErrNotFound and a null object when nothing is attached under id.
    virtual EkResult GetArbitraryData(const SEkGuid& id, IUnknown** object) = 0;

protected:
    ~IEkVideoFrame() = default;
};

// Makes frames. The new frame's one reference belongs to the caller.
struct IEkVideoFrameAllocator : IUnknown {
    // Width and height of size are used and its centre kept.
    virtual EkResult AllocateVideoFrame(int32_t pixelFormat, const SEkImagePosition& size,
                                        const SEkRational& pixelAspectRatio,
                                        const SEkRational& proxyScale, int32_t displayRotation,
                                        IEkVideoFrame** frame) = 0;
    // Drops cached resources.
    virtual EkResult Cleanup() = 0;
    // Releases everything before the allocator's thread ends.
    virtual EkResult Shutdown() = 0;
    virtual void PrintDebugInfo() = 0;

protected:
    ~IEkVideoFrameAllocator() = default;
};

// Answered by GPU frames only.
struct IEkVideoFrameTextureControl : IUnknown {
    // The thread whose texture pool the frame's texture belongs to, or null.
    virtual CEkThread* GetTextureOwnerThread() = 0;

protected:
    ~IEkVideoFrameTextureControl() = default;
};
