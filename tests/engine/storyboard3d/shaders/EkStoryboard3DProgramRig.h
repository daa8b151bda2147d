/*
 * Renders a described draw offscreen and measures how far the picture lies from an independently
 * computed one. A test fills a SEkProgramDraw with raw bytes, using the helpers here to lay out
 * streams and blocks, and passes it to the rig, which turns it into GPU objects and reads the
 * target back. The same draw and the returned pixels then go to EkCompareWithReference, which
 * hands them to a Python script as files and parses its answer. Both sides work from the same
 * bytes, so a draw must not change between rendering and comparing. The rig's context has to be
 * valid before anything is rendered.
 */
#pragma once

// One draw of a 3D shading program on llvmpipe: the pipeline built from the
// kind's description, its streams, blocks and textures, a 64 x 64 RGBA8
// target, and the numpy reference that checks the picture.
#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraCommandBuffer.h"
#include "engine/render/api/XraLoadShaderStage.h"
#include "engine/render/api/XraRenderTarget.h"
#include "engine/render/api/XraSampler.h"
#include "engine/render/api/XraShader.h"
#include "engine/render/api/XraShaderResourceBindings.h"
#include "engine/render/api/XraUniformBlockWriter.h"
#include "engine/render/api/XraVertexLayout.h"
#include "engine/storyboard3d/EkStoryboard3DProgramKind.h"
#include "tests/engine/render/opengl/XraOglTestContext.h"
#include "tests/support/EkBuildPaths.h"
#include "tests/support/EkPythonSession.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

using EkBytes = std::vector<unsigned char>;

// Used for the viewport, the readback and the size told to the reference, so the three stay in
// step.
constexpr int32_t kEkProgramTargetSize = 64;

// The rows are tightly packed: rgba needs width * height * 4 bytes, since the upload reads that
// many with a pitch of width * 4.
struct SEkProgramTexture {
    int32_t width = 0;
    int32_t height = 0;
    // RGBA8, first row at v = 0.
    EkBytes rgba;
};

// A draw: vertex buffers by slot, a triangle list, blocks and textures by
// binding number.
struct SEkProgramDraw {
    // The kind decides which vertex layout, blocks and samplers apply, so the streams must be in
    // that layout's slot order and the binding numbers must be the kind's own.
    EkStoryboard3DProgramKind kind = EkStoryboard3DProgramKind::NoShading;
    std::vector<EkBytes> streams;
    std::vector<uint16_t> indices;
    std::map<int32_t, EkBytes> blocks;
    std::map<int32_t, SEkProgramTexture> textures;
};

// What the reference found: the largest 8-bit difference over the pixels
// away from triangle edges, how many it compared and how many of those the
// triangles cover.
struct SEkProgramComparison {
    // Stays -1 when the script prints nothing, so a caller that also requires at least 0 can tell
    // a missing answer from a perfect match.
    int32_t maxDifference = -1;
    int32_t compared = 0;
    int32_t covered = 0;
};

// Naming T at the call fixes the width of each element: EkAppend<float>(bytes, {1, 0, 0}) adds 12
// bytes although the literals are ints. Bytes are kept in the machine's own order.
template <typename T>
void EkAppend(EkBytes& bytes, std::initializer_list<T> values)
{
    for (const T value : values) {
        unsigned char raw[sizeof(T)];
        std::memcpy(raw, &value, sizeof(T));
        bytes.insert(bytes.end(), raw, raw + sizeof(T));
    }
}

// The bytes of a block of `size` written by `write` (zero after the writes).
inline EkBytes EkBlock(int32_t size, const std::function<void(CXraUniformBlockWriter&)>& write)
{
    CXraUniformBlockWriter writer;
    write(writer);
    // This expectation only records a failure and the function goes on, so the copy below is still
    // limited to `size` bytes.
    EXPECT_LE(int32_t(writer.GetSize()), size);
    EkBytes bytes(size_t(size), 0);
    if (writer.GetData())
        std::memcpy(bytes.data(), writer.GetData(),
                    std::min<size_t>(writer.GetSize(), bytes.size()));
    return bytes;
}

