#pragma once

// What the project document's tests share: the engine manager's fixture with
// media made by ffmpeg, a timeline that holds every kind of element the
// document writes, and helpers that read documents into fresh timelines.

#include "app/timeline/KSAudioClip.h"
#include "app/timeline/KSAudioClipFilter.h"
#include "app/timeline/KSAudioTrack.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTimelineFilter.h"
#include "app/timeline/KSTrackCaption.h"
#include "app/timeline/KSTrackCompoundCaption.h"
#include "app/timeline/KSVideoClip.h"
#include "app/timeline/KSVideoClipFilter.h"
#include "app/timeline/KSVideoTrack.h"
#include "app/timeline/KSVideoTransition.h"
#include "engine/core/geometry/EkColor.h"
#include "engine/core/geometry/EkRect.h"
#include "engine/project/EkProjTrack.h"
#include "engine/project/effects/EkAppFxInstance.h"
#include "engine/project/effects/EkMaskGeneratorRegionInfo.h"
#include "engine/project/effects/EkProjAppFx.h"
#include "tests/app/support/KSAppTestSupport.h"
#include "tests/support/EkPackedAssetFixture.h"
#include "tests/support/EkTestTimes.h"
#include "tests/support/EkVideoFxPackageFixture.h"

#include <QCoreApplication>
#include <QFile>

#include <QString>

#include <algorithm>
#include <string>
#include <vector>

