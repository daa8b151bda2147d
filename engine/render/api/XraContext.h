#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/core/geometry/EkColor.h"
#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/render/api/XraDevice.h"
#include "engine/render/api/XraLockedSet.h"
#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraSampler.h"
#include "engine/render/api/XraSamplerCache.h"
#include "engine/render/api/XraSize.h"
#include "engine/render/api/XraTextureFormat.h"
#include "engine/render/api/XraUploadQueue.h"

#include <atomic>
#include <memory>
#include <vector>

class CEkExternalRenderingHelper;
class CEkThread;
class CXraBuffer;
class CXraCommandBuffer;
class CXraComputePipelineState;
class CXraGraphicsPipelineState;
class CXraRenderBuffer;
class CXraResource;
class CXraShaderResourceBindings;
class CXraSyncObject;
class CXraTexture;
struct SXraComputePipelineDesc;
struct SXraGraphicsPipelineDesc;
struct SXraNativeTextureDesc;
struct SXraRenderBufferDesc;
struct SXraShaderResourceBinding;

enum class EXraContextState : int32_t {
    Idle = 0,
    Encoding = 1,
    Committing = 2,
    ExternalRendering = 3
};

// Device features the front ends ask the back end about.
enum EXraFeature : int32_t {
    // Render targets take no size of their own from their attachments.
    XraFeatureUnsizedRenderTargets = 0,
    XraFeatureMultisampling = 5,
    // Multisampled rendering straight into a texture, with no separate buffer.
    XraFeatureMultisampledRenderToTexture = 7,
    // A multisampled attachment resolves into any region of a smaller texture.
    XraFeatureResolveToAnySize = 8,
    XraFeatureInstancing = 9,
    XraFeatureNpotMipmaps = 14,
    // Compute pipelines and shader storage, with load/store image use.
    XraFeatureComputeAndStorage = 16,
    XraFeatureBaseVertex = 19,
    // Minimum and maximum blend equations.
    XraFeatureBlendMinMax = 28,
};

// Limits of GetLimit.
enum EXraLimit : int32_t {
    XraLimitMaxSamples = 2,
};

constexpr int32_t kXraSamplerSlotCount = 8;

// One rendering context on a device. It creates every GPU resource, owns the
// one command buffer through which drawing is encoded, caches samplers,
// stages buffer writes until they are committed, and belongs to the thread
// that made it current. Public operations check their arguments and the
// context's state and then call the back end's virtual operation.
class CXraContext {
public:
    // What a back end needs to create its context; back ends extend it.
    struct InitParams {
        // Polymorphic so that a back end can tell its own parameters apart.
        virtual ~InitParams() = default;
        CXraDevice* device = nullptr;
    };

    // A context of the device in `params`, or null.
    static CXraContext* Create(const InitParams* params, int32_t options);
    virtual ~CXraContext();
    CXraContext(const CXraContext&) = delete;
    CXraContext& operator=(const CXraContext&) = delete;

    // The calling thread's current context, or null.
    static CXraContext* GetCurrentContext();
    // Stores the calling thread's current context; gives the previous one.
    static CXraContext* SetCurrentContext(CXraContext* context);

    // Binds the context to the calling thread, which becomes its owner;
    // false while another context is current there or this one elsewhere.
    bool MakeCurrent();
    void DoneCurrent();
    // Logs when the calling thread is not the owner thread.
    bool CheckOwnerThread() const;
    bool IsOwnerThread() const;
    int32_t GetDeviceType() const { return m_device->GetDeviceType(); }
    CXraDevice* GetDevice() const { return m_device.Get(); }
    EXraContextState GetState() const { return m_state.load(std::memory_order_relaxed); }
    int32_t GetOptions() const { return m_options; }

    const CEkByteArray& GetDeviceDescription() const { return m_deviceDescription; }
    int32_t GetVendorId() const { return m_vendorId; }
    int32_t GetGpuFamilyId() const { return m_gpuFamilyId; }
    int32_t GetGpuSeriesId() const { return m_gpuSeriesId; }
    int32_t GetGpuModel() const { return m_gpuModel; }

    // The command buffer to record into until EndCommandEncoding, which runs
    // what was recorded. The context keeps the reference.
    CXraCommandBuffer* BeginCommandEncoding(int32_t arg);
    void EndCommandEncoding();

