#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/effects/framework/EkBaseGPUVideoEffect.h"
#include "engine/effects/framework/EkRenderTextureHolder.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraGraphicsPipelineDesc.h"
#include "engine/render/api/XraRenderTarget.h"
#include "engine/render/api/XraSampler.h"
#include "engine/render/api/XraShaderResourceBindings.h"
#include "engine/render/image/EkImagePlanes.h"

#include <vector>

struct SEkFloatYuvToRgb;

// "host_gpu_copier": moves a frame between host memory and the GPU; the
// memory locations of the input and the output say which way.
class CEkHostGPUCopierDesc : public CEkBaseEffectDescriptor {
public:
    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    // GPU effect; the input must have the output's rectangle, aspect ratio
    // and proxy scale; created only with a resource manager.
    int32_t getFlags() override { return 0xE1; }
};

// Uploads host frames into RGBA8 or RGBA16F GPU frames: YUV (8 and 10 bits,
// SDR or PQ and HLG) through the frame's colour matrix and range, RGB
// channel orders through shuffles. Downloads GPU frames into RGBA or into
// YUV packed on the GPU as 4:2:2 and repacked on the host.
class CEkHostGPUCopier : public CEkBaseGPUVideoEffect {
protected:
    bool isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings*, IEkEffectContext*, int32_t,
                    uint32_t*) override
    {
        return false;
    }
    void getSupportedPixelFormats(uint32_t inputIndex, std::vector<int32_t>* formats) override;
    void buildPipelines() override;
    EkResult InitRenderer() override;
    void releaseRenderer() override;
    void releaseCachedResources() override;
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context,
                          int32_t renderMode) override;
    bool allowsMixedMemoryLocations(IEkVideoFrame**, uint32_t, IEkVideoFrame*) override
    {
        return true;
    }

