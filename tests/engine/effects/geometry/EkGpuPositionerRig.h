/*
 * Renders a clip through the positioner and compares it, channel by channel, with a picture
 * computed by a Python script. expectMatchesReference joins the parts: sourceFrame uploads the
 * clip, settingsOf turns the case into effect parameters, positioned renders and reads back,
 * reference hands the same case to the script as JSON, and expectNear compares the two where the
 * script's mask allows. One SEkPositionerCase feeds both sides, so a new field has to reach the
 * effect and the JSON alike. SetUp must have run first, because the settings and renders rely on
 * the positioner and effect context it creates.
 */
#pragma once

// A render thread with the positioner made as the video processor makes it
// (its dependents attached, its context from its descriptor), pictures from
// ffmpeg's testsrc2 and references from numpy.
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/effects/framework/EkEffectContext.h"
#include "engine/effects/geometry/EkGpuPositioner.h"
#include "engine/render/opengl/XraOglContext.h"
#include "tests/engine/effects/color/EkGpuEffectTestRig.h"
#include "tests/engine/effects/geometry/EkGeometryEffectsRegistered.h"
#include "tests/engine/effects/geometry/EkPositionerStandIns.h"
#include "tests/support/EkPythonSession.h"
#include "tests/support/EkTestFolders.h"

#include <fstream>
#include <map>

using EkPositionerParam = CEkGpuPositionerDesc::Param;

// One positioner set-up for the numpy reference: the floats by id, the
// menus, the background colour (straight alpha) and the source's geometry.
// A frame of the output's geometry is never fitted; elsewhere "none" means
// the menu's default, aspect fit.
struct SEkPositionerCase {
    const char* name;
    // An id left out is not set on the effect, while reference() sends a neutral value such as
    // scale 1 or rotation 0. The two sides agree only if the effect's own default equals that
    // value.
    std::map<int32_t, double> floats;
    int32_t fill = EkPositionerFillAspectFit;
    int32_t wrap = 0;
    SEkColor background{};
    int32_t sourceWidth = 96;
    int32_t sourceHeight = 54;
    SEkRational sourceAspect{1, 1};
    int32_t rotation = 0;
};

// Keeps one positioner and one effect context for the length of a test, so state that the
// positioner holds between renders can be observed.
class EkGpuPositionerRig : public EkGpuEffectTestRig {
protected:
    void SetUp() override
    {
        EkRegisterPositionerStandIns();
        EkRegisterBuiltinEffectsOnce();
        EkGpuEffectTestRig::SetUp();
        // The log is shared between tests. Resetting it lets a test count the storyboard renders
        // from zero.
        EkPositionerStandIns() = SEkPositionerStandInLog();
        m_positioner = positioner();
        // The descriptor is needed just to create the effect context, so its reference is given
        // back straight after.
        IEkEffectDescriptor* descriptor = nullptr;
        ASSERT_EQ(m_positioner->GetDescriptor(&descriptor), EkOk);
        ASSERT_EQ(descriptor->CreateContext(false, &m_effectContext), EkOk);
        descriptor->Release();
    }
    void TearDown() override
    {
        // Lifts the feature masks that a test may have set to try the fallback paths.
        oglContext()->SetFeatureMaskedForTesting(XraFeatureMultisampling, false);
        oglContext()->SetFeatureMaskedForTesting(XraFeatureResolveToAnySize, false);
        oglContext()->SetFeatureMaskedForTesting(XraFeatureNpotMipmaps, false);
        // Null if SetUp stopped before creating it. Its resources are released before the base
        // class takes down what they were made with.
        if (m_effectContext) {
            m_effectContext->ReleaseResources();
            m_effectContext->Release();
        }
        EkGpuEffectTestRig::TearDown();
    }

    static int32_t menuFill(const SEkPositionerCase& c)
    {
        // Both settingsOf and reference go through this mapping, so the effect and the script are
        // given the same fill mode.
        return c.fill == EkPositionerFillNone ? EkPositionerFillAspectFit : c.fill;
    }

    // The cast is unchecked, so the test context must be an OpenGL one.
    CXraOglContext* oglContext() { return static_cast<CXraOglContext*>(m_context.get()); }

    // A new positioner with its dependents, released at the end.
    IEkVideoEffect* positioner()
    {
        // Uses m_manager, so it can be called only after the base SetUp.
        IEkVideoEffect* made = effect("gpu_positioner");
        EkAttachDependents(made, m_manager,
                           {"fast blur", "gpu_resizer", "gpu_compositor", "storyboard",
                            "storyboard3d", "shape mask"});
        return made;
    }