// A file's bytes, empty when it cannot be read.
inline QByteArray readFile(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces the file's bytes with the data.
inline bool writeFile(const QString& path, const QByteArray& data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// The packages the fixture timeline uses, by fixed ids.
const char* const kClipAnimationId = "5eed0001-1234-4abc-8def-000000000001";
const char* const kStickerId = "5eed0301-1234-4abc-8def-000000000301";
const char* const kStickerInId = "5eed1701-1234-4abc-8def-000000001701";
const char* const kStickerOutId = "5eed1801-1234-4abc-8def-000000001801";
const char* const kCompoundCaptionId = "5eed0701-1234-4abc-8def-000000000701";
const char* const kCaptionStyleId = "5eed0201-1234-4abc-8def-000000000201";

class KSProjectFixture : public KSEngineManagerFixture {
protected:
    void SetUp() override
    {
        KSEngineManagerFixture::SetUp();
        videoPath = makeClip("clip.mp4", 4, "320x240");
        imagePath = QString::fromStdString(folder + "/still.png");
        ASSERT_TRUE(EkCopySharedFfmpegMedia(imagePath.toStdString(),
                                            "-f lavfi -i testsrc2=s=160x120 -frames:v 1"));
        audioPath = QString::fromStdString(folder + "/tone.mp3");
        ASSERT_TRUE(
            EkCopySharedFfmpegMedia(audioPath.toStdString(), "-f lavfi -i sine=d=6 -c:a libmp3lame"));
    }

    // Installs a package of the asset type made at the path; its id.
    QString install(const std::string& package, int assetType)
    {
        const QString id = manager->installAssetPackage(QString::fromStdString(package), assetType);
        EXPECT_FALSE(id.isEmpty()) << package;
        return id;
    }

    // The background picture of that name beside the program.
    static QString clipBackground(const char* name)
    {
        return QCoreApplication::applicationDirPath() + "/clipbackground/" + name;
    }

    // The default timeline with track 1 holding the video and the still
    // joined by a fade, three raw effects and a tinted clip effect, the
    // still on a picture background placed by an advanced positioner, and a
    // sticker with in and out animations, a general, a modular and a
    // compound caption; an audio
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
        still->setPositionerEnabled(true);
        CKSVideoClipFilter* positioner = still->getPositionerFx();
        EXPECT_NE(positioner, nullptr);
        if (positioner) {
            positioner->setStringVal("Package Id",
                                     install(EkMakeVideoFxPackage(folder, kClipAnimationId), 0));
            positioner->setFloatVal("Package Effect In", 0.5);
            positioner->setFloatVal("Package Effect Out", 2.5);
            positioner->setFloatVal("Scale X", 0.75);
            positioner->setFloatVal("Scale Y", 0.75);
            positioner->setFloatVal("Trans X", -120);
            positioner->setFloatVal("Rotation", 15);
            positioner->setMenuVal("Background Mode", 2);
            positioner->setStringVal("Background Image", clipBackground("bk3.jpg"));
            positioner->setFloatVal("Background Image Pan", 0.25);
        }
        still->setBlendingMode(18);
        SEkRect start, end;
        start.right = start.bottom = 1.0f;
        end.left = 0.25f;
        end.right = 0.75f;
        end.top = 0.5f;
        end.bottom = 1.0f;
        still->setImageMotionROI(start, end);
        still->setImageMotionMode(1);
        CKSVideoTransition* fade = track->setBuiltinTransition(0, "Fade");
        EXPECT_NE(fade, nullptr);
        if (fade) {
            fade->setDuration(kSecond, 0);
            fade->displayName = "Soft fade";
        }
        track->engineTrack()->setTemplateAttachment(CEkString("role"), CEkString("main"));
        addFixtureSticker(track);
        addFixtureCaptions(track);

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

    // A package sticker from 2 s to 5 s with every attribute away from its
    // default and an in and an out animation.
    CKSTrackSticker* addFixtureSticker(CKSVideoTrack* track)
    {
        const QString id = install(EkMakeAnimatedStickerPackage(folder, kStickerId), 3);
        const QString in = install(EkMakeStickerAnimationPackage(folder, kStickerInId, 17), 17);
        const QString out = install(EkMakeStickerAnimationPackage(folder, kStickerOutId, 18), 18);
        CKSTrackSticker* sticker =
            track->addAnimatedSticker(2 * kSecond, 3 * kSecond, id, false, "", false);
        EXPECT_NE(sticker, nullptr);
        if (!sticker)
            return nullptr;
        sticker->setScale(1.5f);
        sticker->setRotationZ(30.0f);
        sticker->setTranslation(QPointF(-100, 50));
        sticker->setHorizontalFlip(true);
        sticker->setZValue(2);
        sticker->setVolumeGain(0.5f);
        sticker->setOpacity(0.75f);
        sticker->setClipAffinityEnabled(true);
        EXPECT_TRUE(sticker->applyAnimatedStickerInAnimation(in));
        EXPECT_TRUE(sticker->applyAnimatedStickerOutAnimation(out));
        sticker->setAnimatedStickerInAnimationDuration(500);
        sticker->setAnimatedStickerOutAnimationDuration(700);
        return sticker;
    }

    // A caption of a style package with the user's colour over the first
    // second, a modular one over the next,
    // and a compound caption from 1 s to 3 s with its name, placement and
    // items away from their defaults.
    CKSTrackCompoundCaption* addFixtureCaptions(CKSVideoTrack* track)
    {
        CKSTrackCaption* general = track->addCaption(
            "Title", 0, kSecond, install(EkMakeCaptionStylePackage(folder, kCaptionStyleId), 2));
        EXPECT_NE(general, nullptr);
        if (general) {
            general->setBold(true);
            general->setTextColor({1, 0, 0, 1});
        }
        EXPECT_NE(track->addModularCaption("Modular", kSecond, kSecond), nullptr);
        CKSTrackCompoundCaption* compound = track->addCompoundCaption(
            kSecond, 2 * kSecond,
            install(EkMakeCompoundCaptionPackage(folder, kCompoundCaptionId), 7));
        EXPECT_NE(compound, nullptr);
        if (!compound)
            return nullptr;
        compound->displayName = "Opening & <titles>";
        compound->engineCompoundCaption()->setAnchorPoint(CEkPointF(10, -5));
        compound->setScaleX(1.25f);
        compound->setScaleY(0.75f);
        compound->setRotationZ(-15);
        compound->setCaptionTranslation(QPointF(30, 20));
        compound->engineCompoundCaption()->setZValue(3);
        compound->engineCompoundCaption()->setOpacity(0.5f);
        compound->setClipAffinityEnabled(true);
        EXPECT_TRUE(compound->setText(0, "Main title"));
        EXPECT_TRUE(compound->setFontFamily(0, "DejaVu Serif"));
        EXPECT_TRUE(compound->setTextColor(1, {0, 0.5f, 1, 1}));
        return compound;
    }

    // The document with this test's folder written as "@FOLDER@" and the
    // program's as "@PROGRAM@".
    QByteArray portable(const QByteArray& document) const
    {
        QByteArray copy = document;
        return copy.replace(QByteArray::fromStdString(folder), "@FOLDER@")
            .replace(QCoreApplication::applicationDirPath().toUtf8(), "@PROGRAM@");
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

// A timeline whose new video track holds the 4 s video, for the elements a
// track carries over time (stickers, captions), and the track read back from
// a document of such elements.
class KSProjectTrackObjectFixture : public KSProjectFixture {
protected:
    void SetUp() override
    {
        KSProjectFixture::SetUp();
        timeline = manager->createDefaultTimeline();
        ASSERT_NE(timeline, nullptr);
        track = timeline->appendVideoTrack();
        ASSERT_NE(track->appendClip(videoPath), nullptr);
    }
    void TearDown() override
    {
        if (m_read)
            manager->removeTimeline(m_read.data());
        m_read.reset();
        KSProjectFixture::TearDown();
    }

    // The distinct objects the track read from a video track of the 4 s
    // video and the elements inside the container element reports over the
    // video's time, in the order they appear; `at` appends those at a time.
    template <class Object, class At>
    std::vector<Object*> readObjects(const char* container, const QString& elements, At at)
    {
        const QString document =
            "<KSProject version=\"1.0.0\"><timeline resWidth=\"1280\" resHeight=\"720\">"
            "<videoTracks><videoTrack><videos><video inPoint=\"0\" path=\"" +
            videoPath + "\"/></videos><" + container + ">" + elements + "</" + container +
            "></videoTrack></videoTracks></timeline></KSProject>";
        m_read = readFresh(document.toUtf8());
        std::vector<Object*> objects;
        CKSVideoTrack* read = m_read ? m_read->getVideoTrackByIndex(0) : nullptr;
        for (int64_t time = 0; read && time < 4 * kSecond; time += kSecond / 10) {
            std::vector<Object*> here;
            at(read, time, here);
            for (Object* object : here)
                if (std::find(objects.begin(), objects.end(), object) == objects.end())
                    objects.push_back(object);
        }
        return objects;
    }

    CKSTimeline* timeline = nullptr;
    CKSVideoTrack* track = nullptr;

private:
    QSharedPointer<CKSTimeline> m_read;
};
