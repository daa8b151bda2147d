#pragma once

#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkDependentEffectsDescriptor.h"
#include "engine/render/api/XraSampler.h"

class CEkString;

// "edge": draws the picture's Sobel or Roberts edges in a colour, alone or over the picture, or
// lets them shine.
class CEkEdgeDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamType = 100, // "sobel" or "roberts", any case; else an identity
        ParamStrength = 200,
        ParamThreshold = 300,
        ParamWidth = 400, // output pixels
        ParamColor = 500,
        ParamKeepRGB = 600,        // over the picture instead of black
        ParamSharpIntensity = 700, // declared; the rendering does not use it
        ParamSmoothEdge = 800,
        ParamEdgeShining = 900,
    };

    explicit CEkEdgeDesc(const char* name)
        : CEkDependentEffectsDescriptor(name, {"bilateral filter", "gaussian blur"})
    {
    }
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// The gradient of the red channel, thresholded hard or soft and scaled by the strength, drawn in
// the edge colour over black or over the picture ("Keep RGB"), weighted by the picture's alpha.
// "Edge Shining" smooths the picture with the bilateral filter, draws white Roberts edges and
// lights the picture around them with a screen blend of its blur, weighted by the blurred edges.
class CEkEdge : public CEkGpuPatternEffect {
public:
    enum EOperator : int32_t { OperatorNone, OperatorSobel, OperatorRoberts };
    // The operator "Type" names, ignoring ASCII case; none for anything else.
    static EOperator operatorOf(const CEkString& type);

    CEkEdge();

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    EkResult InitRenderer() override;
    void buildPipelines() override;
    void releaseOwnObjects() override;
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context,
                          int32_t renderMode) override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    // Copies `input` into `target` and draws its edges over the copy.
    void edgeStage(IEkVideoFrame* input, IEkVideoFrame* target, IEkEffectSettings* settings,
                   bool shining, int32_t variant, int32_t keep);
    // Copies `input` into `output` and lights it around the `edges`.
    void shiningStage(IEkVideoFrame* input, IEkVideoFrame* edges, IEkVideoFrame* output,
                      int32_t variant, int32_t keep);
    // Renders the named dependent effect from `source` into a new frame like `like`; null when
    // the effect, its settings or the frame are missing. `set` fills the settings.
    template <typename Set>
    IEkVideoFrame* renderDependent(const char* name, IEkVideoFrame* source, IEkVideoFrame* like,
                                   Set&& set);

    CXraRef<CXraSampler> m_nearestSamplers[3];
    CXraRef<CXraSampler> m_linearSampler;
    CXraRef<CXraBuffer> m_uniforms;
    CEkGpuEffectProgram m_sobelPrograms[2]; // by the keep flag
    CEkGpuEffectProgram m_robertsPrograms[2];
    CXraRef<CXraBuffer> m_shiningVertices;
    CEkGpuEffectProgram m_shiningPrograms[2];
};
