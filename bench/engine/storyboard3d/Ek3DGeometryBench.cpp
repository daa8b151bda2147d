// BM_LoadGeometryFile1M: a ".cge" file of one indexed frame with 1,000,000
// vertices (positions, texture coordinates, normals, 32-bit indices), in the
// page cache, read into meshes by EkReadGeometryFile (_Ek) beside read() of
// the same bytes plus one memcpy of them (_Read).
// BM_GeometryCacheHit_Ek: a load of a cached file and its release, as a layer
// made and destroyed does; the "heap_blocks" counter is what one pair allocates.
// BM_BuiltinMeshes: the six built-in meshes generated and uploaded by a fresh
// geometry cache (_Ek) beside the same bytes uploaded as raw buffers (_Raw).
#include "bench/support/EkCountingAllocator.h"
#include "engine/core/text/EkString.h"
#include "engine/render/api/XraContext.h"
#include "engine/storyboard3d/geometry/Ek3DGeometryCache.h"
#include "engine/storyboard3d/geometry/Ek3DGeometryCustom.h"
#include "engine/storyboard3d/geometry/EkReadGeometryFile.h"
#include "tests/engine/render/opengl/XraOglTestContext.h"
#include "tests/support/EkBuildPaths.h"

#include <benchmark/benchmark.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Written once per run by the tests' python writer.
const std::string& millionVertexFile()
{
    // The path is made on the first call and kept, and a failure is kept too: an empty string
    // stays for the rest of the run, so both load benchmarks skip instead of running the writer
    // again.
    static const std::string path = [] {
        const std::string file = std::string(EkBuildPath("EK_BENCH_BINARY_DIR")) + "/grid1m.cge";
        const std::string command = std::string(EkBuildPath("EK_BENCH_PYTHON")) + " '" +
                                    EkBuildPath("EK_CGE_WRITER") + "' grid 1000000 '" + file + "'";
        if (std::system(command.c_str()) != 0)
            return std::string();
        return file;
    }();
    return path;
}

void BM_LoadGeometryFile1M_Ek(benchmark::State& state)
{
    const std::string& path = millionVertexFile();
    if (path.empty())
        return state.SkipWithError("the writer failed");
    const CEkString name(path.c_str());
    for (auto _ : state) {
        // Declared inside the loop, so an iteration starts with no meshes and its time includes
        // freeing the ones it read.
        std::vector<std::unique_ptr<CEk3DGeometryCustom>> meshes;
        if (!EkReadGeometryFile(name, meshes) || meshes.size() != 1)
            return state.SkipWithError("the file did not load");
        benchmark::DoNotOptimize(meshes[0]->positions());
    }
}
BENCHMARK(BM_LoadGeometryFile1M_Ek)->Unit(benchmark::kMillisecond);

void BM_LoadGeometryFile1M_Read(benchmark::State& state)
{
    const std::string& path = millionVertexFile();
    if (path.empty())
        return state.SkipWithError("the writer failed");
    for (auto _ : state) {
        const int fd = open(path.c_str(), O_RDONLY);
        struct stat info {};
        fstat(fd, &info);
        // The vector zeroes its bytes before read() fills them, while new char[] below leaves its
        // memory as it is, so the second block is written only by the memcpy.
        std::vector<char> bytes(size_t(info.st_size));
        const ssize_t got = read(fd, bytes.data(), bytes.size());
        close(fd);
        std::unique_ptr<char[]> copy(new char[bytes.size()]);
        std::memcpy(copy.get(), bytes.data(), bytes.size());
        // One read() has to return the whole file. A failed open also ends here: info keeps its
        // zeros, read() returns -1, and -1 differs from 0.
        if (got != info.st_size)
            return state.SkipWithError("short read");
        benchmark::DoNotOptimize(copy.get());
    }
}
BENCHMARK(BM_LoadGeometryFile1M_Read)->Unit(benchmark::kMillisecond);

