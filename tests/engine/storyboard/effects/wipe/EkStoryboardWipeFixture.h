/*
 * Drives a full render of the wipe for the tests derived from it. SetUp builds the effect, its
 * settings and its context; makeFrames then supplies the two inputs and the output, useMaskText
 * the mask, and renderWipe hands them to the effect, which draws into m_output. The input pictures
 * stay in memory as the expected values. makeFrames has to run before renderWipe and at(), because
 * the frames are null and the width is 0 until then.
 */
#pragma once

// The "storyboard wipe" made as the graph makes it on a llvmpipe render
// thread, with its inner "storyboard", settings and context, and opaque
// testsrc2 (outgoing) and smptebars (incoming) pictures.
#include "engine/effects/framework/EkBuiltinEffectTesting.h"
#include "engine/effects/framework/EkEffectContext.h"
#include "engine/storyboard/effects/EkBuiltinStoryboardEffect.h"
#include "engine/storyboard/effects/EkStoryboardWipeDesc.h"
#include "engine/storyboard/effects/effect/EkStoryboard.h"
#include "engine/storyboard/effects/wipe/EkStoryboardWipe.h"
#include "engine/storyboard/effects/wipe/EkStoryboardWipeEffectContext.h"
#include "tests/engine/effects/color/EkGpuEffectTestRig.h"
#include "tests/engine/render/worker/EkWorkerTestSupport.h"
#include "tests/support/EkTestFolders.h"

#include <string>

class StoryboardWipeTest : public EkGpuEffectTestRig {
protected:
    using Wipe = CEkStoryboardWipeDesc;

    void SetUp() override
    {
        EkGpuEffectTestRig::SetUp();
        EkRegisterTestVideoEffects(EkBuiltinStoryboardEffectRows());
        m_effect = effect("storyboard wipe");
        IEkVideoEffect* inner = effect("storyboard");
        ASSERT_TRUE(m_effect && inner);
        // Without this attachment Render answers EkErrUnexpected.
        m_effect->AddDependentEffect(CEkByteArray("storyboard"), inner);
        m_wipe = dynamic_cast<CEkStoryboardWipe*>(m_effect);
        m_inner = dynamic_cast<CEkStoryboard*>(inner);
        ASSERT_TRUE(m_wipe && m_inner);
        m_settings = settings(m_effect);
        IEkEffectContext* made = nullptr;
        ASSERT_EQ(m_effect->CreateContext(false, &made), EkOk);
        // Recorded before the cast is checked, so a failing assertion below does not lose the only
        // pointer to the context.
        m_objects.push_back(made);
        m_context = dynamic_cast<CEkStoryboardWipeEffectContext*>(made);
        ASSERT_TRUE(m_context);
        m_folder = EkTestFolder();
        // Current, start and end in microseconds: the first moment of a one-second transition. A
        // current time of 250000 is a quarter of the way through.
        m_settings->SetTimes(0, 0, 1000000);
    }
    void TearDown() override
    {
        // TearDown also runs after an assertion has ended SetUp early, when the context may still
        // be null.
        if (m_context)
            m_context->ReleaseResources();
        EkGpuEffectTestRig::TearDown();
    }

    // An opaque picture of an ffmpeg source, top row first.
    static EkRgbaImage sourcePicture(const std::string& source, int32_t width, int32_t height)
    {
        const std::vector<EkRgbaImage> frames =
            EkFfmpegPictures("-f lavfi -i " + source + "=size=" + std::to_string(width) + "x" +
                                 std::to_string(height) + " -frames:v 1 -vf format=rgba",
                             width, height);
        // Any count other than one frame gives an empty picture.
        return frames.size() == 1 ? frames[0] : EkRgbaImage();
    }
    // The outgoing and incoming frames and an output, all of w x h.
    void makeFrames(int32_t width, int32_t height, int32_t format = EK_PIXFMT_TEXTURE_RGBA8)
    {
        m_width = width;
        m_height = height;
        m_sourcePicture = sourcePicture("testsrc2", width, height);
        m_destinationPicture = sourcePicture("smptebars", width, height);
        m_source = gpuFrame(format, {width, height, 0, 0}, m_sourcePicture, true);
        m_destination = gpuFrame(format, {width, height, 0, 0}, m_destinationPicture, false);
        m_output = gpuFrame(format, {width, height, 0, 0});
    }
    EkResult renderWipe()
    {
        // The order decides the roles: a mask value of 0 shows the first input, 1 the second.
        IEkVideoFrame* inputs[2] = {m_source, m_destination};
        return m_effect->Render(inputs, 2, m_output, m_settings, m_context, 0);
    }
    // A mask description text with its resource folder, the test's folder.
    void useMaskText(const std::string& description)
    {
        // A file path left from an earlier step would win over the text, so it is cleared.
        m_settings->SetStringVal(Wipe::ParamMaskDescriptionFile, CEkString());
        m_settings->SetStringVal(Wipe::ParamMaskDescriptionString, CEkString(description.c_str()));
        m_settings->SetStringVal(Wipe::ParamMaskResourceDir, CEkString(m_folder.c_str()));
    }
    // A one-colour PNG of the test's folder.
    std::string makeColorPng(const std::string& name, const std::string& color)
    {
        const std::string path = m_folder + "/" + name;
        // EXPECT rather than ASSERT, which cannot be used in a function that returns a value.
        EXPECT_TRUE(EkMakeFile("ffmpeg -v error -y -f lavfi -i color=c=" + color +
                               ":size=16x16 -frames:v 1 '" + path + "'"));
        return path;
    }
    // The pixel's four channels of a picture of the test's width.
    const float* at(const EkRgbaImage& picture, int32_t x, int32_t y) const
    {
        // Rows are packed without padding, four floats a pixel: at width 64, pixel (32, 18) starts
        // at (18 * 64 + 32) * 4 = 4736. Nothing checks the range.
        return &picture[(size_t(y) * size_t(m_width) + size_t(x)) * 4];
    }

    IEkVideoEffect* m_effect = nullptr;
    CEkStoryboardWipe* m_wipe = nullptr;
    CEkStoryboard* m_inner = nullptr;
    IEkEffectSettings* m_settings = nullptr;
    // Hides the rig's own m_context, which tests reach as EkGpuEffectTestRig::m_context.
    CEkStoryboardWipeEffectContext* m_context = nullptr;
    std::string m_folder;
    int32_t m_width = 0;
    int32_t m_height = 0;
    EkRgbaImage m_sourcePicture;
    EkRgbaImage m_destinationPicture;
    IEkVideoFrame* m_source = nullptr;
    IEkVideoFrame* m_destination = nullptr;
    IEkVideoFrame* m_output = nullptr;
};
