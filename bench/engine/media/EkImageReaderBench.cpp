// The local image reader on a 24-megapixel photograph (6000 x 4000 JPEG,
// made once per run; --ek_photo=<path> for another):
//   PhotoRead: ReadImage at 1920 x 1080 / a full-size QImage decode
// Each read uses a new reader, so nothing comes from its one-image cache.
#include "bench/support/EkBenchOptions.h"
#include "bench/tools/BenchProcess.h"

#include "engine/media/readers/EkCommonImageReader.h"
#include "engine/render/frames/EkVideoFrame.h"

#include <benchmark/benchmark.h>

#include <QImage>
#include <QImageReader>

namespace {

const std::string& photoFile()
{
    static const std::string path = [] {
        const std::string given = EkBenchOption("photo", "");
        if (!given.empty())
            return given;
        const std::string file = BenchFolder("media") + "/photo24mp.jpg";
        BenchRun("convert -size 6000x4000 plasma:fractal -quality 92 '" + file + "'");
        return file;
    }();
    return path;
}

void BM_PhotoRead_Ek(benchmark::State& state)
{
    const CEkString path = CEkString::fromUtf8(photoFile().c_str());
    IEkImageFileReaderFactory* factory = nullptr;
    CreateCommonImageReaderFactory(4096, &factory);
    const int32_t size[2] = {1920, 1080};
    for (auto _ : state) {
        IEkImageFileReader* reader = nullptr;
        IEkVideoFrame* frame = nullptr;
        if (factory->CreateReader(path, 0, &reader) != EkOk ||
            reader->ReadImage(size, 0, &frame) != EkOk) {
            state.SkipWithError("read failed");
            break;
        }
        frame->Release();
        reader->Release();
    }
    factory->Release();
}

void BM_PhotoRead_Qt(benchmark::State& state)
{
    const QString path = QString::fromStdString(photoFile());
    for (auto _ : state) {
        QImageReader reader(path);
        const QImage image = reader.read();
        if (image.isNull()) {
            state.SkipWithError("read failed");
            break;
        }
        benchmark::DoNotOptimize(image.constBits());
    }
}

BENCHMARK(BM_PhotoRead_Ek)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_PhotoRead_Qt)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
