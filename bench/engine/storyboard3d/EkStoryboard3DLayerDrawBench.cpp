// A mesh layer of an imported model drawn into a 1280 x 720 frame, skinned
// on the GPU by 20 bones (four a vertex) beside the same mesh unskinned; the
// render resources alive after each frame count what a frame leaves made.
#include "bench/engine/storyboard3d/EkFrameBenchRig.h"
#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/render/api/XraRenderTarget.h"
#include "engine/storyboard3d/effect/EkStoryboard3D.h"
#include "engine/storyboard3d/effect/EkStoryboard3DFrameState.h"
#include "engine/storyboard3d/effect/EkStoryboard3DLayerDrawer.h"
#include "engine/storyboard3d/geometry/Ek3DBasicGeometry.h"
#include "engine/storyboard3d/model/EkStoryboard3DMeshLayer.h"
#include "engine/storyboard3d/model/EkStoryboard3DModelSkinning.h"
#include "engine/storyboard3d/scene/EkStoryboard3DLayer.h"
#include "engine/storyboard3d/scene/EkStoryboard3DScene.h"
#include "engine/storyboard3d/scene/EkStoryboard3DSceneEnvironment.h"

#include <cmath>
#include <memory>
#include <vector>

namespace {

constexpr int32_t kBones = 20;

// Calls drawSceneLayer on records filled by hand, so the loop times one layer's draw and not the
// reading or evaluation of a scene. The four benchmarks differ only in the two flags.
void drawMeshLayer(benchmark::State& state, bool skinned, bool lit)
{
    SEkFrameBenchRig rig;
    if (!rig.ready())
        return state.SkipWithError("no render context");
    CEkStoryboard3D effect(rig.manager);
    if (EkFailed(effect.InitRenderer()))
        return state.SkipWithError("no renderer");
    CEkStoryboard3DLayerDrawer drawer(effect);

    CEkStoryboard3DSceneEnvironment environment;
    CEkXmlStreamReader reader(CEkString(
        "<storyboard3d><objectTable><camera id='C'/><layer id='M' geometryType='sphere'/>"
        "<light id='P' type='point'/></objectTable></storyboard3d>"));
    std::unique_ptr<CEkStoryboard3DScene> scene(
        EkReadStoryboard3DScene(&environment, reader, -1.0, false));
    scene->updateTransforms(0.0, 16.0f / 9.0f, nullptr);
    CEkStoryboard3DLayer* layer = scene->layers.front();
    // The point light is in the frame in both cases, so lit and unlit runs differ in this mode
    // alone.
    layer->shadingMode = lit ? 1 : 0;

    SEk3DVertexBufferDescriptor mesh;
    CEkMatrix4x4 placement;
    if (!effect.geometryManager().getSphere(300.0f, mesh, placement))
        return state.SkipWithError("no sphere");
    SEkStoryboard3DSceneMesh sceneMesh;
    // The bone data goes into the local descriptor and sceneMesh; an unskinned run leaves both
    // without it.
    if (skinned) {
        std::vector<SEkStoryboard3DVertexBones> bones(mesh.vertexCount);
        for (uint32_t v = 0; v < mesh.vertexCount; ++v) {
            bones[v] = {};
            for (int k = 0; k < 4; ++k) {
                // The step of 5 and the wrap at 20 give a vertex four different bones: vertex 0
                // gets 0, 5, 10 and 15, vertex 17 gets 17, 2, 7 and 12.
                bones[v].indices[k] = uint16_t((v + uint32_t(k) * 5) % kBones);
                // Four quarters sum to 1, so the blend does not scale the vertex.
                bones[v].weights[k] = 0.25f;
            }
        }
        const int32_t bytes = int32_t(bones.size() * sizeof bones[0]);
        mesh.boneBuffer = CXraRef<CXraBuffer>::Adopt(
            rig.gl->CreateBuffer(XraBufferVertex, XraBufferUpdateStatic, bytes));
        mesh.boneBuffer->UploadData(0, bones.data(), bytes);
        mesh.skinned = mesh.gpuSkinning = true;
        mesh.attributes |= Ek3DAttributeBones;
        // The vertices use indices 0 to 19, so all kBones entries must exist. Bone i is turned by
        // i about the y axis, so the matrices differ from one another.
        for (int32_t i = 0; i < kBones; ++i) {
            sceneMesh.bones.push_back(std::make_unique<SEkStoryboard3DSceneBone>());
            sceneMesh.bones.back()->skinMatrix.rotate(float(i), 0.0f, 1.0f, 0.0f);
        }
    }
    SEkStoryboard3DMeshDrawRequest request;
    request.sceneMesh = &sceneMesh;
    request.modelMatrix = placement;
    CEkStoryboard3DSceneLayerInfo info(layer, 0.0, request, mesh);

    SEkStoryboard3DFrameState frame;
    frame.renderContext = rig.gl.get();
    frame.lights = scene->lights;
    // Half the view's height at the origin is 1000 * tan(22.5 degrees), about 414, more than the
    // 300 passed to getSphere.
    frame.view.lookAt({0.0f, 0.0f, 1000.0f}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
    frame.projection.perspective(45.0f, 16.0f / 9.0f, 10.0f, 10000.0f);
    frame.viewProjection = frame.projection * frame.view;
    // The target draws into the texture of rig.output, the one finish() reads, so that read waits
    // for this layer's draw.
    auto target = CXraRef<CXraGraphicsRenderTarget>::Adopt(CXraGraphicsRenderTarget::Create(
        SXraColorAttachment::FromTexture(rig.output->GetTexture()), nullptr, 0));
    target->colorLoadAction = XraLoadClear;

    // Warm-up: pipelines, buffers and samplers are made by the first frame.
    drawer.drawSceneLayer(frame, nullptr, info, target.Get());
    rig.finish();
    const size_t warm = rig.gl->GetLiveResourceCount();
    for (auto _ : state) {
        drawer.drawSceneLayer(frame, nullptr, info, target.Get());
        rig.finish();
    }
    state.counters["vertices"] = double(mesh.vertexCount);
    // A total over the loop, not per frame: one object left by each of 100 frames gives 100.
    // Converting before subtracting lets a fall in the count show as a negative number, where an
    // unsigned difference would wrap.
    state.counters["resources_added"] = double(rig.gl->GetLiveResourceCount()) - double(warm);
}

void BM_Storyboard3DMeshUnlit(benchmark::State& state) { drawMeshLayer(state, false, false); }
void BM_Storyboard3DMeshUnlitGpuSkinned(benchmark::State& state)
{
    drawMeshLayer(state, true, false);
}
void BM_Storyboard3DMeshLit(benchmark::State& state) { drawMeshLayer(state, false, true); }
void BM_Storyboard3DMeshLitGpuSkinned(benchmark::State& state) { drawMeshLayer(state, true, true); }

} // namespace

// The library may call a benchmark several times to settle its iteration count, and each call
// builds the rig and warms up again.
BENCHMARK(BM_Storyboard3DMeshUnlit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Storyboard3DMeshUnlitGpuSkinned)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Storyboard3DMeshLit)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Storyboard3DMeshLitGpuSkinned)->Unit(benchmark::kMillisecond);
