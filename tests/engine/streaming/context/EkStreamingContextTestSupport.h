#pragma once

#include "engine/core/text/EkString.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/streaming/output/EkLiveWindowContainer.h"
#include "engine/streaming/context/EkStreamingContext.h"
#include "tests/support/EkGuiApplication.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The widget's side of a live window for the context's tests: the widget
// library sits above this one, so these containers are made through the
// same hook the widget installs, for a stand-in widget with a view size of
// its own and a record of what the context told it.
struct EkStandInWidget {
    int32_t viewWidth = 0;
    int32_t viewHeight = 0;
    SEkRect canvas;
    CEkLiveWindowContainer* container = nullptr;

    CEkLiveWindowWidget* widget() { return reinterpret_cast<CEkLiveWindowWidget*>(this); }
};

class EkStandInContainer : public CEkLiveWindowContainer {
public:
    EkStandInContainer(CEkStreamingContext* owner, int32_t kind, EkStandInWidget* widget)
        : CEkLiveWindowContainer(owner, kind), m_widget(widget)
    {
        m_widget->container = this;
    }
    ~EkStandInContainer() override { m_widget->container = nullptr; }

    CEkLiveWindowWidget* widget() const override { return m_widget->widget(); }
    void getViewSize(int32_t* width, int32_t* height) const override
    {
        *width = m_widget->viewWidth;
        *height = m_widget->viewHeight;
    }
    CEkPointF mapCanvasToView(const CEkPointF& point) override { return point; }
    CEkPointF mapViewToCanvas(const CEkPointF& point) override { return point; }
    CEkPointF mapNormalizedToView(const CEkPointF& point) override { return point; }
    CEkPointF mapViewToNormalized(const CEkPointF& point) override { return point; }
    void deliverVideoFrame(IEkVideoFrame* frame, int64_t streamTime,
                           CEkStreamingVideoFrameInfo* info) override
    {
        if (frame)
            parkPendingFrame(frame, streamTime, info);
    }
    void setCanvasRect(const SEkRect& rect) override { m_widget->canvas = rect; }
    void timelineChanged() override {}

    static void install()
    {
        SEkLiveWindowHooks hooks;
        hooks.createContainer = [](CEkStreamingContext* context, int32_t kind,
                                   CEkLiveWindowWidget* widget) -> CEkLiveWindowContainer* {
            return new EkStandInContainer(context, kind,
                                          reinterpret_cast<EkStandInWidget*>(widget));
        };
        EkInstallLiveWindowHooks(hooks);
    }

private:
    EkStandInWidget* const m_widget;
};

// A context with its engine and live windows made through the stand-in
// widgets, and timelines created through it.
class EkStreamingContextFixture : public testing::Test {
protected:
    void SetUp() override
    {
        EkEnsureGuiApplication();
        EkStandInContainer::install();
        context = CEkStreamingContext::init({}, 0x40 | extraContextFlags());
        ASSERT_NE(context, nullptr);
        ASSERT_NE(context->engine(), nullptr);
    }
    void TearDown() override
    {
        for (CEkProjTimeline* timeline : m_timelines) {
            context->removeTimeline(timeline);
            timeline->release();
        }
        CEkStreamingContext::close();
        EkInstallLiveWindowHooks({});
    }

    virtual uint32_t extraContextFlags() const { return 0; }

    // An empty timeline of the size. Clips need media information through
    // the context, which it does not give yet, so every timeline here has
    // duration 0: a seek to 0 is accepted, the engine refuses other requests.
    CEkProjTimeline* makeTimeline(uint32_t width = 1920, uint32_t height = 1080)
    {
        SEkVideoResolution video;
        video.imageWidth = width;
        video.imageHeight = height;
        CEkProjTimeline* timeline = nullptr;
        EXPECT_TRUE(context->createTimeline(video, {25, 1}, {48000, 1, 2}, &timeline, 0));
        if (timeline)
            m_timelines.push_back(timeline);
        return timeline;
    }
    CEkStreamingContext* context = nullptr;
    // They outlive the context, which deletes their containers as it goes.
    EkStandInWidget widgetA, widgetB;

private:
    std::vector<CEkProjTimeline*> m_timelines;
};
