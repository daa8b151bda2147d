// The video clip widget against a bare painter: painting a 1920 px clip with
// its whole thumbnail strip and envelope against 1920 one-pixel lines and 32
// scaled 60 x 50 images into an image of the same size (target: within 3x);
// and over 1000 zoom changes the size of the thumbnail table (at most two
// desktop widths of 60 px tiles, plus one) and the resident memory growth.
#include "app/shell/KSEngineManager.h"
#include "app/timeline/KSClipWidget.h"
#include "app/timeline/KSVideoClipWidget.h"
#include "bench/app/timeline/KSBenchSupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QScreen>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdlib>
#include <memory>

namespace {

constexpr double kSixtyPxPerSecond = 0.06;

// A 40 s clip with sound, made by ffmpeg once for the program.
QString benchClip()
{
    static QTemporaryDir folder;
    static const QString path = folder.filePath("clip.mov");
    if (!QFile::exists(path)) {
        const QString command =
            "ffmpeg -nostdin -v error -y -f lavfi -i testsrc2=s=320x240:r=25:d=40 -f lavfi "
            "-i sine=f=440:r=48000:d=40 -c:v libx264 -preset ultrafast -pix_fmt yuv420p "
            "-c:a pcm_s16le '" +
            path + "' >/dev/null 2>&1";
        if (std::system(command.toLocal8Bit().constData()) != 0)
            return QString();
    }
    return path;
}

// A shown 1920 px clip widget over the clip with every thumbnail and the
// envelope in hand.
struct SSettledClip {
    SSettledClip()
    {
        KSEnsureBenchApplication();
        CKSEngineManager::getInstance();
        CKSClipWidget::setTickSpacingPx(80);
        CKSClipWidget::setTickFrames(40);
        CKSClipWidget::setScrollOffset(0);
        CKSClipWidget::setPixelsPerMsec(kSixtyPxPerSecond);
        host = std::make_unique<QWidget>();
        host->resize(2200, 100);
        host->show();
        widget = std::make_unique<CKSVideoClipWidget>(CKSClipWidget::VideoKind, host.get());
        widget->setLabel("clip.mov");
        widget->show();
        widget->setMediaPath(benchClip());
        widget->setTimes(0, 31667, 40000);
        widget->grab();
        QElapsedTimer waited;
        waited.start();
        while (!settled() && waited.elapsed() < 60000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    ~SSettledClip()
    {
        widget.reset();
        host.reset();
        delete CKSEngineManager::getInstance();
    }
    bool settled() const
    {
        for (const auto& item : widget->thumbnails())
            if (item.second.image.isNull())
                return false;
        return widget->samplesPerGroup() > 0;
    }

    std::unique_ptr<QWidget> host;
    std::unique_ptr<CKSVideoClipWidget> widget;
};

void BM_PaintVideoClip_Ek(benchmark::State& state)
{
    SSettledClip clip;
    if (!clip.settled()) {
        state.SkipWithError("thumbnails or envelope did not arrive");
        return;
    }
    QImage image(clip.widget->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        clip.widget->render(&image);
    }
    state.counters["width"] = clip.widget->width();
}

void BM_PaintVideoClip_Qt(benchmark::State& state)
{
    KSEnsureBenchApplication();
    // Thumbnails as the engine hands them, drawn scaled into their tiles.
    QImage frame(320, 240, QImage::Format_RGB32);
    frame.fill(Qt::darkCyan);
    const QImage thumbnail = frame.scaled(60, 45, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    QImage image(1920, 76, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        for (int i = 0; i < 32; ++i)
            painter.drawImage(QRect(15 + 60 * i, 4, 60, 50), thumbnail);
        painter.setPen(QColor("#02777F"));
        for (int x = 0; x < 1920; ++x)
            painter.drawLine(x, 66, x + 1, 68);
    }
}

// 1000 zoom changes: the largest thumbnail table against its bound, and the
// resident memory after them less that after 4000 earlier ones, by which the
// engine's icon cache (a fixed number of icons) has filled.
void BM_ZoomMemory(benchmark::State& state)
{
    SSettledClip clip;
    const int width = QGuiApplication::primaryScreen()->geometry().width();
    auto zoom = [&](int times, size_t* largest) {
        for (int i = 0; i < times; ++i) {
            CKSClipWidget::setPixelsPerMsec(kSixtyPxPerSecond * (1.0 + (i % 10) * 0.1));
            *largest = std::max(*largest, clip.widget->thumbnails().size());
            QCoreApplication::processEvents();
        }
    };
    for (auto _ : state) {
        size_t largest = 0;
        zoom(4000, &largest);
        const long settled = KSResidentKilobytes();
        zoom(1000, &largest);
        state.counters["rss_growth_kb"] = double(KSResidentKilobytes() - settled);
        state.counters["largest_table"] = double(largest);
        state.counters["table_bound"] = std::ceil(2.0 * width / 60.0) + 1;
    }
}

} // namespace

BENCHMARK(BM_PaintVideoClip_Ek);
BENCHMARK(BM_PaintVideoClip_Qt);
BENCHMARK(BM_ZoomMemory)->Iterations(1)->Unit(benchmark::kMillisecond);
