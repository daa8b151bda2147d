// The draws of one mesh of an imported model: its material's textures from
// the effect's caches, unlit, or lit with standard or advanced shading.
#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraMappedBuffer.h"
#include "engine/render/api/XraTexture.h"
#include "engine/render/api/XraUniformBlockWriter.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/render/worker/EkEffectImageTextureCache.h"
#include "engine/render/worker/EkEffectSequenceTextureCache.h"
#include "engine/storyboard3d/effect/EkStoryboard3D.h"
#include "engine/storyboard3d/effect/EkStoryboard3DDrawSupport.h"
#include "engine/storyboard3d/effect/EkStoryboard3DFrameState.h"
#include "engine/storyboard3d/effect/EkStoryboard3DLayerDrawer.h"
#include "engine/storyboard3d/effect/EkStoryboard3DLightUniforms.h"
#include "engine/storyboard3d/geometry/Ek3DBasicGeometry.h"
#include "engine/storyboard3d/model/EkStoryboard3DMeshLayer.h"
#include "engine/storyboard3d/model/EkStoryboard3DModelSkinning.h"
#include "engine/storyboard3d/scene/EkStoryboard3DLayer.h"

#include <cmath>

namespace {

using Kind = EkStoryboard3DProgramKind;
using Slot = SEkStoryboard3DSceneMaterial::Slot;
using Info = CEkStoryboard3DSceneLayerInfo;

bool hasPath(const Info& info, Slot slot)
{
    return !info.textureSlots[slot].path.isEmpty();
}

// Alpha is left out, because the lit blocks carry opacity as a value of its own.
void writeColor(CXraUniformBlockWriter& writer, const SEkColor& color)
{
    writer.WriteVec3(color.red, color.green, color.blue);
}

void writeMat3(CXraUniformBlockWriter& writer, const CEkMatrix3x3& matrix)
{
    writer.WriteMat3(&matrix.m[0][0]);
}

// The key of the mesh's pipelines: the attributes are those of its program
// kind, as the preloading asked for, so that its sets are made before the
// first frame.
SEkStoryboard3DPipelineKey meshKey(const SEkStoryboard3DFrameState& frame, const Info& info,
                                   bool lit, bool skinned, bool advanced)
{
    // The common key comes first and its vertex attributes are then replaced, so this order
    // matters.
    SEkStoryboard3DPipelineKey key = EkStoryboard3DMakePipelineKey(frame, info);
    key.vertexAttributes = EkStoryboard3DScenePipelineKind(lit, skinned, advanced).vertexAttributes;
    return key;
}

// The bone palette of a skinned mesh; false (logged) when it does not fit or
// cannot be written, and the mesh is not drawn.
bool uploadBones(const SEkStoryboard3DPipelineSet& set, const Info& info)
{
    // The palette is computed from the scene mesh, so without one there is nothing to upload. Both
    // draws give up on the mesh when this returns false.
    if (!info.sceneMesh) {
        ekCritical() << "Map bone animation ubo buffer failed when draw 3d scene no shading "
                        "layer in storyboard3d.";
        return false;
    }
    // The buffer belongs to the pipeline set, so it must be filled after the set is chosen and
    // before the draw is encoded.
    return EkUploadBonePalette(set.boneUniformBuffer.Get(), *info.sceneMesh);
}

// The texture placements and reflection members shared by both lit blocks.
struct SReflection {
    // With no reflection the defaults are still written. The members after these in the block have
    // fixed places, so leaving any out would shift everything behind them.
    bool enabled = false;
    CEkMatrix3x3 texCoordMatrix;
    CEkMatrix3x3 inverseNormalMatrix;
    float reflectivity = 1.0f;

    void write(CXraUniformBlockWriter& writer) const
    {
        // The order of these writes is the order of the members in the shader's block, which has
        // no bool, so the flag goes out as an int.
        writer.WriteInt(enabled ? 1 : 0);
        writeMat3(writer, texCoordMatrix);
        writeMat3(writer, inverseNormalMatrix);
        writer.WriteFloat(reflectivity);
    }
};

} // namespace

