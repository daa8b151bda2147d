/*
 * Renders a particle system and its child systems over a video frame as a chain of passes.
 * renderEffect picks a target for each system, and renderContext then prepares the simulation,
 * copies the input when the target is another frame, writes the frame uniforms and draws each
 * emitter followed by its sub-emitter lists. Preparation has to come first because it loads the
 * description and fills the textures and vertex buffers that the draws read. The uniform buffers,
 * samplers, caches and quad indices are members shared by all passes. A pass that can't draw its
 * particles still copies its input.
 */
#include "engine/storyboard3d/particles/render/EkParticleSystem.h"

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/geometry/EkRect.h"
#include "engine/effects/color/EkGpuEffectPass.h"
#include "engine/effects/color/EkGpuUniforms.h"
#include "engine/effects/framework/EkCommonGpuPrograms.h"
#include "engine/effects/framework/EkCopyGpuVideoFrame.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/effects/framework/EkVideoEffectResourceManager.h"
#include "engine/render/api/XraContext.h"
#include "engine/render/api/XraMappedBuffer.h"
#include "engine/render/frames/EkVideoFrame.h"
#include "engine/render/image/EkVideoFrameRect.h"
#include "engine/render/worker/EkEffectImageTextureCache.h"
#include "engine/storyboard3d/EkParticleSystemEffectDesc.h"
#include "engine/storyboard3d/particles/EkParticleDescRegistry.h"
#include "engine/storyboard3d/particles/EkParticleEmitter.h"
#include "engine/storyboard3d/particles/EkParticleSystemContext.h"
#include "engine/storyboard3d/particles/EkParticleSystemDesc.h"
#include "engine/storyboard3d/particles/render/EkParticleSpriteTable.h"
#include "engine/storyboard3d/particles/render/EkParticleVertices.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

using ParticleDesc = CEkParticleSystemEffectDesc;

constexpr uint64_t kImageCacheCapacity = 100;
constexpr int32_t kFeature32BitIndices = 15;
constexpr int32_t kLimitMaxTextureSize = 0;
// One 4x4 float matrix (64 bytes) and three floats for time, opacity and gain. The size has to
// follow what writeFrameUniforms writes.
constexpr int32_t kFrameUniformBytes = 76;
constexpr int32_t kDrawUniformBytes = 2064;
// Four vertices of x, y, u and v: 16 floats of 4 bytes.
constexpr int32_t kCopyQuadBytes = 64;
// A matrix of 64 bytes and one float, as copyInputToOutput writes them.
constexpr int32_t kCopyUniformBytes = 68;
constexpr int32_t kColorTableSize = 256;
// Index buffers hold whole blocks of this many quads.
constexpr int32_t kQuadsPerIndexBlock = 1024;
// Compared with the number of indices, not with the largest index value. Cut to whole quads it
// gives 65535 / 6 = 10922 quads, whose highest vertex index, 10922 * 4 - 1 = 43687, fits in 16
// bits.
constexpr int32_t kMax16BitIndexCount = 65535;
constexpr int32_t kHalfFloatTexture = 13;
// The lowest int64 marks a missing time. It must be tested for before any subtraction, which could
// overflow with it.
constexpr int64_t kUnknownTime = std::numeric_limits<int64_t>::min();

SEkGpuProgramDesc particleProgram(const char* name, bool rotation)
{
    SEkGpuProgramDesc desc;
    desc.vertex = name;
    desc.fragment = name;
    // Floats per attribute, in the order EkWriteParticleVertices stores them: position; birth,
    // life, size and end size; velocity and acceleration; colour; quad corner; texture corner.
    // They add up to 18, and the rotation program's extra 3 (rotation, spin, auto-rotate) make 21.
    // Changing the layout on one side requires the same change on the other.
    desc.attributeFloats = {2, 4, 4, 4, 2, 2};
    if (rotation)
        desc.attributeFloats.push_back(3);
    desc.topology = XraTriangleList;
    desc.blend = EkPremultipliedOverBlend();
    return desc;
}

