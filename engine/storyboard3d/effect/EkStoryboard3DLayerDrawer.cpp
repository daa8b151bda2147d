/*
 * Draws one layer with the unlit or the lit program, encoding one pass per mesh. Both draws fetch
 * a pipeline set, write the uniforms shared by the whole layer, then write each mesh's matrices
 * and encode its back and front faces. The uniform buffers belong to the pipeline set and are
 * written in parts, so the shared parts must be complete before the first mesh and the matrices
 * before each pass. A missing pipeline set or a failed shared mapping draws nothing, while a
 * failed matrix mapping skips just that mesh.
 */
#include "engine/storyboard3d/effect/EkStoryboard3DLayerDrawer.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/api/XraCommandBuffer.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraMappedBuffer.h"
#include "engine/render/api/XraRenderTarget.h"
#include "engine/render/api/XraUniformBlockWriter.h"
#include "engine/storyboard3d/effect/EkStoryboard3D.h"
#include "engine/storyboard3d/effect/EkStoryboard3DDrawSupport.h"
#include "engine/storyboard3d/effect/EkStoryboard3DFrameState.h"
#include "engine/storyboard3d/effect/EkStoryboard3DLayerInfo.h"
#include "engine/storyboard3d/effect/EkStoryboard3DLightUniforms.h"
#include "engine/storyboard3d/geometry/Ek3DBasicGeometry.h"
#include "engine/storyboard3d/scene/EkStoryboard3DLayer.h"

#include <vector>

namespace {

using Kind = EkStoryboard3DProgramKind;

// Byte ranges of the vertex blocks the simple layers write.
constexpr int32_t kFlatMatrixBytes = 64;       // mvpMatrix
// A mat3 takes 48 bytes here, three columns padded to 16 bytes each, so the matrix from 64 ends at
// 112, where the control points start. These offsets must match the order of the writes below.
constexpr int32_t kFlatTexCoordOffset = 64;    // texCoordMatrix
constexpr int32_t kFlatControlPoints = 112;    // bicubic points after it
// 64 bytes of mat4 and 48 of mat3. The next range follows the same pattern: 112 + 64 + 48 = 224,
// the start of the lit control points.
constexpr int32_t kLitObjectBytes = 112;       // modelViewMatrix, normalMatrix
constexpr int32_t kLitProjectionOffset = 112;  // projectionMatrix, texCoordMatrix
constexpr int32_t kLitControlPoints = 224;
// Eleven vec3s at 16 bytes and a last one of 12 make 188.
constexpr int32_t kControlPointBytes = 188;    // twelve vec3s, the last unpadded
// A vec4 of colour and the gain: 16 + 4 bytes.
constexpr int32_t kNoShadingFragmentBytes = 20;
// The standard fragment block up to hasReflection; the reflection members
// after it are left as they are.
constexpr int32_t kStandardFragmentBytes = 292;

// The meshes of a valid info with texture coordinates fitted to the input;
// an invalid info has none.
std::vector<SEk3DGeometryInstance> subObjectsOf(CEkStoryboard3DLayerInfo& info,
                                                const SEkStoryboard3DFrameState& frame)
{
    // Fitting comes before the list is copied, so the copies carry the fitted coordinates. The
    // size used is that of the input frame, not of the layer's texture. An empty list makes the
    // callers' loops do nothing.
    std::vector<SEk3DGeometryInstance> subObjects;
    if (!info.valid)
        return subObjects;
    info.fitTextureCoordinates(frame.renderContext, int32_t(frame.inputBounds.right - frame.inputBounds.left),
                               int32_t(frame.inputBounds.top - frame.inputBounds.bottom));
    info.appendSubObjects(subObjects);
    return subObjects;
}

} // namespace

