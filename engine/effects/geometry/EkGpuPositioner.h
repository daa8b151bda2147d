#pragma once

#include "engine/core/geometry/EkColor.h"
#include "engine/effects/framework/EkBaseGPUVideoEffect.h"
#include "engine/effects/framework/EkDependentEffectsDescriptor.h"
#include "engine/effects/geometry/EkGpuPositionerGeometry.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraRenderBuffer.h"
#include "engine/render/api/XraSampler.h"

#include <map>
#include <set>

class CEkGpuPositionerContext;
class CEkGpuPositionerFrames;
using CFrames = CEkGpuPositionerFrames;

// "gpu_positioner": places one clip's frame on the canvas by a fill mode and a
// transform, with opacity, a clip region, edge smoothing, wrapping, a
// background and up to four packaged storyboard animations around it.
class CEkGpuPositionerDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamFillMode = 100, // menu: pan and scan, aspect fit, stretch
        ParamPanValue = 110,
        ParamScanValue = 120,
        ParamScaleX = 130,
        ParamScaleY = 200,
        ParamRotation = 300,
        ParamAnchorX = 400,
        ParamAnchorY = 500,
        ParamTransX = 600,
        ParamTransY = 700,
        ParamMultiSample = 810,
        ParamOpacity = 800,
        ParamWrapMode = 1600,  // menu: clamp to edge, mirrored repeat, repeat
        ParamRegionLeft = 900, // normalised device coordinates
        ParamRegionTop = 1000,
        ParamRegionRight = 1100,
        ParamRegionBottom = 1200,
        ParamBackgroundColor = 1400,
        ParamBackgroundMode = 1300, // menu: solid colour, blur, image file
        ParamBackgroundBlurRadius = 1500,
        ParamBackgroundRotation = 1510,
        ParamBackgroundImage = 1410,
        ParamBackgroundImagePan = 1420,
        ParamResourceDir = 1700,
        ParamPackageId = 1800, // the four slots' package ids are not read by the effect
        ParamDescriptionFile = 1900,
        ParamDescriptionString = 2000,
        ParamIsStoryboard3D = 2100,
        ParamPostPackageId = 2200,
        ParamPostDescriptionFile = 2300,
        ParamPostDescriptionString = 2400,
        ParamIsPostStoryboard3D = 2500,
        ParamPackageEffectIn = 2600, // microseconds after the effect's start
        ParamPackageEffectOut = 2700,
        ParamPackage2Id = 2800,
        ParamPackage2DescriptionFile = 2900,
        ParamPackage2DescriptionString = 3000,
        ParamPackage2IsStoryboard3D = 3100,
        ParamPostPackage2Id = 3200,
        ParamPostPackage2DescriptionFile = 3300,
        ParamPostPackage2DescriptionString = 3400,
        ParamPackage2IsPostStoryboard3D = 3500,
        ParamPackage2EffectIn = 3600,
        ParamPackage2EffectOut = 3700,
        ParamMaskRegionInfo = 3800, // CEkMaskGeneratorRegionInfo
        ParamMaskFeatherWidth = 3900,
        ParamMaskInverseRegion = 4000,
        ParamMaskCoordinateSystem = 4100,
    };

    // Background modes (menu 1300).
    enum BackgroundMode : uint32_t { BackgroundSolid = 0, BackgroundBlur = 1, BackgroundImage = 2 };
    // Wrap modes (menu 1600).
    enum WrapMode : uint32_t { WrapClamp = 0, WrapMirror = 1, WrapRepeat = 2 };

    explicit CEkGpuPositionerDesc(const char* name);
    int32_t getFlags() override { return 0x07; }
    void CreateArbitraryData(int32_t id, CEkFxArbitraryData** data) override;

protected:
    EkResult createEffectContext(IEkEffectContext** context) override;
    void defineParameters() override;
};

// The positioner itself: a frame is fitted by the fill mode, transformed
// with the anti-aliasing ring of its edge mesh, optionally clipped to a
// region, mirrored or repeated over the canvas, and put over a solid,
// blurred or image background; storyboard animations may run on the clip
// before (slots 1 and 3) and on the positioned picture after (slots 2 and 4).
class CEkGpuPositioner : public CEkBaseGPUVideoEffect {
public:
    CEkGpuPositioner();

    // Slot 1 to 4 active at the settings' time; file, text and the 3-D flag
    // are written only when the time lies in the slot's window.
    static bool isSlotActive(IEkEffectSettings* settings, int32_t slot, CEkString* file,
                             CEkString* text, bool* threeD);

protected:
    bool isIdentity(IEkVideoFrame**, uint32_t, IEkEffectSettings*, IEkEffectContext*, int32_t,
                    uint32_t*) override
    {
        return false;
    }
    EkResult InitRenderer() override;
    void releaseRenderer() override;
    // A frame's display rotation is part of its fitting.
    bool ignoresDisplayRotation() override { return true; }
    void preloadResources(IEkEffectContext* context, IEkEffectSettings* settings,
                          const SEkEffectOutputSpec* outputSpec, bool option) override;
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context,
                          int32_t renderMode) override;

