// BM_BicubicLayerInfo_Ek: the layer info of a bicubic surface whose corners
// and tangents are animated, made for 1,000 successive frames as the effect
// makes it every frame. The "mesh_builds" counter is how many different
// meshes those frames were given: the surface is placed by its control
// points in the vertex program, so its shared unit patch is built once and
// never again (expected 1).
#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/storyboard3d/effect/EkStoryboard3D.h"
#include "engine/storyboard3d/effect/EkStoryboard3DFrameState.h"
#include "engine/storyboard3d/effect/EkStoryboard3DLayerInfo.h"
#include "engine/storyboard3d/scene/EkStoryboard3DScene.h"
#include "engine/storyboard3d/scene/EkStoryboard3DSceneEnvironment.h"
#include "tests/engine/render/opengl/XraOglTestContext.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <set>

namespace {

constexpr int kFrames = 1000;

const char kDescription[] = "<storyboard3d><objectTable><camera id='C'/>"
                            "<layer id='L' geometryType='bicubicSurface'><geometryParamSet>"
                            "<animation paramName='upperLeftX'><key time='0' value='-640'/>"
                            "<key time='1000' value='-400'/></animation>"
                            "<animation paramName='lowerRightFwdTgZ'><key time='0' value='0'/>"
                            "<key time='1000' value='300'/></animation>"
                            "</geometryParamSet></layer></objectTable></storyboard3d>";

void BM_BicubicLayerInfo_Ek(benchmark::State& state)
{
    XraOglTestContext gl(EkOpenGLCoreProfile);
    if (!gl)
        return state.SkipWithError("no OpenGL context");
    CEkStoryboard3DSceneEnvironment environment;
    CEkXmlStreamReader reader{CEkString(kDescription)};
    std::unique_ptr<CEkStoryboard3DScene> scene(
        EkReadStoryboard3DScene(&environment, reader, -1.0, false));
    if (scene->layers.empty())
        return state.SkipWithError("the description has no layer");
    CEkStoryboard3D effect(nullptr);
    SEkStoryboard3DFrameState frame;
    std::set<const CXraBuffer*> meshes;
    for (auto _ : state) {
        for (int i = 0; i < kFrames; ++i) {
            frame.time = double(i);
            std::unique_ptr<CEkStoryboard3DLayerInfo> info =
                effect.createLayerInfo(frame, nullptr, scene->layers.front());
            if (!info)
                return state.SkipWithError("no layer info");
            std::vector<SEk3DGeometryInstance> subObjects;
            info->appendSubObjects(subObjects);
            meshes.insert(subObjects.front().descriptor.positionNormalBuffer.Get());
        }
    }
    state.counters["mesh_builds"] = double(meshes.size());
    state.SetItemsProcessed(state.iterations() * kFrames);
}
BENCHMARK(BM_BicubicLayerInfo_Ek)->Unit(benchmark::kMicrosecond);

} // namespace
