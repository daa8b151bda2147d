#pragma once

#include "engine/effects/beauty/skin/EkSkinColorDistricts.h"
#include "engine/effects/beauty/skin/EkSkinColorPatches.h"
#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkCountedReferences.h"
#include "engine/render/api/XraSampler.h"

#include <array>
#include <vector>

class CEkSkinColorAdjustContext;

// "skin color": in fixed-table mode hands the frame to "lut" with one of
// four tables; otherwise estimates the skin colour on two cheek patches
// (cached in the effect context until asked again) and draws one
// adjustment whose strength falls off with the distance from that colour,
// automatic mode picking a table or a preset by district.
class CEkSkinColorAdjust : public CEkGpuPatternEffect {
public:
    CEkSkinColorAdjust();
    ~CEkSkinColorAdjust() override;

    // The resource path of the table of a selected colour (0, 6, 7 or 8),
    // empty for the others.
    static CEkString tableForSelectedColor(int32_t selectedColor);
    // The resource path of a district rule's table kind (0 Nature, 1 fair,
    // 2 bronze), empty for the others.
    static CEkString tableForKind(int32_t kind);

protected:
    bool isIdentity(IEkVideoFrame** inputs, uint32_t count, IEkEffectSettings* settings,
                    IEkEffectContext* context, int32_t renderMode, uint32_t* inputIndex) override;
    EkResult InitRenderer() override;
    void releaseOwnObjects() override;
    EkResult renderEffect(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, IEkEffectContext* context,
                          int32_t renderMode) override;
    EkResult renderPasses(IEkVideoFrame** inputs, uint32_t count, IEkVideoFrame* output,
                          IEkEffectSettings* settings, int32_t variant) override;

private:
    EkResult renderTable(IEkVideoFrame* input, IEkVideoFrame* output, const CEkString& path,
                         double intensity);
    // The skin colour of the frame's face, or grey without a usable face.
    EkResult estimate(IEkVideoFrame* input, IEkVideoFrame* output, IEkEffectSettings* settings,
                      std::array<float, 3>* color);
    // The first halving of each patch's mid-tone pixels, premultiplied,
    // magnified over a square of side `side`.
    EkResult samplePatches(IEkVideoFrame* input, int32_t side,
                           const std::array<SEkSkinColorPatch, 2>& patches,
                           std::array<SEkCountedHolder<IEkVideoFrame>, 2>* halved);
    // Halves both square frames, of one side that is a power of two, down to
    // one pixel each (not yet read back), in place.
    EkResult reduceToOnePixel(std::array<SEkCountedHolder<IEkVideoFrame>, 2>* squares);
    EkResult adjust(IEkVideoFrame* input, IEkVideoFrame* output, IEkEffectSettings* settings,
                    const std::array<float, 3>& color, int32_t variant);
    EkResult drawAdjustment(IEkVideoFrame* input, IEkVideoFrame* output,
                            const std::array<float, 3>& color, int32_t presetType,
                            float scaleFactor, int32_t variant);

    CEkGpuEffectProgram m_sampleProgram;
    CEkGpuEffectProgram m_halvingProgram;
    CEkGpuEffectProgram m_byteHalvingProgram;
    CEkGpuEffectProgram m_adjustProgram;
    CXraRef<CXraSampler> m_nearestSampler;
    CXraRef<CXraSampler> m_linearSampler;
    CXraRef<CXraBuffer> m_patchVertices;
    CXraRef<CXraBuffer> m_patchUniforms;
    CXraRef<CXraBuffer> m_uniforms;
    // Set by each estimation: whether the settings carried a face.
    bool m_faceFound = false;
    const EkSkinColorDistricts m_districts;
    CEkFaceLandmarks2D* m_landmarks = nullptr; // one reference
    std::vector<float> m_landmarkCoordinates;
    // The context of the render under way, when it is this effect's kind.
    CEkSkinColorAdjustContext* m_context = nullptr;
};
