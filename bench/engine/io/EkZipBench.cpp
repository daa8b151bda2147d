// Archive work done by the engine (_Ek) beside Info-ZIP's command-line tools
// (_InfoZip) on the same tree at the same deflate level (the default, 6); the
// shared benchmark main prints the ratios. The tree holds EK_BENCH_ZIP_FILES
// files of EK_BENCH_ZIP_MB megabytes in all (100 files and 20 MB by default;
// 1000 and 200 for the full-size run). The tools' times include starting
// their process, which is small beside the work at the full size.
#include "engine/io/zip/EkZipReader.h"
#include "engine/io/zip/EkZipWriter.h"
#include "tests/support/EkBuildPaths.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>

namespace {

namespace fs = std::filesystem;

long setting(const char* name, long fallback)
{
    const char* text = std::getenv(name);
    const long value = text ? std::atol(text) : 0;
    return value > 0 ? value : fallback;
}

std::string zipFolder()
{
    return std::string(EkBuildPath("EK_BENCH_BINARY_DIR")) + "/zip-bench";
}
std::string tree()
{
    return zipFolder() + "/tree";
}
std::string archive()
{
    return zipFolder() + "/tree.zip";
}

CEkString ekString(const std::string& text)
{
    return CEkString::fromUtf8(text.data(), int(text.size()));
}

// Text-like files (compressible, as asset packages mostly are) spread over
// ten folders; made once and kept with the Info-ZIP archive of them.
void prepare()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    const long files = setting("EK_BENCH_ZIP_FILES", 100);
    const long bytesPerFile = (setting("EK_BENCH_ZIP_MB", 20) << 20) / files;
    fs::remove_all(zipFolder());
    std::mt19937 random(1);
    const char* words[] = {"frame ", "clip ", "track ", "effect ", "0.25 ", "1920 ", "\n"};
    for (long i = 0; i < files; ++i) {
        const std::string dir = tree() + "/folder" + std::to_string(i % 10);
        fs::create_directories(dir);
        std::string text;
        text.reserve(size_t(bytesPerFile) + 16);
        while (long(text.size()) < bytesPerFile)
            text += words[random() % 7];
        std::ofstream(dir + "/file" + std::to_string(i) + ".txt", std::ios::binary) << text;
    }
    if (std::system(("cd '" + tree() + "' && zip -qr '" + archive() + "' .").c_str()) != 0)
        std::abort();
}

void BM_ZipExtract_Ek(benchmark::State& state)
{
    prepare();
    const std::string out = zipFolder() + "/out-ek";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
        CEkZipReader reader(ekString(archive()), CEkIODevice::ReadOnly);
        if (!reader.extractAll(ekString(out)))
            state.SkipWithError("extraction failed");
    }
}
BENCHMARK(BM_ZipExtract_Ek)->Unit(benchmark::kMillisecond);

void BM_ZipExtract_InfoZip(benchmark::State& state)
{
    prepare();
    const std::string out = zipFolder() + "/out-unzip";
    const std::string command = "unzip -qo '" + archive() + "' -d '" + out + "'";
    for (auto _ : state) {
        state.PauseTiming();
        fs::remove_all(out);
        state.ResumeTiming();
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("unzip failed");
    }
}
BENCHMARK(BM_ZipExtract_InfoZip)->Unit(benchmark::kMillisecond);

void BM_ZipFolder_Ek(benchmark::State& state)
{
    prepare();
    const std::string out = zipFolder() + "/ek.zip";
    for (auto _ : state) {
        CEkZipWriter writer(ekString(out), CEkIODevice::WriteOnly | CEkIODevice::Truncate);
        if (!EkZipDirectory(&writer, ekString(tree()), CEkString()))
            state.SkipWithError("zipping failed");
        writer.close();
    }
}
BENCHMARK(BM_ZipFolder_Ek)->Unit(benchmark::kMillisecond);

void BM_ZipFolder_InfoZip(benchmark::State& state)
{
    prepare();
    const std::string out = zipFolder() + "/infozip.zip";
    const std::string command =
        "cd '" + tree() + "' && rm -f '" + out + "' && zip -qr '" + out + "' .";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("zip failed");
}
BENCHMARK(BM_ZipFolder_InfoZip)->Unit(benchmark::kMillisecond);

} // namespace