    // Resource creation; each result carries one reference for the caller.
    virtual CXraTexture* CreateTexture(EXraTextureFormat format, const SXraSize& size,
                                       int32_t sampleCount, uint32_t usage) = 0;
    virtual CXraTexture* CreateTextureFromNative(const SXraNativeTextureDesc& native,
                                                 EXraTextureFormat format, const SXraSize& size,
                                                 int32_t sampleCount, uint32_t usage) = 0;
    virtual CXraRenderBuffer* CreateRenderBuffer(const SXraRenderBufferDesc& desc) = 0;
    virtual CXraBuffer* CreateBuffer(int32_t usage, int32_t updateKind, int32_t size) = 0;
    virtual CXraGraphicsPipelineState*
    CreateGraphicsPipelineState(const SXraGraphicsPipelineDesc& desc) = 0;
    virtual CXraComputePipelineState*
    CreateComputePipelineState(const SXraComputePipelineDesc& desc) = 0;
    virtual CXraShaderResourceBindings*
    CreateShaderResourceBindings(const std::vector<SXraShaderResourceBinding>& bindings) = 0;
    virtual CXraShaderResourceBindings*
    CreateShaderResourceBindings(const SXraShaderResourceBinding* first,
                                 const SXraShaderResourceBinding* last) = 0;
    // A fence placed now.
    virtual CXraSyncObject* CreateSyncObject() = 0;

    virtual bool IsFeatureSupported(int32_t feature) const = 0;
    virtual int32_t GetLimit(int32_t limit) const = 0;
    virtual bool GetConventionFlag(int32_t flag) const = 0;
    virtual bool GetPixelFormatCaps(int32_t format) const = 0;
    virtual bool GetDepthFormatCaps(int32_t format) const = 0;
    virtual const CEkMatrix4x4& GetClipSpaceCorrectionMatrix() const = 0;
    // Two floats: the clip-space corner 0 to 3 of a full-screen triangle strip.
    virtual const float* GetScreenQuadCorner(int32_t corner) const = 0;
    virtual CXraSampler* CreateSampler(const SXraSamplerDesc& desc) = 0;

    // The cached sampler of `slot` for the description, made on first use;
    // one reference for the caller. Slots above 7 use slot 0.
    // Inline: a hit is on every effect's draw path.
    CXraSampler* GetSampler(uint32_t slot, int32_t minFilter, int32_t magFilter, int32_t mipmapMode,
                            int32_t addressU, int32_t addressV, int32_t addressW, int32_t reserved)
    {
        const SXraSamplerDesc desc{minFilter, magFilter, mipmapMode, addressU,
                                   addressV,  addressW,  reserved};
        CXraSampler* sampler = nullptr;
        if (slot >= kXraSamplerSlotCount || !m_samplerCaches[slot].Find(desc, &sampler))
            sampler = cacheSampler(slot, desc);
        if (sampler)
            sampler->addRef();
        return sampler;
    }

    // Buffer writes staged until CommitBufferUploads (or the next commit of
    // the command buffer).
    void* MapBuffer(CXraBuffer* buffer, int32_t offset, int32_t length);
    void UnmapBuffer(void* data);
    void CommitBufferUploads();
    CXraUploadQueue& GetUploadQueue() { return *m_uploadQueue; }

    // The resources of the context alive now (benchmarks count what a
    // steady stream of frames leaves behind).
    size_t GetLiveResourceCount() { return m_resources.Size(); }

    // Transfers between host memory and textures. Sizes of 0 in a clear reach
    // the level's edges.
    bool ClearTexture(CXraTexture* texture, const SEkColor& color, uint32_t x, uint32_t y,
                      uint32_t width, uint32_t height, uint32_t face, uint32_t level);
    bool ClearRenderBuffer(CXraRenderBuffer* renderBuffer, const SEkColor& color, uint32_t x,
                           uint32_t y, uint32_t width, uint32_t height);
    bool UploadTexture(CXraTexture* texture, const void* data, uint32_t rowPitch, uint32_t x,
                       uint32_t y, uint32_t width, uint32_t height, uint32_t face, uint32_t level);
    bool DownloadTexture(CXraTexture* texture, void* data, uint32_t rowPitch, uint32_t x,
                         uint32_t y, uint32_t width, uint32_t height, uint32_t face,
                         uint32_t level);

    // Frees the sampler caches, the pooled staging blocks, the scratch buffer
    // and whatever the back end caches.
    void ReleaseCachedResources();
    // Host memory of at least `size` bytes, 64-byte aligned, for the back
    // end's texture transfers; kept between calls.
    bool EnsureScratchBuffer(int32_t size);
    void* GetScratchBuffer() const { return m_scratch; }
    int32_t GetScratchBufferSize() const { return m_scratchSize; }