// Frames are reference counted, so the holder gives them back with Release() instead of deleting
// them.
struct SFrameRelease {
    void operator()(IEkVideoFrame* frame) const { frame->Release(); }
};
using FrameHold = std::unique_ptr<IEkVideoFrame, SFrameRelease>;

// Gives null for a null context or one of another type; callers take that as having no particles
// to load or draw.
CEkParticleSystemContext* particleContext(IEkEffectContext* context)
{
    return dynamic_cast<CEkParticleSystemContext*>(context);
}

// Same rectangle, pixel aspect ratio and proxy scale: copied texel for texel.
bool sameGeometry(IEkVideoFrame* a, IEkVideoFrame* b)
{
    SEkImagePosition ra, rb;
    SEkRational pa, pb, sa, sb;
    a->GetImagePosition(&ra);
    b->GetImagePosition(&rb);
    a->GetPixelAspectRatio(&pa);
    b->GetPixelAspectRatio(&pb);
    a->GetProxyScale(&sa);
    b->GetProxyScale(&sb);
    // Ratios are compared by cross-multiplying, so 1/1 equals 2/2 without a division, and the
    // products are taken in 64 bits.
    return EkIsSameVideoFrameRect(ra, rb) && int64_t(pa.num) * pb.den == int64_t(pb.num) * pa.den &&
           int64_t(sa.num) * sb.den == int64_t(sb.num) * sa.den;
}

// Orthographic projection over `view` (y up), corrected for the back end.
CEkMatrix4x4 projection(float left, float right, float bottom, float top)
{
    CEkMatrix4x4 ortho;
    ortho.ortho(left, right, bottom, top, -1.0f, 1.0f);
    // The correction multiplies from the left, so it acts on the result of the orthographic
    // projection.
    return CXraContext::GetCurrentContext()->GetClipSpaceCorrectionMatrix() * ortho;
}

// The effect's in point, 0 when unknown.
int64_t inPoint(int64_t start)
{
    return start == kUnknownTime ? 0 : start;
}

} // namespace

// The program array is indexed by a render data's programKind, so the order here must match those
// values. The sprite table cache and the registry are made here rather than in InitRenderer, which
// lets descriptions load and caches be cleared while there are no renderer resources.
CEkParticleSystem::CEkParticleSystem()
    : m_spriteTables(std::make_unique<CEkParticleSpriteTableCache>()),
      m_programs{CEkGpuEffectProgram(particleProgram("ParticleSimple", false)),
                 CEkGpuEffectProgram(particleProgram("ParticleTable", false)),
                 CEkGpuEffectProgram(particleProgram("ParticleRotation", true))},
      m_registry(std::make_unique<CEkParticleDescRegistry>())
{
}

CEkParticleSystem::~CEkParticleSystem() = default;

int64_t CEkParticleSystem::spriteTableHits() const
{
    return m_spriteTables->hits();
}

// Requests the copy program and builds variant 0 of each particle program ahead of rendering.
// Variant 1, for half-float targets, is built by drawRenderData the first time it is needed.
void CEkParticleSystem::buildPipelines()
{
    if (resourceManager() && resourceManager()->GetCommonGpuPrograms())
        resourceManager()->GetCommonGpuPrograms()->drawTexture2D(0);
    for (CEkGpuEffectProgram& each : m_programs)
        each.build(0);
}

// Loads only the descriptions, for the system and its children. Textures wait for prepareFrame,
// which needs the image cache from InitRenderer.
void CEkParticleSystem::preloadResources(IEkEffectContext* context, IEkEffectSettings* settings,
                                         const SEkEffectOutputSpec*, bool)
{
    CEkParticleSystemContext* particles = particleContext(context);
    if (!particles || !settings)
        return;
    loadDescription(settings, particles);
    for (const auto& child : particles->copyChildren())
        loadDescription(settings, child.get());
}

