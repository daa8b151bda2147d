// Generated faces through the real XS detector, driven by an "ar scene" as
// in the product: the poses it computes place the detector's mean nose tip
// on the drawn noses. A face width's share is what a scene anchored on the
// nose would be off by.
#include "engine/effects/beauty/arscene/EkARSceneFrameState.h"
#include "engine/face/detector/EkXSHumanDetector.h"
#include "engine/render/frames/EkHostVideoFrame.h"
#include "tests/engine/effects/beauty/arscene/EkARSceneTestRig.h"
#include "tests/engine/face/tracker/EkFaceTrackerKit.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <fstream>
#include <iterator>
#include <sstream>

namespace {

// Frames of a still picture: the video-mode tracker detects on the first and
// reports from the second; smoothed landmarks and poses settle meanwhile.
constexpr int kFrames = 10;

std::string scriptPath()
{
    return std::string(EkBuildPath("EK_FACE_PACKAGE_WRITER_PATH")) + ":" +
           EkBuildPath("EK_XN_PYTHON_PATH") + ":" + EkBuildPath("EK_AR_SCENE_FACE_SCRIPTS");
}

// The drawing's own nose tip (point 46 of the generator's face fitted into
// the box), in frame pixels.
std::array<float, 2> kitNoseTip(const SEkTestFace& face)
{
    std::ostringstream script;
    script << "import ek_face_test_video as v\n"
           << "p = v._face_points(" << face.yaw << ", [" << face.left << "," << face.top << ","
           << face.right << "," << face.bottom << "])[46]\n"
           << "print(p[0], p[1])\n";
    int status = 0;
    std::istringstream out(EkReadCommandOutput("PYTHONPATH=" + EkShellQuoted(scriptPath()) + " " +
                                                   EkPythonCommand(script.str()),
                                               &status));
    std::array<float, 2> tip{-1.0f, -1.0f};
    EXPECT_EQ(status, 0);
    out >> tip[0] >> tip[1];
    return tip;
}

// A face drawn as the face networks' training scenes draw them.
struct SSceneFace {
    float centre[2];
    float side;
    float pose[3]; // pitch, yaw, roll in degrees
    // Filled by the drawing: its box and nose tip in frame pixels.
    std::array<float, 4> box;
    std::array<float, 2> noseTip;
};

// The picture of `faces` (RGBA), drawn by ek_ar_scene_faces.py beside this
// file; empty on failure.
SEkTestFrame sceneFaces(const CEkFacePackageFiles& files, int32_t width, int32_t height,
                        std::vector<SSceneFace>& faces, int32_t seed)
{
    std::ostringstream script;
    script << "import sys, ek_ar_scene_faces as f\n"
           << "for box, tip in f.write(sys.argv[1], " << width << ", " << height << ", [";
    for (const SSceneFace& face : faces)
        script << "{'centre': [" << face.centre[0] << ", " << face.centre[1]
               << "], 'side': " << face.side << ", 'pose': [" << face.pose[0] << ", "
               << face.pose[1] << ", " << face.pose[2] << "]},";
    script << "], " << seed << "):\n"
           << "    print(*box, *tip)\n";
    const std::string picture = files.path("faces.rgba");
    int status = -1;
    std::istringstream out(
        EkReadCommandOutput("PYTHONPATH=" + EkShellQuoted(scriptPath()) + " " +
                                EkPythonCommand(script.str(), EkShellQuoted(picture)),
                            &status));
    for (SSceneFace& face : faces)
        out >> face.box[0] >> face.box[1] >> face.box[2] >> face.box[3] >> face.noseTip[0] >>
            face.noseTip[1];
    if (status != 0 || !out)
        return SEkTestFrame();
    std::ifstream in(picture, std::ios::binary);
    return EkRawFrame(std::string(std::istreambuf_iterator<char>(in), {}), 10, width, height);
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

float distance(const std::array<float, 2>& a, const std::array<float, 2>& b)
{
    return std::hypot(a[0] - b[0], a[1] - b[1]);
}

// One detected face with its pose: where the pose shows the mean nose tip,
// and the face's own nose-tip landmark.
struct SPosedNose {
    std::array<float, 2> projected{};
    std::array<float, 2> landmark{};
};

class EkARSceneEndToEndTest : public EkARSceneEffectTest {
protected:
    void TearDown() override
    {
        if (m_detector)
            m_detector->Release();
        EkARSceneEffectTest::TearDown();
    }

    // The face package through an "ar scene" that wants faces and poses,
    // over `picture` for kFrames frames; the last frame's state.
    SEkARSceneFrameState detect(const std::string& package, const SEkTestFrame& picture)
    {
        CEkXSHumanDetector::create(&m_detector);
        EXPECT_TRUE(m_detector->Initialize(CEkString(package.c_str()), CEkString(), 0x1));
        pool->scripted = m_detector;
        EkTestableARScene* made = scene();
        EXPECT_EQ(made->init(), EkOk);
        IEkEffectContext* context = nullptr;
        EXPECT_EQ(made->CreateContext(false, &context), EkOk);
        m_objects.push_back(context);
        auto* arContext = static_cast<CEkARSceneContext*>(context);
        IEkEffectSettings* values = sceneSettings(made);
        values->SetFloatVal(11500, 0.0);
        values->SetBooleanVal(4200, true); // beauty on the faces only: faces wanted
        values->SetBooleanVal(5100, true); // the avatar follows faces: poses wanted
        values->SetBooleanVal(5200, true);
        m_width = picture.view.width;
        m_height = picture.view.height;
        IEkVideoFrame* host = new CEkHostVideoFrameWrapper(
            nullptr, picture.view.planes, picture.view.format, m_width, m_height, {1, 1}, 0);
        IEkVideoFrame* output = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {m_width, m_height, 0, 0});
        SEkARSceneFrameState state;
        for (int frame = 0; frame < kFrames; ++frame) {
            state = SEkARSceneFrameState();
            made->prepareFrameState(output, values, arContext, state);
            made->runDetection(host, state, arContext);
        }
        host->Release();
        return state;
    }

    // The nose of the detected face whose box centre lies in `box` (left,
    // top, right, bottom); false when there is none or it has no pose.
    bool posedNose(const SEkARSceneFrameState& state, const std::array<float, 4>& box,
                   SPosedNose* nose)
    {
        std::vector<float> meanShape;
        m_detector->GetMeanShape(meanShape);
        if (meanShape.size() < 3u * 47u)
            return false;
        const CEkVector3D meanNose(meanShape[3 * 46], meanShape[3 * 46 + 1], meanShape[3 * 46 + 2]);
        for (const SEkDetectedFace& face : state.detection.faces) {
            const float x = (face.rect[0] + face.rect[2]) * 0.5f;
            const float y = (face.rect[1] + face.rect[3]) * 0.5f;
            const SEkARSceneFacePose* pose = state.facePose(face.id);
            if (x < box[0] || x > box[2] || y < box[1] || y > box[3] || !pose)
                continue;
            nose->projected =
                projected(pose->poseMatrix, meanNose, state.cameraFovy, m_width, m_height);
            nose->landmark = {face.landmarks[2 * 46], face.landmarks[2 * 46 + 1]};
            return true;
        }
        return false;
    }

    IEkHumanDetector* m_detector = nullptr;
    int32_t m_width = 0, m_height = 0;
};

} // namespace

