// BM_ModelRecords: the conversion of an imported scene into the model's
// records against Assimp's own ReadFile (default file system, same
// properties and steps). Each iteration reads with Assimp's file system,
// reads through the file bridge and loads a model; conversion time is the
// fastest load minus the fastest bridged read, objects freed outside the
// timing;
// "conversion/read" is its ratio to the plain ReadFile (target at most
// 0.25). Memory, measured once with mallinfo2 (in-use plus mmapped bytes):
// "scene_KB" what Assimp's importer holds after ReadFile, "records_KB" what
// a model load adds on top of that without its per-vertex bone data, and
// "records/scene" their ratio (target at most 0.5). "big" is a 10000-vertex
// glTF skinned by 20 joints, "strip" an OBJ of 21846 triangles.
#include "engine/core/text/EkString.h"
#include "engine/storyboard3d/model/EkAssimpIOSystem.h"
#include "engine/storyboard3d/model/EkStoryboard3DModel.h"
#include "tests/support/EkBuildPaths.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/scene.h>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <malloc.h>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

const std::string& recordsFixtureFolder()
{
    static const std::string folder = [] {
        const std::string path = std::string(EkBuildPath("EK_BENCH_BINARY_DIR")) + "/model-records";
        const std::string python = EkBuildPath("EK_BENCH_PYTHON");
        const std::string commands[] = {
            python + " '" + EkBuildPath("EK_MODEL_FIXTURES") + "' '" + path + "'",
            python + " '" + EkBuildPath("EK_MODEL_RECORDS_FIXTURE") + "' '" + path + "'"};
        for (const std::string& command : commands)
            if (std::system(command.c_str()) != 0)
                return std::string();
        return path;
    }();
    return folder;
}

std::string fixturePath(int fixture)
{
    return recordsFixtureFolder() + (fixture == 0 ? "/big.gltf" : "/strip.obj");
}

std::unique_ptr<Assimp::Importer> readWithAssimp(const std::string& path, bool bridge)
{
    auto importer = std::make_unique<Assimp::Importer>();
    if (bridge)
        importer->SetIOHandler(new CEkAssimpIOSystem);
    importer->SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, 3);
    importer->SetPropertyInteger(AI_CONFIG_PP_RVC_FLAGS, 904);
    importer->SetPropertyInteger(AI_CONFIG_PP_SLM_TRIANGLE_LIMIT, 21845);
    importer->ReadFile(path, 0x80DB);
    return importer;
}

double heapBytes()
{
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd);
}

double boneDataBytes(const CEkStoryboard3DModel& model)
{
    double bytes = 0;
    for (const auto& mesh : model.meshes())
        if (mesh.second.boneData)
            bytes += double(mesh.first->mNumVertices * sizeof(SEkStoryboard3DVertexBones));
    return bytes;
}

double seconds(Clock::time_point from, Clock::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}

void BM_ModelRecords(benchmark::State& state)
{
    const std::string path = fixturePath(int(state.range(0)));
    const CEkString name(path.c_str());
    // Fastest of each: the least disturbed by the machine's other work.
    double read = 1e9, bridgedRead = 1e9, load = 1e9;
    for (auto _ : state) {
        const Clock::time_point start = Clock::now();
        auto plain = readWithAssimp(path, false);
        const Clock::time_point plainDone = Clock::now();
        auto bridged = readWithAssimp(path, true);
        const Clock::time_point bridgedDone = Clock::now();
        auto model = std::make_unique<CEkStoryboard3DModel>(name, nullptr, 0);
        const Clock::time_point loaded = Clock::now();
        if (!plain->GetScene() || !bridged->GetScene() || !model->aiScene()) {
            state.SkipWithError("import failed");
            break;
        }
        read = std::min(read, seconds(start, plainDone));
        bridgedRead = std::min(bridgedRead, seconds(plainDone, bridgedDone));
        load = std::min(load, seconds(bridgedDone, loaded));
    }
    state.counters["read_ms"] = 1000 * read;
    state.counters["load_ms"] = 1000 * load;
    state.counters["conversion_ms"] = 1000 * (load - bridgedRead);
    state.counters["conversion/read"] = (load - bridgedRead) / read;

    const double beforeScene = heapBytes();
    auto importer = readWithAssimp(path, false);
    const double scene = heapBytes() - beforeScene;
    importer.reset();
    const double beforeModel = heapBytes();
    auto model = std::make_unique<CEkStoryboard3DModel>(name, nullptr, 0);
    const double records = heapBytes() - beforeModel - scene - boneDataBytes(*model);
    state.counters["scene_KB"] = scene / 1024;
    state.counters["records_KB"] = records / 1024;
    state.counters["records/scene"] = records / scene;
}

} // namespace

// A fixed count: the times are taken by hand, the iteration runs all three.
BENCHMARK(BM_ModelRecords)->Arg(0)->Arg(1)->Iterations(40)->Unit(benchmark::kMillisecond);