    // Lets foreign code render on the context's API between the two calls.
    bool EnterExternalRenderingPhase();
    void LeaveExternalRenderingPhase();
    // The frames and wrappers of the context's external phases; made on first
    // use, destroyed with the context.
    CEkExternalRenderingHelper* GetExternalRenderingHelper();

protected:
    CXraContext(CXraDevice* device, int32_t options);

    void SetDeviceDescription(const CEkByteArray& description)
    {
        m_deviceDescription = description;
    }
    void SetGpuIdentification(int32_t vendorId, int32_t familyId, int32_t seriesId, int32_t model);
    // The matrix GetClipSpaceCorrectionMatrix gives, the identity unless a
    // back end changes it.
    CEkMatrix4x4& ClipSpaceCorrection() { return m_clipSpaceCorrection; }
    void ClearSamplerCaches();

    virtual bool MakeCurrentImpl() = 0;
    virtual void DoneCurrentImpl() = 0;
    // The back end's command buffer with one reference for the context.
    virtual CXraCommandBuffer* GetCommandBuffer(int32_t arg) = 0;
    virtual void ReleaseCachedResourcesImpl() = 0;
    // Writes every pending upload in queue order, then recycles the blocks.
    virtual void CommitBufferUploadsImpl() = 0;
    virtual bool ClearTextureImpl(CXraTexture* texture, const SEkColor& color, uint32_t x,
                                  uint32_t y, uint32_t width, uint32_t height, uint32_t face,
                                  uint32_t level) = 0;
    virtual bool ClearRenderBufferImpl(CXraRenderBuffer* renderBuffer, const SEkColor& color,
                                       uint32_t x, uint32_t y, uint32_t width, uint32_t height) = 0;
    virtual bool UploadTextureImpl(CXraTexture* texture, const void* data, uint32_t rowPitch,
                                   uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                                   uint32_t face, uint32_t level) = 0;
    virtual bool DownloadTextureImpl(CXraTexture* texture, void* data, uint32_t rowPitch,
                                     uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                                     uint32_t face, uint32_t level) = 0;
    virtual bool EnterExternalRenderingPhaseImpl() = 0;
    virtual void LeaveExternalRenderingPhaseImpl() = 0;

private:
    friend class CXraResource;
    friend class CXraSyncObject;
    void RegisterResource(CXraResource* resource) { m_resources.Insert(resource); }
    void UnregisterResource(CXraResource* resource) { m_resources.Erase(resource); }
    void RegisterSyncObject(CXraSyncObject* sync) { m_syncObjects.Insert(sync); }
    void UnregisterSyncObject(CXraSyncObject* sync) { m_syncObjects.Erase(sync); }
    void detachRegisteredObjects();
    // The sampler of a slot and description not found in the cache, made and cached.
    CXraSampler* cacheSampler(uint32_t slot, const SXraSamplerDesc& desc);
    bool isIdle(const char* refusal) const;
    void setState(EXraContextState state) { m_state.store(state, std::memory_order_relaxed); }

    // Declared first so that it goes last.
    CXraRef<CXraDevice> m_device;
    CEkByteArray m_deviceDescription;
    int32_t m_vendorId = 0;
    int32_t m_gpuFamilyId = 0;
    int32_t m_gpuSeriesId = 0;
    int32_t m_gpuModel = 0;
    std::atomic<bool> m_isCurrent{false};
    std::atomic<CEkThread*> m_ownerThread{nullptr};
    const int32_t m_options;
    CEkMatrix4x4 m_clipSpaceCorrection;
    // Resources and fences may be released on any thread.
    CXraLockedSet<CXraResource> m_resources;
    CXraLockedSet<CXraSyncObject> m_syncObjects;
    CXraSamplerCache m_samplerCaches[kXraSamplerSlotCount];
    std::unique_ptr<CXraUploadQueue> m_uploadQueue;
    void* m_scratch = nullptr;
    int32_t m_scratchSize = 0;
    // Read by resources released on other threads.
    std::atomic<EXraContextState> m_state{EXraContextState::Idle};
    // Goes after the command buffer and before the upload queue.
    std::unique_ptr<CEkExternalRenderingHelper> m_externalRenderingHelper;
    CXraRef<CXraCommandBuffer> m_commandBuffer;
};
