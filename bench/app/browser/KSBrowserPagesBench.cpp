// By-hand measurements of the media and audio pages (run browser_pages.sh):
// importing files beside probing them directly and making bare list tiles,
// the frame time of scrolling a long tile list, and memory over repeated
// music preview toggles.
#include "app/browser/KSAssetItemInfo.h"
#include "app/browser/pages/KSMusicPreviewPanel.h"
#include "app/browser/pages/KSPageAsset.h"
#include "app/browser/tiles/KSListWidget.h"
#include "app/shell/KSEngineManager.h"
#include "engine/core/text/EkString.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "engine/media/probing/EkMediaStreamInfo.h"
#include "engine/streaming/context/EkStreamingContext.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QListWidget>
#include <QScrollBar>

#include <algorithm>
#include <cstdio>

namespace {

QStringList filesIn(const QString& folder)
{
    QStringList paths;
    for (const QString& name : QDir(folder).entryList({"*.mp4"}, QDir::Files, QDir::Name))
        paths << folder + "/" + name;
    return paths;
}

long residentKilobytes()
{
    QFile status("/proc/self/status");
    status.open(QIODevice::ReadOnly);
    for (const QByteArray& line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').first().toLong();
    }
    return 0;
}

void benchImport(const QStringList& direct, const QStringList& imported)
{
    QElapsedTimer timer;
    timer.start();
    QListWidget bare;
    for (const QString& path : direct) {
        SEkAVFileInfo info;
        CEkStreamingContext::getInstance()->getAVFileInfo(CEkString::fromQString(path), &info, 0,
                                                          nullptr);
        auto* item = new QListWidgetItem(QFileInfo(path).fileName(), &bare);
        item->setSizeHint(QSize(120, 100));
    }
    const double directMs = timer.nsecsElapsed() / 1e6;
    timer.restart();
    CKSPageAsset page;
    page.loadAssetPaths(imported);
    const double pageMs = timer.nsecsElapsed() / 1e6;
    std::printf("import %d files: page %.1f ms, direct probe + bare tiles %.1f ms, ratio %.2f "
                "(target <= 1.20)\n",
                int(imported.size()), pageMs, directMs, pageMs / directMs);
}

void benchScroll(const QString& picture)
{
    CKSListWidget list;
    setupTileListView(&list, QListView::IconMode);
    list.resize(740, 520);
    SKSAssetItemInfo record;
    record.itemType = KSItemImage;
    record.filePath = picture;
    record.cover = QPixmap(picture).scaledToHeight(72);
    for (int i = 0; i < 500; ++i) {
        record.name = QString("tile %1.png").arg(i);
        list.addIconItem(QSize(120, 100), record, false);
    }
    list.show();
    QApplication::processEvents();
    QScrollBar* bar = list.verticalScrollBar();
    double worst = 0, total = 0;
    int frames = 0;
    QElapsedTimer timer;
    for (int value = 0; value <= bar->maximum(); value += bar->singleStep(), ++frames) {
        timer.start();
        bar->setValue(value);
        list.viewport()->repaint();
        QApplication::processEvents();
        const double ms = timer.nsecsElapsed() / 1e6;
        worst = std::max(worst, ms);
        total += ms;
    }
    std::printf("scroll 500 tiles: %d frames, mean %.2f ms, worst %.2f ms (target < 16 ms)\n",
                frames, total / std::max(frames, 1), worst);
}

void benchPreviewToggles(const QString& path)
{
    CKSMusicPreviewPanel panel;
    panel.resize(461, 76);
    panel.show();
    SKSAssetItemInfo record;
    record.itemType = KSItemAudio;
    record.filePath = path;
    record.name = QFileInfo(path).fileName();
    record.duration = 3000000;
    panel.showMusic(record);
    QApplication::processEvents();
    const long before = residentKilobytes();
    for (int i = 0; i < 100; ++i) {
        panel.showMusic(record);
        QApplication::processEvents();
    }
    panel.on_btn_close_clicked();
    const long after = residentKilobytes();
    std::printf("100 music preview toggles: resident %ld -> %ld KB, growth %.2f MB "
                "(target < 5 MB)\n",
                before, after, (after - before) / 1024.0);
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 4) {
        std::fprintf(stderr, "usage: %s <direct mp4 folder> <imported mp4 folder> <picture>\n",
                     argv[0]);
        return 2;
    }
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication app(argc, argv);
    EkRegisterBuiltinEffectsOnce();
    CKSEngineManager* manager = CKSEngineManager::getInstance();
    const QStringList imported = filesIn(argv[2]);
    benchImport(filesIn(argv[1]), imported);
    benchScroll(argv[3]);
    if (!imported.isEmpty())
        benchPreviewToggles(imported.first());
    delete manager;
    return 0;
}
