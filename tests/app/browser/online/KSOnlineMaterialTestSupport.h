#pragma once

// The online material lists' tests: a catalogue of real materials (packages
// made by the asset packages' fixture packer, zipped as the centre serves
// them, PNG covers) behind the loopback material-centre server, a fresh home
// per test and the engine manager with a default timeline where a preview
// must reach it.
#include "app/browser/http/KSHttpGetEffectManager.h"
#include "app/browser/tiles/KSIconItem.h"
#include "app/player/dialogs/KSReminderWidget.h"
#include "app/shell/KSEngineManager.h"
#include "tests/app/browser/http/KSMaterialCentreTestSupport.h"
#include "tests/app/support/KSAppTestSupport.h"
#include "tests/support/EkPackedAssetFixture.h"
#include "tests/support/EkVideoFxPackageFixture.h"

#include <QDir>
#include <QImage>
#include <QJsonArray>
#include <QLabel>
#include <QToolButton>

#include <cstdlib>
#include <memory>

// One material of the catalogue.
struct SKSCatalogueMaterial {
    QString id;
    // "videofx", "videotransition", "animatedsticker", "captionrenderer",
    // "compoundcaption", "none" (an archive without package) or "" (no
    // archive on the server).
    QString package = "videofx";
    int type = 2;
    int category = 1;
    int kind = 1;
    // An animated WebP cover instead of a still PNG.
    bool animatedCover = false;
};

inline QString KSMaterialId(int index)
{
    return QString("5eed%1-1234-4abc-8def-%2")
        .arg(index, 4, 10, QChar('0'))
        .arg(index, 12, 10, QChar('0'));
}

class KSOnlineMaterialTest : public KSMaterialCentreTest {
protected:
    void SetUp() override
    {
        KSMaterialCentreTest::SetUp();
        // A client an earlier test made (a panel's lists make one) knows no
        // server: the lists of this one talk to a fresh client.
        CKSHttpGetEffectManager::release();
        catalogue = QString::fromStdString(m_folder) + "/catalogue";
        QDir().mkpath(catalogue + "/files");
        QDir().mkpath(catalogue + "/covers");
        QDir().mkpath(catalogue + "/packages");
        registerAssetItemMetaTypes();
        qRegisterMetaType<SKSAssetItemInfo*>("SKSAssetItemInfo*");
    }
    void TearDown() override
    {
        CKSHttpGetEffectManager::release();
        if (engine) {
            delete CKSEngineManager::getInstance();
            engine = nullptr;
        }
    }

    // Writes the catalogue, packing and zipping each material's package.
    void writeCatalogue(const QList<SKSCatalogueMaterial>& entries)
    {
        QJsonArray listed;
        for (int i = 0; i < entries.size(); ++i) {
            const SKSCatalogueMaterial& entry = entries[i];
            const QString cover = QString("c%1.%2").arg(i).arg(entry.animatedCover ? "webp" : "png");
            if (entry.animatedCover) {
                EXPECT_TRUE(KSRunFfmpeg("-f lavfi -i testsrc2=s=64x64:r=8:d=1 -c:v libwebp_anim "
                                        "-loop 0 '" +
                                        (catalogue + "/covers/" + cover).toStdString() + "'"));
            } else {
                QImage picture(64, 64, QImage::Format_RGB32);
                picture.fill(QColor::fromHsv((i * 37) % 360, 200, 220));
                picture.save(catalogue + "/covers/" + cover);
            }
            listed.append(QJsonObject{{"id", entry.id},
                                      {"displayName", QString("Material %1").arg(i)},
                                      {"displayNameZhCn", QString("Material %1").arg(i)},
                                      {"cover", cover},
                                      {"type", entry.type},
                                      {"category", entry.category},
                                      {"kind", entry.kind}});
            if (!entry.package.isEmpty()) {
                EXPECT_TRUE(packArchive(entry)) << entry.id.toStdString();
            }
        }
        QFile file(catalogue + "/materials.json");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(QJsonDocument(listed).toJson());
    }
    // n effect materials of the filter category.
    void writeFilters(int count, const QString& package = "videofx")
    {
        QList<SKSCatalogueMaterial> entries;
        for (int i = 0; i < count; ++i)
            entries.append({KSMaterialId(i), package});
        writeCatalogue(entries);
    }
    bool packArchive(const SKSCatalogueMaterial& entry)
    {
        const std::string packages = catalogue.toStdString() + "/packages";
        const std::string id = entry.id.toStdString();
        std::string package;
        if (entry.package == "videofx")
            package = EkMakeVideoFxPackage(packages, id);
        else if (entry.package == "videotransition")
            package = EkMakeVideoTransitionPackage(packages, id);
        else if (entry.package == "animatedsticker")
            package = EkMakeAnimatedStickerPackage(packages, id);
        else if (entry.package == "compoundcaption")
            package = EkMakeCompoundCaptionPackage(packages, id);
        else {
            package = packages + "/readme.txt";
            std::ofstream(package) << "no package here\n";
        }
        if (package.empty())
            return false;
        const std::string archive = catalogue.toStdString() + "/files/" + id + ".zip";
        return std::system(("zip -qj '" + archive + "' '" + package + "'").c_str()) == 0;
    }

    void startServer(const QStringList& options = {})
    {
        server = std::make_unique<KSMaterialCentreTestServer>(
            m_folder, QStringList{"--materials", catalogue, "--paged"} + options);
        ASSERT_TRUE(server->running());
        configure(server->base());
    }
    // The engine manager with a fresh default timeline as the current one.
    CKSTimeline* startEngine()
    {
        KSRegisterEngineEffectsOnce();
        engine = CKSEngineManager::getInstance();
        return engine->createDefaultTimeline();
    }

    QList<SKSServedRequest> listRequests() const
    {
        return server->requests("/materialcenter/kestrel/material/list");
    }
    static void click(CKSIconItem* tile) { QMetaObject::invokeMethod(tile, "itemClicked"); }
    // The download button offers a retry.
    static bool reloadShown(CKSIconItem* tile)
    {
        auto* button = tile->findChild<QToolButton*>("item_btn_download");
        const QImage reload = QIcon(":/res/images/common/btn_reload.png").pixmap(20).toImage();
        return button && button->isVisibleTo(tile) &&
               button->icon().pixmap(20).toImage() == reload;
    }
    static QStringList toastTexts(QWidget* owner)
    {
        QStringList texts;
        for (auto* toast : owner->findChildren<CKSReminderWidget*>())
            for (auto* label : toast->findChildren<QLabel*>())
                texts << label->text();
        return texts;
    }

    QString catalogue;
    std::unique_ptr<KSMaterialCentreTestServer> server;
    CKSEngineManager* engine = nullptr;
};
