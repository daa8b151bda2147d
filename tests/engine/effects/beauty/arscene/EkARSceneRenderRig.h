#pragma once

// Whole "ar scene" renders: an instance with its context and settings, a
// scene package written by the test, scripted faces on a host picture, and
// the frame pool's own counts around each render.
#include "engine/effects/beauty/arscene/EkARSceneFrameState.h"
#include "engine/render/frames/EkGpuVideoFrameAllocator.h"
#include "engine/render/frames/EkTextureManager.h"
#include "tests/engine/effects/beauty/arscene/EkARSceneTestObjects.h"
#include "tests/engine/effects/beauty/arscene/EkARSceneTestRig.h"
#include "tests/support/EkTestFolders.h"

#include <filesystem>
#include <fstream>

inline SEkDetectedFace EkScriptedARSceneFace(uint32_t id, float left, float top, float right,
                                             float bottom)
{
    SEkDetectedFace face;
    face.id = id;
    face.score = 0.9f;
    face.rect[0] = left, face.rect[1] = top, face.rect[2] = right, face.rect[3] = bottom;
    return face;
}

class EkARSceneRenderTest : public EkARSceneEffectTest {
protected:
    void SetUp() override
    {
        EkARSceneEffectTest::SetUp();
        folder = EkFreshTestFolder();
        pool->scripted = &detector;
        input = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {64, 48, 0, 0}, EkTestSourcePicture(64, 48),
                         true);
        output = gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {64, 48, 0, 0});
    }
    void TearDown() override
    {
        forgetScene();
        EkARSceneEffectTest::TearDown();
    }
    // The context lets go of what the test handed it.
    void forgetScene()
    {
        if (arContext) {
            arContext->SetHostFrame(nullptr);
            arContext->SetFaceInfoReceiver(nullptr);
        }
        if (receiver)
            receiver->Release();
        receiver = nullptr;
    }

    // The instance (with the stand-ins of `observed`), its context, a
    // receiver and settings with nothing switched on.
    void makeScene()
    {
        forgetScene();
        made = scene();
        ASSERT_EQ(made->CreateContext(true, &context), EkOk);
        m_objects.push_back(context);
        arContext = static_cast<CEkARSceneContext*>(context);
        receiver = new EkRecordingFaceInfoReceiver;
        arContext->SetFaceInfoReceiver(receiver);
        values = sceneSettings(made);
        values->SetFloatVal(11500, 0.0); // makeup is on by default
        values->SetTimes(0, 0, 0);
    }
    // Writes a new package description (the inside of "arscene") and names
    // it; each under a name of its own, so that the context loads it.
    void useScene(const std::string& inside, const std::string& attributes = "")
    {
        const std::string path = folder + "/scene" + std::to_string(++scenes) + ".xml";
        std::ofstream(path) << "<arscene " << attributes << ">" << inside << "</arscene>";
        values->SetStringVal(200, CEkString(path.c_str()));
    }
    // Faces found on a host picture of the input's size.
    void detectFaces(std::vector<SEkDetectedFace> faces)
    {
        detector.script.faces = std::move(faces);
        arContext->SetHostFrame(keep(EkMakeHostFrame(64, 48)));
    }
    EkResult render(int64_t timeUs = 0)
    {
        values->SetTimes(timeUs, 0, 0);
        return made->Render(&input, 1, output, values, context, 0);
    }

    CEkTextureManager* texturePool() const
    {
        return static_cast<CEkGpuVideoFrameAllocator*>(m_gpuAllocator)->textureManager();
    }
    int32_t framesInUse() const
    {
        const SEkTextureManagerStats stats = texturePool()->stats();
        return stats.textureCount - stats.freeCount;
    }
    // The pool's textures made by one render, from an emptied pool: the
    // intermediates it held at once.
    int32_t framesMadeBy(const std::function<void()>& act)
    {
        m_gpuAllocator->Cleanup();
        const int32_t before = texturePool()->stats().textureCount;
        act();
        return texturePool()->stats().textureCount - before;
    }
    EkStandInEffect* observedEffect(const std::string& name) { return standIns[name]; }

    std::string folder;
    int32_t scenes = 0;
    CEkScriptedDetector detector;
    EkTestableARScene* made = nullptr;
    IEkEffectContext* context = nullptr;
    CEkARSceneContext* arContext = nullptr;
    EkRecordingFaceInfoReceiver* receiver = nullptr;
    IEkEffectSettings* values = nullptr;
    IEkVideoFrame* input = nullptr;
    IEkVideoFrame* output = nullptr;
};