void CEkStoryboard3DLayerDrawer::drawSubObject(CXraCommandBuffer& commands,
                                               const SEkStoryboard3DPipelineSet& pipelines,
                                               const CEkStoryboard3DLayerInfo& info,
                                               const SEk3DVertexBufferDescriptor& mesh,
                                               uint32_t streamMask, bool mirrored,
                                               const BindingCallback& bind)
{
    CEkStoryboard3DRenderResources& resources = m_effect.renderResources();
    CXraBuffer* vertices = mesh.positionNormalBuffer.Get();
    SXraVertexBufferBinding streams[4];
    int32_t count = 0;
    // Slots are handed out in the order of these tests and close up when a stream is not wanted.
    // Positions and texture coordinates take slots 0 and 1; a bicubic surface, which asks for
    // texture coordinates alone, gets them in slot 0. Changing the order would feed the programs
    // the wrong data.
    if (streamMask & (Ek3DAttributePositions | Ek3DAttributeNormals))
        streams[count++].buffer =
            mesh.attributes & (Ek3DAttributePositions | Ek3DAttributeNormals)
                ? vertices
                : resources.defaultPositionNormalBuffer();
    // A bicubic patch keeps its surface grid in the vertex buffer.
    if (streamMask & Ek3DAttributeTexCoords)
        streams[count++].buffer =
            mesh.attributes & Ek3DAttributeTexCoords ? mesh.texCoordBuffer.Get() : vertices;
    // This goes by the buffer itself, not by the mesh's attribute bits.
    if (streamMask & Ek3DAttributeTangents)
        streams[count++].buffer = mesh.tangentBuffer ? mesh.tangentBuffer.Get() : vertices;
    // Bones have no substitute, so a program that reads them needs a mesh with a bone buffer.
    if (streamMask & Ek3DAttributeBones)
        streams[count++].buffer = mesh.boneBuffer.Get();

    // Tested before any command is recorded, so an unsupported mesh leaves its pass without draws
    // and the other meshes go on. A mesh without indices is not affected.
    const bool index32 = mesh.indexType == IndexUInt32;
    if (mesh.indexed && index32 && !resources.capabilities().supportsUint32Indices) {
        ekCritical() << "We can't draw this layer's sub-object since uint element index is not "
                        "supported in this device!";
        return;
    }
    // The bindings are set again for each side, because the callback may choose different ones for
    // the back and the front pass.
    const auto drawPass = [&](CXraGraphicsPipelineState* pipeline, int32_t pass) {
        commands.SetGraphicsPipelineState(pipeline);
        commands.SetVertexBuffers(streams, count, mesh.indexed ? mesh.indexBuffer.Get() : nullptr,
                                  0, index32);
        bind(commands, pass);
        if (mesh.indexed)
            commands.DrawIndexed(int32_t(mesh.indexCount), 0, 0, 1, 0);
        else
            commands.Draw(int32_t(mesh.vertexCount), 0, 1, 0);
    };
    // A mirroring transform turns the winding over: the pipeline culling
    // front faces then keeps the geometric back faces.
    CXraGraphicsPipelineState* front = pipelines.frontFacePipeline.Get();
    CXraGraphicsPipelineState* back = pipelines.backFacePipeline.Get();
    // Back faces go first so that the front faces blend over them. Mirroring swaps only the
    // pipeline, not the pass number, so the callback still learns which geometric side is being
    // drawn.
    if (info.sceneLayer && info.sceneLayer->drawBack)
        drawPass(mirrored ? front : back, BackPass);
    if (info.sceneLayer && info.sceneLayer->drawFront)
        drawPass(mirrored ? back : front, FrontPass);
}

