#pragma once

#include "engine/effects/beauty/makeup/EkMakeupContext.h"
#include "engine/effects/beauty/makeup/EkMakeupParts.h"
#include "engine/effects/framework/EkBaseGPUVideoEffect.h"
#include "engine/effects/framework/EkDependentEffectsDescriptor.h"

#include <array>
#include <memory>
#include <vector>

class CEkMakeupDescriptionCache;
struct SEkMakeupFrameState;

// "makeup": paints the layers of nine makeup parts on one tracked face, each
// drawn by one of its seven sub-effects.
class CEkMakeupDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamModelMatrix = -1000, // 16 floats, for the 3D storyboard
        ParamPoseMatrix = -1100,  // 16 floats, the projection's model-view
        ParamCustomInfo = 100,    // CEkMakeupEffectInfo
        ParamCustomEnabledFlag = 200,
        ParamIntensity = 300,
        ParamFaceId = 400,
        ParamFieldOfView = 500,   // degrees
        ParamFaceLandmarks = 600, // CEkStoryboard3DFakeFaceLandmarks
        ParamUseExtraLandmarks = 700,
        ParamWholeLookFile = 800,
        ParamPartFile = 900, // of the nine parts in steps of 100
        ParamPartColor = 1800,
        ParamPartIntensity = 2700,
    };
    static constexpr int32_t kPartCount = kEkMakeupPartCount;

    explicit CEkMakeupDesc(const char* name);
    int32_t getFlags() override { return 0xE7; }
    void CreateArbitraryData(int32_t id, CEkFxArbitraryData** data) override;

protected:
    EkResult createEffectContext(IEkEffectContext** context) override;
    void defineParameters() override;
};

// The effect of one part: from a loaded description (slot tells which) or
// from the custom makeup.
struct SEkMakeupEffectRef {
    const SEkMakeupEffect* effect = nullptr;
    const SEkCustomMakeupEffect* customEffect = nullptr;
    bool isCustom = false;
    int32_t slot = -1;
};

// Draws nothing itself: every layer is a pass of one of its sub-effects,
// chained from the input to the output. Its context loads the descriptions.
class CEkMakeup : public CEkBaseGPUVideoEffect, public IEkMakeupContextHost {
public:
    // The sub-effects, in the order of the descriptor's list.
    enum SubEffect {
        Storyboard3D,
        Storyboard,
        GeneralWarp,
        LocalHighlight,
        Lut,
        ShapeMask,
        BlendWithMask,
        SubEffectCount,
    };

    CEkMakeup();

    // The parts in the order they are visited and drawn.
    static const std::array<int32_t, kEkMakeupPartCount>& partVisitingOrder();
    // "makeup_<part>_": the key of a part's colour in the 3D texture info;
    // empty for an index out of range.
    static CEkString colorKeyPrefix(int32_t part);
    // Lets the context update from settings, then picks one effect per part.
    std::vector<SEkMakeupEffectRef> selectEffects(CEkMakeupContext* context,
                                                  IEkEffectSettings* settings);

    const std::shared_ptr<CEkMakeupDescriptionCache>& cache() const { return m_cache; }
    void clearStoryboard3DCaches() override;

protected:
    ~CEkMakeup() override;
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    void preloadResources(IEkEffectContext* context, IEkEffectSettings* settings,
                          const SEkEffectOutputSpec* outputSpec, bool option) override;
    EkResult InitRenderer() override;
    void releaseRenderer() override;
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context,
                          int32_t renderMode) override;

    // What the context uses of the instance.
    std::shared_ptr<CEkMakeupDescriptionCache> descriptionCache() override { return m_cache; }
    IEkVideoEffect* layerSubEffect(CEkMakeupEffectLayer::Kind kind) override;

private:
    // The pass chain (defined with the rendering).
    void drawPackageEffect(SEkMakeupFrameState& state, const SEkMakeupEffectRef& ref,
                           IEkVideoFrame* source, IEkVideoFrame* destination);
    void drawCustomEffect(SEkMakeupFrameState& state, const SEkCustomMakeupEffect& effect,
                          IEkVideoFrame* source, IEkVideoFrame* destination);
    bool drawPackageLayer(SEkMakeupFrameState& state, int32_t slot,
                          const CEkMakeupEffectLayer& layer, IEkVideoFrame* source,
                          IEkVideoFrame* destination);
    bool drawCustomLayer(SEkMakeupFrameState& state, const CEkCustomMakeupEffectLayer& layer,
                         IEkVideoFrame* source, IEkVideoFrame* destination);
    bool drawRegional(SEkMakeupFrameState& state, const CEkString& part, IEkVideoFrame* source,
                      IEkVideoFrame* treated, IEkVideoFrame* destination);
    EkResult allocateFrame(const SEkMakeupFrameState& state, IEkVideoFrame** frame);

    std::array<IEkVideoEffect*, SubEffectCount> m_subEffects{};
    std::shared_ptr<CEkMakeupDescriptionCache> m_cache;
};
