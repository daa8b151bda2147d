#include "engine/core/text/EkString.h"
#include "engine/face/detector/EkHumanDetectorPool.h"
#include "engine/storyboard3d/model/EkStoryboard3DModel.h"

#include <assimp/scene.h>
#include <gtest/gtest.h>

namespace {

// Every fake-face head of the bundle loads through the 3D model loader with
// one triangle mesh, as the pool's validity test asks.
TEST(EkFakeFaceHeads, EveryTypeLoadsAsATriangleMesh)
{
    for (int type = 0; type <= 5; ++type) {
        const std::string path = EkFakeFaceModelPath(type);
        SCOPED_TRACE(path);
        CEkStoryboard3DModel model(CEkString(path.c_str()), nullptr, 0);
        ASSERT_NE(model.importer(), nullptr);
        ASSERT_NE(model.aiScene(), nullptr);
        ASSERT_EQ(model.aiScene()->mNumMeshes, 1u);
        const aiMesh* mesh = model.aiScene()->mMeshes[0];
        EXPECT_GT(mesh->mNumFaces, 100u);
        EXPECT_EQ(mesh->mPrimitiveTypes, static_cast<unsigned>(aiPrimitiveType_TRIANGLE));
        EXPECT_TRUE(mesh->HasTextureCoords(0));
    }
}

} // namespace
