/*
 * Turns a few lines of XML into a live 3D layer and its layer info, so that a test need only state
 * the layer element and its image sources. The text is parsed into a scene, the scene's transforms
 * are updated, and its first layer goes with the shared m_frame to the effect. A test that wants
 * another time, input size or cache must therefore change m_frame or the context before it asks
 * for the info. Pictures and geometry files go into m_folder, which is also the frame's resource
 * folder.
 */
#pragma once

// Layers of small 3D descriptions turned into layer infos on a llvmpipe
// render thread, with pictures made by ImageMagick and caftool.
#include "engine/io/xml/EkXmlStreamReader.h"
#include "engine/render/opengl/XraOglBuffer.h"
#include "engine/storyboard3d/effect/EkStoryboard3D.h"
#include "engine/storyboard3d/effect/EkStoryboard3DEffectContext.h"
#include "engine/storyboard3d/effect/EkStoryboard3DFrameState.h"
#include "engine/storyboard3d/effect/EkStoryboard3DLayerInfo.h"
#include "engine/storyboard3d/scene/EkStoryboard3DLayer.h"
#include "engine/storyboard3d/scene/EkStoryboard3DScene.h"
#include "engine/storyboard3d/scene/EkStoryboard3DSceneEnvironment.h"
#include "tests/engine/effects/color/EkGpuEffectTestRig.h"
#include "tests/support/EkLogCapture.h"
#include "tests/support/EkTestFolders.h"

#include <EGL/egl.h>

#include <memory>
#include <string>
#include <vector>

class EkStoryboard3DLayerFixture : public EkGpuEffectTestRig {
protected:
    void SetUp() override
    {
        // The base comes first because the effect is built on the rig's m_manager; TearDown lets
        // the effect go before the rig for the same reason.
        EkGpuEffectTestRig::SetUp();
        m_effect = std::make_unique<CEkStoryboard3D>(m_manager);
        m_context3D = new CEkStoryboard3DEffectContext(nullptr);
        m_frame.inputBounds = {-640.0f, 360.0f, 640.0f, -360.0f};
        m_frame.resourceFolder = CEkString((m_folder + "/").c_str());
    }
    void TearDown() override
    {
        m_frame.layers.clear();
        m_scenes.clear();
        m_effect.reset();
        m_context3D->Release();
        EkGpuEffectTestRig::TearDown();
    }

    // The layer "L" of a description with the default camera, the layer
    // element and an image source table, updated for time 0 at 16:9.
    CEkStoryboard3DLayer* layer(const std::string& layerElement, const std::string& sources = "")
    {
        const std::string text = "<storyboard3d><objectTable><camera id='C'/>" + layerElement +
                                 "</objectTable><imageSourceTable>" + sources +
                                 "</imageSourceTable></storyboard3d>";
        CEkXmlStreamReader reader(CEkString(text.c_str()));
        // The returned layer is a raw pointer into its scene, so each scene is kept until TearDown
        // and layers of earlier calls stay usable.
        m_scenes.emplace_back(EkReadStoryboard3DScene(m_environment.get(), reader, -1.0, false));
        CEkStoryboard3DScene& scene = *m_scenes.back();
        scene.updateTransforms(0.0, 16.0f / 9.0f, nullptr);
        // Each call points the frame at its own scene's camera; the latest call wins.
        m_frame.camera = scene.viewCamera;
        return scene.layers.empty() ? nullptr : scene.layers.front();
    }
    std::unique_ptr<CEkStoryboard3DLayerInfo>
    info(const std::string& layerElement, const std::string& sources = "", bool withContext = false)
    {
        CEkStoryboard3DLayer* made = layer(layerElement, sources);
        // A description without a layer fails the test here, while a null from createLayerInfo is
        // handed back for the test to judge.
        EXPECT_NE(made, nullptr) << layerElement;
        return made ? m_effect->createLayerInfo(m_frame, withContext ? m_context3D : nullptr, made)
                    : nullptr;
    }

    // A PNG of ImageMagick's in the resource folder.
    void picture(const std::string& name, int32_t width, int32_t height)
    {
        // A failed assertion leaves only this helper; the calling test runs on.
        ASSERT_EQ(system(("convert -size " + std::to_string(width) + "x" + std::to_string(height) +
                          " xc:orange 'png:" + m_folder + "/" + name + "' 2>/dev/null")
                             .c_str()),
                  0);
    }

    // What the GPU holds in a buffer once its staged writes are committed.
    std::vector<float> readBack(CXraBuffer* buffer)
    {
        auto* ogl = static_cast<CXraOglBuffer*>(buffer);
        m_context->CommitBufferUploads();
        EXPECT_TRUE(ogl->UploadBeforeUse());
        // GetSize() counts bytes, so 64 bytes give 16 floats; the size has to be a multiple of 4.
        std::vector<float> values(size_t(buffer->GetSize()) / 4);
        const auto bind =
            reinterpret_cast<void (*)(GLenum, GLuint)>(eglGetProcAddress("glBindBuffer"));
        const auto read = reinterpret_cast<void (*)(GLenum, GLintptr, GLsizeiptr, void*)>(
            eglGetProcAddress("glGetBufferSubData"));
        // Reads the copy the buffer currently uses, through the copy target, which leaves the
        // vertex and index bindings alone.
        bind(GL_COPY_READ_BUFFER, ogl->GetGLName(int(ogl->GetCurrentCopy())));
        read(GL_COPY_READ_BUFFER, 0, buffer->GetSize(), values.data());
        return values;
    }

    std::string m_folder = EkFreshTestFolder();
    std::shared_ptr<CEkStoryboard3DSceneEnvironment> m_environment =
        std::make_shared<CEkStoryboard3DSceneEnvironment>();
    std::vector<std::unique_ptr<CEkStoryboard3DScene>> m_scenes;
    std::unique_ptr<CEkStoryboard3D> m_effect;
    CEkStoryboard3DEffectContext* m_context3D = nullptr;
    SEkStoryboard3DFrameState m_frame;
    EkLogCapture m_log;
};
