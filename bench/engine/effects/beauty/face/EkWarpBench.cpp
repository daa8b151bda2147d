// The base warp effect at 1080p on llvmpipe with 50 distortion points on one
// face (float-array faces: 106 points scattered over the middle of the
// frame), beside ImageMagick's -distort Shepards moving the same 50 points
// by the same displacements. The target: the warp takes at most the time of
// ImageMagick's distortion (reading and writing the PNG not counted).
#include "bench/engine/effects/EkGpuEffectBenchScene.h"
#include "engine/effects/beauty/face/EkBaseWarpEffect.h"
#include "engine/effects/beauty/face/EkWarpEffectContext.h"
#include "engine/effects/framework/EkBuiltinEffectEntry.h"
#include "engine/effects/framework/EkBaseEffectDescriptor.h"

#include <sstream>

namespace {

using namespace ek_gpu_bench;

constexpr int kPoints = 50;
const char kFolder[] = "face-warp";

class CBenchWarpDesc : public CEkBaseEffectDescriptor {
public:
    using CEkBaseEffectDescriptor::CEkBaseEffectDescriptor;
    int32_t getFlags() override { return 0x01; }
};

// One face through the identity matrix; 50 pushes on its first points.
class CBenchWarp : public CEkBaseWarpEffect {
public:
    CBenchWarp()
    {
        for (int k = 0; k < 106; ++k) {
            // A spiral over the middle of the frame, the eyes 0.4 apart.
            const float angle = float(k) * 0.7f, radius = 0.1f + 0.5f * float(k) / 106.0f;
            m_points.insert(m_points.end(),
                            {radius * std::cos(angle), radius * std::sin(angle), 0.0f});
        }
        m_points[3 * 74] = -0.2f;
        m_points[3 * 77] = 0.2f;
        m_points[3 * 74 + 1] = m_points[3 * 77 + 1] = 0.1f;
        SEkWarpEntry entry{0x1, 1.0f, {}};
        for (int k = 0; k < kPoints; ++k) {
            SEkWarpControlPoint p;
            p.id = k;
            p.op = EkWarpOpDistortion;
            p.trans[0] = 0.05f * std::cos(float(k));
            p.trans[1] = 0.05f * std::sin(float(k));
            p.ellipse[0] = 0.3f;
            p.ellipse[1] = 1.0f;
            entry.controlPointList.push_back(p);
        }
        m_entries = {entry};
    }

protected:
    float faceMatrixValue(IEkEffectSettings*, int index) override
    {
        return index % 5 == 0 ? 1.0f : 0.0f;
    }
    int faceMatrixValueCount(IEkEffectSettings*) override { return 16; }
    float facePointValue(IEkEffectSettings*, int index) override { return m_points[size_t(index)]; }
    int facePointValueCount(IEkEffectSettings*) override { return int(m_points.size()); }
    void faceModelSet(IEkEffectSettings*, CEkFxArbitraryDataFaceModel2DSet** set) override
    {
        *set = nullptr;
    }
    float warpDegree(IEkEffectSettings*, uint32_t) override { return 1.0f; }
    void updateWarpDescriptions(IEkEffectSettings*, CEkWarpEffectContext*) override {}
    bool hasActiveWarp(IEkEffectSettings*, int64_t) override { return true; }
    void collectWarpEntries(IEkEffectSettings*, CEkWarpEffectContext*,
                            std::vector<SEkWarpEntry>& entries) override
    {
        entries = m_entries;
    }

private:
    std::vector<float> m_points;
    std::vector<SEkWarpEntry> m_entries;
};

struct SWarpScene {
    SScene scene;
    CBenchWarp* warp = nullptr;
    CEkWarpEffectContext* context = new CEkWarpEffectContext(nullptr);
    IEkEffectSettings* settings = nullptr;
    IEkVideoFrame* input = nullptr;

    SWarpScene()
    {
        context->landmarksType = EkWarpLandmarks106;
        IEkVideoEffect* made = nullptr;
        EkCreateBuiltinVideoEffect<CBenchWarp, CBenchWarpDesc>("bench warp", scene.manager, true,
                                                              &made);
        scene.objects.push_back(made);
        warp = static_cast<CBenchWarp*>(made);
        settings = scene.settings(made);
        input = scene.frame(testsrcPicture(kFolder));
    }
    ~SWarpScene() { context->Release(); }

    // The 50 points in pixels: where each is and where the warp moves it.
    std::string shepardsPairs()
    {
        SEkWarpMesh mesh;
        warp->computeWarpMesh(settings, context, kWidth, kHeight, mesh);
        std::ostringstream pairs;
        for (size_t k = 0; k < mesh.size(); ++k) {
            const float x = (mesh.positions[2 * k] + 1) * 0.5f * kWidth;
            const float y = (1 - mesh.positions[2 * k + 1]) * 0.5f * kHeight;
            // The picture at the centre moves by a quarter of the push.
            const float dx = 0.25f * mesh.parameters[4 * k] * 0.5f * kWidth;
            const float dy = -0.25f * mesh.parameters[4 * k + 1] * 0.5f * kHeight;
            pairs << x << "," << y << " " << x + dx << "," << y + dy << " ";
        }
        return pairs.str();
    }
};

void BM_Warp50Points_Ek(benchmark::State& state)
{
    SWarpScene w;
    if (!w.scene.context) {
        state.SkipWithError("no render context");
        return;
    }
    timeFrames(state, [&] {
        return w.scene.renderFrame(w.warp, {w.input}, w.settings,
                                   static_cast<IEkEffectContext*>(w.context));
    });
}

void BM_Warp50Points_ImageMagickShepards(benchmark::State& state)
{
    SWarpScene w;
    const std::string folder = BenchFolder(kFolder);
    const std::string picture = folder + "/testsrc.png";
    BenchRun("ffmpeg -v error -y -f lavfi -i testsrc2=size=1920x1080 -frames:v 1 '" + picture +
             "'");
    const std::string operation = "-distort Shepards '" + w.shepardsPairs() + "'";
    for (auto _ : state)
        state.SetIterationTime(imageMagickSecondsPerFrame(picture, operation, folder));
}

EK_FRAME_BENCHMARK(BM_Warp50Points_Ek);
EK_FRAME_BENCHMARK(BM_Warp50Points_ImageMagickShepards);

} // namespace
