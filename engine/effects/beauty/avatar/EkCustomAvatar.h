#pragma once

#include "engine/effects/beauty/avatar/EkCustomAvatarContext.h"
#include "engine/effects/beauty/avatar/EkCustomAvatarPackage.h"
#include "engine/effects/framework/EkBaseGPUVideoEffect.h"
#include "engine/effects/framework/EkDependentEffectsDescriptor.h"

struct SEkCustomAvatarFrameInfo;

// "custom avatar": a configurable 3-D avatar from model and material files,
// shaped, coloured and posed by its parameters and drawn by its
// "storyboard3d".
class CEkCustomAvatarDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamFacePose = -1000,         // 16 floats
        ParamModelFile = 100,          // face; then body at 150, the other ten from 200
        ParamAlignmentInfo = 500,      // the id its alignment object answers for
        ParamMaterialFile = 1200,      // ten slots in steps of 100
        ParamMaterialColor = 2200,     // nine groups in steps of 100
        ParamNoseBridgeHeight = 3100,  // three floats, then
        ParamEyeType = 3400,           // three option indices
        ParamFaceIndex = 3700,         // negative: no face
        ParamFieldOfView = 3800,       // degrees
        ParamExpressionWeights = 3900, // CEkStoryboard3DMorphingInfo
        ParamFaceTracking = 4100,
        ParamBodyFixed = 4200,
        ParamTransparent = 4300,
        ParamOrientation = 4400, // quarter turns
    };

    explicit CEkCustomAvatarDesc(const char* name)
        : CEkDependentEffectsDescriptor(name, {"storyboard3d"})
    {
    }
    int32_t getFlags() override { return 0xE7; }
    void CreateArbitraryData(int32_t id, CEkFxArbitraryData** data) override;

protected:
    EkResult createEffectContext(IEkEffectContext** context) override;
    void defineParameters() override;
};

// Draws nothing itself: each frame it turns the parameters into a scene
// (through its context), bone operations, material colours and a pose, and
// renders them through its "storyboard3d" over the input, a cleared frame or
// a transparent one.
class CEkCustomAvatar : public CEkBaseGPUVideoEffect, public IEkCustomAvatarOwner {
public:
    CEkCustomAvatar();
    ~CEkCustomAvatar() override;

    // IEkCustomAvatarOwner
    std::shared_ptr<EkCustomAvatarPartRegistry> partRegistry() override { return m_parts; }
    std::shared_ptr<EkCustomAvatarMaterialRegistry> materialRegistry() override
    {
        return m_materials;
    }
    CEkStoryboard3dAbstractorScene* lightDescription() override { return &m_package.light(); }
    CEkStoryboard3dAbstractorScene* cameraDescription() override { return &m_package.camera(); }
    IEkVideoEffect* embeddedStoryboard() override { return m_storyboard; }

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    EkResult InitRenderer() override;
    void releaseRenderer() override;
    void preloadResources(IEkEffectContext* context, IEkEffectSettings* settings,
                          const SEkEffectOutputSpec* outputSpec, bool option) override;
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context,
                          int32_t renderMode) override;

private:
    void collectFrameInfo(IEkVideoFrame* output, IEkEffectSettings* settings,
                          CEkCustomAvatarContext* context, SEkCustomAvatarFrameInfo* info);
    // The frame the storyboard draws over (one reference), or null.
    IEkVideoFrame* prepareSourceFrame(IEkVideoFrame* input, IEkVideoFrame* output,
                                      const SEkCustomAvatarFrameInfo& info);
    void renderAvatar(IEkVideoFrame* source, IEkVideoFrame* output,
                      const SEkCustomAvatarFrameInfo& info);

    IEkVideoEffect* m_storyboard = nullptr; // one reference
    std::shared_ptr<EkCustomAvatarPartRegistry> m_parts;
    std::shared_ptr<EkCustomAvatarMaterialRegistry> m_materials;
    CEkCustomAvatarPackage m_package;
};
