// The pattern's promise that a frame is always produced: an effect whose
// program cannot be built copies its first input and answers 0x86666fff;
// the render-target variant follows the output.
#include "engine/effects/color/EkGpuPatternEffect.h"
#include "engine/effects/framework/EkBuiltinEffectEntry.h"
#include "tests/engine/effects/color/EkGpuEffectTestRig.h"
#include "tests/support/EkLogCapture.h"

namespace {

class EkUnbuildableDesc : public CEkBaseEffectDescriptor {
public:
    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0xE3; }
};

// An effect whose fragment stage is not among the engine's shaders.
class EkUnbuildableEffect : public CEkGpuPatternEffect {
public:
    EkUnbuildableEffect() : CEkGpuPatternEffect({&m_program}), m_program(desc()) {}

protected:
    EkResult renderPasses(IEkVideoFrame**, uint32_t, IEkVideoFrame*, IEkEffectSettings*,
                          int32_t) override
    {
        ADD_FAILURE() << "passes run without a program";
        return EkOk;
    }

private:
    static SEkGpuProgramDesc desc()
    {
        SEkGpuProgramDesc made;
        made.fragment = "NoSuchProgram";
        return made;
    }
    CEkGpuEffectProgram m_program;
};

using EkGpuPatternEffectTest = EkGpuEffectTestRig;

TEST_F(EkGpuPatternEffectTest, UnbuildableProgramCopiesTheInputAndFails)
{
    IEkVideoEffect* made = nullptr;
    ASSERT_EQ((EkCreateBuiltinVideoEffect<EkUnbuildableEffect, EkUnbuildableDesc>(
                  "unbuildable", m_manager, true, &made)),
              EkOk);
    m_objects.push_back(made);
    const EkRgbaImage source = EkTestSourcePicture(21, 13, 0.5f);
    for (const int32_t format : {EK_PIXFMT_TEXTURE_RGBA8, EK_PIXFMT_TEXTURE_RGBA16F})
        for (const bool bottomUp : {false, true}) {
            IEkVideoFrame* input = gpuFrame(format, {21, 13, 0, 0}, source, bottomUp);
            IEkVideoFrame* output = gpuFrame(format, {21, 13, 0, 0});
            EkLogCapture log;
            EXPECT_EQ(made->Render(&input, 1, output, settings(made), nullptr, 0), EkErrUnexpected);
            EXPECT_TRUE(log.contains("Failed to build the program!")) << log.text();
            EkExpectPictureNear(picture(output), source, 1e-3f, true, "fallback copy");
        }
}

} // namespace
