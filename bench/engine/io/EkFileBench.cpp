// File work done by the engine (_Ek) beside the same work done by QFile and
// QDir (_Qt); the shared benchmark main prints the ratios. Files are
// --ek_file_mb megabytes (64 by default; --ek_file_mb=512 for the full-size run).
#include "engine/io/devices/EkIODevice.h"
#include "engine/io/devices/EkIODevice_p.h"
#include "engine/io/files/EkDir.h"
#include "engine/io/files/EkGenericFileEngine.h"

#include <benchmark/benchmark.h>

#include <QDir>
#include <QFile>
#include <QString>

#include "bench/support/EkBenchOptions.h"
#include "tests/support/EkBuildPaths.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

// Gives the size, in bytes, that every file benchmark here shares: the generated read file, the
// amount written and the throughput figures all use it. The result is always a whole number of
// mebibytes, and the block loops below depend on that.
int64_t fileBytes()
{
    // Text that is not a number comes back from atol as 0, so it falls to the default of 64
    // together with zero and negative values.
    const long value = std::atol(EkBenchOption("file_mb", "64"));
    // The value is widened to 64 bits before the shift, so 4096 megabytes gives 4,294,967,296 even
    // where long has 32 bits.
    return int64_t(value > 0 ? value : 64) << 20;
}

std::string benchFolder()
{
    return std::string(EkBuildPath("EK_BENCH_BINARY_DIR"));
}

// The smallest file device over the generic engine, as a file object would
// drive it: every transfer reaches the engine.
class CBenchFile : public CEkIODevice {
public:
    explicit CBenchFile(const std::string& path)
        : CEkIODevice(*new CEkIODevicePrivate),
          m_engine(CEkString::fromUtf8(path.data(), int(path.size())))
    {
    }
    ~CBenchFile() override { m_engine.close(); }

    // The engine opens first. If it fails, the && stops there and the base device is never told
    // that it is open.
    bool open(OpenMode mode) override { return m_engine.open(mode) && CEkIODevice::open(mode); }
    int64_t size() const override { return m_engine.size(); }
    // The base position moves only after the engine has moved, so a failed engine seek leaves the
    // base where it was.
    bool seek(int64_t pos) override { return m_engine.seek(pos) && CEkIODevice::seek(pos); }

protected:
    int64_t readData(char* data, int64_t maxSize) override { return m_engine.read(data, maxSize); }
    int64_t writeData(const char* data, int64_t size) override
    {
        return m_engine.write(data, size);
    }

private:
    // Mutable so that the const size() can use the engine as a non-const object.
    mutable CEkGenericFileEngine m_engine;
};

// One file of the benchmark size, written once, kept in the cache while the
// benchmarks run and removed at exit.
const std::string& cachedFile()
{
    // The initializer runs once, on the first call. Callers make that call before their timed
    // loop, so writing the file is not measured.
    static const std::string path = [] {
        const std::string file = benchFolder() + "/ek-bench-read.bin";
        const int64_t bytes = fileBytes();
        FILE* out = std::fopen(file.c_str(), "wb");
        std::vector<char> block(1 << 20);
        // 131 is odd, so any 256 successive bytes take all 256 values: 0, 131, 6 and so on,
        // wrapping at 256.
        for (size_t i = 0; i < block.size(); ++i)
            block[i] = char(i * 131);
        // Blocks of 1 MiB divide the file size exactly, for example 64 writes for 64 MiB, so the
        // file has precisely the length that the readers compare with.
        for (int64_t done = 0; out && done < bytes; done += int64_t(block.size()))
            std::fwrite(block.data(), 1, block.size(), out);
        if (out)
            std::fclose(out);
        // The handler builds the path again because atexit takes a plain function, which cannot
        // capture. It must not call cachedFile() either: the static string finishes construction
        // after this registration and is therefore destroyed before the handler runs.
        std::atexit([] { ::unlink((benchFolder() + "/ek-bench-read.bin").c_str()); });
        return file;
    }();
    return path;
}

void BM_ReadAllCachedFile_Ek(benchmark::State& state)
{
    const std::string& path = cachedFile();
    for (auto _ : state) {
        // The device is made and destroyed inside the loop, so opening and closing count towards
        // the time, as they do for QFile.
        CBenchFile file(path);
        file.open(CEkIODevice::ReadOnly);
        const CEkByteArray data = file.readAll();
        // A read that stops early would look fast, so a wrong length is reported as an error.
        if (data.size() != fileBytes())
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(data.constData());
    }
    state.SetBytesProcessed(state.iterations() * fileBytes());
}

