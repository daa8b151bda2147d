#pragma once

#include "engine/effects/color/EkSampledPatternEffect.h"
#include "engine/effects/framework/EkDependentEffectsDescriptor.h"
#include "engine/face/effects/EkHumanMaskTables.h"

class CEkHumanMaskLandmarks;
class CEkMaskGeneratorRegionInfo;
struct SEkHumanMaskGeometry;

// "human mask": the soft mask of one facial region for every face of its
// landmarks, drawn by its "shape mask".
class CEkHumanMaskEffectDesc : public CEkDependentEffectsDescriptor {
public:
    enum Param : int32_t {
        ParamRegionType = 100, // menu of 9
        ParamLandmarks = 200,  // CEkHumanMaskLandmarks
        ParamFieldOfView = 300,
        ParamMaskFactor = 400,
    };

    explicit CEkHumanMaskEffectDesc(const char* name)
        : CEkDependentEffectsDescriptor(name, {"shape mask"})
    {
    }
    int32_t getFlags() override { return 0xC3; }
    void CreateArbitraryData(int32_t id, CEkFxArbitraryData** data) override;

protected:
    void defineParameters() override;
};

// Every face of the landmarks turns each contour of the region type into a
// polygon or ellipse in normalised device coordinates; each entry's regions
// are drawn in one pass of the dependent "shape mask" with the entry's
// feather and inversion, and a two-entry type combines its two masks by
// their maximum (inverted when the type asks).
class CEkHumanMaskEffect : public CEkSampledPatternEffect {
public:
    CEkHumanMaskEffect();
    ~CEkHumanMaskEffect() override;

    // The fixed tables, built on first use; null for an unknown id.
    const SEkHumanMaskContour* getContour(int32_t id);
    const SEkHumanMaskRegionDesc* getRegionDescription(int32_t regionType);
    // The regions one entry draws for these landmarks.
    void buildEntryRegions(CEkMaskGeneratorRegionInfo& regions, const SEkHumanMaskEntry& entry,
                           const CEkHumanMaskLandmarks& landmarks,
                           const SEkHumanMaskGeometry& geometry);

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    EkResult InitRenderer() override;
    void releaseOwnObjects() override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    struct RenderState;

    EkResult renderEntry(const SEkHumanMaskEntry& entry, const RenderState& state,
                         IEkVideoFrame* input, IEkVideoFrame* target);
    EkResult mixMasks(IEkVideoFrame* first, IEkVideoFrame* second, IEkVideoFrame* output,
                      bool invert, int32_t variant);

    CEkGpuEffectProgram m_mixProgram;
    // Counted reference, bound from InitRenderer to the renderer's release.
    IEkVideoEffect* m_shapeMask = nullptr;
    CEkHumanMaskContourTable m_contourTable;
    CEkHumanMaskRegionTable m_regionTable;
};
