// Image decoding by the engine (_Ek) beside the toolkit's own reader on the
// same files (_QImageReader, _QImageFromData); the shared main prints the
// ratios. The files are made once by ffmpeg in the build tree:
//   bench_ek_io --benchmark_filter=Image
// BM_ImageJpegQuarter_Ek decodes a 6000 x 4000 JPEG at 1500 x 1000 beside the
// full decode (_FullDecode): its ratio is the share of the full decode's
// time; BM_ImageJpegQuarterPeakMemory compares their peak memory.
#include "bench/support/EkPeakMemory.h"
#include "engine/core/text/EkString.h"
#include "engine/io/image/EkImageDecoding.h"
#include "engine/io/resources/EkResourceRegistry.h"
#include "tests/support/EkBuildPaths.h"

#include <QImage>
#include <QImageReader>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace {

// This folder in the build tree holds the generated pictures, the tree to be packed and the packed
// blocks. prepareFiles() creates it, so nothing can be read from it before that has succeeded.
const std::string& folder()
{
    static const std::string path =
        std::string(EkBuildPath("EK_BENCH_BINARY_DIR")) + "/image-bench";
    return path;
}

std::string readBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty string, not an error.
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// True only when the shell reports exit status 0. Commands joined with && therefore count as
// failed as soon as one of them fails.
bool run(const std::string& command)
{
    return std::system(command.c_str()) == 0;
}

// The files, made on first use, and the same files in a resource tree under
// ":/image-bench/", packed by the engine's packer and registered.
bool prepareFiles()
{
    // The outcome is kept for the whole process, failure included: after one failed attempt the
    // later benchmarks skip at once instead of starting ffmpeg again.
    static const bool ready = [] {
        const std::string& dir = folder();
        // The steps depend on their order. The cd makes all later names relative to the folder,
        // photo.jpg is encoded from photo.png so that both show the same picture, and the copies
        // must be in tree/ before Python packs it. The script receives the packer's folder as
        // sys.argv[1] and writes tree.block, names.block and data.block. It stands in single
        // quotes for the shell, so it may use only double quotes itself, and its real line breaks
        // are needed because a Python for statement cannot follow a semicolon.
        const std::string make =
            "mkdir -p '" + dir + "/tree/image-bench' && cd '" + dir + "' && " +
            "ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=1920x1080 -frames:v 1 photo.png "
            "&& ffmpeg -loglevel error -y -i photo.png -q:v 3 photo.jpg && "
            "ffmpeg -loglevel error -y -f lavfi -i testsrc2=size=6000x4000 -frames:v 1 -q:v 3 "
            "large.jpg && cp photo.png photo.jpg tree/image-bench/ && " +
            EkBuildPath("EK_BENCH_PYTHON") +
            " -c 'import sys; sys.path.insert(0, sys.argv[1]); "
            "import ek_pack_resources as p\n"
            "for name, block in zip((\"tree\", \"names\", \"data\"), "
            "p.pack(p.scan(\"tree\"), False)):\n"
            "    open(name + \".block\", \"wb\").write(block)' '" +
            EkBuildPath("EK_PACK_RESOURCES_DIR") + "'";
        if (!run(make))
            return false;
        // Registered trees must stay in place for the process's life.
        static const std::string tree = readBytes(dir + "/tree.block");
        static const std::string names = readBytes(dir + "/names.block");
        static const std::string data = readBytes(dir + "/data.block");
        // The blocks are passed as bare pointers without lengths, in the order tree, names, data.
        // The result of the registration becomes the result of the whole preparation.
        return EkRegisterResourceData(2, reinterpret_cast<const unsigned char*>(tree.data()),
                                      reinterpret_cast<const unsigned char*>(names.data()),
                                      reinterpret_cast<const unsigned char*>(data.data()));
    }();
    return ready;
}

std::string file(const char* name)
{
    return folder() + "/" + name;
}

