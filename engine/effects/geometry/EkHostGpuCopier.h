#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/effects/framework/EkBaseGPUVideoEffect.h"
#include "engine/effects/framework/EkRenderTextureHolder.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraGraphicsPipelineDesc.h"
#include "engine/render/api/XraSampler.h"
#include "engine/render/image/EkImagePlanes.h"

#include <vector>

// "host_gpu_copier": moves a frame between host memory and the GPU; the
// memory locations of the input and the output say which way.
class CEkHostGPUCopierDesc : public CEkBaseEffectDescriptor {
public:
    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    // GPU effect; the input must have the output's rectangle, aspect ratio
    // and proxy scale; created only with a resource manager.
    int32_t getFlags() override { return 0xE1; }
};

// Uploads host frames into RGBA8 or RGBA16F GPU frames: YUV through the
// frame's colour matrix and range, RGB channel orders through shuffles.
class CEkHostGPUCopier : public CEkBaseGPUVideoEffect {
protected:
    bool isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings*, IEkEffectContext*, int32_t,
                    uint32_t*) override
    {
        return false;
    }
    void getSupportedPixelFormats(uint32_t inputIndex, std::vector<int32_t>* formats) override;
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
    enum EUpload { UploadYuv420P, UploadYuy2, UploadNV12, UploadCount };
    struct SPlane {
        CEkRenderTextureHolder* holder;
        const uint8_t* data;
        int32_t lineSize;
        uint32_t width, height;          // texels uploaded
        float extentWidth, extentHeight; // texels the quad spans
    };
    // Corner texture coordinates of one source; rows flipped for bottom-up ones.
    struct SQuadSource {
        CXraTexture* texture;
        float extentWidth, extentHeight;
        bool bottomUp;
    };

    // The scratch buffer holding at least `bytes`.
    uint8_t* hostBuffer(size_t bytes);
    // Packed RGB or BGR expanded into RGBA in the scratch buffer.
    uint8_t* expandRgb24(const SEkImagePlanes& host, int32_t format, uint32_t width,
                         uint32_t height);
    EkResult downloadGpuFrame(IEkVideoFrame* input, IEkVideoFrame* output);
    EkResult uploadHostFrame(IEkVideoFrame* input, IEkVideoFrame* output, float gain);
    EkResult drawYuv(IEkVideoFrame* input, IEkVideoFrame* output, EUpload kind,
                     const std::vector<SPlane>& planes, float gain);
    EkResult drawShuffle(const SPlane& plane, IEkVideoFrame* output, EShuffle kind, float gain);
    EkResult uploadPlanes(const std::vector<SPlane>& planes);
    EkResult draw(CXraGraphicsPipelineState* pipeline, const std::vector<SQuadSource>& sources,
                  CXraTexture* target, uint32_t width, uint32_t height);
    static std::vector<SQuadSource> quadSources(const std::vector<SPlane>& planes);
    CXraGraphicsPipelineState* pipeline(CXraRef<CXraGraphicsPipelineState>& slot,
                                        const char* vertex, const char* fragment,
                                        int32_t attributeCount, int32_t variant);
    void writeYuvToRgbUniforms(int32_t colorType, bool swapChroma, float gain);

    bool m_exactPlaneSizes = false;
    bool m_exactTargetSizes = false;
    CXraRef<CXraBuffer> m_uniformBuffer;
    CXraRef<CXraBuffer> m_vertexBuffer;
    CXraRef<CXraSampler> m_samplers[3];
    std::vector<CEkRenderTextureHolder> m_holders;
    // Grows in coarse steps so that a stream of frames allocates once.
    std::vector<uint8_t> m_hostBuffer;
    CXraRef<CXraGraphicsPipelineState> m_shufflePipelines[ShuffleCount][2];
    CXraRef<CXraGraphicsPipelineState> m_uploadPipelines[UploadCount][2];
};
