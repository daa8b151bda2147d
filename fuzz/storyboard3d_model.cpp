// Model files reach the 3D storyboard from asset packages: importing any
// bytes through the engine's file bridge must give consistent records or a
// refusal, and updating what was imported must not crash. The first byte picks the file kind, the
// rest is the file.
#include "engine/core/text/EkString.h"
#include "engine/storyboard3d/model/EkStoryboard3DModel.h"

#include "fuzz/support/EkFuzzCheck.h"
#include "fuzz/support/EkFuzzScratch.h"

#include <assimp/mesh.h>

#include <cstdint>

namespace {

const char* const kNames[] = {"input.glb", "input.gltf", "input.obj", "input.fbx"};

void checkBoneData(const SEkStoryboard3DSceneMesh& mesh)
{
    if (!mesh.boneData)
        return;
    for (unsigned v = 0; v < mesh.aiMesh->mNumVertices; ++v)
        for (int slot = 0; slot < SEkStoryboard3DVertexBones::kSlots; ++slot)
            EkFuzzCheck(mesh.boneData[v].weights[slot] == 0.0f ||
                        mesh.boneData[v].indices[slot] < mesh.bones.size());
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const std::string path = EkFuzzWriteFile(kNames[data[0] % 4], data + 1, size - 1);
    CEkStoryboard3DModel model(CEkString(path.c_str()), nullptr,
                               CEkStoryboard3DModel::LandmarkBones);
    if (!model.aiScene()) {
        EkFuzzCheck(model.importer() == nullptr && model.nodes().empty() &&
                    model.meshes().empty() && model.animations().empty());
        return 0;
    }
    for (const auto& mesh : model.meshes()) {
        EkFuzzCheck(mesh.second.node != nullptr && mesh.first->mNumFaces <= 21845);
        checkBoneData(mesh.second);
    }
    // Whatever keys and tree the file holds, updates evaluate and simulate it.
    SEkStoryboard3DPhysicsState physics;
    for (const double time : {0.0, 20.0, 500.0})
        model.update(nullptr, CEkMatrix4x4(), CEkString::fromLatin1("[default]"), time, time,
                     &physics, nullptr, nullptr, nullptr, nullptr, nullptr);
    return 0;
}