std::pair<CXraTexture*, CXraSampler*>
CEkStoryboard3DLayerDrawer::getMaterialTexture(CEkStoryboard3DSceneLayerInfo& info, int32_t slot)
{
    // Finds the texture and sampler to bind for a slot, with a fallback so that the draw can go on
    // when an image is missing. The returned pointers are borrowed: the slot holds the reference
    // to its texture, so info has to outlive their use.
    CEkStoryboard3DRenderResources& resources = m_effect.renderResources();
    const Info::STextureSlot& entry = info.textureSlots[slot];
    if (entry.texture)
        return {entry.texture.Get(), resources.getSampler(entry.wrapS, entry.wrapT, slot)};
    // A sequence with no frame to show falls back to the clear texture, while a still image, or a
    // slot with no path, falls back to the white one.
    return {entry.isSequence ? resources.clearTexture() : resources.whiteTexture(),
            resources.nearestSampler()};
}

// Resolves the material's textures for this frame first, because both draws read them from the
// slots, and then picks the lit or unlit draw.
void CEkStoryboard3DLayerDrawer::drawSceneLayer(SEkStoryboard3DFrameState& frame,
                                                CEkStoryboard3DEffectContext* context,
                                                CEkStoryboard3DSceneLayerInfo& info,
                                                CXraGraphicsRenderTarget* target)
{
    for (Info::STextureSlot& slot : info.textureSlots) {
        if (slot.path.isEmpty())
            continue;
        CXraRef<CXraTexture> found;
        if (slot.isSequence) {
            SEkSequenceFrameTexture sequenceFrame;
            // The time is cut to a whole number before scaling, so that 40.7 becomes 40000 and not
            // 40700. Any time within the same unit thus asks for the same frame.
            const int64_t timeUs = int64_t(std::floor(frame.time)) * 1000;
            if (m_effect.sequenceTextureCache().getFrameTexture(slot.path, timeUs, -1,
                                                                &sequenceFrame))
                found = sequenceFrame.texture;
        } else {
            // A recoloured version of the image takes precedence over the cached original. An
            // entry that holds no object counts as absent, and the cache is asked instead.
            const auto recolored = frame.recoloredTextures.find(slot.path);
            if (recolored != frame.recoloredTextures.end() && recolored->second.get()) {
                found = CXraRef<CXraTexture>(recolored->second.get()->GetTexture());
            } else {
                CXraTexture* cached = nullptr;
                // Adopt takes over the reference that findTexture hands out, without adding
                // another. The recoloured texture above is wrapped in the ordinary way, since its
                // owner keeps a reference of its own.
                if (m_effect.imageTextureCache().findTexture(slot.path, &cached, nullptr, nullptr))
                    found = CXraRef<CXraTexture>::Adopt(cached);
            }
        }
        // A failed lookup leaves the slot as it was, so a texture already there is kept and not
        // replaced by null.
        if (found)
            slot.texture = found;
    }
    // On half-float output the gain is set unless the mesh has both a diffuse and a reflection
    // path. With a diffuse image alone, for example, colorGain becomes frame.sdrGain; with both it
    // keeps the value it had.
    if (EkcIsHalfFloatTexturePixelFormat(frame.outputFormat) &&
        (!hasPath(info, SEkStoryboard3DSceneMaterial::Diffuse) ||
         !hasPath(info, SEkStoryboard3DSceneMaterial::Reflection)))
        info.colorGain = frame.sdrGain;
    const bool hasReflection = hasPath(info, SEkStoryboard3DSceneMaterial::Reflection);
    const float reflectivity =
        hasReflection ? info.textureSlots[SEkStoryboard3DSceneMaterial::Reflection].reflectivity
                      : 1.0f;
    // A mesh without a scene layer has no shading mode to read and is drawn unlit.
    if (info.sceneLayer && info.sceneLayer->shadingMode == CEkStoryboard3DLayer::StandardShading)
        drawSceneMeshLit(frame, context, info, target, reflectivity, hasReflection);
    else
        drawSceneMeshUnlit(frame, context, info, target);
}