// Creates what depends on the graphics context, after the base class has succeeded. A buffer or
// texture that can't be created doesn't fail the call: a missing copy quad makes copyInputToOutput
// return an error, and missing frame uniforms make the pass skip its particles.
EkResult CEkParticleSystem::InitRenderer()
{
    const EkResult base = CEkBaseGPUVideoEffect::InitRenderer();
    if (EkFailed(base))
        return base;
    CXraContext* context = CXraContext::GetCurrentContext();
    m_imageCache =
        std::make_unique<CEkEffectImageTextureCache>(resourceManager(), kImageCacheCapacity);
    m_supports32BitIndices = context->IsFeatureSupported(kFeature32BitIndices);
    m_maxTextureSize = context->GetLimit(kLimitMaxTextureSize);
    // A single white pixel, bound in place of a baked table when a description has no colour
    // animation, since the programs with tables need some texture in that slot.
    m_defaultColorTable =
        CXraRef<CXraTexture>::Adopt(context->CreateTexture(XraFormatRGBA8, {1, 1}, 1, 0));
    const uint8_t white[4] = {255, 255, 255, 255};
    if (m_defaultColorTable)
        context->UploadTexture(m_defaultColorTable.Get(), white, 4, 0, 0, 1, 1, 0, 0);
    m_frameUniforms = CXraRef<CXraBuffer>::Adopt(
        context->CreateBuffer(XraBufferUniform, XraBufferUpdateDynamic, kFrameUniformBytes));
    m_drawUniforms = CXraRef<CXraBuffer>::Adopt(
        context->CreateBuffer(XraBufferUniform, XraBufferUpdateDynamic, kDrawUniformBytes));
    m_copyQuad = CXraRef<CXraBuffer>::Adopt(
        context->CreateBuffer(XraBufferVertex, XraBufferUpdateDynamic, kCopyQuadBytes));
    m_copySampler = EkEffectSampler(0, XraFilterNearest, XraAddressClampToEdge);
    m_spriteSampler = EkEffectSampler(0, XraFilterLinear, XraAddressClampToEdge);
    m_colorTableSampler = EkEffectSampler(1, XraFilterLinear, XraAddressClampToEdge);
    return EkOk;
}

// Drops everything InitRenderer made and the indices made on demand. The sprite table cache is
// only emptied, because it belongs to the constructor, while the image cache is destroyed, so
// later code has to test m_imageCache for null.
void CEkParticleSystem::releaseRenderer()
{
    m_spriteTables->clear();
    m_defaultColorTable.Reset();
    if (m_imageCache)
        m_imageCache->release();
    m_imageCache.reset();
    for (CEkGpuEffectProgram& each : m_programs)
        each.release();
    m_frameUniforms.Reset();
    m_drawUniforms.Reset();
    m_copyQuad.Reset();
    m_indices16.Reset();
    m_indices32.Reset();
    m_copySampler.Reset();
    m_spriteSampler.Reset();
    m_colorTableSampler.Reset();
}

// Frees only what rendering makes again by itself: ensureIndices refills the index buffers and
// prepareFrame the textures. Programs, uniform buffers and samplers stay.
void CEkParticleSystem::releaseCachedResources()
{
    releaseCachedTextures();
    m_indices16.Reset();
    m_indices32.Reset();
}

void CEkParticleSystem::releaseCachedTextures()
{
    m_spriteTables->clear();
    if (m_imageCache)
        m_imageCache->clear();
}

// Returns a frame with the rectangle, pixel aspect ratio and proxy scale of the given one, or
// null. The caller owns the reference and must release it; renderEffect does so through FrameHold.
IEkVideoFrame* CEkParticleSystem::allocateIntermediateFrame(IEkVideoFrame* like)
{
    IEkVideoFrameAllocator* allocator = nullptr;
    if (!resourceManager() || EkFailed(resourceManager()->GetGpuVideoFrameAllocator(&allocator)) ||
        !allocator)
        return nullptr;
    SEkImagePosition rect;
    SEkRational ratio, proxy;
    like->GetImagePosition(&rect);
    like->GetPixelAspectRatio(&ratio);
    like->GetProxyScale(&proxy);
    IEkVideoFrame* frame = nullptr;
    // Half-float input keeps its format so that the chain loses no range between passes; any other
    // format gets 12. The frame pointer starts as null, so a failed allocation shows up as a null
    // result.
    allocator->AllocateVideoFrame(like->GetPixelFormat() == kHalfFloatTexture ? 13 : 12, rect,
                                  ratio, proxy, 0, &frame);
    allocator->Release();
    return frame;
}

