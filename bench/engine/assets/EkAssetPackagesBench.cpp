// Package work done by the engine (_Ek) beside the tools a user would reach
// for on the same files; the shared main prints the ratios. Sizes come from
// "--ek_unpack_mb=" (200 by default), "--ek_install_mb=" (50) and
// "--ek_packages=" (1000). The tools' times include starting their process.
//  - Unpack: a version 2 container to its ZIP, beside `dd bs=128k` copying
//    the same file; the engine's resident growth is the "peak_added" counter.
//  - Install: a synchronous installation, beside `unzip -q` and `mv`.
//  - FirstLookup: a new manager's first lookup over the installed tree,
//    beside python3 parsing every info.json of it.
#include "bench/support/EkBenchOptions.h"
#include "bench/support/EkPeakMemory.h"
#include "engine/assets/EkAssetPackage.h"
#include "engine/assets/container/EkAssetPackageUnpacker.h"
#include "engine/assets/manager/EkAssetPackageManager.h"
#include "engine/io/resources/EkPackedAssetFile.h"
#include "tests/support/EkBuildPaths.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

const char* const kId = "0badcafe-1234-4abc-8def-00000000be4c";

CEkString text(const std::string& utf8)
{
    return CEkString::fromUtf8(utf8.data(), int(utf8.size()));
}

std::string folder()
{
    return std::string(EkBuildPath("EK_BENCH_BINARY_DIR")) + "/assets-bench";
}

long megabytes(const char* option, const char* fallback)
{
    return std::atol(EkBenchOption(option, fallback));
}

void run(const std::string& command)
{
    if (std::system(command.c_str()) != 0)
        std::fprintf(stderr, "failed: %s\n", command.c_str());
}

// A package folder of `mb` megabytes of incompressible files, stored (not
// deflated) as `zip -0` would, packed as a version 2 container.
std::string packedPackage(const std::string& name, long mb)
{
    const std::string base = folder() + "/" + name;
    const std::string package = base + "/" + kId + ".videofx";
    if (fs::exists(package))
        return package;
    fs::create_directories(base + "/tree/" + kId);
    std::ofstream(base + "/tree/" + std::string(kId) + "/info.json")
        << "{\"uuid\": \"" << kId << "\", \"minSdkVersion\": \"3.0.0\"}";
    for (long i = 0; i < (mb + 9) / 10; ++i)
        run("head -c " + std::to_string(std::min(10L, mb - 10 * i) << 20) + " /dev/urandom > '" +
            base + "/tree/" + kId + "/data" + std::to_string(i) + ".bin'");
    run("cd '" + base + "/tree' && zip -q0r ../package.zip " + kId);
    SEkPackedAssetHeader header;
    EkWritePackedAssetFile(text(base + "/package.zip"), text(package), header);
    return package;
}

void useHome(const std::string& home)
{
    fs::remove_all(home);
    fs::create_directories(home + "/tmp");
    setenv("HOME", home.c_str(), 1);
    setenv("TMPDIR", (home + "/tmp").c_str(), 1);
    unsetenv("XDG_DATA_HOME");
}

void BM_Unpack_Ek(benchmark::State& state)
{
    const std::string package = packedPackage("unpack", megabytes("unpack_mb", "200"));
    const std::string out = folder() + "/unpack/out.zip";
    for (auto _ : state)
        EkUnpackAssetPackageFile(text(package), 0, text(out));
    state.counters["peak_added"] =
        EkPeakBytesAdded([&] { EkUnpackAssetPackageFile(text(package), 0, text(out)); });
}

void BM_Unpack_Dd(benchmark::State& state)
{
    const std::string package = packedPackage("unpack", megabytes("unpack_mb", "200"));
    for (auto _ : state)
        run("dd if='" + package + "' of='" + folder() + "/unpack/dd.out' bs=128k status=none");
}

void BM_Install_Ek(benchmark::State& state)
{
    const std::string package = packedPackage("install", megabytes("install_mb", "50"));
    for (auto _ : state) {
        state.PauseTiming();
        useHome(folder() + "/install/home");
        state.ResumeTiming();
        CEkAssetPackageManager manager;
        manager.installAssetPackage(text(package), EkAssetPackageType::VideoFx, true);
    }
}

void BM_Install_UnzipMv(benchmark::State& state)
{
    packedPackage("install", megabytes("install_mb", "50"));
    const std::string base = folder() + "/install";
    for (auto _ : state) {
        state.PauseTiming();
        useHome(base + "/home");
        fs::create_directories(base + "/home/target");
        state.ResumeTiming();
        run("unzip -q '" + base + "/package.zip' -d '" + base + "/home/tmp/work' && mv '" + base +
            "/home/tmp/work/" + kId + "' '" + base + "/home/target/'");
    }
}

// The installed tree of many small packages, each with its metadata.
std::string installedTree()
{
    const std::string home = folder() + "/lookup/home";
    const long count = std::atol(EkBenchOption("packages", "1000"));
    setenv("HOME", home.c_str(), 1);
    unsetenv("XDG_DATA_HOME");
    const std::string root = CEkAssetPackageManager().installRoot().toUtf8().constData();
    const std::string type = root + "/videofx";
    if (fs::exists(type))
        return type;
    char id[48];
    for (long i = 0; i < count; ++i) {
        std::snprintf(id, sizeof id, "%08lx-1234-4abc-8def-000000000000", i);
        fs::create_directories(type + "/" + id);
        std::ofstream(type + "/" + id + "/info.json")
            << "{\"uuid\": \"" << id << "\", \"minSdkVersion\": \"3.0.0\", \"version\": 1, "
            << "\"supportedAspectRatio\": \"16v9|9v16\", \"effectType\": \"storyboard\"}";
    }
    return type;
}

void BM_FirstLookup_Ek(benchmark::State& state)
{
    installedTree();
    for (auto _ : state) {
        CEkAssetPackageManager manager;
        benchmark::DoNotOptimize(
            manager.getVideoFxPackage(text("00000001-1234-4abc-8def-000000000000")));
    }
}

void BM_FirstLookup_Python(benchmark::State& state)
{
    const std::string tree = installedTree();
    for (auto _ : state)
        run(std::string(EkBuildPath("EK_BENCH_PYTHON")) +
            " -c 'import json, os, sys\n"
            "for base, dirs, files in os.walk(sys.argv[1]):\n"
            "    if \"info.json\" in files:\n"
            "        json.load(open(os.path.join(base, \"info.json\")))' '" +
            tree + "'");
}

} // namespace

BENCHMARK(BM_Unpack_Ek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Unpack_Dd)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Install_Ek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Install_UnzipMv)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstLookup_Ek)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_FirstLookup_Python)->Unit(benchmark::kMillisecond);