private:
    struct SPositionedDraw {
        IEkVideoFrame* frame = nullptr;
        IEkVideoFrame* target = nullptr;
        SEkPositionerTransform transform;
        bool drawColor = false;
        SEkColor color; // straight alpha, gain applied; drawn with drawColor
        bool blendOver = false;
        bool multisample = false;
    };
    enum ESampler { NearestClamp, LinearClamp, LinearMirror, LinearRepeat, SamplerCount };

    // Drawing (EkGpuPositionerDraw.cpp).
    // `background` gets the background frame of a post animation;
    // `drawn` whether any blurred or image background lies under the clip.
    EkResult drawBackground(IEkVideoFrame* input, IEkVideoFrame* output,
                            IEkEffectSettings* settings, CEkGpuPositionerContext* context,
                            bool post, CFrames& frames, IEkVideoFrame** background, bool* drawn);
    EkResult drawForeground(IEkVideoFrame* input, IEkVideoFrame* output,
                            IEkEffectSettings* settings, CEkGpuPositionerContext* context,
                            bool post, bool background, CFrames& frames,
                            IEkVideoFrame** foreground);
    EkResult preparePositionedDraw(IEkVideoFrame* frame, IEkVideoFrame* target,
                                   IEkEffectSettings* settings, int32_t fill, bool drawColor,
                                   bool blendOver);
    EkResult positionedDraw(const SPositionedDraw& draw);
    EkResult wrappedDraw(IEkVideoFrame* frame, IEkVideoFrame* target, IEkEffectSettings* settings,
                         bool drawColor);
    CXraGraphicsPipelineState* program(int32_t key);
    CXraGraphicsPipelineState* plainProgram(int32_t key);
    CXraSampler* wrapSampler(uint32_t wrap);
    CXraRenderBuffer* multisampleBuffer(IEkVideoFrame* target);
    EkResult copyIntoMultisampleBuffer(IEkVideoFrame* target, CXraRenderBuffer* buffer);
    void writeMesh(const SEkRect& corners, const CEkPointF (&texCoords)[4],
                   const float (&offsets)[2]);

    // Helper effects (EkGpuPositionerHelpers.cpp).
    EkResult allocateFrame(IEkVideoFrame* model, int32_t pixelFormat, IEkVideoFrame** frame);
    EkResult resize(IEkVideoFrame* frame, IEkVideoFrame* target, int32_t fill, float pan,
                    float scan, const SEkColor* color);
    EkResult blur(IEkVideoFrame* source, IEkVideoFrame* target, float radius);
    EkResult applyShapeMask(IEkVideoFrame* frame, IEkVideoFrame* target,
                            IEkEffectSettings* settings);
    EkResult composite(IEkVideoFrame* background, IEkVideoFrame* foreground, IEkVideoFrame* output);

    // Animation slots (EkGpuPositionerSlots.cpp).
    EkResult renderAnimation(IEkVideoFrame* frame, IEkVideoFrame* output,
                             IEkEffectSettings* settings, CEkGpuPositionerContext* context,
                             int32_t slot, CFrames& frames, IEkVideoFrame** result);
    EkResult renderSlot(IEkVideoFrame* input, IEkVideoFrame* target, IEkEffectSettings* settings,
                        CEkGpuPositionerContext* context, bool drawColor, int32_t slot);
    IEkEffectSettings* buildStoryboardSettings(IEkVideoEffect* storyboard, const CEkString& file,
                                               const CEkString& text,
                                               const CEkString& resourceFolder, bool threeD);
    void preloadSlot(CEkGpuPositionerContext* context, IEkEffectSettings* settings, int32_t slot,
                     const SEkEffectOutputSpec* outputSpec, bool option);
    IEkVideoEffect* dependent(const char* name);

    // Built per key on first success (bit 0 RGBA16F, 1 blending, 2 region,
    // 3 multisampling); a failed key is retried on the next frame.
    std::map<int32_t, CXraRef<CXraGraphicsPipelineState>> m_programs;
    CXraRef<CXraBuffer> m_meshVertices;
    CXraRef<CXraBuffer> m_meshIndices;
    CXraRef<CXraBuffer> m_uniforms;
    // Bit 0 RGBA16F, 1 blending, 2 multisampled.
    std::map<int32_t, CXraRef<CXraGraphicsPipelineState>> m_plainPrograms;
    CXraRef<CXraBuffer> m_plainVertices;
    CXraRef<CXraBuffer> m_plainUniforms;
    CXraRef<CXraSampler> m_samplers[SamplerCount];
    bool m_npotSupported = false;
    bool m_multisampleSupported = false;
    bool m_multisampleToTexture = false;
    bool m_resolveFromLarger = false;
    int32_t m_sampleCount = 8;
    CXraRef<CXraRenderBuffer> m_multisampleBuffer;
    // Keys whose build failure was logged, so that a retry every frame logs once.
    std::set<int32_t> m_loggedProgramFailures;
    uint16_t m_indices[42];
};