// Without children one pass goes straight from input to output. With children the passes are
// chained: each system draws over the result of the one before, and the last child writes the
// output.
EkResult CEkParticleSystem::renderEffect(IEkVideoFrame** inputs, uint32_t, IEkVideoFrame* output,
                                         IEkEffectSettings* settings, IEkEffectContext* context,
                                         int32_t renderMode)
{
    CEkParticleSystemContext* particles = particleContext(context);
    if (!particles)
        return renderContext(inputs[0], output, settings, nullptr);
    particles->resetPooledChildren();
    const std::vector<CEkParticleSystemContext::Ref> children = particles->copyChildren();
    if (children.empty())
        return renderContext(inputs[0], output, settings, particles);

    // In place, the passes before the last child draw into inputs[0] itself and change its
    // picture. Otherwise each gets a frame of its own: with two children the chain is input, frame
    // A, frame B, output, so two frames are allocated. They are held until the function returns
    // because the following pass reads them.
    const bool inPlace = (renderMode & 1) != 0;
    // Frames this render allocated, released at the end.
    std::vector<FrameHold> made;
    const auto nextTarget = [&](IEkVideoFrame* previous, bool last) -> IEkVideoFrame* {
        if (last)
            return output;
        if (inPlace)
            return previous;
        IEkVideoFrame* frame = allocateIntermediateFrame(previous);
        if (frame)
            made.emplace_back(frame);
        return frame;
    };
    IEkVideoFrame* previous = nextTarget(inputs[0], false);
    // If the first frame can't be allocated, no particles are drawn and the input passes through.
    // A failure later in the chain copies the last finished result instead, keeping the systems
    // drawn so far. Both report EkOk.
    if (!previous) {
        EkCopyGpuVideoFrame(inputs[0], output, resourceManager());
        return EkOk;
    }
    renderContext(inputs[0], previous, settings, particles);
    for (size_t i = 0; i < children.size(); ++i) {
        IEkVideoFrame* target = nextTarget(previous, i + 1 == children.size());
        if (!target) {
            EkCopyGpuVideoFrame(previous, output, resourceManager());
            return EkOk;
        }
        renderContext(previous, target, settings, children[i].get());
        previous = target;
    }
    return EkOk;
}

EkResult CEkParticleSystem::renderContext(IEkVideoFrame* input, IEkVideoFrame* output,
                                          IEkEffectSettings* settings,
                                          CEkParticleSystemContext* context)
{
    SFrame frame;
    // A null context skips preparation, which turns the pass into a plain copy. The result is kept
    // rather than returned on, since the output needs the input's picture even if there is nothing
    // to draw.
    const bool drawing = context && prepareFrame(input, output, settings, context, frame);
    if (input != output)
        copyInputToOutput(input, output);
    if (!drawing || !writeFrameUniforms(input, output, settings, context, frame))
        return EkOk;
    for (const auto& emitter : context->emitters()) {
        drawRenderData(emitter->renderData(), frame, output);
        for (const auto& list : emitter->subLists())
            drawRenderData(*list, frame, output);
    }
    return EkOk;
}

// A non-empty description file takes precedence over the description string. This runs at preload
// and again in every pass with a context, so changed settings reach the context.
void CEkParticleSystem::loadDescription(IEkEffectSettings* settings,
                                        CEkParticleSystemContext* context)
{
    const CEkString file = settings->GetStringVal(ParticleDesc::ParamDescriptionFile);
    if (!file.isEmpty())
        context->loadDescriptionFile(m_registry.get(), file);
    else
        context->loadDescriptionString(
            m_registry.get(), settings->GetStringVal(ParticleDesc::ParamDescriptionString));
}

// Picks the prefix for sprite sources: the resource directory if set, else the directory of the
// description file, else ":/" for descriptions given as a string.
CEkString CEkParticleSystem::baseDirectory(IEkEffectSettings* settings,
                                           CEkParticleSystemContext* context) const
{
    const CEkString resources = settings->GetStringVal(ParticleDesc::ParamResourceDir);
    if (!resources.isEmpty())
        return resources + CEkString("/");
    if (!settings->GetStringVal(ParticleDesc::ParamDescriptionFile).isEmpty())
        return context->directory() + CEkString("/");
    return CEkString(":/");
}