    // Settings over an effect range of 0 to 10 s at `time`.
    IEkEffectSettings* positionerSettings(int64_t time = 0)
    {
        IEkEffectSettings* values = settings(m_positioner);
        // The times are in microseconds, and time 0 is the first moment of the range.
        values->SetTimes(time, 0, 10000000);
        return values;
    }
    IEkEffectSettings* settingsOf(const SEkPositionerCase& c)
    {
        IEkEffectSettings* values = positionerSettings();
        // Sets just the ids named by the case and leaves the others at the effect's defaults.
        for (const auto& [id, value] : c.floats)
            values->SetFloatVal(id, value);
        values->SetMenuVal(EkPositionerParam::ParamFillMode, uint32_t(menuFill(c)));
        values->SetMenuVal(EkPositionerParam::ParamWrapMode, uint32_t(c.wrap));
        values->SetColorVal(EkPositionerParam::ParamBackgroundColor, c.background);
        return values;
    }

    EkResult renderInto(IEkVideoFrame* input, IEkVideoFrame* output, IEkEffectSettings* values,
                        IEkVideoEffect* with = nullptr)
    {
        // Returns the result code unchecked, so a test can expect a failure. Another positioner
        // passed in `with` still renders with the fixture's effect context.
        return (with ? with : m_positioner)->Render(&input, 1, output, values, m_effectContext, 0);
    }
    // The positioned picture in a new output frame of the size.
    EkRgbaImage positioned(IEkVideoFrame* input, IEkEffectSettings* values, int32_t width,
                           int32_t height, int32_t format = EK_PIXFMT_TEXTURE_RGBA8)
    {
        IEkVideoFrame* output = gpuFrame(format, {width, height, 0, 0});
        // Does not stop on failure: the output is read back either way, and the failure is already
        // recorded.
        EXPECT_EQ(renderInto(input, output, values), EkOk);
        return picture(output);
    }

    // A frame of testsrc2 with an alpha ramp, stored either way round.
    IEkVideoFrame* sourceFrame(const SEkPositionerCase& c, bool bottomUp, EkRgbaImage* pixels)
    {
        *pixels = EkTestSourcePicture(c.sourceWidth, c.sourceHeight, 0.5f);
        IEkVideoFrame* frame = nullptr;
        // Allocates directly so that the case's pixel aspect and rotation are stored with the
        // frame. The pixels handed back do not depend on bottomUp, which affects only how they are
        // written.
        EXPECT_EQ(m_gpuAllocator->AllocateVideoFrame(EK_PIXFMT_TEXTURE_RGBA8,
                                                     {c.sourceWidth, c.sourceHeight, 0, 0},
                                                     c.sourceAspect, {1, 1}, c.rotation, &frame),
                  EkOk);
        keep(frame);
        write(frame, *pixels, bottomUp);
        return frame;
    }

