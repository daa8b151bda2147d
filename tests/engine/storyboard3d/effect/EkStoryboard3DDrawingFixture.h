#pragma once

// 3D layers drawn on llvmpipe into a 320 x 180 target through the layer
// drawer, seen by a perspective camera of the test's own, and the numpy
// rasteriser that checks the pictures from the scene's own numbers.
#include "engine/render/api/XraGraphicsPipelineDesc.h"
#include "engine/render/api/XraRenderBuffer.h"
#include "engine/render/api/XraRenderTarget.h"
#include "engine/render/api/XraTexture.h"
#include "engine/storyboard3d/effect/EkStoryboard3DLayerDrawer.h"
#include "engine/storyboard3d/geometry/Ek3DBasicGeometry.h"
#include "engine/storyboard3d/scene/EkStoryboard3DLight.h"
#include "tests/engine/storyboard3d/effect/EkStoryboard3DLayerFixture.h"
#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkPythonSession.h"

#include <cstring>
#include <fstream>
#include <sstream>

using EkPixels = std::vector<unsigned char>;

// What the reference is told about one drawn sub-object.
struct SEkReferenceDraw {
    SEk3DVertexBufferDescriptor mesh;
    CEkMatrix4x4 model;
    bool lit = false;
    int32_t faces = 1; // 1 front, 2 back, 3 both
    // Diffuse, specular, ambient, emitted (r, g, b each), glossiness, opacity.
    std::vector<float> material{1, 1, 1, 1, 1, 1, 0, 0, 0, 0, 0, 0, 20, 1};
    // The layer texture, top row first; empty for white.
    EkPixels texture;
    int32_t textureWidth = 0;
    int32_t textureHeight = 0;
    bool nearest = false;
    std::vector<std::string> lights; // "point X Y Z R G B Q L C" or "directional X Y Z R G B"
};

// The reference's verdict: the largest 8-bit difference away from triangle
// edges, over how many pixels, and how many of those the triangles cover.
struct SEkReferenceResult {
    int32_t maxDifference = -1;
    int32_t compared = 0;
    int32_t covered = 0;
};

class EkStoryboard3DDrawingFixture : public EkStoryboard3DLayerFixture {
protected:
    static constexpr int32_t kWidth = 320;
    static constexpr int32_t kHeight = 180;
    static constexpr float kEyeDistance = 1000.0f;

    void SetUp() override
    {
        EkStoryboard3DLayerFixture::SetUp();
        ASSERT_EQ(m_effect->InitRenderer(), EkOk);
        m_drawer = std::make_unique<CEkStoryboard3DLayerDrawer>(*m_effect);
        m_frame.renderContext = m_context.get();
        m_frame.outputBounds = m_frame.inputBounds;
        m_frame.view.lookAt({0.0f, 0.0f, kEyeDistance}, {0.0f, 0.0f, 0.0f}, {0.0f, 1.0f, 0.0f});
        m_frame.projection.perspective(45.0f, float(kWidth) / float(kHeight), 10.0f, 10000.0f);
        m_frame.viewProjection = m_frame.projection * m_frame.view;
        m_target = CXraRef<CXraTexture>::Adopt(
            m_context->CreateTexture(XraFormatRGBA8, {kWidth, kHeight}, 1, XraTextureRenderTarget));
    }
    void TearDown() override
    {
        m_drawer.reset();
        m_target.Reset();
        m_depth.Reset();
        EkStoryboard3DLayerFixture::TearDown();
    }

    // A render target on the picture, with a depth buffer when asked; the
    // first pass clears colour to `clear` and depth to 1.
    CXraRef<CXraGraphicsRenderTarget> target(bool depth, const SEkColor& clear = {})
    {
        if (depth && !m_depth) {
            SXraRenderBufferDesc desc;
            desc.kind = XraRenderBufferDepthStencil;
            // The format the layer pipelines are made for.
            desc.format =
                EkStoryboard3DDepthFormat(m_effect->renderResources().capabilities(), false);
            desc.size = {kWidth, kHeight};
            m_depth = CXraRef<CXraRenderBuffer>::Adopt(m_context->CreateRenderBuffer(desc));
        }
        auto made = CXraRef<CXraGraphicsRenderTarget>::Adopt(CXraGraphicsRenderTarget::Create(
            SXraColorAttachment::FromTexture(m_target.Get()), depth ? m_depth.Get() : nullptr, 0));
        made->colorLoadAction = XraLoadClear;
        made->clearColor[0] = clear.red;
        made->clearColor[1] = clear.green;
        made->clearColor[2] = clear.blue;
        made->clearColor[3] = clear.alpha;
        made->depthLoadAction = XraLoadClear;
        return made;
    }
    // Later draws of a frame keep what the earlier ones drew.
    CXraRef<CXraGraphicsRenderTarget> keepingTarget(bool depth)
    {
        auto made = target(depth);
        made->colorLoadAction = XraLoadKeep;
        made->depthLoadAction = XraLoadKeep;
        return made;
    }

