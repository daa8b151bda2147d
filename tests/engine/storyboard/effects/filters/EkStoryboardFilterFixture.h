/*
 * Runs a single built-in storyboard filter against a host whose engine effects write down the
 * calls they receive. A test passes effect XML to run, which parses it, creates the filter and its
 * instance context, sets the host and does an identity test followed by a render; call then looks
 * up what was recorded. The log, effect, context and filter are replaced by the next run, so
 * pointers from call are valid only until then. Two free functions build the XML.
 */
#pragma once

#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/frames/EkHostVideoFrameAllocator.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/storyboard/effects/filters/EkStoryboardBaseFilter.h"
#include "engine/storyboard/effects/filters/EkStoryboardFilterFactory.h"
#include "engine/storyboard/effects/filters/EkStoryboardShape.h"
#include "engine/storyboard/effects/instances/EkStoryboardEffectInstanceContext.h"
#include "tests/engine/storyboard/effects/EkRecordingEngineEffect.h"
#include "tests/engine/storyboard/effects/EkStoryboardFilterTestSupport.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// One filter of each type over a host whose dependents record what they are
// given, on host frames (the recording effects draw nothing).
class EkStoryboardFilterFixture : public ::testing::Test {
protected:
    // The host writes into m_log, so the log has to stay alive as long as the host is in use.
    void SetUp() override
    {
        ASSERT_EQ(EkCreateHostVideoFrameAllocator(0, &m_allocator), EkOk);
        ASSERT_EQ(CreateVideoEffectResourceManager(m_allocator, m_allocator, false, &m_manager),
                  EkOk);
        m_host = new EkRecordingHost(&m_log);
        for (IEkVideoFrame** frame : {&m_input, &m_output})
            ASSERT_EQ(m_allocator->AllocateVideoFrame(EK_PIXFMT_RGBA, {64, 32, 0, 0}, {1, 1},
                                                      {1, 1}, 0, frame),
                      EkOk);
        // The scene is the frame itself.
        m_input->SetAttribute(EkFrameAttrSceneBounding,
                              CEkVariant(CEkVariant::RectF{-32, 16, 32, -16}));
        m_engineContext = new EkIdleEffectContext;
    }
    void TearDown() override
    {
        // Recorded calls carry the engine context pointer, so they are dropped before that context
        // is released.
        m_log.clear();
        m_engineContext->Release();
        // The casts to IUnknown give objects of different interfaces one list type. The allocator
        // comes last because the frames and the manager were made from it.
        for (IUnknown* object : {static_cast<IUnknown*>(m_input), static_cast<IUnknown*>(m_output),
                                 static_cast<IUnknown*>(m_host), static_cast<IUnknown*>(m_manager),
                                 static_cast<IUnknown*>(m_allocator)})
            object->Release();
    }

    struct SRun {
        bool identity = false;
        bool rendered = false;
    };

    // Runs the identity test and a render of the effect in `xml` at `time`
    // (milliseconds) with "/res/" as the resource folder.
    SRun run(const std::string& xml, double time = 0.0, float gain = 1.0f)
    {
        m_log.clear();
        m_effect = m_snippets.parse(xml, 1000.0);
        const CEkString type = m_effect->getEffectName();
        // The factory hands over ownership. When it gives null, the failed expectation is recorded
        // and a default SRun is returned, so the test goes on without touching a null filter.
        m_filter.reset(EkCreateBuiltinStoryboardFilter(type, m_effect->type, m_manager));
        EXPECT_TRUE(m_filter) << xml;
        if (!m_filter)
            return {};
        m_context = std::make_unique<CEkStoryboardEffectInstanceContext>(m_effect.get(),
                                                                         m_engineContext, nullptr);
        // The host effect is set before initRenderer and both calls that follow, since the filter
        // reaches its engine effect through it.
        m_filter->setHostEffect(m_host);
        EXPECT_TRUE(m_filter->initRenderer(m_host));
        SRun result;
        // The folder is set only for the duration of the two calls and cleared again afterwards.
        m_filter->setResourceFolder(CEkString("/res/"));
        result.identity = m_filter->testIdentity(m_context.get(), time, m_input);
        // Runs even when the identity test answered true, unlike a chain that would skip the
        // filter, so one run can record both kinds of call.
        result.rendered = m_filter->renderFrame(m_context.get(), time, gain, m_input, m_output);
        m_filter->setResourceFolder(CEkString());
        return result;
    }

    // Gives the first recorded call of the wanted kind, or null if there was none, as for filters
    // that never ask the engine about identity.
    const SEkRecordedCall* call(bool render) const
    {
        for (const SEkRecordedCall& recorded : m_log.calls)
            if (recorded.render == render)
                return &recorded;
        return nullptr;
    }

    EkStoryboardEffectSnippets m_snippets;
    EkRecordingLog m_log;
    IEkVideoFrameAllocator* m_allocator = nullptr;
    IEkVideoEffectResourceManager* m_manager = nullptr;
    EkRecordingHost* m_host = nullptr;
    IEkVideoFrame* m_input = nullptr;
    IEkVideoFrame* m_output = nullptr;
    IEkEffectContext* m_engineContext = nullptr;
    // Declared before the context and the filter, which are built from its data, so it is
    // destroyed after them.
    std::unique_ptr<SEkStoryboardEffectInfo> m_effect;
    std::unique_ptr<CEkStoryboardEffectInstanceContext> m_context;
    std::unique_ptr<CEkStoryboardBaseFilter> m_filter;
};

inline std::string EkStoryboardEffectXml(const std::string& type, const std::string& params)
{
    return "<effect name='" + type + "'>" + params + "</effect>";
}

inline std::string EkStoryboardParamXml(const std::string& name, const std::string& value)
{
    // The texts are joined in without escaping, so a value that holds a single quote or a
    // less-than sign would break the XML.
    return "<param name='" + name + "' value='" + value + "'/>";
}
