#pragma once

// The edit area inside a real main edit window (offscreen), which makes its
// connections: a timeline of testsrc2 clips with sine audio on the main
// track, shown by the window's timeline widget, and the undo steps recorded
// from then on.
#include "app/panels/KSEditPanel.h"
#include "app/shell/KSMainEditWindow.h"
#include "app/timeline/KSAudioTrack.h"
#include "app/timeline/KSClipWidget.h"
#include "app/timeline/KSTimeLineWidget.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTimelineFilter.h"
#include "app/timeline/KSTrackCaption.h"
#include "app/timeline/KSTrackListWidget.h"
#include "app/timeline/KSTrackWidget.h"
#include "app/timeline/KSVideoTrack.h"
#include "tests/app/support/KSAppTestSupport.h"
#include "tests/app/support/KSTestApplication.h"

#include <QPointer>
#include <QStringList>

#include <vector>

class KSEditPanelFixture : public KSEngineManagerFixture {
protected:
    static constexpr int64_t kSecond = 1000000;

    void SetUp() override
    {
        KSTestApplication();
        KSEngineManagerFixture::SetUp();
        registerEditMetaTypes();
        window = new CKSMainEditWindow;
        edit = window->editPanel();
        timeline = manager->currentTimeline.data();
    }
    void TearDown() override
    {
        delete window.data();
        KSEngineManagerFixture::TearDown();
    }

    // One clip per length in tenths of a second on a new main track, placed
    // one after the other, each a trimmed copy of one 40 s source.
    CKSVideoTrack* mainTrackOf(const std::vector<int>& tenths)
    {
        const QString source = makeClip("source.mp4", 40, "160x90");
        CKSVideoTrack* track = timeline->appendVideoTrack();
        for (int length : tenths)
            EXPECT_NE(track->appendClipWithTrim(source, 0, length * kSecond / 10), nullptr);
        return track;
    }
    // Shows the timeline's tracks as rows and records from here on.
    void showTimeline()
    {
        window->timeLineWidget()->setTimeline(timeline);
        window->timeLineWidget()->trackListWidget()->reloadFromTimeline(timeline);
        historyStart = manager->undoHistory().size();
    }
    CKSTrackWidget* mainRow() const
    {
        return window->timeLineWidget()->trackListWidget()->mainRow();
    }
    void click(CKSClipWidget* widget) { emit window->timeLineWidget()->signalClipClicked(widget); }
    // An effect item of the subtype over the model object, as the effect
    // rows hold them.
    CKSClipWidget* effectItem(int subtype, QObject* model, const QString& label = "Item")
    {
        auto* item = new CKSClipWidget(CKSClipWidget::EffectKind, window, subtype);
        item->setModelObject(model);
        item->setLabel(label);
        return item;
    }

    // A timeline holding every kind of item a user selects: three video
    // clips with a fade at the first cut and an image clip on the main
    // track, an audio clip, a caption and a timeline filter.
    struct EveryKind {
        CKSVideoTrack* track = nullptr;
        CKSAudioTrack* audioTrack = nullptr;
        CKSTrackCaption* caption = nullptr;
        CKSTimelineFilter* tint = nullptr;
    };
    EveryKind timelineOfEveryKind()
    {
        EveryKind items;
        items.track = mainTrackOf({20, 20, 20});
        EXPECT_NE(items.track->setBuiltinTransition(0, "Fade"), nullptr);
        const QString image = QString::fromStdString(folder + "/still.png");
        EXPECT_TRUE(
            KSRunFfmpeg("-f lavfi -i testsrc2=s=160x90 -frames:v 1 " + image.toStdString()));
        EXPECT_NE(items.track->appendClip(image), nullptr);
        const QString tone = QString::fromStdString(folder + "/tone.wav");
        EXPECT_TRUE(KSRunFfmpeg("-f lavfi -i sine=d=2 " + tone.toStdString()));
        items.audioTrack = timeline->appendAudioTrack();
        EXPECT_NE(items.audioTrack->appendClip(tone), nullptr);
        items.caption = items.track->addCaption("Hello", 0, 2 * kSecond);
        items.tint = timeline->addBuiltinTimelineVideoFx(0, 2 * kSecond, "Tint");
        return items;
    }

    // The undo steps recorded since showTimeline.
    QStringList steps() const
    {
        QStringList names;
        const CKSUndoHistory& history = manager->undoHistory();
        for (int i = historyStart; i < history.size(); ++i)
            names << history.nameAt(i);
        return names;
    }

    QPointer<CKSMainEditWindow> window;
    CKSEditPanel* edit = nullptr;
    CKSTimeline* timeline = nullptr;
    int historyStart = 0;
};
