#pragma once

#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"
#include "engine/render/api/XraSampler.h"

#include <array>

struct SEkColor;

// "master keyer": chroma keying in a chroma wedge, HSV windows or an RGB sphere, with spill removal
// and matte shrink.
class CEkMasterKeyerDesc : public CEkBaseEffectDescriptor {
public:
    enum Param : int32_t {
        ParamKeyColor = 100,
        ParamSoftenessAmendment = 200, // soft border width
        ParamSpillRemoval = 300,
        ParamSpillRemovalIntensity = 400,
        ParamShrinkIntensity = 500, // sigma in pixels; below 0.01 none
        ParamDisablePremultiply = 600,
        ParamKeyerMode = 700, // menu of 3: master, HSV, RGB
        ParamAperture = 800,  // degrees
        ParamSatWidth = 900,
        ParamValWidth = 1000,
        ParamHueRollOff = 1100,
        ParamSatRollOff = 1200,
        ParamValRollOff = 1300,
        ParamRGBSoftness = 1400,
    };

    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }

protected:
    void defineParameters() override;
};

// What the key colour makes of the master and spill programs' uniforms, in the chroma plane whose
// V axis is scaled to the U axis' maximum.
struct SEkKeyChroma {
    float rotation[4] = {};        // column-major: turns the key's chroma onto the first axis
    float inverseRotation[4] = {}; // and back
    float chromaLength = 0.01f;    // at least 0.01
    float luma = 0.0f;
    float softBorderWidth = 0.01f;
    float aperture = 0.0f; // radians
    float spillRemovalFactor = 0.0f;
    float spillRemovalThreshold = 0.0f;
};
// The HSV programs' centre: hue in degrees, saturation and value.
struct SEkKeyHsv {
    float hue = 0.0f;
    float saturation = 0.0f;
    float value = 0.0f;
};

// One key pass in the chosen colour model (the master wedge with or without spill removal, HSV
// windows or an RGB sphere), then, with a shrink, a horizontal and a vertical pass that erode the
// matte. The pass that ends the chain premultiplies the colour unless "Disable Premultiply".
class CEkMasterKeyer : public CEkGpuPatternEffect {
public:
    static SEkKeyChroma keyChroma(const SEkColor& key, float softness, float apertureDegrees,
                                  float spillIntensity);
    static SEkKeyHsv keyHsv(const SEkColor& key);
    // The shrink's weights of the outer, inner and centre taps (the centre's is 1).
    static std::array<float, 3> shrinkKernel(float sigma);

    CEkMasterKeyer();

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
    enum ETable : int32_t { TableMaster, TableHsv, TableRgb, TableSpill, TableShrink, TableCount };
    // A program pair (writing straight colour, premultiplying) with its uniform buffer, which the
    // first build creates.
    struct STable {
        int32_t uniformBytes;
        CXraRef<CXraBuffer> uniforms;
        CEkGpuEffectProgram programs[2];
    };
    static STable table(const char* fragment, int32_t uniformBytes);

    // Writes the key pass' uniforms; the table it draws with.
    ETable writeKeyUniforms(IEkEffectSettings* settings, float isPremultiply);
    void drawPass(ETable table, int32_t premultiplying, int32_t variant, IEkVideoFrame* source,
                  IEkVideoFrame* target);
    // Erodes the output's matte; the keyed output stays when no work frame can be had.
    void shrink(IEkVideoFrame* output, float sigma, int32_t premultiplying, int32_t variant);

    CXraRef<CXraSampler> m_sampler;
    STable m_tables[TableCount];
};