bool CEkParticleSystem::prepareFrame(IEkVideoFrame*, IEkVideoFrame* output,
                                     IEkEffectSettings* settings, CEkParticleSystemContext* context,
                                     SFrame& frame)
{
    context->snapshotControls();
    loadDescription(settings, context);
    if (!context->description())
        return false;
    // The same prefix is handed to prepareTextures and used again in spriteTexture. Images are
    // looked up by prefix plus source name, so a difference between the two would make the lookup
    // miss and the draw be skipped.
    frame.baseDirectory = baseDirectory(settings, context);
    context->setBaseDirectory(frame.baseDirectory);
    // The effect clock starts at the in point; an unknown in point counts as
    // 0 and times before it as 0, so it never runs backwards or overflows.
    int64_t time = 0, start = 0, end = 0;
    settings->GetTimes(&time, &start, &end);
    const int64_t elapsed = time == kUnknownTime ? 0 : std::max<int64_t>(0, time - inPoint(start));
    // Microseconds are rounded to the nearest millisecond and capped at the int32 maximum. With an
    // in point of 2000000 and a time of 2016667, elapsed is 16667 and (16667 + 500) / 1000 gives
    // 17 ms.
    frame.timeMs =
        int32_t(std::min<int64_t>((elapsed + 500) / 1000, std::numeric_limits<int32_t>::max()));
    // The order matters: advancing settles which particles exist, prepareTextures then sets up the
    // sprite tables, and buildVertexBuffers reads both to write positions and texture frames.
    context->advance(frame.timeMs);
    if (m_imageCache)
        context->prepareTextures(*m_imageCache, *m_spriteTables, m_maxTextureSize,
                                 frame.baseDirectory);
    context->buildVertexBuffers(frame.timeMs);
    frame.target = output->GetPixelFormat() == kHalfFloatTexture ? 1 : 0;
    return true;
}

bool CEkParticleSystem::writeFrameUniforms(IEkVideoFrame* input, IEkVideoFrame* output,
                                           IEkEffectSettings* settings,
                                           CEkParticleSystemContext* context, const SFrame& frame)
{
    const SEkParticleSystemDesc& desc = *context->description();
    const float width = desc.sceneWidth, height = desc.sceneHeight;
    if (!m_frameUniforms || width <= 0.0f || height <= 0.0f)
        return false;
    // The scene covers the input, centred on it; the output shows a part.
    const SEkRect in = EkVideoFrameScaledBounds(input), out = EkVideoFrameScaledBounds(output);
    // The larger ratio makes the scene cover the input, with the excess cut off equally on both
    // sides. For a 1920 x 1080 input and a 1000 x 1000 scene the scale is max(1.92, 1.08) = 1.92;
    // the full width shows x from -500 to 500, while the height shows y from -281.25 to 281.25.
    const float scale = std::max((in.right - in.left) / width, (in.top - in.bottom) / height);
    const float sceneLeft = (in.left + in.right - width * scale) / 2.0f;
    const float sceneBottom = (in.bottom + in.top - height * scale) / 2.0f;
    // Maps a frame coordinate to scene units with the origin at the scene's centre. The output's
    // edges go through it, so an output with other bounds than the input shows the matching part
    // of the scene.
    const auto sceneX = [&](float x) { return (x - sceneLeft) / scale - width / 2.0f; };
    const auto sceneY = [&](float y) { return (y - sceneBottom) / scale - height / 2.0f; };
    const CEkMatrix4x4 mvp =
        projection(sceneX(out.left), sceneX(out.right), sceneY(out.bottom), sceneY(out.top));

    int64_t time = 0, start = 0, end = 0;
    settings->GetTimes(&time, &start, &end);
    float opacity = 1.0f;
    const double tail = settings->GetFloatVal(ParticleDesc::ParamTailFadingDuration);
    if (tail > 0.0 && end != kUnknownTime && time != kUnknownTime) {
        // The fade can't begin before the in point, so a tail longer than the effect is shortened
        // to its length. With end at 5 s and a 1 s tail, fading starts at 4 s and opacity is 0.75
        // at 4.25 s. An end at or before the fade start gives 0, which also avoids dividing by
        // zero.
        const int64_t fadeStart = std::max(end - int64_t(tail * 1000000.0), inPoint(start));
        if (fadeStart < time)
            opacity = end > fadeStart
                          ? std::clamp(1.0f - float(time - fadeStart) / float(end - fadeStart),
                                       0.0f, 1.0f)
                          : 0.0f;
    }
    // Only half-float targets are brightened, and the gain never goes below 1, so it can't darken
    // particles.
    const float gain = frame.target == 1 ? std::max(settings->GetSdrToHdrGain(), 1.0f) : 1.0f;
    return EkWriteUniforms(m_frameUniforms.Get(), 0, kFrameUniformBytes,
                           [&](CXraUniformBlockWriter& writer) {
                               writer.WriteMat4(mvp);
                               writer.WriteFloat(float(frame.timeMs) / 1000.0f);
                               writer.WriteFloat(opacity);
                               writer.WriteFloat(gain);
                           }) != 0;
}

