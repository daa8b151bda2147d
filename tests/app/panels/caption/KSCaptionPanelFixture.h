#pragma once

// A caption page or panel over captions of a real timeline, with caption
// style and animation packages packed as the material centre delivers them.

#include "app/browser/KSAssetItemInfo.h"
#include "app/browser/online/KSEffectListWidget.h"
#include "app/panels/caption/KSCaptionFontList.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTrackCaption.h"
#include "app/timeline/KSVideoTrack.h"
#include "engine/assets/EkAssetPackage.h"
#include "tests/app/support/KSAppTestSupport.h"
#include "tests/app/support/KSTestApplication.h"
#include "tests/support/EkPackedAssetFixture.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QSignalSpy>
#include <QTextEdit>

#include <cstdio>
#include <string>

class KSCaptionPanelFixture : public KSEngineManagerFixture {
protected:
    static constexpr int64_t kSecond = 1000000;

    void SetUp() override
    {
        KSTestApplication();
        KSEngineManagerFixture::SetUp();
        // Font lists come from the test's folder, never from beside the binary.
        CKSCaptionFontList::setApplicationDirectory(QString::fromStdString(folder));
        timeline = manager->createDefaultTimeline();
        ASSERT_NE(timeline, nullptr);
        track = timeline->appendVideoTrack();
        ASSERT_NE(track, nullptr);
        ASSERT_NE(track->appendClip(makeClip("clip.mp4", 10, "320x240")), nullptr);
    }

    CKSTrackCaption* addModular(const QString& text = "Caption")
    {
        return track->addModularCaption(text, 0, 4 * kSecond);
    }
    CKSTrackCaption* addStyleCaption(const QString& text = "Caption")
    {
        return track->addCaption(text, 0, 4 * kSecond);
    }

    // A packed caption package of the asset type: 8 context, 9 renderer,
    // 10 loop, 11 in and 12 out animation. The id ends in the serial.
    std::string makeCaptionPackage(int assetType, int serial)
    {
        static const char* const stems[] = {"context", "renderer", "animation", "in-animation",
                                            "out-animation"};
        static const char* const contents[] = {
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<storyboard sceneWidth=\"1280\" "
            "sceneHeight=\"720\">\n <textTrack clipStart=\"0\" clipDuration=\"4000\" "
            "height=\"72\" color=\"1,1,1,1\">\n </textTrack>\n</storyboard>\n",
            "<complexRender><layer images=\"l1.png\"/></complexRender>",
            "<effect name=\"transform\"><key time=\"0\"/><key time=\"600\"/></effect>",
            "<effect name=\"transform\"><key time=\"0\"/><key time=\"1000\"/></effect>",
            "<effect name=\"alphaPattern\"><key time=\"0\"/><key time=\"1000\"/></effect>"};
        const int index = assetType - 8;
        char id[64];
        std::snprintf(id, sizeof id, "5eed0970-1234-4abc-8def-%012d", serial);
        const std::string stem = stems[index];
        return EkMakePackedAssetPackage(
            folder, id, EkAssetTypeName(assetType).toQString().toStdString(), uint32_t(assetType),
            {{"info.json", EkPackageInfoJson(id, "\"refDuration\": 1000, \"fontSize\": 48")},
             {stem + ".xml", contents[index]},
             {stem + "9v16.xml", contents[index]}});
    }

    static SKSAssetItemInfo packageTile(const std::string& path)
    {
        SKSAssetItemInfo info;
        info.itemType = KSItemCaption;
        info.name = "package";
        info.filePath = QString::fromStdString(path);
        return info;
    }
    static SKSAssetItemInfo noneTile()
    {
        SKSAssetItemInfo info;
        info.itemType = KSItemNone;
        info.name = "none";
        return info;
    }
    // Picks the tile in the package list on the named page of the root, as
    // a click on a downloaded tile would.
    static void pick(QObject* root, const char* listPage, const SKSAssetItemInfo& info)
    {
        auto* page = root->findChild<QWidget*>(listPage);
        ASSERT_NE(page, nullptr) << listPage;
        auto* list = page->findChild<CKSEffectListWidget*>();
        ASSERT_NE(list, nullptr) << listPage;
        emit list->signalAddCancelEffect(info);
    }

    template <class Widget>
    static Widget* control(QObject* root, const char* name)
    {
        Widget* widget = root->findChild<Widget*>(name);
        EXPECT_NE(widget, nullptr) << name;
        return widget;
    }

    // Pastes what a browser copies from a page: coloured text around a
    // picture, with its plain-text form beside it.
    static constexpr const char* kPastedPlainText = "Red after";
    static void pasteFromPage(QTextEdit* edit)
    {
        auto* data = new QMimeData;
        data->setHtml("<span style=\"color:red;font-size:30px\">Red</span> "
                      "<img src=\"data:image/png;base64,\" width=\"40\"> after");
        data->setText(kPastedPlainText);
        QApplication::clipboard()->setMimeData(data);
        edit->selectAll();
        edit->paste();
    }

    static QStringList names(const QSignalSpy& spy)
    {
        QStringList list;
        for (const QList<QVariant>& arguments : spy)
            list << arguments.at(0).toString();
        return list;
    }

    CKSTimeline* timeline = nullptr;
    CKSVideoTrack* track = nullptr;
};
