// A 1280x720 storyboard scene of ten rotated, scaled image tracks on
// llvmpipe beside QPainter drawing the same images with the same placements
// into a raster image with smooth transforms (target: within 2x). After the
// table, 100 frames of the scene report the GPU objects, pipelines and
// pooled textures that exist after the first frame and after the last (no
// texture, buffer or pipeline is made after the first frame).
#include "bench/engine/storyboard/effects/effect/EkStoryboardBenchEffect.h"
#include "engine/storyboard/effects/EkStoryboardDesc.h"
#include "engine/storyboard/effects/effect/EkStoryboardEffectContext.h"
#include "tests/support/EkBuildPaths.h"

#include <QImage>
#include <QPainter>
#include <QString>
#include <QTransform>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

using namespace ek_gpu_bench;

constexpr int kTracks = 10;
// The scene XML in description() repeats 1280 and 720 as text, so a change here has to be made
// there too.
constexpr int kSceneWidth = 1280;
constexpr int kSceneHeight = 720;

// Shared by the XML and the QPainter loop. The centre is in scene units with the origin in the
// middle and y up; the rotation is in degrees.
struct STrackPlacement {
    float centerX, centerY, width, height, rotation, scale;
};

STrackPlacement placement(int i)
{
    // Track 0 gets centre (-480, -120), rotation -60 and scale 0.6; track 9 gets centre (474,
    // 120), rotation 93 and scale 1.05. Odd tracks lie above the middle, even ones below.
    return {float(-480 + i * 106), float(i % 2 ? 120 : -120), 480.0f, 270.0f,
            float(i * 17 - 60), 0.6f + 0.05f * float(i)};
}

std::string folder()
{
    return std::string(EkBuildPath("EK_BENCH_BINARY_DIR")) + "/storyboard-tracks";
}

std::string png(int i)
{
    return folder() + "/track" + std::to_string(i) + ".png";
}

// The ten pictures and the scene drawing them, made once.
std::string description()
{
    // The static's initialiser runs on the first call only; later calls return a copy of the
    // finished text.
    static const std::string scene = [] {
        std::filesystem::create_directories(folder());
        std::string xml = "<storyboard sceneWidth='1280' sceneHeight='720' duration='1000'>";
        for (int i = 0; i < kTracks; ++i) {
            // A picture left by an earlier run is kept, so a change to the ffmpeg command shows
            // only once the old files are deleted. The hue moves 36 degrees per track, from 0 to
            // 324.
            if (!std::filesystem::exists(png(i)))
                std::system(("ffmpeg -v error -y -f lavfi -i testsrc2=size=480x270 -vf hue=h=" +
                             std::to_string(i * 36) + " -frames:v 1 '" + png(i) + "'")
                                .c_str());
            const STrackPlacement p = placement(i);
            // Each clip covers the scene's full duration of 1000, so all ten tracks are present at
            // the time that is drawn.
            xml += "<track source='" + png(i) + "' clipStart='0' clipDuration='1000' centerX='" +
                   std::to_string(p.centerX) + "' centerY='" + std::to_string(p.centerY) +
                   "' width='" + std::to_string(p.width) + "' height='" +
                   std::to_string(p.height) +
                   "'><effect name='transform'><param name='rotationZ' value='" +
                   std::to_string(p.rotation) + "'/><param name='scaleX' value='" +
                   std::to_string(p.scale) + "'/><param name='scaleY' value='" +
                   std::to_string(p.scale) + "'/></effect></track>";
        }
        return xml + "</storyboard>";
    }();
    return scene;
}

struct STrackScene : SStoryboardBenchEffect {
    IEkVideoFrame* input = nullptr;
    IEkVideoFrame* output = nullptr;

    STrackScene()
    {
        settings->SetStringVal(CEkStoryboardDesc::ParamDescriptionString,
                               CEkString(description().c_str()));
        settings->SetBooleanVal(CEkStoryboardDesc::ParamNoBackground, true);
        // Set once and not advanced, so each render draws the same moment of the scene.
        settings->SetTimes(0, 0, 1000000);
        for (IEkVideoFrame** frame : {&input, &output})
            scene.allocator->AllocateVideoFrame(EK_PIXFMT_TEXTURE_RGBA8,
                                                {kSceneWidth, kSceneHeight, 0, 0}, {1, 1}, {1, 1},
                                                0, frame);
    }
    ~STrackScene()
    {
        // Runs before the base destructor, so both frames are released while the scene they were
        // allocated from still exists.
        input->Release();
        output->Release();
    }

