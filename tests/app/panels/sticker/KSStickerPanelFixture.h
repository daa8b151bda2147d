#pragma once

// The sticker panel over animated stickers of a real timeline: stickers
// packed as the material centre delivers them, with or without a sound made
// by the ffmpeg tool, and what the panel announces and records as it comes.
#include "app/browser/http/KSHttpGetEffectManager.h"
#include "app/panels/sticker/KSStickerEditPanel.h"
#include "app/timeline/KSTrackSticker.h"
#include "tests/app/panels/caption/KSCaptionPanelFixture.h"

#include <fstream>
#include <iterator>
#include <memory>

class KSStickerPanelFixture : public KSCaptionPanelFixture {
protected:
    void SetUp() override
    {
        KSCaptionPanelFixture::SetUp();
        if (HasFatalFailure())
            return;
        panel = std::make_unique<CKSStickerEditPanel>();
        QObject::connect(
            panel.get(), &CKSStickerEditPanel::signalStickerChange,
            [this](CKSTrackSticker*, EDITOPERATION operation) { operations << operation; });
        QObject::connect(panel.get(), &CKSStickerEditPanel::signalStickterAnimationChange,
                         [this](QObject* sticker, EffectType type) {
                             EXPECT_EQ(type, EffectSticker);
                             animationChanges << sticker;
                         });
        QObject::connect(panel.get(), &CKSStickerEditPanel::signalSaveCurrentOperator,
                         [this](const QString& name) { steps << name; });
    }
    void TearDown() override
    {
        panel.reset();
        // The animation lists made the material-centre client of this
        // test's settings; the next test reads its own.
        CKSHttpGetEffectManager::release();
        KSCaptionPanelFixture::TearDown();
    }

    // A 200 x 200 sticker package, with a sound of three seconds when asked.
    QString installSticker(const std::string& packageId, bool withSound)
    {
        std::string description = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<storyboard "
                                  "sceneWidth=\"1280\" sceneHeight=\"720\" stickerWidth=\"200\" "
                                  "stickerHeight=\"200\" stickerDuration=\"1000\">";
        std::map<std::string, std::string> files{{"info.json", EkPackageInfoJson(packageId)}};
        if (withSound) {
            const std::string wav = folder + "/sound.wav";
            EXPECT_TRUE(KSRunFfmpeg("-f lavfi -i sine=d=3 -ar 22050 '" + wav + "'"));
            std::ifstream in(wav, std::ios::binary);
            files["sound.wav"] = std::string(std::istreambuf_iterator<char>(in), {});
            description += "<audioTrack source=\"sound.wav\" repeat=\"0\"/>";
        }
        description += "</storyboard>\n";
        files["sticker.xml"] = description;
        files["sticker9v16.xml"] = description;
        return manager->installAssetPackage(QString::fromStdString(EkMakePackedAssetPackage(
                                                folder, packageId, "animatedsticker", 3, files)),
                                            3);
    }
    CKSTrackSticker* addSticker(bool withSound = false, int64_t duration = 4 * kSecond)
    {
        const QString id = installSticker(withSound ? "5eed0303-1234-4abc-8def-000000000303"
                                                    : "5eed0302-1234-4abc-8def-000000000302",
                                          withSound);
        EXPECT_FALSE(id.isEmpty());
        return track->addAnimatedSticker(0, duration, id, false, QString(), false);
    }
    // The installed sticker animation package of the asset type (16 loop,
    // 17 in, 18 out) under the id.
    QString installAnimation(const QString& packageId, uint32_t assetType)
    {
        return manager->installAssetPackage(QString::fromStdString(EkMakeStickerAnimationPackage(
                                                folder, packageId.toStdString(), assetType)),
                                            int(assetType));
    }
    template <class Widget>
    Widget* widget(const char* name) const
    {
        return control<Widget>(panel.get(), name);
    }
    void clearRecords()
    {
        operations.clear();
        animationChanges.clear();
        steps.clear();
    }

    std::unique_ptr<CKSStickerEditPanel> panel;
    QList<EDITOPERATION> operations;
    QList<QObject*> animationChanges;
    QStringList steps;
};