inline void EkWriteMat3(CXraUniformBlockWriter& writer, const CEkMatrix3x3& matrix)
{
    writer.WriteMat3(&matrix.m[0][0]);
}

// The texture placement that flips v.
inline CEkMatrix3x3 EkFlipV()
{
    // Starts from the identity and indexes column first, so v becomes 1 - v: 0.25 turns into 0.75.
    // Without the offset in the third column v would be mirrored to -0.25.
    CEkMatrix3x3 flip;
    flip.m[1][1] = -1.0f;
    flip.m[2][1] = 1.0f;
    return flip;
}

// Leaves the stage only its variant of `key`, flags and all (none when it
// has no such variant).
inline void EkKeepOnlyVariant(SXraShaderStage& stage, const SXraShaderKey& key)
{
    // Fills a new shader instead of editing the loaded one, and carries the reflection over. If
    // the key is not found, the new shader has no variants, which is what carries() looks for.
    auto shader = CXraRef<CXraShader>::Adopt(new CXraShader);
    shader->SetReflection(stage.shader->GetReflection());
    const SXraShaderVariant variant = stage.shader->FindVariant(key);
    if (!variant.source.isEmpty())
        shader->SetVariant(key, variant);
    stage.shader = shader;
}

// The context lives as long as the rig, while each render() call makes its own pipeline, buffers,
// textures and target, so one rig can draw many cases in turn.
class EkStoryboard3DProgramRig {
public:
    // With `dialect`, the programs draw in that dialect only.
    explicit EkStoryboard3DProgramRig(int32_t profileFlags, const SXraShaderKey* dialect = nullptr)
        : m_context(profileFlags), m_dialect(dialect)
    {
    }

    explicit operator bool() const { return bool(m_context); }
    XraOglTestContext& context() { return m_context; }