    // Transparent black, as before any draw.
    void clearPicture() { m_context->ClearTexture(m_target.Get(), {}, 0, 0, 0, 0, 0, 0); }
    // The picture's bytes, first row at the bottom.
    EkPixels pixels()
    {
        EkPixels bytes(size_t(kWidth * kHeight * 4));
        EXPECT_TRUE(m_context->DownloadTexture(m_target.Get(), bytes.data(), kWidth * 4, 0, 0,
                                               kWidth, kHeight, 0, 0));
        return bytes;
    }
    static const unsigned char* at(const EkPixels& picture, int32_t x, int32_t y)
    {
        return &picture[size_t((y * kWidth + x) * 4)];
    }
    static bool blank(const EkPixels& picture)
    {
        return std::all_of(picture.begin(), picture.end(), [](unsigned char v) { return v == 0; });
    }

    // The bytes of testsrc2 at the size, top row first, and a GPU frame of
    // them stored in either orientation.
    static EkPixels sourceBytes(int32_t width, int32_t height)
    {
        const EkRgbaImage picture = EkTestSourcePicture(width, height);
        EkPixels bytes;
        for (float value : picture)
            bytes.push_back(uint8_t(std::lround(value * 255.0f)));
        return bytes;
    }
    IEkVideoFrame* sourceFrame(int32_t width, int32_t height, bool bottomUp)
    {
        return gpuFrame(EK_PIXFMT_TEXTURE_RGBA8, {width, height, 0, 0},
                        EkTestSourcePicture(width, height), bottomUp);
    }

    // The sub-objects the layer info draws, for the reference.
    std::vector<SEk3DGeometryInstance> subObjects(CEkStoryboard3DLayerInfo& info)
    {
        std::vector<SEk3DGeometryInstance> list;
        info.appendSubObjects(list);
        return list;
    }

    // Has the reference draw `draws` over `background` (GPU rows; empty for
    // transparent black) and compare with the target's picture.
    SEkReferenceResult compare(const std::vector<SEkReferenceDraw>& draws, bool depthTest,
                               const EkPixels& background = {})
    {
        const std::string folder = EkFreshTestFolder();
        const auto save = [&](const std::string& name, const void* data, size_t size) {
            std::ofstream(folder + "/" + name, std::ios::binary)
                .write(static_cast<const char*>(data), std::streamsize(size));
        };
        const auto matrix = [](const CEkMatrix4x4& m) {
            std::ostringstream text;
            text.precision(9);
            for (int i = 0; i < 16; ++i)
                text << " " << m.constData()[i];
            return text.str();
        };
        std::ostringstream text;
        text.precision(9);
        text << "size " << kWidth << " " << kHeight << "\ndepthTest " << (depthTest ? 1 : 0)
             << "\npicture picture.rgba\nview" << matrix(m_frame.view) << "\nprojection"
             << matrix(m_frame.projection) << "\n";
        const EkPixels picture = pixels();
        save("picture.rgba", picture.data(), picture.size());
        if (!background.empty()) {
            save("background.rgba", background.data(), background.size());
            text << "background background.rgba\n";
        }
        for (size_t i = 0; i < draws.size(); ++i) {
            const SEkReferenceDraw& draw = draws[i];
            const std::string n = std::to_string(i);
            saveMesh(draw.mesh, folder, n);
            text << "draw\nmesh positions" << n << " normals" << n << " uvs" << n << " indices" << n
                 << " 4\nmodel" << matrix(draw.model) << "\nshading "
                 << (draw.lit ? "standard" : "none") << "\nfaces " << draw.faces << "\nmaterial";
            for (float value : draw.material)
                text << " " << value;
            text << "\n";
            if (!draw.texture.empty()) {
                save("texture" + n, draw.texture.data(), draw.texture.size());
                text << "texture texture" << n << " " << draw.textureWidth << " "
                     << draw.textureHeight << (draw.nearest ? " nearest\n" : " linear\n");
            }
            for (const std::string& light : draw.lights)
                text << "light " << light << "\n";
        }
        std::ofstream(folder + "/case.txt") << text.str();
        int status = -1;
        const std::string output =
            EkRunPythonScript(EkBuildPath("EK_STORYBOARD3D_LAYER_REFERENCE"), {folder}, &status);
        EXPECT_EQ(status, 0) << output;
        SEkReferenceResult result;
        std::istringstream words(output);
        std::string max, compared, covered;
        words >> max >> result.maxDifference >> compared >> result.compared >> covered >>
            result.covered;
        return result;
    }