// Draws the input as a textured quad at its own bounds under a projection of the output's bounds,
// so the two frames may differ in position, size or scale.
EkResult CEkParticleSystem::copyInputToOutput(IEkVideoFrame* input, IEkVideoFrame* output)
{
    CEkCommonGpuPrograms* programs =
        resourceManager() ? resourceManager()->GetCommonGpuPrograms() : nullptr;
    CXraContext* context = CXraContext::GetCurrentContext();
    if (!programs || !context || !m_copyQuad)
        return EkErrNullPointer;
    const int32_t variant = EkGpuEffectVariant(output);
    const CEkCommonGpuPrograms::SDrawEntry& entry =
        programs->drawTexture2D(EkCommonProgramVariant(variant));
    if (!entry.pipeline || !entry.uniforms)
        return EkErrGpuResource;
    const SEkRect in = EkVideoFrameScaledBounds(input), out = EkVideoFrameScaledBounds(output);
    const CEkMatrix4x4 matrix = projection(out.left, out.right, out.bottom, out.top);
    if (!EkWriteUniforms(entry.uniforms.Get(), 0, kCopyUniformBytes,
                         [&](CXraUniformBlockWriter& writer) {
                             writer.WriteMat4(matrix);
                             writer.WriteFloat(1.0f);
                         }))
        return EkErrGpuResource;
    CXraTexture* texture = input->GetTexture();
    // v runs from the picture's top unless its rows are stored bottom-up.
    const float vTop = EkIsBottomUp(texture) ? 1.0f : 0.0f, vBottom = 1.0f - vTop;
    // Corners run top left, bottom left, top right, bottom right, each as x, y, u, v. No index
    // buffer is used, so this order defines the quad.
    const float quad[16] = {in.left,  in.top, 0.0f, vTop, in.left,  in.bottom, 0.0f, vBottom,
                            in.right, in.top, 1.0f, vTop, in.right, in.bottom, 1.0f, vBottom};
    {
        // The braces end the mapped object's life before the pass reads the buffer.
        CXraMappedBuffer mapped(m_copyQuad.Get(), 0, kCopyQuadBytes);
        if (!mapped.Data())
            return EkErrGpuResource;
        std::copy(quad, quad + 16, static_cast<float*>(mapped.Data()));
    }
    // Nearest filtering keeps texels exact when the geometry matches; otherwise the picture is
    // resampled with the linear sprite sampler.
    CXraSampler* sampler =
        sameGeometry(input, output) ? m_copySampler.Get() : m_spriteSampler.Get();
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    SEkGpuEffectPass pass;
    pass.pipeline = entry.pipeline.Get();
    pass.bindings = {
        SXraShaderResourceBinding::MakeUniformBuffer(0, XraStageVertexBit | XraStageFragmentBit,
                                                     entry.uniforms.Get()),
        SXraShaderResourceBinding::MakeTexture(1, XraStageFragmentBit, texture, sampler)};
    pass.vertices = m_copyQuad.Get();
    pass.target = output->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    pass.loadAction = XraLoadKeep;
    return EkRunGpuEffectPass(pass);
}