// The tracker tests' networks give the same points for every face and one
// pose, so the fitted pose follows the detected box alone: the nose tips
// miss the drawn ones by 1 to 6 % of the face width from run to run.
TEST_F(EkARSceneEndToEndTest, TwoGeneratedFacesGetPosesWhoseNoseTipsLieOnTheDrawnNoses)
{
    CEkFaceTrackerKit& kit = CEkFaceTrackerKit::instance();
    ASSERT_TRUE(kit.ready());
    // Two faces, each filling a cell of the kit's 4 x 4 detector grid.
    const std::vector<SEkTestFace> truths = {{80, 80, 159, 159}, {160, 160, 239, 239, 0, 2}};
    const std::vector<SEkTestFrame> frames = kit.frames(320, 320, {truths});
    ASSERT_EQ(frames.size(), 1u);
    const SEkARSceneFrameState state = detect(kit.package("video122"), frames[0]);
    ASSERT_EQ(state.detection.faces.size(), truths.size());
    for (size_t k = 0; k < truths.size(); ++k) {
        const SEkTestFace& truth = truths[k];
        SPosedNose nose;
        ASSERT_TRUE(posedNose(
            state, {float(truth.left), float(truth.top), float(truth.right), float(truth.bottom)},
            &nose))
            << "a face over " << truth.left << "," << truth.top;
        const std::array<float, 2> drawn = kitNoseTip(truth);
        const float miss = distance(nose.projected, drawn) / float(truth.right - truth.left);
        RecordProperty("nose_tip_miss_of_face_width_" + std::to_string(k), std::to_string(miss));
        EXPECT_LE(miss, 0.08f) << "nose tip at " << nose.projected[0] << "," << nose.projected[1]
                               << ", drawn at " << drawn[0] << "," << drawn[1];
    }
}

// The networks trained at build time (package "face-106-1.2.2") on two faces
// drawn as their training scenes draw them: both are found from the second
// frame on, and each pose shows the mean nose tip within 3 % of the face width
// of the drawn one. The pose is fitted to all 106 points, so its nose tip lies
// where the points together put it, near the network's own nose tip (whose
// held-out misses stay under 3 % in nine crops of ten) but not on it.
TEST_F(EkARSceneEndToEndTest, TwoSceneDrawnFacesGetPosesOnTheTrainedNetworksNoseTips)
{
    const CEkFacePackageFiles files;
    // A face looking ahead and a smaller one turned and tilted a little.
    std::vector<SSceneFace> truths = {{{90, 110}, 110, {0, 0, 0}, {}, {}},
                                      {{235, 125}, 100, {5, 12, -5}, {}, {}}};
    const SEkTestFrame picture = sceneFaces(files, 320, 240, truths, 7);
    ASSERT_FALSE(picture.bytes.empty());
    const SEkARSceneFrameState state =
        detect(std::string(EkBuildPath("EK_FACE_NETWORKS_DIR")) + "/face-106-1.2.2.pkg", picture);
    ASSERT_EQ(state.detection.faces.size(), truths.size());
    for (size_t k = 0; k < truths.size(); ++k) {
        const SSceneFace& truth = truths[k];
        SPosedNose nose;
        ASSERT_TRUE(posedNose(state, truth.box, &nose))
            << "a face over " << truth.box[0] << "," << truth.box[1];
        const float width = truth.box[2] - truth.box[0];
        EXPECT_LE(distance(nose.projected, nose.landmark) / width, 0.03f)
            << "nose tip at " << nose.projected[0] << "," << nose.projected[1]
            << ", the network's at " << nose.landmark[0] << "," << nose.landmark[1];
        const float miss = distance(nose.projected, truth.noseTip) / width;
        RecordProperty("nose_tip_miss_of_face_width_" + std::to_string(k), std::to_string(miss));
        EXPECT_LE(miss, 0.03f) << "nose tip at " << nose.projected[0] << "," << nose.projected[1]
                               << ", drawn at " << truth.noseTip[0] << "," << truth.noseTip[1];
    }
}
