#include "app/browser/online/KSEffectListWidget.h"
#include "app/browser/tiles/KSListWidget.h"
#include "app/panels/caption/KSCaptionEditPage.h"
#include "app/timeline/KSTimeline.h"
#include "app/timeline/KSTrackCaption.h"
#include "app/timeline/KSVideoTrack.h"
#include "engine/assets/EkAssetPackage.h"
#include <QPushButton>

// After the widgets its helpers use.
#include "tests/app/browser/online/KSOnlineMaterialTestSupport.h"

namespace {

constexpr int kCaptionRendererPackage = 9;
constexpr int kCaptionContextPackage = 8;

// The Wordart and Bubble tabs over the loopback material centre: their
// lists page in when first shown and then mark the caption's own packages.
class KSCaptionEditPageMaterialsTest : public KSOnlineMaterialTest {
protected:
    void SetUp() override
    {
        KSOnlineMaterialTest::SetUp();
        // A bubble (kind 2) and a renderer (kind 1) of the caption category;
        // the lists need no archives to show them. The test server lists
        // both in either list.
        writeCatalogue({{KSMaterialId(1), "", 3, 2, 2}, {KSMaterialId(2), "", 3, 2, 1}});
        startServer();
        CKSTimeline* timeline = startEngine();
        const std::string media = m_folder + "/clip.mp4";
        ASSERT_TRUE(KSRunFfmpeg("-f lavfi -i testsrc2=s=320x240:r=25:d=4 -c:v libx264 -preset "
                                "ultrafast -pix_fmt yuv420p '" +
                                media + "'"));
        CKSVideoTrack* track = timeline->appendVideoTrack();
        ASSERT_NE(track->appendClip(QString::fromStdString(media)), nullptr);
        caption = track->addModularCaption("Caption", 0, 2000000);
        ASSERT_NE(caption, nullptr);
        page = std::make_unique<CKSCaptionEditPage>();
    }
    void TearDown() override
    {
        page.reset();
        KSOnlineMaterialTest::TearDown();
    }
    // Installs a package of the type with the material's id.
    QString install(int assetType, const QString& id, const char* stem, const char* contents)
    {
        const std::string uuid = id.toStdString();
        const std::string file = std::string(stem) + ".xml";
        const std::string package = EkMakePackedAssetPackage(
            m_folder, uuid, EkAssetTypeName(assetType).toQString().toStdString(),
            uint32_t(assetType),
            {{"info.json", EkPackageInfoJson(uuid, "\"fontSize\": 48")},
             {file, contents},
             {std::string(stem) + "9v16.xml", contents}});
        return engine->installAssetPackage(QString::fromStdString(package), assetType);
    }
    CKSEffectListWidget* list(const char* tab) const
    {
        return page->findChild<QWidget*>(tab)->findChild<CKSEffectListWidget*>();
    }

    CKSTrackCaption* caption = nullptr;
    std::unique_ptr<CKSCaptionEditPage> page;
};

} // namespace

TEST_F(KSCaptionEditPageMaterialsTest, ListsShownLaterMarkTheCaptionsPackages)
{
    const QString renderer =
        install(kCaptionRendererPackage, KSMaterialId(2), "renderer",
                "<complexRender><layer component=\"body\" fillMode=\"color\"/></complexRender>");
    const QString context =
        install(kCaptionContextPackage, KSMaterialId(1), "context",
                "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<storyboard sceneWidth=\"1280\" "
                "sceneHeight=\"720\">\n <textTrack clipStart=\"0\" clipDuration=\"4000\" "
                "height=\"72\" color=\"1,1,1,1\">\n </textTrack>\n</storyboard>\n");
    ASSERT_EQ(renderer, KSMaterialId(2));
    ASSERT_EQ(context, KSMaterialId(1));
    ASSERT_TRUE(caption->applyCaptionRenderer(renderer));
    ASSERT_TRUE(caption->applyCaptionContext(context));
    // The caption arrives before either list has loaded a page.
    page->setCaption(caption);

    const struct {
        const char* button;
        const char* tab;
        QString marked;
    } tabs[] = {{"btn_Wordart", "pageEdit_Wordart", KSMaterialId(2)},
                {"btn_Bubble", "pageEdit_Bubble", KSMaterialId(1)}};
    for (const auto& t : tabs) {
        SCOPED_TRACE(t.tab);
        page->findChild<QPushButton*>(t.button)->click();
        CKSEffectListWidget* shown = list(t.tab);
        ASSERT_EQ(shown->materialCount(), 2);
        EXPECT_EQ(shown->listWidget()->selectedTile(), shown->tileOf(t.marked));
    }
}
