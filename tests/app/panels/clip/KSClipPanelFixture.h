#pragma once

// What the clip edit panel's cases share: the editor's default timeline
// (track 0 holds the background clip), clips made by the ffmpeg tool, the
// panel ready for its first clip, what it announces and the undo steps it asks for, as they come.
#include "app/browser/http/KSHttpGetEffectManager.h"
#include "app/panels/clip/KSClipEditPanel.h"
#include "app/timeline/KSAudioClip.h"
#include "app/timeline/KSAudioTrack.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoClipFilter.h"
#include "app/timeline/KSVideoTrack.h"
#include "tests/app/support/KSAppTestSupport.h"
#include "tests/app/support/KSTestApplication.h"

#include <QStringList>

#include <memory>
#include <utility>
#include <vector>

class KSClipPanelFixture : public KSEngineManagerFixture {
protected:
    static constexpr int64_t kSecond = 1000000;

    void SetUp() override
    {
        KSTestApplication();
        KSEngineManagerFixture::SetUp();
        registerEditMetaTypes();
        timeline = manager->createDefaultTimeline();
        panel = std::make_unique<CKSClipEditPanel>();
        panel->initPanel();
        QObject::connect(panel.get(), &CKSClipEditPanel::signalClipBoundingChange,
                         [this](CKSVideoClip* clip, EDITOPERATION operation) {
                             bounds.push_back({clip, operation});
                         });
        QObject::connect(panel.get(), &CKSClipEditPanel::signalClipAnimatioChange,
                         [this](CKSVideoClip* clip, ANIMATIONTYPE type) {
                             animations.push_back({clip, type});
                         });
        QObject::connect(panel.get(), &CKSClipEditPanel::signalBaseChange,
                         [this] { ++baseChanges; });
        QObject::connect(panel.get(), &CKSClipEditPanel::signalSaveCurrentOperator,
                         [this](const QString& name) { steps << name; });
    }
    void TearDown() override
    {
        panel.reset();
        // The animation lists made the material-centre client of this
        // test's settings; the next test reads its own.
        CKSHttpGetEffectManager::release();
        KSEngineManagerFixture::TearDown();
    }

    // A video clip of the seconds at the size on a new video track, with its
    // positioner switched on.
    CKSVideoClip* addVideoClip(int seconds = 4, const char* size = "320x240",
                               CKSVideoTrack* track = nullptr)
    {
        if (!track)
            track = timeline->appendVideoTrack();
        auto* clip = dynamic_cast<CKSVideoClip*>(track->appendClip(makeClip(
            "clip" + std::string(size) + std::to_string(seconds) + ".mp4", seconds, size)));
        EXPECT_NE(clip, nullptr);
        if (clip)
            clip->setPositionerEnabled(true);
        return clip;
    }
    CKSVideoClip* addImageClip()
    {
        const std::string path = folder + "/still.png";
        EXPECT_TRUE(KSRunFfmpeg("-f lavfi -i testsrc2=s=320x240 -frames:v 1 '" + path + "'"));
        auto* clip = dynamic_cast<CKSVideoClip*>(
            timeline->appendVideoTrack()->appendClip(QString::fromStdString(path)));
        EXPECT_NE(clip, nullptr);
        return clip;
    }
    CKSAudioClip* addAudioClip()
    {
        const std::string path = folder + "/tone.wav";
        EXPECT_TRUE(KSRunFfmpeg("-f lavfi -i sine=d=3 -c:a pcm_s16le '" + path + "'"));
        auto* clip = dynamic_cast<CKSAudioClip*>(
            timeline->appendAudioTrack()->appendClip(QString::fromStdString(path)));
        EXPECT_NE(clip, nullptr);
        return clip;
    }

    template <typename Widget>
    Widget* child(const char* name) const
    {
        Widget* widget = panel->findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }
    // The names of the undo steps the engine manager recorded after the
    // timeline's creation.
    QStringList recordedSteps() const
    {
        QStringList names;
        const CKSUndoHistory& history = manager->undoHistory();
        for (int index = 1; index < history.size(); ++index)
            names << history.nameAt(index);
        return names;
    }

    CKSTimeline* timeline = nullptr;
    std::unique_ptr<CKSClipEditPanel> panel;
    std::vector<std::pair<CKSVideoClip*, EDITOPERATION>> bounds;
    std::vector<std::pair<CKSVideoClip*, ANIMATIONTYPE>> animations;
    int baseChanges = 0;
    QStringList steps;
};
