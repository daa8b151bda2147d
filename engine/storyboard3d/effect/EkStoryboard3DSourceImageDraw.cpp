// The effect's source picture drawn as a quad over the input bounds.
#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraCommandBuffer.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraMappedBuffer.h"
#include "engine/render/api/XraTexture.h"
#include "engine/render/api/XraUniformBlockWriter.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkPixelFormat.h"
#include "engine/storyboard3d/effect/EkStoryboard3D.h"
#include "engine/storyboard3d/effect/EkStoryboard3DDrawSupport.h"
#include "engine/storyboard3d/effect/EkStoryboard3DFrameState.h"
#include "engine/storyboard3d/effect/EkStoryboard3DLayerDrawer.h"

namespace {

constexpr char kMapFailure[] = " Can't map ubo buffer, when draw src image in storyboard3d!";

// x, y, z, u, v of the strip's four corners over `bounds`.
void quad(const SEkRect& bounds, bool bottomUp, float (&vertices)[20])
{
    // `a` is the v coordinate of the top edge. A bottom-up texture has its first row at the
    // bottom, so the top edge samples v = 1 and the bottom edge v = 0; otherwise it is the
    // reverse.
    const float a = bottomUp ? 1.0f : 0.0f;
    const float b = 1.0f - a;
    const float corners[4][5] = {{bounds.left, bounds.top, 0.0f, 0.0f, a},
                                 {bounds.left, bounds.bottom, 0.0f, 0.0f, b},
                                 {bounds.right, bounds.top, 0.0f, 1.0f, a},
                                 {bounds.right, bounds.bottom, 0.0f, 1.0f, b}};
    // Five floats make a corner: i = 13 is corner 2, component 3, the u of the right top corner,
    // which is 1.
    for (int i = 0; i < 20; ++i)
        vertices[i] = corners[i / 5][i % 5];
}

} // namespace

// Writes both uniform blocks first and then encodes one draw. Without a source texture, a context
// or a pipeline it returns and leaves the target untouched.
void CEkStoryboard3DLayerDrawer::drawSourceImage(const SEkStoryboard3DFrameState& frame,
                                                 IEkVideoFrame* source,
                                                 CXraGraphicsRenderTarget* target)
{
    CXraTexture* texture = source ? source->GetTexture() : nullptr;
    CXraContext* context = frame.renderContext;
    if (!texture || !context)
        return;
    CEkStoryboard3DRenderResources& resources = m_effect.renderResources();
    // Pixels that land on pixels are copied, not blended with neighbours.
    CXraSampler* sampler = frame.inputFrame == frame.outputFrame ? resources.nearestSampler()
                                                                 : resources.linearSampler();
    CXraGraphicsPipelineState* pipeline =
        resources.getSourceImagePipeline(frame.colorBufferSlot == 1, frame.multisample);
    if (!pipeline)
        return;
    {
        // The inner block ends the mapping before the buffer is bound for the draw. The 112 bytes
        // match a 64-byte mat4 followed by a mat3 of three 16-byte columns.
        CXraMappedBuffer mapping(resources.sourceVertexUniformBuffer(), 0, 112);
        if (!mapping.Data()) {
            ekCritical() << kMapFailure;
            return;
        }
        const SEkRect& out = frame.outputBounds;
        CEkMatrix4x4 projection;
        // The projection spans the output bounds while the quad spans the input bounds, both in
        // canvas units, so an input smaller than the output covers only its part of the target.
        // The quad's z of 0 lies inside the -1 to 1 depth range.
        projection.ortho(out.left, out.right, out.bottom, out.top, -1.0f, 1.0f);
        CXraUniformBlockWriter writer(mapping.Data());
        // The correction stands on the left so that it acts on the projected position, adapting it
        // to the clip space of the graphics API.
        writer.WriteMat4(context->GetClipSpaceCorrectionMatrix() * projection);
        const CEkMatrix3x3 identity;
        writer.WriteMat3(&identity.m[0][0]);
    }
    {
        // A vec4 of 16 bytes and a float of 4 make the 20 bytes.
        CXraMappedBuffer mapping(resources.sourceFragmentUniformBuffer(), 0, 20);
        if (!mapping.Data()) {
            ekCritical() << kMapFailure;
            return;
        }
        // Only a picture that is not half-float, drawn into a half-float output, gets the SDR
        // gain. In the other combinations the factor stays 1.
        const bool sdrIntoHdr = EkcIsHalfFloatTexturePixelFormat(frame.outputFormat) &&
                                !EkcIsHalfFloatTexturePixelFormat(source->GetPixelFormat());
        CXraUniformBlockWriter writer(mapping.Data());
        writer.WriteVec4(1.0f, 1.0f, 1.0f, 1.0f);
        writer.WriteFloat(sdrIntoHdr ? frame.sdrGain : 1.0f);
    }
    CEkStoryboard3DBindingList bindings(EkStoryboard3DProgramKind::NoShading);
    bindings.block(0, resources.sourceVertexUniformBuffer())
        .block(1, resources.sourceFragmentUniformBuffer())
        .texture(2, texture, sampler);
    // Declared outside the callback, so the holder lives until the pass has been encoded.
    CEkStoryboard3DBindingHolder holder(context);
    const bool encoded = EkStoryboard3DEncodePass(frame, target, [&](CXraCommandBuffer& commands) {
        commands.SetGraphicsPipelineState(pipeline);
        float vertices[20];
        quad(frame.inputBounds, texture->GetOrientation() == XraOrientationBottomUp, vertices);
        CXraBuffer* quadBuffer = resources.sourceQuadBuffer();
        // Four corners of five floats are 80 bytes. They are uploaded before the draw below reads
        // them as a four-vertex strip.
        quadBuffer->UploadData(0, vertices, int32_t(sizeof vertices));
        const SXraVertexBufferBinding stream{quadBuffer, 0};
        commands.SetVertexBuffers(&stream, 1, nullptr, 0, false);
        holder.bind(commands, bindings);
        commands.Draw(4, 0, 1, 0);
    });
    if (!encoded)
        ekCritical() << "Begin command encoding failed when draw src image in storyboard3d.";
}