    std::vector<unsigned char> readBytes(CXraBuffer* buffer)
    {
        auto* ogl = static_cast<CXraOglBuffer*>(buffer);
        m_context->CommitBufferUploads();
        EXPECT_TRUE(ogl->UploadBeforeUse());
        std::vector<unsigned char> bytes(size_t(buffer->GetSize()));
        const auto bind =
            reinterpret_cast<void (*)(GLenum, GLuint)>(eglGetProcAddress("glBindBuffer"));
        const auto read = reinterpret_cast<void (*)(GLenum, GLintptr, GLsizeiptr, void*)>(
            eglGetProcAddress("glGetBufferSubData"));
        bind(GL_COPY_READ_BUFFER, ogl->GetGLName(int(ogl->GetCurrentCopy())));
        read(GL_COPY_READ_BUFFER, 0, buffer->GetSize(), bytes.data());
        return bytes;
    }

    std::unique_ptr<CEkStoryboard3DLayerDrawer> m_drawer;
    CXraRef<CXraTexture> m_target;
    CXraRef<CXraRenderBuffer> m_depth;

private:
    // Positions, normals, texture coordinates and indices as the GPU holds them.
    void saveMesh(const SEk3DVertexBufferDescriptor& mesh, const std::string& folder,
                  const std::string& n)
    {
        const std::vector<float> vertices = readBack(mesh.positionNormalBuffer.Get());
        std::vector<float> positions, normals;
        for (size_t v = 0; v + 6 <= vertices.size() && v / 6 < mesh.vertexCount; v += 6) {
            positions.insert(positions.end(), vertices.begin() + long(v),
                             vertices.begin() + long(v + 3));
            normals.insert(normals.end(), vertices.begin() + long(v + 3),
                           vertices.begin() + long(v + 6));
        }
        std::vector<float> uvs = readBack(mesh.texCoordBuffer.Get());
        uvs.resize(size_t(mesh.vertexCount) * 2);
        // Triangles as a list of 32-bit indices, whatever the mesh's topology.
        std::vector<uint32_t> indices;
        if (mesh.indexed) {
            const std::vector<unsigned char> raw = readBytes(mesh.indexBuffer.Get());
            for (uint32_t i = 0; i < mesh.indexCount; ++i) {
                if (mesh.indexType == IndexUInt32) {
                    uint32_t index = 0;
                    std::memcpy(&index, &raw[i * 4], 4);
                    indices.push_back(index);
                }
                else {
                    uint16_t index = 0;
                    std::memcpy(&index, &raw[i * 2], 2);
                    indices.push_back(index);
                }
            }
        }
        else {
            for (uint32_t i = 0; i < mesh.vertexCount; ++i)
                indices.push_back(i);
        }
        if (mesh.topology == XraTriangleStrip) {
            std::vector<uint32_t> list;
            for (size_t i = 0; i + 2 < indices.size(); ++i) {
                // Every other triangle of a strip winds the other way round.
                list.push_back(indices[i + (i % 2)]);
                list.push_back(indices[i + 1 - (i % 2)]);
                list.push_back(indices[i + 2]);
            }
            indices = list;
        }
        const auto save = [&](const std::string& name, const void* data, size_t size) {
            std::ofstream(folder + "/" + name, std::ios::binary)
                .write(static_cast<const char*>(data), std::streamsize(size));
        };
        save("positions" + n, positions.data(), positions.size() * 4);
        save("normals" + n, normals.data(), normals.size() * 4);
        save("uvs" + n, uvs.data(), uvs.size() * 4);
        save("indices" + n, indices.data(), indices.size() * 4);
    }
};