// Fills the set's uniform buffers and encodes the draw. A missing pipeline set, a failed bone
// upload or a buffer that cannot be mapped ends the method early, so the mesh is left out rather
// than drawn with stale values.
void CEkStoryboard3DLayerDrawer::drawSceneMeshUnlit(SEkStoryboard3DFrameState& frame,
                                                    CEkStoryboard3DEffectContext* context,
                                                    CEkStoryboard3DSceneLayerInfo& info,
                                                    CXraGraphicsRenderTarget* target)
{
    static const CEkString kOpacity("opacity");
    const auto diffuse = getMaterialTexture(info, SEkStoryboard3DSceneMaterial::Diffuse);
    // This is true only for meshes whose vertices are skinned by the shader. Meshes skinned on the
    // host already have their final positions and use the ordinary program.
    const bool skinned = info.mesh.gpuSkinning;
    const Kind kind = skinned ? Kind::BoneAnimationNoShading : Kind::NoShading;
    const SEkStoryboard3DPipelineSet* set = m_effect.renderResources().getPipelineSet(
        kind, meshKey(frame, info, false, skinned, false));
    if (!set || (skinned && !uploadBones(*set, info)))
        return;
    // Names the vertex streams to bind. It has to cover the inputs of the chosen program, which is
    // why bones are added only for the skinned one.
    const uint32_t streamMask = Ek3DAttributePositions | Ek3DAttributeTexCoords |
                                (skinned ? uint32_t(Ek3DAttributeBones) : 0u);

    const CEkMatrix4x4 model = EkStoryboard3DModelMatrix(frame, info, info.transform);
    {
        // The 112 bytes are a 4x4 matrix of 64 and a 3x3 matrix padded to 48. The braces around
        // each mapping end it before the draw is encoded.
        CXraMappedBuffer mapping(set->vertexUniformBuffer.Get(), 0, 112);
        if (!mapping.Data()) {
            ekCritical() << "Map vertex stage ubo buffer failed when draw 3d scene no shading "
                            "layer in storyboard3d.";
            return;
        }
        CXraUniformBlockWriter writer(mapping.Data());
        // Read from right to left: the model transform, then view and projection, then the
        // correction for the clip space of the render API in use.
        writer.WriteMat4(frame.renderContext->GetClipSpaceCorrectionMatrix() *
                         frame.viewProjection * model);
        writeMat3(writer, EkStoryboard3DTextureMatrix(diffuse.first));
    }
    {
        // Four floats of colour and one of gain make 20 bytes.
        CXraMappedBuffer mapping(set->fragmentUniformBuffer.Get(), 0, 20);
        if (!mapping.Data()) {
            ekCritical() << "Map fragment stage ubo buffer failed when draw no shading 3d scene "
                            "layer in storyboard3d.";
            return;
        }
        // The mesh's opacity, the layer's "opacity" parameter and the frame's factor are
        // multiplied: 0.8, 0.5 and 1 give 0.4.
        const float o = info.opacity *
                        EkStoryboard3DLayerParam(info, kOpacity, EkStoryboard3DVariables(context)) *
                        EkStoryboard3DOpacityFactor(frame, info);
        // A texture carries the colour itself.
        const SEkColor color = hasPath(info, SEkStoryboard3DSceneMaterial::Diffuse)
                                   ? SEkColor{1.0f, 1.0f, 1.0f, 1.0f}
                                   : info.diffuseColor;
        CXraUniformBlockWriter writer(mapping.Data());
        // The colour is premultiplied by the opacity. With o = 0.4, a colour of (1, 0.5, 0) is
        // written as (0.4, 0.2, 0, 0.4).
        writer.WriteVec4(color.red * o, color.green * o, color.blue * o, o);
        writer.WriteFloat(info.colorGain);
    }
    CEkStoryboard3DBindingList bindings(kind);
    // The numbers are the binding points of the unlit programs; the bone block at 3 exists only in
    // the skinned one.
    bindings.block(0, set->vertexUniformBuffer.Get())
        .block(1, set->fragmentUniformBuffer.Get())
        .texture(2, diffuse.first, diffuse.second);
    if (skinned)
        bindings.block(3, set->boneUniformBuffer.Get());
    // Declared outside the callback, which captures it by reference, so that it lives until the
    // encoding has finished.
    CEkStoryboard3DBindingHolder holder(frame.renderContext);
    // A mirrored transform reverses the winding of the triangles, so the encoder is told about it.
    // The view is included because it can mirror as well.
    encodeSubObject(
        frame, target, *set, info, info.mesh, streamMask, EkIsMirroredTransform(frame.view * model),
        [&](CXraCommandBuffer& commands, int32_t) { holder.bind(commands, bindings); },
        "Begin command encoding failed when draw 3d scene layer with no shading in storyboard3d.");
}