// The path may name a file on disk or a ":/" entry in the registered tree; both go through the
// same EkReadImageFile call.
void decodeEngine(benchmark::State& state, const std::string& path)
{
    // This has to come before the loop: it keeps ffmpeg out of the timing and registers the tree
    // that ":/" paths need.
    if (!prepareFiles())
        return state.SkipWithError("could not make the files");
    const CEkString enginePath = CEkString::fromUtf8(path.data(), int(path.size()));
    for (auto _ : state) {
        // Zero width and height ask for the full size, as in decodeLarge(0, 0).
        const QImage image =
            EkReadImageFile(enginePath, true, 0, 0, Qt::KeepAspectRatioByExpanding);
        if (image.isNull())
            return state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image);
    }
}

void decodeToolkit(benchmark::State& state, const std::string& path)
{
    if (!prepareFiles())
        return state.SkipWithError("could not make the files");
    for (auto _ : state) {
        // A new reader is made for each pass, so opening the file and detecting its format are
        // part of the measured time.
        QImageReader reader(QString::fromStdString(path));
        // Qt then picks the decoder from the file's bytes and ignores the extension.
        reader.setDecideFormatFromContent(true);
        // QImageReader leaves this off by default; with it on, read() applies the orientation
        // stored in the image's metadata.
        reader.setAutoTransform(true);
        const QImage image = reader.read();
        if (image.isNull())
            return state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image);
    }
}

void BM_ImagePng_Ek(benchmark::State& state)
{
    decodeEngine(state, file("photo.png"));
}
BENCHMARK(BM_ImagePng_Ek)->Unit(benchmark::kMillisecond);

void BM_ImagePng_QImageReader(benchmark::State& state)
{
    decodeToolkit(state, file("photo.png"));
}
BENCHMARK(BM_ImagePng_QImageReader)->Unit(benchmark::kMillisecond);

void BM_ImageJpeg_Ek(benchmark::State& state)
{
    decodeEngine(state, file("photo.jpg"));
}
BENCHMARK(BM_ImageJpeg_Ek)->Unit(benchmark::kMillisecond);

void BM_ImageJpeg_QImageReader(benchmark::State& state)
{
    decodeToolkit(state, file("photo.jpg"));
}
BENCHMARK(BM_ImageJpeg_QImageReader)->Unit(benchmark::kMillisecond);

// The ":/" pairs read the same bytes through the engine's resource tree.
void BM_ImageResourcePng_Ek(benchmark::State& state)
{
    decodeEngine(state, ":/image-bench/photo.png");
}
BENCHMARK(BM_ImageResourcePng_Ek)->Unit(benchmark::kMillisecond);

// The tree is registered with the engine, so the toolkit side reads the plain file that was copied
// into it. The difference between the pair therefore includes the cost of the engine's resource
// lookup.
void BM_ImageResourcePng_QImageReader(benchmark::State& state)
{
    decodeToolkit(state, file("photo.png"));
}
BENCHMARK(BM_ImageResourcePng_QImageReader)->Unit(benchmark::kMillisecond);

void BM_ImageResourceJpeg_Ek(benchmark::State& state)
{
    decodeEngine(state, ":/image-bench/photo.jpg");
}
BENCHMARK(BM_ImageResourceJpeg_Ek)->Unit(benchmark::kMillisecond);

void BM_ImageResourceJpeg_QImageReader(benchmark::State& state)
{
    decodeToolkit(state, file("photo.jpg"));
}
BENCHMARK(BM_ImageResourceJpeg_QImageReader)->Unit(benchmark::kMillisecond);

// Engine selects the decoder at compile time, and the rest of the loop is the same for both sides.
template <bool Engine>
void decodeFromMemory(benchmark::State& state, const char* name)
{
    if (!prepareFiles())
        return state.SkipWithError("could not make the files");
    // The file is read before the loop, so no disk access is timed. QByteArray::fromRawData does
    // not copy, so this string must outlive the array over it; being declared first, it is
    // destroyed last.
    const std::string bytes = readBytes(file(name));
    const CEkByteArray engineBytes = CEkByteArray::fromRawData(bytes.data(), int(bytes.size()));
    const QByteArray toolkitBytes = QByteArray::fromRawData(bytes.data(), int(bytes.size()));
    for (auto _ : state) {
        // Both arms are compiled in both instantiations, so each has to remain valid and yield a
        // QImage, whichever one runs.
        const QImage image =
            Engine ? EkReadImageFromData(engineBytes, true, 0, 0, Qt::KeepAspectRatioByExpanding)
                   : QImage::fromData(toolkitBytes);
        if (image.isNull())
            return state.SkipWithError("decode failed");
        benchmark::DoNotOptimize(image);
    }
}

