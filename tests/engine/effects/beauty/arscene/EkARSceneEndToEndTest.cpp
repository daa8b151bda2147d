// Two generated faces through the real XS detector, driven by an "ar scene"
// as in the product: the poses it computes place the detector's mean nose
// tip on the drawn noses. The networks are those the package writer packs
// for the face tracker tests; a face width's share is what a scene anchored
// on the nose would be off by.
#include "engine/effects/beauty/arscene/EkARSceneFrameState.h"
#include "engine/face/detector/EkXSHumanDetector.h"
#include "engine/render/frames/EkHostVideoFrame.h"
#include "tests/engine/effects/beauty/arscene/EkARSceneTestRig.h"
#include "tests/engine/face/tracker/EkFaceTrackerKit.h"

#include <gtest/gtest.h>

#include <array>

#include <chrono>
#include <cmath>
#include <sstream>
#include <thread>

namespace {

// The tracker tests' landmark networks give the same points for every face
// and their pose network one pose, so the fitted pose follows the detected
// box alone: with them the nose tips miss the drawn ones by 3.6 and 5.9 % of
// the face width. Trained networks are to bring this to 3 %.
constexpr float kNoseTipMiss = 0.08f;

// The drawing's own nose tip (point 46 of the generator's face fitted into
// the box), in frame pixels.
std::array<float, 2> drawnNoseTip(const SEkTestFace& face)
{
    std::ostringstream script;
    script << "import ek_face_test_video as v\n"
           << "p = v._face_points(" << face.yaw << ", [" << face.left << "," << face.top << ","
           << face.right << "," << face.bottom << "])[46]\n"
           << "print(p[0], p[1])\n";
    const std::string path = std::string(EkBuildPath("EK_FACE_PACKAGE_WRITER_PATH")) + ":" +
                             EkBuildPath("EK_XN_PYTHON_PATH");
    int status = 0;
    std::istringstream out(EkReadCommandOutput(
        "PYTHONPATH=" + EkShellQuoted(path) + " " + EkPythonCommand(script.str()), &status));
    std::array<float, 2> tip{-1.0f, -1.0f};
    EXPECT_EQ(status, 0);
    out >> tip[0] >> tip[1];
    return tip;
}

// Where the camera of a frame of width x height shows a point of the head's
// frame under the face's pose.
std::array<float, 2> projected(const CEkMatrix4x4& pose, const CEkVector3D& point, float fovy,
                               int32_t width, int32_t height)
{
    CEkMatrix4x4 projection;
    projection.perspective(fovy, float(width) / float(height), 0.1f, 100000.0f);
    CEkMatrix4x4 view;
    view.lookAt(CEkVector3D(0, 0, 0), CEkVector3D(0, 0, -1), CEkVector3D(0, 1, 0));
    const CEkVector3D device = (projection * view * pose).map(point);
    return {(device.x() + 1.0f) * 0.5f * float(width), (1.0f - device.y()) * 0.5f * float(height)};
}

} // namespace

TEST_F(EkARSceneEffectTest, TwoGeneratedFacesGetPosesWhoseNoseTipsLieOnTheDrawnNoses)
{
    CEkFaceTrackerKit& kit = CEkFaceTrackerKit::instance();
    ASSERT_TRUE(kit.ready());
    IEkHumanDetector* detector = nullptr;
    CEkXSHumanDetector::create(&detector);
    ASSERT_TRUE(detector->Initialize(CEkString(kit.package("video122").c_str()), CEkString(), 0x1));
    pool->scripted = detector;

    EkTestableARScene* made = scene();
    ASSERT_EQ(made->init(), EkOk);
    IEkEffectContext* context = nullptr;
    ASSERT_EQ(made->CreateContext(false, &context), EkOk);
    m_objects.push_back(context);
    auto* arContext = static_cast<CEkARSceneContext*>(context);
    IEkEffectSettings* values = sceneSettings(made);
    values->SetFloatVal(11500, 0.0);
    values->SetBooleanVal(4200, true); // beauty on the faces only: faces wanted
    values->SetBooleanVal(5100, true); // the avatar follows faces: poses wanted
    values->SetBooleanVal(5200, true);

    // Two faces, each filling a cell of the kit's 4 x 4 detector grid.
    const int32_t size = 320;
    const std::vector<SEkTestFace> truths = {{80, 80, 159, 159}, {160, 160, 239, 239, 0, 2}};
    std::vector<SEkTestFrame> frames = kit.frames(size, size, {truths});
    ASSERT_EQ(frames.size(), 1u);
    IEkVideoFrame* host = new CEkHostVideoFrameWrapper(nullptr, frames[0].view.planes,
                                                       frames[0].view.format, size, size, {1, 1}, 0);
    IEkVideoFrame* output = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {size, size, 0, 0});
    // The video-mode trackers detect on their workers and report later.
    SEkARSceneFrameState state;
    for (int run = 0; run < 40; ++run) {
        state = SEkARSceneFrameState();
        made->prepareFrameState(output, values, arContext, state);
        made->runDetection(host, state, arContext);
        if (state.detection.faces.size() == truths.size())
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    host->Release();
    ASSERT_EQ(state.detection.faces.size(), truths.size());

    std::vector<float> meanShape;
    detector->GetMeanShape(meanShape);
    ASSERT_GE(meanShape.size(), 3u * 47u);
    const CEkVector3D meanNose(meanShape[3 * 46], meanShape[3 * 46 + 1], meanShape[3 * 46 + 2]);
    for (const SEkTestFace& truth : truths) {
        const std::array<float, 2> drawn = drawnNoseTip(truth);
        // The detected face over this drawn one.
        const SEkDetectedFace* face = nullptr;
        for (const SEkDetectedFace& candidate : state.detection.faces) {
            const float x = (candidate.rect[0] + candidate.rect[2]) * 0.5f;
            const float y = (candidate.rect[1] + candidate.rect[3]) * 0.5f;
            if (x >= float(truth.left) && x <= float(truth.right) && y >= float(truth.top) &&
                y <= float(truth.bottom))
                face = &candidate;
        }
        ASSERT_TRUE(face) << "a face over " << truth.left << "," << truth.top;
        const SEkARSceneFacePose* pose = state.facePose(face->id);
        ASSERT_TRUE(pose);
        const std::array<float, 2> tip =
            projected(pose->poseMatrix, meanNose, state.cameraFovy, size, size);
        const float width = float(truth.right - truth.left);
        const float miss = std::hypot(tip[0] - drawn[0], tip[1] - drawn[1]) / width;
        RecordProperty("nose_tip_miss_of_face_width", std::to_string(miss));
        EXPECT_LE(miss, kNoseTipMiss) << "nose tip at " << tip[0] << "," << tip[1] << ", drawn at "
                                      << drawn[0] << "," << drawn[1];
    }
    detector->Release();
}
