#pragma once

// A timeline panel over the engine manager's current timeline, laid out so
// that its visible time width is 1000 pixels (the track list's width less the
// 140-pixel header column).

#include "app/timeline/KSTimeLineRuler.h"
#include "app/timeline/KSTimeLineWidget.h"
#include "app/timeline/KSTimelineNeedle.h"
#include "tests/app/timeline/KSTrackWidgetFixture.h"

#include <QScrollBar>
#include <QSlider>

class KSTimeLinePanelFixture : public KSEngineManagerFixture {
protected:
    void SetUp() override
    {
        KSEngineManagerFixture::SetUp();
        qRegisterMetaType<CKSClipWidget*>("CKSClipWidget*");
        qRegisterMetaType<int64_t>("int64_t");
        qRegisterMetaType<CKSTimeline*>("CKSTimeline*");
        timeline = manager->createDefaultTimeline();
        ASSERT_NE(timeline, nullptr);
        CKSTrackWidget::s_videoTrackCount = 0;
        CKSTrackWidget::setCurClipWidget(nullptr);
        showNewPanel();
        ASSERT_EQ(panel->trackListWidget()->width(), 1140);
    }
    void TearDown() override
    {
        panel.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        KSEngineManagerFixture::TearDown();
    }

    // A panel in place of the fixture's, as the next edit window makes.
    void showNewPanel()
    {
        panel = std::make_unique<CKSTimeLineWidget>(nullptr);
        panel->resize(1140, 400);
        panel->show();
        QCoreApplication::processEvents();
    }

    // A main track of clips of those lengths (ms) cut from one 10 s file,
    // shown by the panel and bound to it.
    void showMainTrack(std::initializer_list<int64_t> lengths)
    {
        const QString path = makeClip("clip.mp4", 10, "320x240");
        CKSVideoTrack* main = timeline->appendVideoTrack();
        for (int64_t length : lengths)
            main->appendClipWithTrim(path, 0, length * kMsec);
        panel->setTimeline(timeline);
        panel->trackListWidget()->reloadFromTimeline(timeline);
    }

    // The ruler laid out for the content, as the editor does once it has
    // clips, so that the needle's x stands for a time.
    void fitRulerToContent()
    {
        panel->initParams();
        panel->onChangeTotalDuration(timeline->getDuration());
    }

    // The zoom slider at that value; the step runs at once.
    void zoomTo(int value) { panel->rulerSlider()->setValue(value); }

    // The x of a time in panel coordinates.
    int xOf(int64_t msec) const
    {
        return int(std::lround(msec * panel->pixPerMsec() + panel->timeZeroX()));
    }

    CKSTimeline* timeline = nullptr;
    std::unique_ptr<CKSTimeLineWidget> panel;
};