// Returns a borrowed texture: the atlas held by the render data, or the first source's image from
// the cache that prepareTextures filled. Null means the draw is skipped. Callers must have checked
// that sources isn't empty.
CXraTexture* CEkParticleSystem::spriteTexture(SEkParticleRenderData& data, const SFrame& frame)
{
    if (data.desc->usesSpriteTable)
        return data.gpu->spriteTable.texture.Get();
    CXraTexture* texture = nullptr;
    if (!m_imageCache ||
        !m_imageCache->findTexture(frame.baseDirectory + data.desc->sources.front(), &texture,
                                   nullptr, nullptr))
        return nullptr;
    // The cache keeps its own reference for as long as the frame lasts.
    CXraRef<CXraTexture>::Adopt(texture);
    return texture;
}

CXraTexture* CEkParticleSystem::colorTable(SEkParticleRenderData& data)
{
    if (!data.desc->colorAnimation)
        return m_defaultColorTable.Get();
    SEkParticleRenderGpu& gpu = *data.gpu;
    // Baked once into a 256 x 1 texture and kept with the render data, so later frames reuse it.
    // If creation fails, the pointer stays null and the next draw tries again.
    if (!gpu.colorTable) {
        CXraContext* context = CXraContext::GetCurrentContext();
        gpu.colorTable = CXraRef<CXraTexture>::Adopt(
            context->CreateTexture(XraFormatRGBA8, {kColorTableSize, 1}, 1, 0));
        if (!gpu.colorTable)
            return nullptr;
        uint8_t colors[kColorTableSize * 4];
        const uint8_t white[4] = {255, 255, 255, 255};
        data.desc->colorAnimation->bakeColors(colors, kColorTableSize, white);
        context->UploadTexture(gpu.colorTable.Get(), colors, kColorTableSize * 4, 0, 0,
                               kColorTableSize, 1, 0, 0);
    }
    return gpu.colorTable.Get();
}

// Expects a positive multiple of 6. The two widths have separate buffers, so large and small
// emitters can alternate without rebuilding them. A buffer that is too small is replaced, not
// extended.
CXraBuffer* CEkParticleSystem::ensureIndices(int32_t indexCount, bool index32)
{
    CXraRef<CXraBuffer>& buffer = index32 ? m_indices32 : m_indices16;
    const int32_t quadsPerBlock = kQuadsPerIndexBlock;
    // Rounds up to whole blocks. For 9000 indices, 1500 quads become 2048, which takes 2048 * 6 *
    // 2 = 24576 bytes with 16-bit indices.
    const int32_t quads = (indexCount / 6 + quadsPerBlock - 1) / quadsPerBlock * quadsPerBlock;
    const int32_t bytesPerIndex = index32 ? 4 : 2;
    const int32_t bytes = quads * 6 * bytesPerIndex;
    if (buffer && buffer->GetSize() >= bytes)
        return buffer.Get();
    CXraContext* context = CXraContext::GetCurrentContext();
    buffer = CXraRef<CXraBuffer>::Adopt(
        context->CreateBuffer(XraBufferIndex, XraBufferUpdateDynamic, bytes));
    if (!buffer)
        return nullptr;
    // The quad pattern never changes: filled once per buffer.
    CXraMappedBuffer mapped(buffer.Get(), 0, bytes);
    // The unfilled buffer is dropped; otherwise the size check above would hand it out as ready on
    // the next call.
    if (!mapped.Data()) {
        buffer.Reset();
        return nullptr;
    }
    const uint32_t pattern[6] = {0, 1, 2, 2, 1, 3};
    auto* out32 = static_cast<uint32_t*>(mapped.Data());
    auto* out16 = static_cast<uint16_t*>(mapped.Data());
    for (int32_t quad = 0, at = 0; quad < quads; ++quad)
        for (uint32_t corner : pattern) {
            // Each quad has four vertices of its own, so quad 1 gets 4, 5, 6, 6, 5, 7. The 16-bit
            // cast loses nothing because drawRenderData limits such draws to 10922 quads, rounded
            // up here to 11264 with a highest index of 45055.
            const uint32_t index = uint32_t(quad) * 4 + corner;
            if (index32)
                out32[at++] = index;
            else
                out16[at++] = uint16_t(index);
        }
    return buffer.Get();
}

