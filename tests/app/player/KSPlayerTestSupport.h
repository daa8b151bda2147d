#pragma once

// What the player's tests share: a panel over the test's engine manager,
// clips made by the ffmpeg tool, the engine's reports forwarded to the panel
// as the main edit window forwards them, and looks at the play icons.
#include "app/player/KSPlayerPanel.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSVideoTrack.h"
#include "engine/project/EkProjTimeline.h"
#include "engine/streaming/context/EkStreamingContextCallback.h"
#include "tests/app/support/KSAppTestSupport.h"
#include "tests/app/support/KSTestApplication.h"
#include "tests/support/EkEventLoopWait.h"

#include <QIcon>
#include <QPushButton>

#include <functional>
#include <memory>

// The playback reports of the panel's current timeline reach the panel.
class KSPanelReports : public CEkDummyStreamingContextCallback {
public:
    explicit KSPanelReports(CKSPlayerPanel* panel) : panel(panel) {}

    void onPlaybackTimelinePosition(CEkProjTimeline* timeline, int64_t position) override
    {
        if (isCurrent(timeline)) {
            positions.push_back(position);
            panel->onPlaybackPosition(position);
        }
    }
    void onPlaybackStopped(CEkProjTimeline*) override
    {
        ++stops;
        panel->onPlaybackStopped();
    }
    void onPlaybackEOF(CEkProjTimeline*) override
    {
        ++ends;
        panel->onPlaybackEnd();
    }
    // A sought frame reached the live window.
    void onSeekingTimelinePosition(CEkProjTimeline*, int64_t) override { ++seekFrames; }

    CKSPlayerPanel* panel;
    std::vector<int64_t> positions;
    int stops = 0;
    int ends = 0;
    int seekFrames = 0;

private:
    bool isCurrent(const CEkProjTimeline* timeline) const
    {
        return panel->currentTimeline() && panel->currentTimeline()->engineTimeline() == timeline;
    }
};

class KSPlayerPanelFixture : public KSEngineManagerFixture {
protected:
    void SetUp() override
    {
        KSTestApplication();
        qRegisterMetaType<const SKSAssetItemInfo*>("const SKSAssetItemInfo*");
        KSEngineManagerFixture::SetUp();
        panel = std::make_unique<CKSPlayerPanel>();
        panel->resize(838, 546);
    }
    void TearDown() override
    {
        manager->stop(0);
        panel.reset();
        KSEngineManagerFixture::TearDown();
    }

    // A timeline of the editor's settings with the clip on video track 1.
    CKSTimeline* timelineWith(const QString& clip)
    {
        CKSTimeline* timeline = manager->createDefaultTimeline();
        CKSVideoTrack* track = timeline ? timeline->appendVideoTrack() : nullptr;
        EXPECT_TRUE(track && track->appendClip(clip)) << clip.toStdString();
        return timeline;
    }

    // A clip of testsrc2 at the size with a 1 kHz tone, its colours tagged
    // BT.709 so that every decoder reads them alike.
    QString makeToneClip(const std::string& name, const char* size, int seconds)
    {
        const std::string path = folder + "/" + name;
        const std::string d = std::to_string(seconds);
        EXPECT_TRUE(EkCopySharedFfmpegMedia(
            path, std::string("-f lavfi -i testsrc2=s=") + size + ":r=25:d=" + d +
                      " -f lavfi -i sine=f=1000:d=" + d +
                      " -vf scale=out_color_matrix=bt709 -colorspace bt709"
                      " -color_primaries bt709 -color_trc bt709"
                      " -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac"));
        return QString::fromStdString(path);
    }

    QString makeImage(const std::string& name, const char* size)
    {
        const std::string path = folder + "/" + name;
        EXPECT_TRUE(EkCopySharedFfmpegMedia(
            path, std::string("-f lavfi -i testsrc2=s=") + size + " -frames:v 1"));
        return QString::fromStdString(path);
    }

    static bool showsIcon(const QPushButton* button, const char* path)
    {
        return button->icon().pixmap(22).toImage() == QIcon(path).pixmap(22).toImage();
    }
    bool showsPlay() const
    {
        return showsIcon(panel->playButton(), ":/res/images/monitor/btn_play.png") &&
               showsIcon(panel->fullscreenPlayButton(), ":/res/images/monitor/btn_play.png");
    }
    bool showsPause() const
    {
        return showsIcon(panel->playButton(), ":/res/images/monitor/btn_pause.png") &&
               showsIcon(panel->fullscreenPlayButton(), ":/res/images/monitor/btn_pause.png");
    }

    // Runs the event loop until the condition holds or the time is up.
    static bool waitFor(const std::function<bool()>& condition, int milliseconds = 20000)
    {
        return EkProcessEventsUntil(condition, milliseconds);
    }

    std::unique_ptr<CKSPlayerPanel> panel;
};