private:
    enum EShuffle {
        ShuffleRgba,
        ShuffleRgbaPremultiply,
        ShuffleBgra,
        ShuffleBgraPremultiply,
        ShuffleArgb,
        ShuffleArgbPremultiply,
        ShuffleR,
        ShuffleCount
    };
    enum EUpload {
        UploadYuv420P,
        UploadYuy2,
        UploadNV12,
        UploadYuv420P10,
        UploadP010,
        UploadYuv420PHdr,
        UploadNV12Hdr,
        UploadYuv420P10Hdr,
        UploadP010Hdr,
        UploadCount
    };
    static bool isTenBitKind(EUpload kind)
    {
        return kind == UploadYuv420P10 || kind == UploadP010 || kind == UploadYuv420P10Hdr ||
               kind == UploadP010Hdr;
    }
    static bool isHdrKind(EUpload kind) { return kind >= UploadYuv420PHdr; }
    // Packing targets: RGBA8, 16-bit normalised, half float.
    enum EPackTarget { PackRgba8, PackDeepNormalized, PackDeepHalf, PackTargetCount };
    enum EHolder {
        HolderRgba,
        HolderLuma,
        HolderChromaU,
        HolderChromaV,
        HolderChromaUV,
        HolderDeepLuma,
        HolderDeepChromaU,
        HolderDeepChromaV,
        HolderDeepChromaUV,
        HolderRgbaTarget,
        HolderDeepTarget,
        HolderCount
    };
    struct SPlane {
        EHolder holder;
        const uint8_t* data;
        int32_t lineSize;
        uint32_t width, height;          // texels uploaded
        float extentWidth, extentHeight; // texels the quad spans
    };
    // The planes of one upload: at most luma and two chroma planes, kept on
    // the stack so that a frame allocates nothing for them.
    struct SPlaneList {
        static constexpr uint32_t kCapacity = 3;
        SPlane planes[kCapacity];
        uint32_t count;
    };
    // Corner texture coordinates of one source; rows flipped for bottom-up ones.
    struct SQuadSource {
        CXraTexture* texture;
        float extentWidth, extentHeight;
        bool bottomUp;
    };
    // The host planes an upload draws from and the format they now have.
    struct SHostPlanes {
        SEkImagePlanes planes;
        int32_t format;
    };
    // The luminances of the "hdr-info" attribute, when it holds them.
    struct SHdrInfo {
        float luminances[2];
        bool present;
    };

    // The scratch buffer holding at least `bytes`; null when it cannot grow
    // (logged for large sizes).
    uint8_t* hostBuffer(size_t bytes);
    EkResult prepareHostPlanes(IEkVideoFrame* input, uint32_t width, uint32_t height,
                               SHostPlanes* prepared);
    EkResult uploadHostFrame(IEkVideoFrame* input, IEkVideoFrame* output, float gain);
    EkResult uploadRgb(IEkVideoFrame* input, IEkVideoFrame* output, const SHostPlanes& host,
                       float gain);
    EkResult drawYuv(IEkVideoFrame* input, IEkVideoFrame* output, const SHostPlanes& host,
                     EUpload kind, float gain);
    // On a software rasteriser the shader's per-pixel cost exceeds the
    // CPU's: 8-bit SDR 4:2:0 into RGBA8 is converted on the host with the
    // upload program's arithmetic and uploaded as it is.
    bool convertsOnHost(IEkVideoFrame* input, IEkVideoFrame* output, const SHostPlanes& host,
                        EUpload kind) const;
    EkResult uploadConvertedYuv(IEkVideoFrame* input, IEkVideoFrame* output,
                                const SHostPlanes& host, EUpload kind, float gain);
    SPlaneList yuvPlanes(const SHostPlanes& host, EUpload kind, uint32_t width,
                         uint32_t height) const;
    EkResult drawShuffle(const SPlane& plane, IEkVideoFrame* output, EShuffle kind, float gain);
    EkResult uploadPlanes(const SPlane* planes, uint32_t count);
    EkResult draw(CXraGraphicsPipelineState* pipeline, const SQuadSource* sources,
                  uint32_t sourceCount, CXraBuffer* hdrBlock, CXraTexture* target, uint32_t width,
                  uint32_t height);
    // A draw of the uploaded planes into an output frame, marked as stored
    // top row first.
    EkResult drawIntoFrame(CXraGraphicsPipelineState* pipeline, const SPlane* planes,
                           uint32_t planeCount, CXraBuffer* hdrBlock, IEkVideoFrame* output,
                           uint32_t width, uint32_t height);
    // The bindings of a draw: those of the previous draw when they are equal
    // and hold only the copier's own resources, so that a stream of equal
    // frames creates none; bindings of a caller's texture are made per draw
    // and keep no reference to it beyond the draw.
    CXraRef<CXraShaderResourceBindings> bindingsFor(const SXraShaderResourceBinding* bindings,
                                                    uint32_t count, bool reusable);
    bool ownsTexture(const CXraTexture* texture) const;
    CXraGraphicsPipelineState* pipeline(CXraRef<CXraGraphicsPipelineState>& slot,
                                        const char* vertex, const char* fragment,
                                        int32_t attributeCount, int32_t targetFormat);
    CXraGraphicsPipelineState* uploadPipeline(EUpload kind, int32_t variant);
    CXraGraphicsPipelineState* shufflePipeline(EShuffle kind, int32_t variant);
    CXraGraphicsPipelineState* packPipeline(EPackTarget target, bool hdr);
    CXraGraphicsPipelineState* toneMapPipeline();
    // The YUV-to-RGB step of the upload programs, as their uniforms hold it.
    static SEkFloatYuvToRgb yuvToRgb(int32_t colorType, int32_t format, EUpload kind, float gain);
    void writeYuvToRgbUniforms(int32_t colorType, int32_t format, EUpload kind, float gain);
    void writeRgbToYuvUniforms(int32_t colorType, EPackTarget target, CXraTexture* source);
    CXraBuffer* hdrBlock(int32_t transfer, const SHdrInfo& info, bool toneMap);

    EkResult downloadGpuFrame(IEkVideoFrame* input, IEkVideoFrame* output);
    EkResult downloadRgba(IEkVideoFrame* input, const SEkImagePlanes& host, uint32_t width,
                          uint32_t height);
    EkResult downloadYuv(IEkVideoFrame* input, IEkVideoFrame* output, const SEkImagePlanes& host,
                         uint32_t width, uint32_t height);
    // Packs the input into the target of its kind as 4:2:2 texels; with a
    // transfer (or from a half-float input into RGBA8) through the HDR packing.
    EkResult packToYuy2(IEkVideoFrame* input, int32_t colorType, EPackTarget target, bool hdr,
                        int32_t transfer, const SHdrInfo& info, uint32_t width, uint32_t height);
    EkResult toneMapToRgba8(IEkVideoFrame* input, float peak, uint32_t width, uint32_t height);

    bool m_exactPlaneSizes = false;
    bool m_exactTargetSizes = false;
    bool m_softwareRasterizer = false;
    // Rendering into half floats, and 16-bit normalised plane textures.
    bool m_halfFloatRendering = false;
    bool m_deepNormalized = false;
    bool m_hasDeepPlanes = false;
    // 8-bit chroma pairs in luminance-alpha textures.
    bool m_chromaPairsInAlpha = false;
    EPackTarget m_deepTarget = PackDeepNormalized;
    CXraRef<CXraBuffer> m_uniformBuffer;
    CXraRef<CXraBuffer> m_vertexBuffer;
    CXraRef<CXraSampler> m_samplers[3];
    std::vector<CEkRenderTextureHolder> m_holders;
    // Grows in coarse steps so that a stream of frames allocates once.
    std::vector<uint8_t> m_hostBuffer;
    // One render target, pointed at each draw's target and let go after it.
    CXraRef<CXraGraphicsRenderTarget> m_renderTarget;
    std::vector<SXraShaderResourceBinding> m_reusedBindingList;
    CXraRef<CXraShaderResourceBindings> m_reusedBindings;
    CXraRef<CXraGraphicsPipelineState> m_shufflePipelines[ShuffleCount][2];
    CXraRef<CXraGraphicsPipelineState> m_uploadPipelines[UploadCount][2];
    CXraRef<CXraGraphicsPipelineState> m_packPipelines[PackTargetCount][2];
    CXraRef<CXraGraphicsPipelineState> m_toneMapPipeline;
};
