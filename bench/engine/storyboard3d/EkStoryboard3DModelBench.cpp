// BM_ModelImport: a model imported into the model's records through the
// engine's file bridge (_Ek) beside Assimp's own ReadFile with its default
// file system, the same properties and the same steps (_Assimp). "strip" is
// an OBJ of 21846 triangles (640 KB, split in two), "gltf" a small skinned
// glTF with its ".bin", where opening files dominates. _Assimp/<fixture>/1 is
// Assimp's import through the bridge alone, without the records.
#include "engine/core/text/EkString.h"
#include "engine/storyboard3d/model/EkAssimpIOSystem.h"
#include "engine/storyboard3d/model/EkStoryboard3DModel.h"
#include "tests/support/EkBuildPaths.h"

#include <assimp/Importer.hpp>
#include <assimp/config.h>
#include <assimp/scene.h>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

namespace {

const std::string& fixtureFolder()
{
    static const std::string folder = [] {
        const std::string path = std::string(EkBuildPath("EK_BENCH_BINARY_DIR")) + "/models";
        const std::string command = std::string(EkBuildPath("EK_BENCH_PYTHON")) + " '" +
                                    EkBuildPath("EK_MODEL_FIXTURES") + "' '" + path + "'";
        return std::system(command.c_str()) == 0 ? path : std::string();
    }();
    return folder;
}

const char* fileOf(int fixture)
{
    return fixture == 0 ? "/strip.obj" : "/skinned.gltf";
}

void BM_ModelImport_Ek(benchmark::State& state)
{
    const std::string path = fixtureFolder() + fileOf(int(state.range(0)));
    const CEkString name(path.c_str());
    for (auto _ : state) {
        CEkStoryboard3DModel model(name, nullptr, 0);
        if (!model.aiScene())
            state.SkipWithError("import failed");
        benchmark::DoNotOptimize(model.meshes().size());
    }
}

void BM_ModelImport_Assimp(benchmark::State& state)
{
    const std::string path = fixtureFolder() + fileOf(int(state.range(0)));
    for (auto _ : state) {
        Assimp::Importer importer;
        if (state.range(1))
            importer.SetIOHandler(new CEkAssimpIOSystem);
        importer.SetPropertyInteger(AI_CONFIG_PP_SBP_REMOVE, 3);
        importer.SetPropertyInteger(AI_CONFIG_PP_RVC_FLAGS, 904);
        importer.SetPropertyInteger(AI_CONFIG_PP_SLM_TRIANGLE_LIMIT, 21845);
        const aiScene* scene = importer.ReadFile(path, 0x80DB);
        if (!scene)
            state.SkipWithError("import failed");
        benchmark::DoNotOptimize(scene);
    }
}

} // namespace

BENCHMARK(BM_ModelImport_Ek)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ModelImport_Assimp)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond);