void BM_GeometryCacheHit_Ek(benchmark::State& state)
{
    // Declared before the cache, so the context is destroyed after the cache and its buffers.
    XraOglTestContext gl(EkOpenGLCoreProfile);
    if (!gl)
        return state.SkipWithError("no render context");
    const std::string file = std::string(EkBuildPath("EK_BENCH_BINARY_DIR")) + "/grid.cge";
    const std::string command = std::string(EkBuildPath("EK_BENCH_PYTHON")) + " '" +
                                EkBuildPath("EK_CGE_WRITER") + "' grid 4096 '" + file + "'";
    if (std::system(command.c_str()) != 0)
        return state.SkipWithError("the writer failed");
    const CEkString path(file.c_str());
    CEk3DGeometryCache cache;
    std::vector<SEk3DGeometryInstance> instances;
    SEk3DBoundingBox box;
    // This load is held until after the loop, so the file is still in use when an iteration loads
    // it, and the release inside the loop is never the last one.
    cache.loadGeometryFile(path, instances, box);
    if (instances.empty())
        return state.SkipWithError("the file did not load");
    uint64_t blocks = 0;
    for (auto _ : state) {
        const uint64_t before = EkHeapAllocationCount().load();
        cache.loadGeometryFile(path, instances, box);
        cache.releaseGeometryFile(path);
        // The difference covers the pair alone; kAvgIterations then divides the sum by the
        // iterations, so 300 blocks over 100 iterations are reported as 3.
        blocks += EkHeapAllocationCount().load() - before;
    }
    cache.releaseGeometryFile(path);
    state.counters["heap_blocks"] =
        benchmark::Counter(double(blocks), benchmark::Counter::kAvgIterations);
}
BENCHMARK(BM_GeometryCacheHit_Ek);

void BM_BuiltinMeshes_Ek(benchmark::State& state)
{
    XraOglTestContext gl(EkOpenGLCoreProfile);
    if (!gl)
        return state.SkipWithError("no render context");
    for (auto _ : state) {
        // A fresh cache has no meshes yet, so the preload has to build them; destroying the cache
        // at the end of the iteration is timed as well.
        CEk3DGeometryCache cache;
        cache.preloadBuiltinGeometries();
        gl->CommitBufferUploads();
    }
}
BENCHMARK(BM_BuiltinMeshes_Ek)->Unit(benchmark::kMicrosecond);

void BM_BuiltinMeshes_Raw(benchmark::State& state)
{
    XraOglTestContext gl(EkOpenGLCoreProfile);
    if (!gl)
        return state.SkipWithError("no render context");
    // The sizes of the buffers the cache makes, taken from one preload.
    std::vector<std::pair<int32_t, int32_t>> buffers; // usage, size
    {
        // Only the usage and size pairs leave this block; the cache is gone before timing starts.
        CEk3DGeometryCache cache;
        cache.preloadBuiltinGeometries();
        SEk3DVertexBufferDescriptor d;
        CEkMatrix4x4 m;
        // A mesh adds up to three pairs, and a buffer it does not have is skipped.
        const auto add = [&](const SEk3DVertexBufferDescriptor& descriptor) {
            for (CXraBuffer* b : {descriptor.positionNormalBuffer.Get(),
                                  descriptor.texCoordBuffer.Get(), descriptor.indexBuffer.Get()})
                if (b)
                    buffers.emplace_back(b->GetUsage(), b->GetSize());
        };
        // Two planes and two cubes here, then the sphere and the surface grid, make the six
        // meshes.
        for (bool simple : {true, false}) {
            cache.getPlane(1, 1, simple, d, m);
            add(d);
            cache.getCube(1, 1, 1, simple, d, m);
            add(d);
        }
        cache.getSphere(1, d, m);
        add(d);
        cache.getSurfaceGrid(d);
        add(d);
    }
    // The source of every upload below, 1,048,576 bytes long; memcpy reads size bytes from it, so
    // no recorded buffer may be larger.
    std::vector<char> bytes(1 << 20, 1);
    for (auto _ : state) {
        // Keeps the buffers alive until the iteration ends, so their release is timed too, as it
        // is when the cache is destroyed.
        std::vector<CXraRef<CXraBuffer>> made;
        for (const auto& [usage, size] : buffers) {
            made.push_back(CXraRef<CXraBuffer>::Adopt(gl->CreateBuffer(usage, 1, size)));
            void* data = gl->MapBuffer(made.back().Get(), 0, size);
            std::memcpy(data, bytes.data(), size_t(size));
            gl->UnmapBuffer(data);
            gl->CommitBufferUploads();
        }
    }
}
BENCHMARK(BM_BuiltinMeshes_Raw)->Unit(benchmark::kMicrosecond);

} // namespace
