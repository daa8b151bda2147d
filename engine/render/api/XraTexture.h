#pragma once

#include "engine/render/api/XraResource.h"
#include "engine/render/api/XraSize.h"
#include "engine/render/api/XraTextureFormat.h"

#include <atomic>
#include <cstdint>

class CXraSyncObject;

enum EXraTextureUsage : uint32_t {
    XraTextureRenderTarget = 1, // may be a colour attachment
    XraTextureCubeMap = 2,
    XraTextureExternal = 4,  // a platform image
    XraTextureMipmapped = 8, // a full mip chain
    XraTextureLoadStore = 16,
};

// Row order of a texture's contents.
enum EXraTextureOrientation : int32_t {
    XraOrientationTopDown = 0,  // as uploaded: upside down to what is rendered
    XraOrientationBottomUp = 1, // as the render API renders
};

// The back end's names of a texture, two words; 0 when it has none.
struct SXraNativeHandle {
    uint64_t first = 0;
    uint64_t second = 0;
};

// A texture made by a platform API elsewhere, to be wrapped by a context.
struct SXraNativeTextureDesc {
    uint64_t handle = 0;
    // The back end's binding target; 0 lets it choose.
    uint32_t target = 0;
    int32_t orientation = XraOrientationBottomUp;
};

// An image on the GPU. Besides its description it carries one fence slot, the
// one part of a texture meant for other threads: a producer attaches a fence
// before it hands the texture over, and consumers wait on it.
class CXraTexture : public CXraResource {
public:
    int32_t GetResourceType() const final { return XraResourceTexture; }
    virtual int32_t GetOrientation() const { return XraOrientationBottomUp; }
    virtual SXraNativeHandle GetNativeHandle() const { return {}; }

    EXraTextureFormat GetFormat() const { return m_format; }
    const SXraSize& GetSize() const { return m_size; }
    int32_t GetSampleCount() const { return m_sampleCount; }
    uint32_t GetUsage() const { return m_usage; }
    uint8_t GetBytesPerPixel() const { return m_bytesPerPixel; }
    bool IsCubeMap() const { return m_usage & XraTextureCubeMap; }
    bool HasMipmaps() const { return m_usage & XraTextureMipmapped; }

    // Bytes of one pixel of `format`; 0 for unknown formats.
    static uint8_t BytesPerPixel(int32_t format);

    // Keeps a reference to `sync`, or to a new fence of the texture's context
    // when it is null, unless a fence is attached already.
    void AttachSyncObject(CXraSyncObject* sync);
    // Drops the attached fence without waiting.
    void DetachSyncObject();
    // Waits for the attached fence without limit, then drops it; the back end
    // calls it before its texture object goes.
    void DisposeSyncObject();
    // True when no fence is attached or the attached one passed within
    // `timeoutMs`, which drops it; a fence that timed out stays attached.
    bool WaitSyncObject(int32_t timeoutMs);

protected:
    CXraTexture(CXraContext* context, EXraTextureFormat format, const SXraSize& size,
                int32_t sampleCount, uint32_t usage);
    ~CXraTexture() override;

private:
    // The slot holds null, kWaiting while a thread waits outside any lock, or
    // an attached fence owning one reference.
    static constexpr uintptr_t kWaiting = 1;
    // Puts `value` back where this thread left kWaiting; false when another
    // thread changed the slot meanwhile.
    bool restoreAfterWait(uintptr_t value);

    const EXraTextureFormat m_format;
    const SXraSize m_size;
    const int32_t m_sampleCount;
    const uint32_t m_usage;
    const uint8_t m_bytesPerPixel;
    std::atomic<uintptr_t> m_sync{0};
};