// Draws the layer in its diffuse colour and texture, with no lights involved. The vertex block is
// filled in two steps: everything past the first 64 bytes once, and the matrix in front of it for
// each mesh.
void CEkStoryboard3DLayerDrawer::drawNoShadingLayer(SEkStoryboard3DFrameState& frame,
                                                    CEkStoryboard3DEffectContext* context,
                                                    CEkStoryboard3DLayerInfo& info,
                                                    CXraGraphicsRenderTarget* target,
                                                    CXraTexture* texture, CXraSampler* sampler)
{
    static const CEkString kDiffuse[3] = {CEkString("diffuseR"), CEkString("diffuseG"),
                                          CEkString("diffuseB")};
    static const CEkString kOpacity("opacity");

    // A bicubic surface gets its shape from the control points in the uniform block, so its
    // vertices need only the surface grid.
    const bool surface = info.usesSurfaceProgram;
    const Kind kind = surface ? Kind::BicubicNoShading : Kind::NoShading;
    const uint32_t streamMask = surface ? Ek3DAttributeTexCoords
                                        : Ek3DAttributePositions | Ek3DAttributeTexCoords;
    const SEkStoryboard3DPipelineSet* set = m_effect.renderResources().getPipelineSet(
        kind, EkStoryboard3DMakePipelineKey(frame, info));
    if (!set)
        return;
    const CEkExpressionVarCtx* vars = EkStoryboard3DVariables(context);
    {
        // Without a surface this maps bytes 64 to 112, with one up to 300, the end of the control
        // points. The first 64 bytes are left for the loop.
        const int32_t end = surface ? kFlatControlPoints + kControlPointBytes : kFlatControlPoints;
        CXraMappedBuffer mapping(set->vertexUniformBuffer.Get(), kFlatTexCoordOffset,
                                 end - kFlatTexCoordOffset);
        if (!mapping.Data()) {
            ekCritical() << "Map vertex stage ubo buffer failed when draw no shading layer in "
                            "storyboard3d.";
            return;
        }
        // The writer is given the offset so that it counts positions from the start of the block
        // and not of the mapped range.
        CXraUniformBlockWriter writer(mapping.Data(), kFlatTexCoordOffset);
        const CEkMatrix3x3 texCoords = EkStoryboard3DTextureMatrix(texture);
        writer.WriteMat3(&texCoords.m[0][0]);
        if (surface)
            CEkStoryboard3D::writeSurfaceControlPoints(info, writer);
    }
    {
        CXraMappedBuffer mapping(set->fragmentUniformBuffer.Get(), 0, kNoShadingFragmentBytes);
        if (!mapping.Data()) {
            ekCritical() << "Map fragment stage ubo buffer failed when draw no shading layer in "
                            "storyboard3d.";
            return;
        }
        // The colour is multiplied by the final opacity before it is written. An opacity of 0.8
        // and a factor of 0.5 give 0.4, so a diffuse value of 1 is stored as 0.4 beside an alpha
        // of 0.4.
        const float o = EkStoryboard3DLayerParam(info, kOpacity, vars) *
                        EkStoryboard3DOpacityFactor(frame, info);
        CXraUniformBlockWriter writer(mapping.Data());
        writer.WriteVec4(EkStoryboard3DLayerParam(info, kDiffuse[0], vars) * o,
                         EkStoryboard3DLayerParam(info, kDiffuse[1], vars) * o,
                         EkStoryboard3DLayerParam(info, kDiffuse[2], vars) * o, o);
        writer.WriteFloat(info.colorGain);
    }
    // Nothing in this list depends on the side drawn, so one list serves both passes of all
    // meshes.
    CEkStoryboard3DBindingList bindings(kind);
    bindings.block(0, set->vertexUniformBuffer.Get())
        .block(1, set->fragmentUniformBuffer.Get())
        .texture(2, texture, sampler);
    // Lives outside the loop because the callback refers to it in each pass.
    CEkStoryboard3DBindingHolder holder(frame.renderContext);
    const BindingCallback bind = [&](CXraCommandBuffer& commands, int32_t) {
        holder.bind(commands, bindings);
    };
    // All meshes draw into the same target, so clearing it again would wipe out the earlier ones.
    // A mesh skipped by a failed mapping does not reach passDone, which leaves the first pass
    // still to come.
    CEkStoryboard3DFirstPassClears clears(target);
    for (const SEk3DGeometryInstance& subObject : subObjectsOf(info, frame)) {
        const CEkMatrix4x4 model = EkStoryboard3DModelMatrix(frame, info, subObject.modelMatrix);
        {
            // Maps the matrix alone, so the shared data behind it stays as written above.
            CXraMappedBuffer mapping(set->vertexUniformBuffer.Get(), 0, kFlatMatrixBytes);
            if (!mapping.Data()) {
                ekCritical() << "Map ubo buffer failed when draw no shading layer in storyboard3d.";
                continue;
            }
            CXraUniformBlockWriter writer(mapping.Data());
            // Read from right to left: mesh to world, world to clip space, then the correction for
            // the clip space of the graphics backend, which must come last.
            writer.WriteMat4(frame.renderContext->GetClipSpaceCorrectionMatrix() *
                             frame.viewProjection * model);
        }
        // Winding is judged on view x model, without the projection and the clip space correction,
        // which may have a flip of their own.
        encodeSubObject(frame, target, *set, info, subObject.descriptor, streamMask,
                        EkIsMirroredTransform(frame.view * model), bind,
                        "Begin command encoding failed when draw layer with no shading in "
                        "storyboard3d.");
        clears.passDone();
    }
}