    // One frame, waited for by reading a pixel back.
    bool render()
    {
        const bool drawn = effect->Render(&input, 1, output, settings, context, 0) >= 0;
        uint8_t pixel[4];
        scene.context->DownloadTexture(output->GetTexture(), pixel, 4, 0, 0, 1, 1, 0, 0);
        return drawn;
    }
};

void BM_TenTracks720p_Ek(benchmark::State& state)
{
    STrackScene board;
    // The checks short-circuit, so render() runs only with a context and a storyboard. This
    // untimed first frame also takes the one-time work, such as loading pictures and building
    // pipelines, out of the measurement.
    if (!board.scene.context || !board.storyboard || !board.render()) {
        state.SkipWithError("no render context");
        return;
    }
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        board.render();
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

void BM_TenTracks720p_QPainter(benchmark::State& state)
{
    // Called for its side effect: it writes the PNG files that are loaded below, in case this
    // benchmark runs first or alone.
    description();
    std::vector<QImage> images;
    // Decoding and conversion stay outside the timed loop. The pictures get the target's own
    // format, so drawing needs no format conversion.
    for (int i = 0; i < kTracks; ++i)
        images.push_back(QImage(QString::fromStdString(png(i)))
                             .convertToFormat(QImage::Format_ARGB32_Premultiplied));
    QImage target(kSceneWidth, kSceneHeight, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        // Clearing is part of the timed frame; without it each pass would blend over the one
        // before.
        target.fill(Qt::transparent);
        QPainter painter(&target);
        painter.setRenderHints(QPainter::SmoothPixmapTransform | QPainter::Antialiasing);
        for (int i = 0; i < kTracks; ++i) {
            const STrackPlacement p = placement(i);
            // Scene y is up; the image's is down.
            QTransform transform;
            // QTransform applies the call written last to a point first, so read these from the
            // bottom up: flip, move to the centre, scale, rotate, flip, move to the middle of the
            // image. Scale and rotation therefore also act on the centre. For track 0, (-480,
            // -120) scales to (-288, -72), turns by -60 degrees to about (-206, 213), and lands
            // near pixel (434, 147).
            transform.translate(kSceneWidth / 2.0, kSceneHeight / 2.0);
            transform.scale(1, -1);
            transform.rotate(p.rotation);
            transform.scale(p.scale, p.scale);
            transform.translate(p.centerX, p.centerY);
            // Undoes the mirroring of the first flip for the picture itself, which would otherwise
            // be drawn upside down.
            transform.scale(1, -1);
            painter.setTransform(transform);
            painter.drawImage(QRectF(-p.width / 2, -p.height / 2, p.width, p.height), images[i]);
        }
        // Ends the painting before the pixels are read and the clock is stopped, so the time holds
        // the finished drawing.
        painter.end();
        benchmark::DoNotOptimize(target.constBits());
        state.SetIterationTime(
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
}

EK_FRAME_BENCHMARK(BM_TenTracks720p_Ek);
EK_FRAME_BENCHMARK(BM_TenTracks720p_QPainter);

// Not timed: the objects 100 frames of the scene leave after the first.
void BM_TenTracksObjectsOver100Frames(benchmark::State& state)
{
    for (auto _ : state) {
        STrackScene board;
        // The first frame makes the lasting objects; the three counts after it are the baseline.
        board.render();
        const size_t objects = board.scene.context->GetLiveResourceCount();
        const int32_t pipelines = board.storyboard->pipelines().builtCount();
        const int32_t textures = board.scene.poolTextures();
        // Starts at 1 because frame 0 is already drawn, which makes 100 in all.
        for (int frame = 1; frame < 100; ++frame)
            board.render();
        // The right-hand value of each pair is queried here, after the loop; equal pairs mean that
        // the 99 later frames left nothing behind.
        std::printf("ten tracks: context objects %zu -> %zu, pipelines %d -> %d, pool textures "
                    "%d -> %d\n",
                    objects, board.scene.context->GetLiveResourceCount(), pipelines,
                    board.storyboard->pipelines().builtCount(), textures,
                    board.scene.poolTextures());
    }
}
BENCHMARK(BM_TenTracksObjectsOver100Frames)->Iterations(1)->Unit(benchmark::kSecond);

} // namespace