// Follows the same steps as the unlit draw, with two block layouts: a standard one, and an
// advanced one for meshes with a normal or specular map.
void CEkStoryboard3DLayerDrawer::drawSceneMeshLit(SEkStoryboard3DFrameState& frame,
                                                  CEkStoryboard3DEffectContext* context,
                                                  CEkStoryboard3DSceneLayerInfo& info,
                                                  CXraGraphicsRenderTarget* target,
                                                  float reflectivity, bool hasReflection)
{
    static const CEkString kOpacity("opacity");
    static const CEkString kGlossiness("glossiness");
    const bool hasNormalMap = hasPath(info, SEkStoryboard3DSceneMaterial::Normal);
    const bool hasSpecularMap = hasPath(info, SEkStoryboard3DSceneMaterial::Specular);
    // Either map is enough for the advanced program. The one that is absent is switched off by a
    // flag in the uniforms.
    const bool advanced = hasNormalMap || hasSpecularMap;
    const bool skinned = info.mesh.gpuSkinning;
    const Kind kind = advanced ? (skinned ? Kind::BoneAnimationAdvancedShading
                                          : Kind::AdvancedShading)
                               : (skinned ? Kind::BoneAnimationStandardShading
                                          : Kind::StandardShading);
    const CEkExpressionVarCtx* vars = EkStoryboard3DVariables(context);
    const SEkStoryboard3DLightUniforms lights = EkStoryboard3DComputeLightUniforms(frame, vars);
    std::pair<CXraTexture*, CXraSampler*> textures[SEkStoryboard3DSceneMaterial::SlotCount] = {};
    // The slots are diffuse 0, reflection 1, normal 2 and specular 3. Standard shading fetches
    // only the first two; the others stay null and are not bound, because both of their flags are
    // false there.
    for (int32_t slot = 0; slot < (advanced ? 4 : 2); ++slot)
        textures[slot] = getMaterialTexture(info, slot);

    const SEkStoryboard3DPipelineSet* set = m_effect.renderResources().getPipelineSet(
        kind, meshKey(frame, info, true, skinned, advanced));
    if (!set || (skinned && !uploadBones(*set, info)))
        return;
    uint32_t streamMask =
        Ek3DAttributePositions | Ek3DAttributeTexCoords | Ek3DAttributeNormals;
    if (skinned)
        streamMask |= Ek3DAttributeBones;
    // The advanced program reads tangents as well, even when only a specular map is present, since
    // its vertex inputs are fixed.
    if (advanced)
        streamMask |= Ek3DAttributeTangents;

    const CEkMatrix4x4 model = EkStoryboard3DModelMatrix(frame, info, info.transform);
    // Positions and normals are handed over in view space, with the projection as a separate
    // matrix, because lighting needs them before they are projected.
    const CEkMatrix4x4 modelView = frame.view * model;
    const char* const shading = advanced ? "advanced" : "standard";
    {
        // Model-view 64, normal matrix 48 and projection 64 make 176 bytes. Standard shading adds
        // the 48 bytes of the diffuse texture matrix, 224 in all; the advanced program has that
        // matrix in its fragment block instead.
        CXraMappedBuffer mapping(set->vertexUniformBuffer.Get(), 0, advanced ? 176 : 224);
        if (!mapping.Data()) {
            ekCritical() << "Map vertex stage ubo buffer failed when draw " << shading
                         << " shading 3d scene layer in storyboard3d.";
            return;
        }
        CXraUniformBlockWriter writer(mapping.Data());
        writer.WriteMat4(modelView);
        writeMat3(writer, modelView.normalMatrix());
        writer.WriteMat4(frame.renderContext->GetClipSpaceCorrectionMatrix() * frame.projection);
        if (!advanced)
            writeMat3(writer, EkStoryboard3DTextureMatrix(textures[0].first));
    }
    // This block exists only for the advanced programs, so the buffer must not be touched for the
    // standard ones.
    if (advanced) {
        CXraMappedBuffer mapping(set->hasNormalMapUniformBuffer.Get(), 0, 4);
        if (!mapping.Data()) {
            ekCritical() << "Map has normal ubo buffer failed when draw advanced shading 3d scene "
                            "layer in storyboard3d.";
            return;
        }
        CXraUniformBlockWriter(mapping.Data()).WriteInt(hasNormalMap ? 1 : 0);
    }
    // Without a reflection image the matrices keep their defaults and enabled stays false. The
    // flag is then what tells the shader to ignore the rest.
    SReflection reflection;
    reflection.enabled = hasReflection;
    reflection.reflectivity = reflectivity;
    if (hasReflection) {
        reflection.texCoordMatrix = EkStoryboard3DTextureMatrix(textures[1].first);
        // Derived from the view alone, not from the model-view, so it undoes only the camera's
        // part of the normal transform.
        reflection.inverseNormalMatrix = EkStoryboard3DInverseNormalMatrix(frame.view);
    }
    const float opacity =
        EkStoryboard3DLayerParam(info, kOpacity, vars) * EkStoryboard3DOpacityFactor(frame, info);
    {
        CXraMappedBuffer mapping(set->fragmentUniformBuffer.Get(), 0, advanced ? 560 : 404);
        if (!mapping.Data()) {
            if (advanced)
                ekCritical() << "Map fragment stage ubo buffer failed when draw no shading 3d "
                                "scene layer in storyboard3d.";
            else
                ekCritical() << "Map fragment stage ubo buffer failed when draw standard shading "
                                "3d scene layer in storyboard3d.";
            return;
        }
        CXraUniformBlockWriter writer(mapping.Data());
        // The four colours and the glossiness are laid out alike in both blocks, but at different
        // places. The glossiness is passed in because its source differs: the mesh's shininess for
        // advanced shading, the layer's "glossiness" parameter for standard.
        const auto writeMaterial = [&](float glossiness) {
            writeColor(writer, info.emissiveColor);
            writeColor(writer, info.diffuseColor);
            writeColor(writer, info.specularColor);
            writeColor(writer, info.ambientColor);
            writer.WriteFloat(glossiness);
        };
        // The two blocks order their members differently, so each branch has to follow its own
        // shader. A member added to one needs its size and order matched there, and the mapped
        // size above changed with it.
        if (advanced) {
            writeMat3(writer, EkStoryboard3DTextureMatrix(textures[0].first));
            writer.WriteFloat(opacity * info.opacity);
            writer.WriteFloat(info.colorGain);
            lights.write(writer);
            writeMaterial(info.shininess);
            reflection.write(writer);
            writer.WriteInt(hasSpecularMap ? 1 : 0);
            // A matrix is written even when there is no specular map, to keep the normal map's
            // matrix at its fixed offset.
            writeMat3(writer, hasSpecularMap ? EkStoryboard3DTextureMatrix(textures[3].first)
                                             : CEkMatrix3x3());
            writeMat3(writer, hasNormalMap ? EkStoryboard3DTextureMatrix(textures[2].first)
                                           : CEkMatrix3x3());
        } else {
            writeMaterial(EkStoryboard3DLayerParam(info, kGlossiness, vars));
            writer.WriteFloat(opacity);
            writer.WriteFloat(info.colorGain);
            lights.write(writer);
            reflection.write(writer);
        }
    }

    CEkStoryboard3DRenderResources& resources = m_effect.renderResources();
    // Binding numbers past the normal sign move up by one in the advanced
    // programs, which read the hasNormalMap block at 2.
    const int32_t shift = advanced ? 1 : 0;
    CEkStoryboard3DBindingHolder holder(frame.renderContext);
    // Runs once for each pass that is encoded. Only the normal sign differs between the passes, so
    // the uniform buffers filled above serve them all.
    const BindingCallback bind = [&](CXraCommandBuffer& commands, int32_t pass) {
        CEkStoryboard3DBindingList bindings(kind);
        bindings.block(0, set->vertexUniformBuffer.Get())
            .block(1, pass == BackPass ? resources.normalSignBack() : resources.normalSignFront());
        if (advanced)
            bindings.block(2, set->hasNormalMapUniformBuffer.Get());
        if (skinned)
            bindings.block(2 + shift, set->boneUniformBuffer.Get());
        bindings.block(3 + shift, set->fragmentUniformBuffer.Get())
            .texture(4 + shift, textures[0].first, textures[0].second);
        // Textures behind a cleared flag are left unbound, so these conditions have to agree with
        // the flags written to the uniform blocks.
        if (hasReflection)
            bindings.texture(5 + shift, textures[1].first, textures[1].second);
        // Normal and specular maps occur only with advanced shading, so 7 and 8 are already the
        // final numbers and take no shift.
        if (hasNormalMap)
            bindings.texture(7, textures[2].first, textures[2].second);
        if (hasSpecularMap)
            bindings.texture(8, textures[3].first, textures[3].second);
        holder.bind(commands, bindings);
    };
    encodeSubObject(frame, target, *set, info, info.mesh, streamMask,
                    EkIsMirroredTransform(modelView), bind,
                    "Begin command encoding failed when draw 3d scene layer with "
                    "standard/advanced shading in storyboard3d.");
}