void BM_ReadAllCachedFile_Qt(benchmark::State& state)
{
    const QString path = QString::fromStdString(cachedFile());
    for (auto _ : state) {
        QFile file(path);
        file.open(QIODevice::ReadOnly);
        const QByteArray data = file.readAll();
        if (data.size() != fileBytes())
            state.SkipWithError("short read");
        benchmark::DoNotOptimize(data.constData());
    }
    state.SetBytesProcessed(state.iterations() * fileBytes());
}

constexpr int kBlock = 64 * 1024;

// The same loop drives both file classes, which need only a write(data, size) that returns the
// number of bytes taken.
template <typename File>
void writeBlocks(benchmark::State& state, File& file)
{
    static const std::vector<char> block(kBlock, 'w');
    // 64 KiB divides every possible fileBytes() value, so the total written equals the reported
    // bytes: 64 MiB takes 1024 blocks.
    for (int64_t done = 0; done < fileBytes(); done += kBlock) {
        if (file.write(block.data(), kBlock) != kBlock) {
            state.SkipWithError("short write");
            return;
        }
    }
}

void BM_Write64KiBBlocks_Ek(benchmark::State& state)
{
    // Each side writes a file of its own, which is removed after the loop and so outside the
    // timing.
    const std::string path = benchFolder() + "/ek-bench-write-ek.bin";
    for (auto _ : state) {
        CBenchFile file(path);
        file.open(CEkIODevice::WriteOnly);
        writeBlocks(state, file);
    }
    ::unlink(path.c_str());
    state.SetBytesProcessed(state.iterations() * fileBytes());
}

void BM_Write64KiBBlocks_Qt(benchmark::State& state)
{
    const std::string path = benchFolder() + "/ek-bench-write-qt.bin";
    for (auto _ : state) {
        QFile file(QString::fromStdString(path));
        file.open(QIODevice::WriteOnly);
        writeBlocks(state, file);
    }
    ::unlink(path.c_str());
    state.SetBytesProcessed(state.iterations() * fileBytes());
}

// Clean and unclean paths of the kinds file objects meet.
const std::vector<std::string>& samplePaths()
{
    static const std::vector<std::string> paths = {
        "/home/user/projects/draft/media/clip0001.mp4",
        "/home/user/projects/draft/../draft/./media//clip0002.mp4",
        "relative/path/to/some/asset/package/info.json",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "a/b/c/../../d/./e/",
        "/tmp//cache///thumbnails/00ff.png",
        "../../shared/resources/luts/warm.cube",
        "/var/lib/app/storyboard/scene/description.xml",
    };
    return paths;
}

// One benchmark iteration is a million calls, so a reading of 150 ms means 150 ns per path.
constexpr int kCleanings = 1000000;

void BM_CleanPath1e6_Ek(benchmark::State& state)
{
    // The strings are converted before the loop, so only cleanPath and the handling of its result
    // are timed.
    std::vector<CEkString> paths;
    for (const std::string& path : samplePaths())
        paths.push_back(CEkString::fromUtf8(path.data(), int(path.size())));
    for (auto _ : state) {
        for (int i = 0; i < kCleanings; ++i) {
            // The index cycles through the eight samples, so each is cleaned 125,000 times per
            // iteration; i = 9 takes the second one.
            const CEkString clean = CEkDir::cleanPath(paths[size_t(i) % paths.size()]);
            benchmark::DoNotOptimize(clean.constData());
        }
    }
}

void BM_CleanPath1e6_Qt(benchmark::State& state)
{
    std::vector<QString> paths;
    for (const std::string& path : samplePaths())
        paths.push_back(QString::fromStdString(path));
    for (auto _ : state) {
        for (int i = 0; i < kCleanings; ++i) {
            const QString clean = QDir::cleanPath(paths[size_t(i) % paths.size()]);
            benchmark::DoNotOptimize(clean.constData());
        }
    }
}

} // namespace

BENCHMARK(BM_ReadAllCachedFile_Ek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadAllCachedFile_Qt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write64KiBBlocks_Ek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write64KiBBlocks_Qt)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CleanPath1e6_Ek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CleanPath1e6_Qt)->Unit(benchmark::kMillisecond);