    // The picture of the draw, first row at the bottom; empty when the
    // pipeline cannot be built. `draw` false records the pass without the
    // draw call.
    EkBytes render(const SEkProgramDraw& draw, bool drawCall = true)
    {
        CXraOglContext* gl = m_context.get();
        const SEkStoryboard3DProgramInfo& info = EkStoryboard3DProgramInfo(draw.kind);
        SXraGraphicsPipelineDesc desc(SXraRenderTargetFormat::MakeFromList({0}, -1, -1, 0));
        desc.SetShaderStage(stage(info.vertexStage, XraStageVertex));
        desc.SetShaderStage(stage(info.fragmentStage, XraStageFragment));
        desc.SetVertexLayout(EkStoryboard3DVertexLayout(draw.kind));
        desc.primitiveTopology = XraTriangleList;
        auto pipeline = adopt(gl->CreateGraphicsPipelineState(desc));
        if (!pipeline || !pipeline->IsValid())
            return {};

        // The bindings hold raw pointers, so these references must stay alive until the commands
        // have been encoded and the picture read back. The same goes for the block and texture
        // vectors below.
        std::vector<CXraRef<CXraBuffer>> streams;
        std::vector<SXraVertexBufferBinding> streamBindings;
        for (const EkBytes& stream : draw.streams) {
            streams.push_back(buffer(XraBufferVertex, stream));
            streamBindings.push_back({streams.back().Get(), 0});
        }
        EkBytes indexBytes(draw.indices.size() * 2);
        std::memcpy(indexBytes.data(), draw.indices.data(), indexBytes.size());
        auto indices = buffer(XraBufferIndex, indexBytes);

        std::vector<CXraRef<CXraBuffer>> blocks;
        std::vector<CXraRef<CXraTexture>> textures;
        std::vector<SXraShaderResourceBinding> bindings;
        // Walks the kind's declared blocks, not the draw's, so a block the kind does not declare
        // is left unbound without notice. A missing block or one of the wrong size fails the test,
        // but the draw goes on.
        for (const SEkStoryboard3DUniformBlock& block : info.blocks) {
            const auto found = draw.blocks.find(block.binding);
            EXPECT_TRUE(found != draw.blocks.end()) << block.name << " " << block.binding;
            EXPECT_EQ(found == draw.blocks.end() ? 0 : int32_t(found->second.size()), block.size);
            EkBytes bytes = found == draw.blocks.end() ? EkBytes() : found->second;
            // The buffer size can differ from the block's declared size; added bytes are zero, and
            // a missing block becomes all zeros.
            bytes.resize(size_t(block.bufferSize()), 0);
            blocks.push_back(buffer(XraBufferUniform, bytes));
            bindings.push_back(SXraShaderResourceBinding::MakeUniformBuffer(
                block.binding, block.stages, blocks.back().Get()));
        }
        SXraSamplerDesc linear;
        linear.minFilter = linear.magFilter = XraFilterLinear;
        auto sampler = adopt(gl->CreateSampler(linear));
        // A sampler the draw gives no texture for gets a single white texel, so its slot is still
        // bound to something defined.
        for (const SEkStoryboard3DSampler& slot : info.samplers) {
            const auto found = draw.textures.find(slot.binding);
            textures.push_back(texture(found == draw.textures.end() ? white() : found->second));
            bindings.push_back(SXraShaderResourceBinding::MakeTexture(
                slot.binding, XraStageFragmentBit, textures.back().Get(), sampler.Get()));
        }
        auto resources = adopt(gl->CreateShaderResourceBindings(bindings));

        auto target =
            adopt(gl->CreateTexture(XraFormatRGBA8, {kEkProgramTargetSize, kEkProgramTargetSize}, 1,
                                    XraTextureRenderTarget));
        auto renderTarget = adopt(CXraGraphicsRenderTarget::Create(
            SXraColorAttachment::FromTexture(target.Get()), nullptr, 0));
        // The clear gives the picture its background, and it is all that remains when the draw
        // call is left out.
        renderTarget->colorLoadAction = XraLoadClear;
        CXraCommandBuffer* commands = gl->BeginCommandEncoding(0);
        // An empty result therefore also means that command encoding could not begin.
        if (!commands)
            return {};
        commands->BeginGraphicsPass(renderTarget.Get(), 0);
        commands->SetViewport({0, 0, kEkProgramTargetSize, kEkProgramTargetSize, 0, 1});
        commands->SetGraphicsPipelineState(pipeline.Get());
        commands->SetShaderResourceBindings(resources.Get());
        commands->SetVertexBuffers(streamBindings.data(), int32_t(streamBindings.size()),
                                   indices.Get(), 0, false);
        if (drawCall)
            commands->DrawIndexed(int32_t(draw.indices.size()), 0, 0, 1, 0);
        commands->EndGraphicsPass();
        gl->EndCommandEncoding();

        // 64 x 64 pixels of 4 bytes make 16384 bytes, read with a pitch of 256. The readback comes
        // after the encoding has ended, so the pass is already submitted.
        EkBytes pixels(size_t(kEkProgramTargetSize * kEkProgramTargetSize * 4));
        EXPECT_TRUE(gl->DownloadTexture(target.Get(), pixels.data(), kEkProgramTargetSize * 4, 0, 0,
                                        kEkProgramTargetSize, kEkProgramTargetSize, 0, 0));
        return pixels;
    }

    // Whether both stages of the kind have the rig's dialect.
    bool carries(EkStoryboard3DProgramKind kind) const
    {
        // Asks through stage(), so a forced dialect has already been applied. A kind with either
        // stage lacking that dialect gives false, and the caller can skip it instead of failing to
        // build a pipeline.
        const SEkStoryboard3DProgramInfo& info = EkStoryboard3DProgramInfo(kind);
        return stage(info.vertexStage, XraStageVertex).shader->HasVariants() &&
               stage(info.fragmentStage, XraStageFragment).shader->HasVariants();
    }

private:
    SXraShaderStage stage(const char* path, int32_t kind) const
    {
        SXraShaderStage loaded = XraLoadShaderStage(CEkString(path), kind, 0);
        // The filter runs on each load, so render() and carries() see the same variants.
        if (m_dialect && loaded.shader)
            EkKeepOnlyVariant(loaded, *m_dialect);
        return loaded;
    }