    // numpy's picture of the case and the mask of pixels away from edges.
    void reference(const SEkPositionerCase& c, const EkRgbaImage& source, int32_t width,
                   int32_t height, EkRgbaImage* expected, std::vector<bool>* compared,
                   bool wrapsSupported = true)
    {
        // The file names are fixed, so a later call in the same folder overwrites the earlier
        // files. Each result is loaded before the function returns.
        const std::string folder = EkTestFolder();
        const std::string sourcePath = folder + "/source.f32", outPath = folder + "/reference.f32";
        // Raw floats with no header: the script learns the size from the JSON. The temporary
        // stream closes at the end of the statement, so the file is complete before the script
        // starts.
        std::ofstream(sourcePath, std::ios::binary)
            .write(reinterpret_cast<const char*>(source.data()),
                   std::streamsize(source.size() * sizeof(float)));
        const auto value = [&](int32_t id, double neutral) {
            const auto found = c.floats.find(id);
            // std::to_string prints six decimals, 0.5 as 0.500000, so a case's values should not
            // need more than that.
            return std::to_string(found == c.floats.end() ? neutral : found->second);
        };
        // The script takes the clear colour premultiplied: straight (1, 0.5, 0, 0.5) is sent as
        // [0.5, 0.25, 0, 0.5].
        const float a = c.background.alpha;
        std::ofstream json(folder + "/case.json");
        json << "{\"source\":\"" << sourcePath << "\",\"out\":\"" << outPath
             << "\",\"sw\":" << c.sourceWidth << ",\"sh\":" << c.sourceHeight << ",\"spar\":["
             << c.sourceAspect.num << "," << c.sourceAspect.den << "],\"rotation\":" << c.rotation
             << ",\"ow\":" << width << ",\"oh\":" << height << ",\"fill\":" << menuFill(c)
             << ",\"wrap\":" << c.wrap
             << ",\"wraps_supported\":" << (wrapsSupported ? "true" : "false")
             << ",\"pan\":" << value(EkPositionerParam::ParamPanValue, 0)
             << ",\"scan\":" << value(EkPositionerParam::ParamScanValue, 0)
             << ",\"sx\":" << value(EkPositionerParam::ParamScaleX, 1)
             << ",\"sy\":" << value(EkPositionerParam::ParamScaleY, 1)
             << ",\"rot\":" << value(EkPositionerParam::ParamRotation, 0)
             << ",\"ax\":" << value(EkPositionerParam::ParamAnchorX, 0)
             << ",\"ay\":" << value(EkPositionerParam::ParamAnchorY, 0)
             << ",\"tx\":" << value(EkPositionerParam::ParamTransX, 0)
             << ",\"ty\":" << value(EkPositionerParam::ParamTransY, 0)
             << ",\"opacity\":" << value(EkPositionerParam::ParamOpacity, 1) << ",\"clear\":["
             << c.background.red * a << "," << c.background.green * a << ","
             << c.background.blue * a << "," << a << "]}";
        // Flushes the JSON to disk before the script reads it.
        json.close();
        int status = -1;
        const std::string errors =
            EkRunPythonScript(EkTestDataDir() + "/../support/python/ek_positioner_reference.py",
                              {folder + "/case.json"}, &status);
        // Leaves this function alone, not the test. The caller's expected picture is then still
        // empty, so the size check in expectNear fails as well.
        ASSERT_EQ(status, 0) << errors;
        // Five floats per pixel: RGBA and the mask. The buffer starts at zero, so pixels missing
        // from a short file count as masked out.
        std::vector<float> raw(size_t(width) * size_t(height) * 5);
        std::ifstream(outPath, std::ios::binary)
            .read(reinterpret_cast<char*>(raw.data()), std::streamsize(raw.size() * sizeof(float)));
        expected->clear();
        compared->clear();
        for (size_t i = 0; i < raw.size(); i += 5) {
            // Copies the four colour floats. The fifth becomes one mask entry, so `compared` has
            // an entry per pixel, not per channel.
            expected->insert(expected->end(), raw.begin() + long(i), raw.begin() + long(i + 4));
            compared->push_back(raw[i + 4] > 0.5f);
        }
    }

    // Every compared channel within `codes` 8-bit steps.
    static void expectNear(const EkRgbaImage& actual, const EkRgbaImage& expected,
                           const std::vector<bool>& compared, float codes, const std::string& what)
    {
        // Must hold before the loop, which indexes both pictures with the same i.
        ASSERT_EQ(actual.size(), expected.size()) << what;
        size_t checked = 0;
        for (size_t i = 0; i < actual.size(); ++i) {
            if (!compared[i / 4])
                continue;
            ++checked;
            // The default of 2 codes allows 2 / 255 + 0.0001, about 0.0079.
            ASSERT_NEAR(actual[i], expected[i], codes / 255.0f + 1e-4f)
                << what << ", pixel " << i / 4 << " channel " << i % 4;
        }
        // Guards against a mask that leaves out nearly everything: more than a quarter of the
        // channels must have been compared. For 96 x 54 that is over 5184 of 20736.
        EXPECT_GT(checked, actual.size() / 4) << what;
    }

    // Renders the case from a source stored either way round and compares
    // it with numpy's picture.
    void expectMatchesReference(const SEkPositionerCase& c, int32_t width, int32_t height,
                                float codes = 2.0f, bool wrapsSupported = true)
    {
        // The script is not told the row order, so both passes must produce the same picture. A
        // flip mishandled for one storage order fails in that pass.
        for (const bool bottomUp : {false, true}) {
            EkRgbaImage source;
            IEkVideoFrame* input = sourceFrame(c, bottomUp, &source);
            const EkRgbaImage actual = positioned(input, settingsOf(c), width, height);
            EkRgbaImage expected;
            std::vector<bool> compared;
            reference(c, source, width, height, &expected, &compared, wrapsSupported);
            expectNear(actual, expected, compared, codes,
                       std::string(c.name) + (bottomUp ? ", bottom-up" : ", top-down"));
        }
    }

    // Released with the other kept objects, so a test must not release it.
    IEkVideoEffect* m_positioner = nullptr;
    // Owned by the fixture and released in TearDown.
    IEkEffectContext* m_effectContext = nullptr;
};
