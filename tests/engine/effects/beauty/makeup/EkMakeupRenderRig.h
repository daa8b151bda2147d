#pragma once

// The "makeup" effect rendered on llvmpipe with its seven sub-effects
// (and theirs) attached, over a drawn face: our reference head at a known pose, its
// landmarks handed in as the effect's face object.
#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/effects/beauty/makeup/EkMakeup.h"
#include "engine/effects/beauty/makeup/EkMakeupDescription.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/io/tables/EkMeanFace3D.h"
#include "engine/project/effects/EkStoryboard3DFakeFaceLandmarks.h"
#include "tests/engine/effects/beauty/makeup/EkMakeupReferenceFace.h"
#include "tests/engine/effects/beauty/makeup/EkMakeupTestPackage.h"
#include "tests/engine/effects/color/EkGpuEffectTestRig.h"
#include "tests/engine/storyboard/effects/EkCountingFrameAllocator.h"
#include "tests/support/EkEffectWithDependents.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <string>
#include <vector>

class EkMakeupRenderTest : public EkGpuEffectTestRig {
protected:
    static constexpr int32_t kWidth = 640;
    static constexpr int32_t kHeight = 360;
    static constexpr float kDistance = 260.0f; // the head's distance from the camera
    using Desc = CEkMakeupDesc;

    void SetUp() override
    {
        // First, so that the rig's own registration of fewer rows is refused.
        EkRegisterBuiltinEffectsOnce();
        EkGpuEffectTestRig::SetUp();
        // The makeup effect and its sub-effects allocate through a counter.
        m_counting = new EkCountingFrameAllocator(m_gpuAllocator);
        ASSERT_EQ(
            CreateVideoEffectResourceManager(m_hostAllocator, m_counting, true, &m_countingManager),
            EkOk);
        m_makeup = countedEffect("makeup");
        ASSERT_TRUE(m_makeup);
        ASSERT_EQ(m_makeup->CreateContext(true, &m_makeupContext), EkOk);
        m_values = settings(m_makeup);
        m_values->SetTimes(0, 0, 1000000);
        m_values->SetFloatArray(Desc::ParamPoseMatrix, EkMakeupPoseAt(kDistance).data(), 16);
    }

    void TearDown() override
    {
        // The sub-effect contexts go before their effects.
        if (m_makeupContext)
            m_makeupContext->Release();
        EkGpuEffectTestRig::TearDown();
        if (m_countingManager) {
            m_countingManager->Shutdown();
            m_countingManager->Release();
        }
        if (m_counting)
            m_counting->Release();
    }

    // An effect with its dependents on the counting manager, released at
    // the end.
    IEkVideoEffect* countedEffect(const char* name)
    {
        IEkVideoEffect* made = nullptr;
        EXPECT_EQ(EkCreateVideoEffectWithDependents(name, m_countingManager, &made), EkOk) << name;
        if (made)
            m_objects.push_back(made);
        return made;
    }

    // The face object: our reference head's 106 points (count 106 unless told).
    void setFace(int32_t count = EkMeanFace3D106PointCount)
    {
        CEkStoryboard3DFakeFaceLandmarks* face = EkMakeupReferenceFace(count);
        m_values->SetArbDataVal(Desc::ParamFaceLandmarks, face);
        face->release();
    }
    // The pixel (x right, y down from the top-left) where a point of the head lands.
    static std::array<float, 2> project(int32_t index)
    {
        CEkMatrix4x4 projection;
        projection.perspective(20.4079f, float(kWidth) / kHeight, 0.1f, 100000.0f);
        const float* p = EkReferenceFacePoint3D(index);
        const CEkVector3D ndc = projection.map(CEkVector3D(p[0], p[1], p[2] - kDistance));
        return {(ndc.x() + 1) / 2 * kWidth, (1 - ndc.y()) / 2 * kHeight};
    }

    // A skin-toned picture with darker lips drawn over the lip polygons.
    EkRgbaImage drawnFace() const
    {
        EkRgbaImage pixels;
        for (int32_t y = 0; y < kHeight; ++y)
            for (int32_t x = 0; x < kWidth; ++x) {
                const bool lip = insideLips(x + 0.5f, y + 0.5f, 0.0f);
                pixels.insert(pixels.end(),
                              {lip ? 0.7f : 0.85f, lip ? 0.4f : 0.6f, lip ? 0.4f : 0.5f, 1.0f});
            }
        return pixels;
    }
    // Inside the upper or lower lip polygon, grown by margin pixels.
    static bool insideLips(float x, float y, float margin)
    {
        static const std::vector<std::vector<int32_t>> polygons = {
            {84, 85, 86, 87, 88, 89, 90, 100, 99, 98, 97, 96},
            {84, 96, 103, 102, 101, 100, 90, 91, 92, 93, 94, 95}};
        for (const auto& polygon : polygons) {
            if (insidePolygon(polygon, x, y) || (margin > 0 && nearPolygon(polygon, x, y, margin)))
                return true;
        }
        return false;
    }
    static bool insidePolygon(const std::vector<int32_t>& polygon, float x, float y)
    {
        bool inside = false;
        for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
            const auto a = project(polygon[i]);
            const auto b = project(polygon[j]);
            if ((a[1] > y) != (b[1] > y) && x < (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]) + a[0])
                inside = !inside;
        }
        return inside;
    }
    static bool nearPolygon(const std::vector<int32_t>& polygon, float x, float y, float margin)
    {
        for (size_t i = 0, j = polygon.size() - 1; i < polygon.size(); j = i++) {
            const auto a = project(polygon[i]);
            const auto b = project(polygon[j]);
            const float dx = b[0] - a[0], dy = b[1] - a[1];
            const float length = dx * dx + dy * dy;
            const float t =
                length > 0 ? std::clamp(((x - a[0]) * dx + (y - a[1]) * dy) / length, 0.0f, 1.0f)
                           : 0.0f;
            const float ex = a[0] + t * dx - x, ey = a[1] + t * dy - y;
            if (ex * ex + ey * ey <= margin * margin)
                return true;
        }
        return false;
    }

    // Renders the makeup over source into a new frame of the output size.
    EkRgbaImage renderMakeup(const EkRgbaImage& source, EkResult* result = nullptr)
    {
        IEkVideoFrame* input =
            gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kWidth, kHeight, 0, 0}, source, true);
        IEkVideoFrame* output = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {kWidth, kHeight, 0, 0});
        const EkResult rendered = m_makeup->Render(&input, 1, output, m_values, m_makeupContext, 0);
        if (result)
            *result = rendered;
        else
            EXPECT_EQ(rendered, EkOk);
        return picture(output);
    }

    // A flat red storyboard over the whole frame.
    std::string redStoryboard()
    {
        EXPECT_EQ(
            std::system(("convert -size 8x8 xc:red '" + m_package.folder + "/red.png'").c_str()),
            0);
        return "<storyboard sceneWidth='" + std::to_string(kWidth) + "' sceneHeight='" +
               std::to_string(kHeight) + "' duration='1000'><track source='red.png' width='" +
               std::to_string(kWidth) + "' height='" + std::to_string(kHeight) +
               "' clipStart='0' clipDuration='1000'/></storyboard>";
    }

    EkCountingFrameAllocator* m_counting = nullptr;
    IEkVideoEffectResourceManager* m_countingManager = nullptr;
    IEkVideoEffect* m_makeup = nullptr;
    IEkEffectContext* m_makeupContext = nullptr;
    IEkEffectSettings* m_values = nullptr;
    SEkMakeupTestPackage m_package;
};