// Draws the layer with the scene's lights. Unlike the unlit draw it sends the model-view matrix
// apart from the projection, adds a normal matrix and binds a normal sign for each side.
void CEkStoryboard3DLayerDrawer::drawStandardShadingLayer(SEkStoryboard3DFrameState& frame,
                                                          CEkStoryboard3DEffectContext* context,
                                                          CEkStoryboard3DLayerInfo& info,
                                                          CXraGraphicsRenderTarget* target,
                                                          CXraTexture* texture,
                                                          CXraSampler* sampler)
{
    static const CEkString kColors[3][3] = {
        {CEkString("diffuseR"), CEkString("diffuseG"), CEkString("diffuseB")},
        {CEkString("specularR"), CEkString("specularG"), CEkString("specularB")},
        {CEkString("ambientR"), CEkString("ambientG"), CEkString("ambientB")}};
    static const CEkString kGlossiness("glossiness");
    static const CEkString kOpacity("opacity");

    const bool surface = info.usesSurfaceProgram;
    const Kind kind = surface ? Kind::BicubicStandardShading : Kind::StandardShading;
    const uint32_t streamMask =
        surface ? Ek3DAttributeTexCoords
                : Ek3DAttributePositions | Ek3DAttributeTexCoords | Ek3DAttributeNormals;
    const SEkStoryboard3DPipelineSet* set = m_effect.renderResources().getPipelineSet(
        kind, EkStoryboard3DMakePipelineKey(frame, info));
    if (!set)
        return;
    CXraBuffer* vertexBlock = set->vertexUniformBuffer.Get();
    const CEkExpressionVarCtx* vars = EkStoryboard3DVariables(context);
    // Only a surface has control points; they fill bytes 224 to 412 of the block, behind the part
    // that all lit layers share.
    if (surface) {
        CXraMappedBuffer mapping(vertexBlock, kLitControlPoints, kControlPointBytes);
        if (!mapping.Data()) {
            ekCritical() << "Map vertex stage ubo buffer failed when draw no shading layer in "
                            "storyboard3d.";
            return;
        }
        CXraUniformBlockWriter writer(mapping.Data(), kLitControlPoints);
        CEkStoryboard3D::writeSurfaceControlPoints(info, writer);
    }
    {
        // Covers bytes 112 to 224, the projection and the texture matrix, which are the same for
        // all meshes of the layer.
        CXraMappedBuffer mapping(vertexBlock, kLitProjectionOffset,
                                 kLitControlPoints - kLitProjectionOffset);
        if (!mapping.Data()) {
            ekCritical() << "Map vertex stage ubo buffer failed when draw standard shading layer "
                            "in storyboard3d.";
            return;
        }
        CXraUniformBlockWriter writer(mapping.Data(), kLitProjectionOffset);
        // View and model are left out here, because the loop writes them as one matrix for each
        // mesh.
        writer.WriteMat4(frame.renderContext->GetClipSpaceCorrectionMatrix() * frame.projection);
        const CEkMatrix3x3 texCoords = EkStoryboard3DTextureMatrix(texture);
        writer.WriteMat3(&texCoords.m[0][0]);
    }
    {
        CXraMappedBuffer mapping(set->fragmentUniformBuffer.Get(), 0, kStandardFragmentBytes);
        if (!mapping.Data()) {
            ekCritical() << "Map fragment stage ubo buffer failed when draw standard shading "
                            "layer in storyboard3d.";
            return;
        }
        CXraUniformBlockWriter writer(mapping.Data());
        writer.WriteVec3(0.0f, 0.0f, 0.0f); // emittedColor
        // The rows of kColors follow the order of the block: diffuse, specular, ambient.
        // Reordering them would swap the colours in the shader.
        for (const auto& names : kColors)
            writer.WriteVec3(EkStoryboard3DLayerParam(info, names[0], vars),
                             EkStoryboard3DLayerParam(info, names[1], vars),
                             EkStoryboard3DLayerParam(info, names[2], vars));
        writer.WriteFloat(EkStoryboard3DLayerParam(info, kGlossiness, vars));
        // The opacity is written on its own and the colours above stay unmultiplied, unlike in the
        // unlit draw.
        writer.WriteFloat(EkStoryboard3DLayerParam(info, kOpacity, vars) *
                          EkStoryboard3DOpacityFactor(frame, info));
        writer.WriteFloat(info.colorGain);
        // The light values lie between the gain and the reflection flag, so a change in their size
        // moves the flag and has to be matched in kStandardFragmentBytes.
        EkStoryboard3DComputeLightUniforms(frame, vars).write(writer);
        // Fills the last four bytes of the mapped range, 288 to 291.
        writer.WriteInt(0); // hasReflection
    }
    CEkStoryboard3DRenderResources& resources = m_effect.renderResources();
    CEkStoryboard3DBindingHolder holder(frame.renderContext);
    // The list is built anew for each pass, since block 1 holds the normal sign of the side being
    // drawn. Block 2 is not bound here.
    const BindingCallback bind = [&](CXraCommandBuffer& commands, int32_t pass) {
        CEkStoryboard3DBindingList bindings(kind);
        bindings.block(0, vertexBlock)
            .block(1, pass == BackPass ? resources.normalSignBack() : resources.normalSignFront())
            .block(3, set->fragmentUniformBuffer.Get())
            .texture(4, texture, sampler);
        holder.bind(commands, bindings);
    };
    CEkStoryboard3DFirstPassClears clears(target);
    for (const SEk3DGeometryInstance& subObject : subObjectsOf(info, frame)) {
        const CEkMatrix4x4 model = EkStoryboard3DModelMatrix(frame, info, subObject.modelMatrix);
        const CEkMatrix4x4 modelView = frame.view * model;
        {
            // These 112 bytes are rewritten for each mesh, and the mapping ends with the braces,
            // before the pass that reads them is encoded.
            CXraMappedBuffer mapping(vertexBlock, 0, kLitObjectBytes);
            if (!mapping.Data()) {
                ekCritical() << "Map ubo buffer failed when draw standard shading layer in "
                                "storyboard3d.";
                continue;
            }
            CXraUniformBlockWriter writer(mapping.Data());
            writer.WriteMat4(modelView);
            // Normals need the inverse transpose to stay perpendicular under uneven scaling:
            // stretching x by 2 must halve the x part of a normal.
            const CEkMatrix3x3 normals = modelView.normalMatrix();
            writer.WriteMat3(&normals.m[0][0]);
        }
        encodeSubObject(frame, target, *set, info, subObject.descriptor, streamMask,
                        EkIsMirroredTransform(modelView), bind,
                        "Begin command encoding failed when draw layer with standard shading in "
                        "storyboard3d.");
        clears.passDone();
    }
}

// Opens a pass on the target and records one mesh into it. `failure` is the caller's message for a
// pass that could not begin; it is only logged, so the caller goes on with its next mesh.
void CEkStoryboard3DLayerDrawer::encodeSubObject(const SEkStoryboard3DFrameState& frame,
                                                 CXraGraphicsRenderTarget* target,
                                                 const SEkStoryboard3DPipelineSet& pipelines,
                                                 const CEkStoryboard3DLayerInfo& info,
                                                 const SEk3DVertexBufferDescriptor& mesh,
                                                 uint32_t streamMask, bool mirrored,
                                                 const BindingCallback& bind, const char* failure)
{
    const bool encoded =
        EkStoryboard3DEncodePass(frame, target, [&](CXraCommandBuffer& commands) {
            drawSubObject(commands, pipelines, info, mesh, streamMask, mirrored, bind);
        });
    if (!encoded)
        ekCritical() << failure;
}
