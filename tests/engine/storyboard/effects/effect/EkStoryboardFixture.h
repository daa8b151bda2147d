/*
 * Sets up a storyboard effect, its settings and its context before each test and offers helpers
 * that render with them. SetUp runs the base rig first, then fills the member pointers that
 * renderInto later passes on together, so rendering needs a SetUp that went through. TearDown
 * releases the context's resources before the rig goes down. Files written by the helpers land in
 * the test folder and are handed back as full paths.
 */
#pragma once

// The "storyboard" effect made as the graph makes it on a llvmpipe render
// thread, with its settings and context, and the small helpers its tests share.
#include "engine/effects/framework/EkBuiltinEffectTesting.h"
#include "engine/effects/framework/EkEffectContext.h"
#include "engine/storyboard/effects/EkBuiltinStoryboardEffect.h"
#include "engine/storyboard/effects/EkStoryboardDesc.h"
#include "engine/storyboard/effects/effect/EkStoryboard.h"
#include "engine/storyboard/effects/effect/EkStoryboardEffectContext.h"
#include "tests/engine/effects/color/EkGpuEffectTestRig.h"
#include "tests/engine/render/worker/EkWorkerTestSupport.h"
#include "tests/support/EkTestFolders.h"

#include <fstream>
#include <string>

inline std::string utf8(const CEkString& text)
{
    return text.toUtf8().constData();
}

inline CEkString text(const std::string& value)
{
    return CEkString(value.c_str());
}

class StoryboardTest : public EkGpuEffectTestRig {
protected:
    void SetUp() override
    {
        EkGpuEffectTestRig::SetUp();
        // A function-local static runs the lambda once per process, so the effect rows are
        // registered by the first test and not again by later ones.
        static const bool registered = [] {
            EkRegisterTestVideoEffects(EkBuiltinStoryboardEffectRows());
            return true;
        }();
        (void)registered;
        m_effect = effect("storyboard");
        ASSERT_TRUE(m_effect);
        m_storyboard = dynamic_cast<CEkStoryboard*>(m_effect);
        ASSERT_TRUE(m_storyboard);
        m_settings = settings(m_effect);
        IEkEffectContext* made = nullptr;
        ASSERT_EQ(m_effect->CreateContext(false, &made), EkOk);
        // Stored in the rig's list before the cast, so the pointer is not lost if the cast yields
        // null and the assertion leaves SetUp.
        m_objects.push_back(made);
        m_context = dynamic_cast<CEkStoryboardEffectContext*>(made);
        ASSERT_TRUE(m_context);
    }
    void TearDown() override
    {
        // GoogleTest calls TearDown even after a fatal failure in SetUp, so the context may still
        // be null here.
        if (m_context)
            m_context->ReleaseResources();
        EkGpuEffectTestRig::TearDown();
    }

    // An opaque testsrc2 frame of 64 x 32.
    IEkVideoFrame* input()
    {
        return gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {64, 32, 0, 0}, EkTestSourcePicture(64, 32), true);
    }
    EkResult renderInto(IEkVideoFrame* source, IEkVideoFrame* output)
    {
        return m_effect->Render(&source, 1, output, m_settings, m_context, 0);
    }
    // Renders once, so that the renderer is up.
    void bringUp()
    {
        ASSERT_EQ(renderInto(input(), gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {64, 32, 0, 0})), EkOk);
    }
    std::string writeFile(const std::string& name, const std::string& content)
    {
        const std::string path = EkTestFolder() + "/" + name;
        // The temporary stream closes at the end of this statement, so the content is on disk
        // before the path is returned.
        std::ofstream(path) << content;
        return path;
    }
    std::string makePng(const std::string& name, int width, int height)
    {
        const std::string path = EkTestFolder() + "/" + name;
        EXPECT_TRUE(
            EkMakeFile("ffmpeg -v error -y -f lavfi -i testsrc2=size=" + std::to_string(width) +
                       "x" + std::to_string(height) + " -frames:v 1 '" + path + "'"));
        return path;
    }

    IEkVideoEffect* m_effect = nullptr;
    CEkStoryboard* m_storyboard = nullptr;
    IEkEffectSettings* m_settings = nullptr;
    CEkStoryboardEffectContext* m_context = nullptr;
};