// Draws one emitter or sub-emitter list with the program its programKind selects. Any missing
// resource drops just this draw, and the others in the pass go on.
void CEkParticleSystem::drawRenderData(SEkParticleRenderData& data, const SFrame& frame,
                                       IEkVideoFrame* output)
{
    // Vertex count 0 is how EkWriteParticleRenderData marks render data with nothing usable in its
    // buffer. The target picks a program variant, and only 0 and 1 exist.
    if (!data.gpu || !data.gpu->vertices || data.gpu->vertexCount == 0 ||
        data.desc->sources.empty() || frame.target < 0 || frame.target > 1)
        return;
    const int32_t kind = data.programKind;
    CEkGpuEffectProgram& drawing = program(kind);
    CXraTexture* sprite = spriteTexture(data, frame);
    CXraTexture* colors = kind == SEkParticleRenderData::Simple ? nullptr : colorTable(data);
    if (!drawing.build(frame.target) || !sprite ||
        (kind != SEkParticleRenderData::Simple && !colors))
        return;
    const bool tables = kind != SEkParticleRenderData::Simple;
    // One uniform buffer serves all draws and is rewritten before each. The simple program gets
    // only the entry effect; the others also get the size and opacity tables.
    if (!EkWriteUniforms(
            m_drawUniforms.Get(), 0, kDrawUniformBytes, [&](CXraUniformBlockWriter& writer) {
                writer.WriteInt(data.desc->entryEffect);
                if (tables) {
                    writer.WriteFloatArray(data.sizeTable.data(), SEkParticleRenderData::TableSize);
                    writer.WriteFloatArray(data.opacityTable.data(),
                                           SEkParticleRenderData::TableSize);
                }
            }))
        return;

    // Without 32-bit indices only as many quads as 16-bit indices reach.
    int32_t indexCount = data.gpu->vertexCount / 4 * 6;
    const bool index32 = indexCount > kMax16BitIndexCount && m_supports32BitIndices;
    // Draws the first 10922 particles (65532 indices) and leaves out the rest.
    if (indexCount > kMax16BitIndexCount && !index32)
        indexCount = kMax16BitIndexCount / 6 * 6;
    CXraBuffer* indices = ensureIndices(indexCount, index32);
    if (!indices)
        return;
    const uint32_t stages = XraStageVertexBit | XraStageFragmentBit;
    SEkImagePosition rect;
    output->GetImagePosition(&rect);
    SEkGpuEffectPass pass;
    pass.pipeline = drawing.pipeline(frame.target);
    pass.bindings = {SXraShaderResourceBinding::MakeUniformBuffer(0, stages, m_frameUniforms.Get()),
                     SXraShaderResourceBinding::MakeUniformBuffer(1, stages, m_drawUniforms.Get()),
                     SXraShaderResourceBinding::MakeTexture(2, XraStageFragmentBit, sprite,
                                                            m_spriteSampler.Get())};
    if (tables)
        pass.bindings.push_back(SXraShaderResourceBinding::MakeTexture(
            3, XraStageFragmentBit, colors, m_colorTableSampler.Get()));
    pass.vertices = data.gpu->vertices.Get();
    pass.indices = indices;
    pass.index32 = index32;
    pass.count = indexCount;
    pass.target = output->GetTexture();
    pass.width = rect.width;
    pass.height = rect.height;
    // The pass must keep the target's contents, or each draw would erase the copied picture and
    // the emitters drawn before it.
    pass.loadAction = XraLoadKeep;
    if (EkRunGpuEffectPass(pass) == EkOk) {
        ++m_drawCount;
        // Counts what was really drawn, so it's lower than the number of live particles when the
        // 16-bit limit applies.
        m_lastDrawnParticles = indexCount / 6;
    }
}
