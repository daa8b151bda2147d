#pragma once

// What the project document's tests share: the engine manager's fixture with
// media made by ffmpeg, a timeline that holds every kind of element the
// document writes, and helpers that read documents into fresh timelines.

#include "app/timeline/KSAudioClip.h"
#include "app/timeline/KSAudioClipFilter.h"
#include "app/timeline/KSAudioTrack.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTimelineFilter.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoClipFilter.h"
#include "app/timeline/KSVideoTrack.h"
#include "app/timeline/KSVideoTransition.h"
#include "engine/core/geometry/EkColor.h"
#include "engine/project/EkProjTrack.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkMaskGeneratorRegionInfo.h"
#include "engine/project/effects/EkProjAppFx.h"
#include "tests/app/support/KSAppTestSupport.h"

#include <QString>

#include <string>

constexpr int64_t kSecond = 1000000;

class KSProjectFixture : public KSEngineManagerFixture {
protected:
    void SetUp() override
    {
        KSEngineManagerFixture::SetUp();
        videoPath = makeClip("clip.mp4", 4, "320x240");
        imagePath = QString::fromStdString(folder + "/still.png");
        ASSERT_TRUE(KSRunFfmpeg("-f lavfi -i testsrc2=s=160x120 -frames:v 1 '" +
                                imagePath.toStdString() + "'"));
        audioPath = QString::fromStdString(folder + "/tone.mp3");
        ASSERT_TRUE(KSRunFfmpeg("-f lavfi -i sine=d=6 -c:a libmp3lame '" + audioPath.toStdString() +
                                "'"));
    }

    // The default timeline with track 1 holding the video and the still
    // joined by a fade, three raw effects and a tinted clip effect; an audio
    // track whose clip fades and echoes; a shape mask over the timeline with
    // an ellipse and an expression variable; attachments on a track, a clip
    // and an effect.
    CKSTimeline* buildFixtureTimeline()
    {
        CKSTimeline* timeline = manager->createDefaultTimeline();
        EXPECT_NE(timeline, nullptr);
        CKSVideoTrack* track = timeline->appendVideoTrack();
        track->uiIndex = 1;
        auto* video = static_cast<CKSVideoClip*>(track->appendClip(videoPath));
        auto* still = static_cast<CKSVideoClip*>(
            track->appendClipWithTrim(imagePath, 0, 3 * kSecond));
        EXPECT_NE(video, nullptr);
        EXPECT_NE(still, nullptr);
        if (!video || !still)
            return timeline;
        for (const char* name : {"BasicImageAdjust", "Sharpen", "Vignette"})
            EXPECT_NE(video->appendBuiltinRawFx(name), nullptr);
        video->getRawFxByIndex(0)->setFloatVal("Brightness", -1.0 / 3.0);
        SEkColor orange;
        orange.red = 1.0f;
        orange.green = 0.5f;
        orange.alpha = 1.0f;
        video->getRawFxByIndex(2)->setColorVal("Color", orange);
        CKSVideoClipFilter* tint = video->appendBuiltinFx("Tint");
        EXPECT_NE(tint, nullptr);
        tint->setFilterIntensity(0.5f);
        tint->setAttachment("look", "warm");
        video->setCropTransform(QPointF(0.25, -0.5), 1.5f);
        video->setAttachment("note", "first clip");
        video->setAttachment("not a name", "kept");
        still->setExtraRotation(1);
        CKSVideoTransition* fade = track->setBuiltinTransition(0, "Fade");
        EXPECT_NE(fade, nullptr);
        if (fade) {
            fade->setDuration(kSecond, 0);
            fade->displayName = "Soft fade";
        }
        track->engineTrack()->setTemplateAttachment(CEkString("role"), CEkString("main"));

        CKSAudioTrack* audioTrack = timeline->appendAudioTrack();
        CKSClip* tone = audioTrack->appendClip(audioPath);
        EXPECT_NE(tone, nullptr);
        if (tone) {
            tone->setVolume(0.5f);
            tone->setFadeInDuration(kSecond / 2);
            tone->setFadeOutDuration(kSecond);
            EXPECT_NE(static_cast<CKSAudioClip*>(tone)->appendFx("Audio Echo"), nullptr);
        }

        CKSTimelineFilter* mask = timeline->addBuiltinTimelineVideoFx(kSecond, 2 * kSecond,
                                                                      "Shape Mask");
        EXPECT_NE(mask, nullptr);
        if (mask) {
            mask->uiIndex = 2;
            mask->uiType = 5;
            mask->displayName = QStringLiteral("Oval\x01 mask");
            mask->setZValue(1000000);
            const EkCountedPtr<CEkMaskGeneratorRegionInfo> regions(new CEkMaskGeneratorRegionInfo);
            SEkMaskRegion ellipse;
            ellipse.shape = SEkMaskRegion::Ellipse;
            ellipse.ellipseCenterX = 0.5f;
            ellipse.ellipseCenterY = 0.25f;
            ellipse.ellipseA = 0.3f;
            ellipse.ellipseB = 0.2f;
            ellipse.ellipseAngle = 15.0f;
            ellipse.rotation = -1.0f / 3.0f;
            regions->regions().push_back(ellipse);
            mask->setArbDataVal("Region Info", regions.get());
            mask->fxInstance()->setExprVar(CEkString("speed"), CEkVariant(2.5f));
            mask->engineFx()->setTemplateAttachment(CEkString("source"), CEkString("panel"));
        }
        return timeline;
    }

    // The document with this test's folder written as "@FOLDER@".
    QByteArray portable(const QByteArray& document) const
    {
        QByteArray copy = document;
        return copy.replace(QByteArray::fromStdString(folder), "@FOLDER@");
    }

    // Reads the document into a new timeline.
    QSharedPointer<CKSTimeline> readFresh(const QByteArray& document, QString* error = nullptr)
    {
        return manager->readProjectXml(document, {}, nullptr, nullptr, error);
    }

    QString videoPath;
    QString imagePath;
    QString audioPath;
};
