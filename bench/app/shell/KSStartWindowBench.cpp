// The home window over 500 drafts: rebuilding the tiles beside listing the
// same folders with QDir and parsing the index with QJsonDocument; and the
// resident memory of 50 open-and-close cycles of the edit window, from the
// second cycle on (target: within 10 MB); and 200 tiles given a full-HD
// cover each, as the editor saves them, with the memory they add.
#include "app/shell/KSEngineManager.h"
#include "app/shell/KSListWidgetItemDraft.h"
#include "app/shell/KSMainEditWindow.h"
#include "app/shell/KSStartWindow.h"
#include "app/shell/drafts/KSDraftsFolder.h"
#include "bench/support/EkPeakMemory.h"
#include "engine/effects/EkBuiltinEffects.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListWidget>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

constexpr int kDrafts = 500;

// A fresh home holding 500 drafts, each a folder with its project file, and
// their index; made once.
void ensureApplicationAndDrafts()
{
    static int argc = 1;
    static char name[] = "bench_ks_start_window";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance())
        return;
    static QTemporaryDir home;
    setenv("HOME", home.path().toUtf8().constData(), 1);
    setenv("XDG_CACHE_HOME", (home.path() + "/cache").toUtf8().constData(), 1);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    new QApplication(argc, argv);
    EkRegisterBuiltinEffectsOnce();

    const QString drafts = DraftsFolderPath();
    QJsonArray entries;
    for (int i = 0; i < kDrafts; ++i) {
        const QString id = KSNewDraftId();
        QDir().mkpath(drafts + "/" + id);
        QFile project(drafts + "/" + id + "/project.xml");
        if (project.open(QIODevice::WriteOnly))
            project.write("<KSProject version=\"1\"/>\n");
        entries.append(QJsonObject{{"id", id},
                                   {"name", QString("Draft %1").arg(i)},
                                   {"duration", 1000000 * i},
                                   {"modifyTime", 1000 + i}});
    }
    QFile index(drafts + "/draftInfo.json");
    if (index.open(QIODevice::WriteOnly))
        index.write(QJsonDocument(QJsonObject{{"draftInfos", entries}}).toJson());
}

void BM_DraftList500_Ek(benchmark::State& state)
{
    ensureApplicationAndDrafts();
    CKSStartWindow window;
    for (auto _ : state) {
        window.refreshDraftList();
        // The removed tiles' deferred deletes run as in the editor.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

void BM_DraftList500_QDirAndJson(benchmark::State& state)
{
    ensureApplicationAndDrafts();
    const QString drafts = DraftsFolderPath();
    for (auto _ : state) {
        QFile index(drafts + "/draftInfo.json");
        index.open(QIODevice::ReadOnly);
        const QJsonArray entries =
            QJsonDocument::fromJson(index.readAll()).object().value("draftInfos").toArray();
        qint64 bytes = 0;
        for (const QJsonValue& entry : entries) {
            const QFileInfoList projects =
                QDir(drafts + "/" + entry.toObject().value("id").toString())
                    .entryInfoList({"*.xml"}, QDir::Files | QDir::NoDotAndDotDot, QDir::Time);
            bytes += projects.isEmpty() ? 0 : projects.first().size();
        }
        benchmark::DoNotOptimize(bytes);
    }
}

void openAndCloseEditWindow()
{
    auto* window = new CKSMainEditWindow;
    window->show();
    QCoreApplication::processEvents();
    window->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void BM_EditWindow50Cycles(benchmark::State& state)
{
    ensureApplicationAndDrafts();
    for (auto _ : state) {
        openAndCloseEditWindow();
        openAndCloseEditWindow();
        const long second = EkStatusKilobytes("VmRSS:");
        for (int i = 2; i < 50; ++i)
            openAndCloseEditWindow();
        const long growth = EkStatusKilobytes("VmRSS:") - second;
        state.counters["rss_growth_kb"] = double(growth);
        state.counters["within_10mb"] = growth <= 10 * 1024 ? 1 : 0;
    }
}

// A full-HD frame as each of 200 drafts' cover, one file each as in the
// drafts folder (one shared file would be decoded once, from the pixmap
// cache); written once.
const QStringList& fullHdCovers()
{
    static const QStringList paths = [] {
        QImage frame(1920, 1080, QImage::Format_RGB32);
        for (int y = 0; y < frame.height(); ++y)
            for (int x = 0; x < frame.width(); ++x)
                frame.setPixel(x, y, qRgb(x % 256, y % 256, (x ^ y) % 256));
        const QString first = QDir::homePath() + "/cover0.jpg";
        frame.save(first, "JPG");
        QStringList covers{first};
        for (int i = 1; i < 200; ++i) {
            covers.append(QDir::homePath() + QString("/cover%1.jpg").arg(i));
            QFile::copy(first, covers.last());
        }
        return covers;
    }();
    return paths;
}

void makeTilesWithCovers(QListWidget* list, const QStringList& covers)
{
    for (const QString& cover : covers) {
        auto* item = new QListWidgetItem(list);
        auto* tile = new CKSListWidgetItemDraft(item, list);
        tile->setCover(cover);
        list->setItemWidget(item, tile);
    }
}

// The memory is what the tiles hold while they live; measured in the same
// process, as a fork would hang in the image scaler's threads.
void BM_DraftTiles200WithCovers(benchmark::State& state)
{
    ensureApplicationAndDrafts();
    const QStringList& covers = fullHdCovers();
    for (auto _ : state) {
        QListWidget list;
        ::malloc_trim(0);
        const long before = EkStatusKilobytes("VmRSS:");
        makeTilesWithCovers(&list, covers);
        state.counters["rss_added_mb"] = double(EkStatusKilobytes("VmRSS:") - before) / 1024;
    }
}

} // namespace

BENCHMARK(BM_DraftList500_Ek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DraftList500_QDirAndJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_EditWindow50Cycles)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_DraftTiles200WithCovers)->Unit(benchmark::kMillisecond)->Iterations(1);
