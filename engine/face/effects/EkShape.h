#pragma once

#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/effects/framework/EkBaseGPUVideoEffect.h"

#include <memory>

class CEkPathRenderer;

// "shape": one filled vector shape (rectangle, ellipse or path) over the input. The built path
// lives in the effect context (CEkShapeContext).
class CEkShapeDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamType = 100,        // menu of 3: rectangle, ellipse, path
        ParamBaseMatrix = -100, // float array, used only with 6 values
        ParamAnchorX = 200,
        ParamAnchorY = 300,
        ParamScaleX = 400,
        ParamScaleY = 500,
        ParamRotZ = 600, // degrees
        ParamTransX = 700,
        ParamTransY = 800,
        ParamCenterX = 900,
        ParamCenterY = 1000,
        ParamWidth = 1100,
        ParamHeight = 1200,
        ParamBorderRadius = 1300,
        ParamPathDesc = 1400,
        ParamFillMode = 1500, // menu of 2: colour, gradient
        ParamColor = 1600,
        ParamGradientDesc = 1700,
        ParamAntialiasing = 1800,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE7; }

protected:
    EkResult createEffectContext(IEkEffectContext** context) override;
    void defineParameters() override;
};

// Copies the input, then fills the context's path over it, placed by the
// model transform and filled with the colour or gradient, through the
// vector path renderer (multisampled when antialiased).
class CEkShape : public CEkBaseGPUVideoEffect {
public:
    CEkShape();
    ~CEkShape() override;

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    void buildPipelines() override;
    EkResult InitRenderer() override;
    void releaseRenderer() override;
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context,
                          int32_t renderMode) override;
    void releaseCachedResources() override;

private:
    std::unique_ptr<CEkPathRenderer> m_pathRenderer;
};