    // Takes over the reference that the creating call returns without adding another, so the
    // object is released with its CXraRef.
    template <typename T>
    static CXraRef<T> adopt(T* object)
    {
        return CXraRef<T>::Adopt(object);
    }

    CXraRef<CXraBuffer> buffer(int32_t kind, const EkBytes& bytes)
    {
        auto made =
            adopt(m_context->CreateBuffer(kind, XraBufferUpdateStatic, int32_t(bytes.size())));
        // A buffer that could not be made or filled fails the test here, but is still returned.
        EXPECT_TRUE(made && made->UploadData(0, bytes.data(), int32_t(bytes.size())));
        return made;
    }

    CXraRef<CXraTexture> texture(const SEkProgramTexture& pixels)
    {
        auto made =
            adopt(m_context->CreateTexture(XraFormatRGBA8, {pixels.width, pixels.height}, 1, 0));
        m_context->UploadTexture(made.Get(), pixels.rgba.data(), uint32_t(pixels.width * 4), 0, 0,
                                 uint32_t(pixels.width), uint32_t(pixels.height), 0, 0);
        return made;
    }

    static SEkProgramTexture white() { return {1, 1, {255, 255, 255, 255}}; }

    XraOglTestContext m_context;
    // Kept as a pointer, not a copy: the key must outlive the rig.
    const SXraShaderKey* m_dialect = nullptr;
};

// Writes the draw and its picture into a fresh folder and has the numpy
// reference compare them.
inline SEkProgramComparison EkCompareWithReference(const SEkProgramDraw& draw,
                                                   const EkBytes& picture)
{
    // The script receives only the folder, so a fresh one keeps files of an earlier case, such as
    // a texture this draw lacks, out of the comparison.
    const std::string folder = EkFreshTestFolder();
    // The stream is a temporary that closes at the end of the statement, so each file is complete
    // before the script starts. Binary mode keeps the bytes unchanged.
    const auto save = [&](const std::string& name, const EkBytes& bytes) {
        std::ofstream(folder + "/" + name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    };
    // The raw files carry no dimensions, so case.txt states them: a 4 x 4 texture at binding 2
    // gives the line "texture 2 4 4".
    std::ostringstream text;
    text << "kind " << int32_t(draw.kind) << " size " << kEkProgramTargetSize << "\n";
    for (const auto& texture : draw.textures) {
        text << "texture " << texture.first << " " << texture.second.width << " "
             << texture.second.height << "\n";
        save("texture" + std::to_string(texture.first) + ".rgba", texture.second.rgba);
    }
    std::ofstream(folder + "/case.txt") << text.str();
    for (size_t slot = 0; slot < draw.streams.size(); ++slot)
        save("slot" + std::to_string(slot) + ".bin", draw.streams[slot]);
    EkBytes indices(draw.indices.size() * 2);
    std::memcpy(indices.data(), draw.indices.data(), indices.size());
    save("indices.bin", indices);
    // Blocks are saved as the draw holds them, without the padding render() adds.
    for (const auto& block : draw.blocks)
        save("block" + std::to_string(block.first) + ".bin", block.second);
    save("picture.rgba", picture);

    // Starts as a failure value, so a script that never reports a status cannot pass for a
    // success.
    int status = -1;
    const std::string output =
        EkRunPythonScript(EkBuildPath("EK_STORYBOARD3D_PROGRAM_REFERENCE"), {folder}, &status);
    SEkProgramComparison result;
    std::istringstream words(output);
    std::string max, compared, covered;
    // Expects three pairs of label and number in this order, such as "max 1 compared 3000 covered
    // 900". The labels are read past without being checked, so a reordered output would fill the
    // wrong fields.
    words >> max >> result.maxDifference >> compared >> result.compared >> covered >>
        result.covered;
    EXPECT_EQ(status, 0) << output;
    return result;
}
