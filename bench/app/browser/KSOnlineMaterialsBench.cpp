// By-hand measurements of the online material list (run online_materials.sh):
//   catalogue <folder> <count> <packages>  writes a catalogue for the loopback
//                                          server: covers, and zipped effect
//                                          packages for the first <packages>
//   firstpage <folder>                     the first page of 31 tiles with
//                                          covers cached beside 31 tiles built
//                                          from the same local cover files
//   memory <count> <previews>              resident memory over listing
//                                          <count> tiles and <previews>
//                                          timeline previews
// Each prints "name=value" lines.
#include "app/browser/http/KSHttpGetEffectManager.h"
#include "app/browser/online/KSEffectListWidget.h"
#include "app/browser/tiles/KSIconItem.h"
#include "app/browser/tiles/KSListWidget.h"
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSTimeline.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "tests/support/EkVideoFxPackageFixture.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QScrollBar>
#include <QThread>

#include <cstdio>
#include <cstdlib>
#include <functional>

namespace {

constexpr SKSMaterialCategory kEffects{2, 2, 1};

QString materialId(int index)
{
    return QString("5eed%1-1234-4abc-8def-%2")
        .arg(index, 4, 10, QChar('0'))
        .arg(index, 12, 10, QChar('0'));
}

long residentKib()
{
    QFile status("/proc/self/status");
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return -1;
}

bool waitUntil(const std::function<bool()>& done, int limitMs = 60000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limitMs)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(2);
    }
    return true;
}

int writeCatalogue(const QString& folder, int count, int packages)
{
    QDir().mkpath(folder + "/covers");
    QDir().mkpath(folder + "/files");
    QJsonArray listed;
    for (int i = 0; i < count; ++i) {
        const QString cover = QString("c%1.png").arg(i);
        QImage picture(160, 160, QImage::Format_RGB32);
        picture.fill(QColor::fromHsv((i * 23) % 360, 180, 200));
        picture.save(folder + "/covers/" + cover);
        listed.append(QJsonObject{{"id", materialId(i)},
                                  {"displayNameZhCn", QString("Look %1").arg(i)},
                                  {"cover", cover},
                                  {"type", 2},
                                  {"category", 2},
                                  {"kind", 1}});
        if (i >= packages)
            continue;
        const std::string id = materialId(i).toStdString();
        const std::string package = EkMakeVideoFxPackage(folder.toStdString() + "/packages", id);
        const std::string zip = folder.toStdString() + "/files/" + id + ".zip";
        if (package.empty() || std::system(("zip -qj '" + zip + "' '" + package + "'").c_str()))
            return 1;
    }
    QFile file(folder + "/materials.json");
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    file.write(QJsonDocument(listed).toJson());
    return 0;
}

int firstPage(const QString& folder)
{
    // Warm the cover cache, as an earlier visit of the page would have.
    {
        CKSEffectListWidget warm(kEffects);
        if (!warm.loadFirstPage())
            return 1;
        waitUntil([&] {
            for (int i = 0; i < 31; ++i) {
                if (!QFile::exists(warm.tileOf(materialId(i))->getMaterial().coverPath))
                    return false;
            }
            return true;
        });
    }
    QElapsedTimer timer;
    timer.start();
    auto* online = new CKSEffectListWidget(kEffects);
    online->resize(420, 600);
    online->show();
    online->loadFirstPage();
    QCoreApplication::processEvents();
    const double onlineMs = timer.nsecsElapsed() / 1e6;
    const int tiles = online->listWidget()->count();

    timer.restart();
    auto* local = new CKSListWidget;
    local->resize(420, 600);
    local->show();
    for (int i = 0; i < 31; ++i) {
        SKSAssetItemInfo record;
        record.itemType = KSItemEffect;
        record.name = QString("Look %1").arg(i);
        const QString cover = folder + QString("/covers/c%1.png").arg(i);
        record.cover = QPixmap(cover);
        local->addIconItem(QSize(80, 100), record, false)->setCoverFromFile(cover);
    }
    QCoreApplication::processEvents();
    const double localMs = timer.nsecsElapsed() / 1e6;
    std::printf("tiles=%d\nonline_ms=%.2f\nlocal_ms=%.2f\n", tiles, onlineMs, localMs);
    delete online;
    delete local;
    return 0;
}

int memory(int count, int previews)
{
    EkRegisterBuiltinEffectsOnce();
    CKSEngineManager* manager = CKSEngineManager::getInstance();
    manager->createDefaultTimeline();
    CKSEffectListWidget list(kEffects);
    list.resize(420, 600);
    list.show();
    const long before = residentKib();
    if (!list.loadFirstPage())
        return 1;
    QScrollBar* bar = list.listWidget()->verticalScrollBar();
    for (int guard = 0; list.materialCount() < count && guard < 4 * count; ++guard) {
        QCoreApplication::processEvents();
        emit bar->valueChanged(bar->maximum());
    }
    waitUntil([] { return false; }, 2000); // let the covers arrive
    const long listed = residentKib();
    for (int i = 0; i < previews; ++i) {
        CKSIconItem* tile = list.tileOf(materialId(i % 10));
        list.listWidget()->selectItem(tile);
        QMetaObject::invokeMethod(tile, "itemClicked");
        waitUntil([tile] { return tile->isDownloaded(); });
        QCoreApplication::processEvents();
    }
    const long previewed = residentKib();
    std::printf("tiles=%d\nrss_before_kib=%ld\nrss_listed_kib=%ld\nrss_previewed_kib=%ld\n",
                list.materialCount(), before, listed, previewed);
    manager->currentTimeline->setPreviewMode(false);
    delete manager;
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const QStringList args = application.arguments();
    if (args.size() == 5 && args[1] == "catalogue")
        return writeCatalogue(args[2], args[3].toInt(), args[4].toInt());
    if (args.size() == 3 && args[1] == "firstpage")
        return firstPage(args[2]);
    if (args.size() == 4 && args[1] == "memory")
        return memory(args[2].toInt(), args[3].toInt());
    std::fprintf(stderr, "usage: see the head of KSOnlineMaterialsBench.cpp\n");
    return 2;
}