void BM_ImageMemoryPng_Ek(benchmark::State& state)
{
    decodeFromMemory<true>(state, "photo.png");
}
BENCHMARK(BM_ImageMemoryPng_Ek)->Unit(benchmark::kMillisecond);

void BM_ImageMemoryPng_QImageFromData(benchmark::State& state)
{
    decodeFromMemory<false>(state, "photo.png");
}
BENCHMARK(BM_ImageMemoryPng_QImageFromData)->Unit(benchmark::kMillisecond);

void BM_ImageMemoryJpeg_Ek(benchmark::State& state)
{
    decodeFromMemory<true>(state, "photo.jpg");
}
BENCHMARK(BM_ImageMemoryJpeg_Ek)->Unit(benchmark::kMillisecond);

void BM_ImageMemoryJpeg_QImageFromData(benchmark::State& state)
{
    decodeFromMemory<false>(state, "photo.jpg");
}
BENCHMARK(BM_ImageMemoryJpeg_QImageFromData)->Unit(benchmark::kMillisecond);

// Passing 0, 0 gives the full 6000 x 4000 picture. 1500 x 1000 is a quarter of each side and a
// sixteenth of the pixels, 1.5 million against 24 million. Both sizes are 3:2, so keeping the
// aspect ratio by expanding still lands exactly on the requested size.
QImage decodeLarge(uint32_t width, uint32_t height)
{
    const std::string path = file("large.jpg");
    return EkReadImageFile(CEkString::fromUtf8(path.data(), int(path.size())), true, width, height,
                           Qt::KeepAspectRatioByExpanding);
}

void BM_ImageJpegQuarter_Ek(benchmark::State& state)
{
    if (!prepareFiles())
        return state.SkipWithError("could not make the files");
    for (auto _ : state) {
        const QImage image = decodeLarge(1500, 1000);
        // If the requested size were ignored, a full decode would be timed under the scaled name,
        // so the exact size is checked and not just that an image came back.
        if (image.size() != QSize(1500, 1000))
            return state.SkipWithError("wrong size");
        benchmark::DoNotOptimize(image);
    }
}
BENCHMARK(BM_ImageJpegQuarter_Ek)->Unit(benchmark::kMillisecond);

void BM_ImageJpegQuarter_FullDecode(benchmark::State& state)
{
    if (!prepareFiles())
        return state.SkipWithError("could not make the files");
    for (auto _ : state)
        benchmark::DoNotOptimize(decodeLarge(0, 0));
}
BENCHMARK(BM_ImageJpegQuarter_FullDecode)->Unit(benchmark::kMillisecond);

void BM_ImageJpegQuarterPeakMemory(benchmark::State& state)
{
    if (!prepareFiles())
        return state.SkipWithError("could not make the files");
    double scaled = 0;
    double full = 0;
    for (auto _ : state) {
        // The image is a temporary that dies within the callback, so the scaled picture is already
        // freed when the full decode is measured.
        scaled = EkPeakBytesAdded([] { benchmark::DoNotOptimize(decodeLarge(1500, 1000)); });
        full = EkPeakBytesAdded([] { benchmark::DoNotOptimize(decodeLarge(0, 0)); });
    }
    state.counters["scaled_MB"] = scaled / 1048576;
    state.counters["full_MB"] = full / 1048576;
    // A share of the full decode's peak: 10 MB against 40 MB gives 0.25.
    state.counters["scaled_x_full"] = scaled / full;
}
// The counters keep only the values of the last pass, so further iterations would add nothing to
// the report.
BENCHMARK(BM_ImageJpegQuarterPeakMemory)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
