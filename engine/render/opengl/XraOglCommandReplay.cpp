// Commit's replay of the recorded commands: every GL state change goes
// through the context's state cache and the per-commit binding caches.
#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/api/XraRenderTarget.h"
#include "engine/render/api/XraShaderResourceBindings.h"
#include "engine/render/opengl/XraOglBuffer.h"
#include "engine/render/opengl/XraOglCommandBuffer.h"
#include "engine/render/opengl/XraOglContext.h"
#include "engine/render/opengl/XraOglEmulatedUniforms.h"
#include "engine/render/opengl/XraOglPipelineState.h"
#include "engine/render/opengl/XraOglRenderBuffer.h"
#include "engine/render/opengl/XraOglSampler.h"
#include "engine/render/opengl/XraOglTexture.h"

#include <algorithm>

namespace {

// Capability bits of the context (A and B words).
constexpr int kCapsReadDrawFramebuffers = 0;
constexpr int kCapsDrawBuffers = 1;
constexpr int kCapsUniformBuffers = 22;
constexpr int kCapsInstancing = 28;
constexpr int kCapsBaseVertex = 29;
// These three are bits of the B word and are tested with HasCapabilityB; the bits above belong to
// HasCapabilityA. Mixing the two compiles and silently tests another feature.
constexpr int kCapsIntegerAttributes = 3;
constexpr int kCapsCopyImage = 14;
constexpr int kCapsSamplerObjects = 16;
constexpr int32_t kTrackedUnits = 8;
// Half the size of m_slots: uniform blocks use the first 16 entries and storage buffers the next
// 16, because GL numbers the two kinds of binding point separately.
constexpr int32_t kTrackedSlots = 16;
constexpr int32_t kMaxAttributeLocation = 8;

using BlitFramebuffer = void(GL_APIENTRYP)(GLint, GLint, GLint, GLint, GLint, GLint, GLint, GLint,
                                           GLbitfield, GLenum);
using InvalidateFramebuffer = void(GL_APIENTRYP)(GLenum, GLsizei, const GLenum*);
using DrawElementsBaseVertex = void(GL_APIENTRYP)(GLenum, GLsizei, GLenum, const void*, GLint);
using DrawElementsInstancedBaseVertex = void(GL_APIENTRYP)(GLenum, GLsizei, GLenum, const void*,
                                                           GLsizei, GLint);
using CopyImageSubData = void(GL_APIENTRYP)(GLuint, GLenum, GLint, GLint, GLint, GLint, GLuint,
                                            GLenum, GLint, GLint, GLint, GLint, GLsizei, GLsizei,
                                            GLsizei);

// Gives a recorded pointer its type back. T must fit what the recording function put at this index
// for this opcode; nothing checks it.
template <typename T>
T* object(const SXraOglCommand& command, int index)
{
    return static_cast<T*>(const_cast<void*>(command.objects[index]));
}

// (type, components, normalised, integer) of a vertex format.
struct SAttributeFormat {
    GLenum type;
    GLint components;
    GLboolean normalized;
    bool integer;
};

SAttributeFormat attributeFormat(int32_t format)
{
    if (format < 0 || format > 19)
        return {GL_FLOAT, 1, GL_FALSE, false};
    // Formats come in blocks of four, one block per type, with one to four components in each.
    // Format 6 gives 6 % 4 + 1 = 3 components and block 1, so three normalised unsigned bytes;
    // format 19 gives four signed integers. Values outside 0 to 19 were answered above with a
    // single float.
    const GLint components = format % 4 + 1;
    switch (format / 4) {
    case 0:
        return {GL_FLOAT, components, GL_FALSE, false};
    case 1:
        return {GL_UNSIGNED_BYTE, components, GL_TRUE, false};
    case 2:
        return {GL_UNSIGNED_SHORT, components, GL_FALSE, true};
    case 3:
        return {GL_UNSIGNED_INT, components, GL_FALSE, true};
    default:
        return {GL_INT, components, GL_FALSE, true};
    }
}

GLenum imageAccess(int32_t kind)
{
    if (kind == XraBindingImageRead)
        return GL_READ_ONLY;
    return kind == XraBindingImageWrite ? GL_WRITE_ONLY : GL_READ_WRITE;
}

} // namespace

void CXraOglCommandBuffer::execute(const SXraOglCommand& command)
{
    CXraOglContext& context = *oglContext();
    CXraOglStateCache& cache = context.GetStateCache();
    const SXraOglFunctions& gl = context.GetGL();
    switch (command.op) {
    case EXraOglOp::BeginPass:
        executeBeginPass(*object<CXraGraphicsRenderTarget>(command, 0));
        break;
    case EXraOglOp::SetGraphicsPipeline:
        m_replayGraphics = object<CXraOglGraphicsPipelineState>(command, 0);
        m_replayCompute = nullptr;
        m_replayGraphics->Apply(cache);
        break;
    case EXraOglOp::SetBindings:
        executeBindings(command);
        break;
    case EXraOglOp::SetVertexBuffers:
        executeVertexBuffers(command);
        break;
    case EXraOglOp::SetIndexBuffer:
        executeIndexBuffer(command);
        break;
    case EXraOglOp::SetViewport:
        cache.SetViewport(GLint(command.values[0].f), GLint(command.values[1].f),
                          GLsizei(command.values[2].f), GLsizei(command.values[3].f));
        cache.SetDepthRange(command.values[4].f, command.values[5].f);
        break;
    case EXraOglOp::SetScissor:
        gl.Scissor(command.values[0].i, command.values[1].i, command.values[2].i,
                   command.values[3].i);
        break;
    case EXraOglOp::Clear:
        executeClear(command);
        break;
    case EXraOglOp::SetBlendConstants:
        cache.SetBlendColor(command.values[0].f, command.values[1].f, command.values[2].f,
                            command.values[3].f);
        break;
    case EXraOglOp::StencilRef: {
        const SXraGraphicsPipelineDesc& desc =
            object<CXraOglGraphicsPipelineState>(command, 0)->GetDesc();
        // GL takes the reference together with the comparison and read mask, so both are repeated
        // here from the pipeline the record carries. The faces are set apart because their
        // comparisons may differ.
        cache.SetStencilFunc(GL_BACK, XraOglCompareFunction(desc.backFaceStencil.compareOperation),
                             command.values[0].i, desc.stencilReadMask);
        cache.SetStencilFunc(GL_FRONT,
                             XraOglCompareFunction(desc.frontFaceStencil.compareOperation),
                             command.values[0].i, desc.stencilReadMask);
        break;
    }
    case EXraOglOp::Draw:
        executeDraw(command);
        break;
    case EXraOglOp::DrawIndexed:
        executeDrawIndexed(command);
        break;
    case EXraOglOp::Resolve:
        executeResolve(command);
        break;
    case EXraOglOp::EndPass:
        executeEndPass(command);
        break;
    case EXraOglOp::SetComputePipeline: {
        m_replayCompute = object<CXraOglComputePipelineState>(command, 0);
        m_replayGraphics = nullptr;
        const SXraOglProgram* program = m_replayCompute->GetProgram();
        cache.UseProgram(program ? program->program : 0);
        break;
    }
    case EXraOglOp::Dispatch:
        executeDispatch(command);
        break;
    case EXraOglOp::CopyTexture:
        executeCopy(command);
        break;
    case EXraOglOp::GenerateMipmap: {
        auto* texture = object<CXraOglTexture>(command, 0);
        // glGenerateMipmap works on the texture bound to the active unit. This bind bypasses
        // m_units, so the entry for unit 0 is marked invalid; otherwise a later bindTexture could
        // take the old name for still bound and skip its bind.
        cache.SetActiveTexture(0);
        gl.BindTexture(texture->GetTarget(), texture->GetGLName());
        m_units[0].valid = false;
        gl.GenerateMipmap(texture->GetTarget());
        break;
    }
    case EXraOglOp::Barrier:
        executeBarrier(command.values[0].i);
        break;
    }
}

// GL treats a texture without mipmaps as incomplete while its minification filter asks for them.
// With minAndMag false, a filter that is already GL_NEAREST or GL_LINEAR is left alone and only
// mipmapped ones are replaced; with true, both filters are set to nearest without a check.
void CXraOglCommandBuffer::ensureNearestFilter(CXraOglTexture& texture, bool minAndMag)
{
    CXraOglContext& context = *oglContext();
    const GLenum filter = texture.GetMinFilter();
    if (!minAndMag && (filter == GL_NEAREST || filter == GL_LINEAR))
        return;
    context.GetStateCache().SetActiveTexture(0);
    context.GetGL().BindTexture(texture.GetTarget(), texture.GetGLName());
    m_units[0].valid = false;
    texture.SetFilters(GL_NEAREST, minAndMag ? GL_NEAREST : 0);
}

// Points the framebuffer at the target by going over the attachment points, used or not: the
// framebuffer keeps its attachments between passes, so whatever this target lacks has to be
// detached here.
void CXraOglCommandBuffer::executeBeginPass(const CXraGraphicsRenderTarget& target)
{
    CXraOglContext& context = *oglContext();
    CXraOglStateCache& cache = context.GetStateCache();
    // The core profile has no default vertex array, so one must be bound before attributes can be
    // set or anything drawn.
    if (context.HasCapabilityA(kXraOglCapsCoreProfile))
        cache.BindVertexArray(context.m_defaultVertexArray);
    const int32_t count = int32_t(target.colorAttachments.size());
    if (context.HasCapabilityA(kCapsDrawBuffers)) {
        // Shader outputs without an attachment go to GL_NONE. Two attachments give {0, 1, none,
        // none} with a count of 2; a target with only depth still passes one entry, GL_NONE, so
        // that no colour is written. The array has four entries, hence the cap.
        GLenum buffers[4] = {GL_NONE, GL_NONE, GL_NONE, GL_NONE};
        for (int32_t i = 0; i < std::min(count, 4); ++i)
            buffers[i] = GL_COLOR_ATTACHMENT0 + GLenum(i);
        cache.SetDrawBuffers(count ? std::min(count, 4) : 1, buffers);
    }
    const bool msrtt = (target.flags & XraRenderTargetMultisampledRenderToTexture) != 0;
    for (int32_t i = 0; i < count; ++i) {
        const SXraColorAttachment& attachment = target.colorAttachments[size_t(i)];
        const GLenum point = GL_COLOR_ATTACHMENT0 + GLenum(i);
        if (auto* texture = static_cast<CXraOglTexture*>(attachment.texture.Get())) {
            if (!texture->HasMipmaps())
                ensureNearestFilter(*texture, false);
            cache.AttachTexture(point, texture->GetImageTarget(attachment.face),
                                texture->GetGLName(), attachment.level,
                                msrtt ? texture->GetSampleCount() : 1,
                                texture->GetContext() != GetContext());
        }
        else if (auto* buffer = static_cast<CXraOglRenderBuffer*>(attachment.renderBuffer.Get())) {
            cache.AttachRenderBuffer(point, buffer->GetGLName());
        }
    }
    // Detaches colour points left by an earlier target with more attachments. Going from three to
    // one, points 1 and 2 are set to texture 0.
    for (int32_t i = count; i < context.GetTrackedColorAttachments(); ++i)
        cache.AttachTexture(GL_COLOR_ATTACHMENT0 + GLenum(i), GL_TEXTURE_2D, 0, 0, 1);
    auto* depthStencil = static_cast<CXraOglRenderBuffer*>(target.depthStencil.Get());
    const bool depth = depthStencil && depthStencil->HasDepth();
    const bool stencil = depthStencil && depthStencil->HasStencil();
    // An unpacked buffer keeps its stencil apart, also when it has no depth.
    const GLuint stencilName = !depthStencil              ? 0
                               : depthStencil->IsPacked() ? depthStencil->GetGLName()
                                                          : depthStencil->GetStencilGLName();
    cache.AttachRenderBuffer(GL_DEPTH_ATTACHMENT, depth ? depthStencil->GetGLName() : 0);
    cache.AttachRenderBuffer(GL_STENCIL_ATTACHMENT, stencil ? stencilName : 0);
}

void CXraOglCommandBuffer::executeClear(const SXraOglCommand& command)
{
    CXraOglContext& context = *oglContext();
    CXraOglStateCache& cache = context.GetStateCache();
    const GLbitfield mask = command.values[0].u;
    // glClear obeys the scissor test and the write masks, so the test goes off and the masks open
    // first; with a leftover scissor only part of the target would be cleared. Only the masks of
    // buffers in the clear are touched. The changes go through the state cache, so it knows of
    // them when the next pipeline is applied.
    cache.SetCapability(EXraOglCapability::ScissorTest, false);
    if (mask & GL_COLOR_BUFFER_BIT) {
        cache.SetColorMask(true, true, true, true);
        cache.SetClearColor(command.values[1].f, command.values[2].f, command.values[3].f,
                            command.values[4].f);
    }
    if (mask & GL_DEPTH_BUFFER_BIT) {
        cache.SetDepthMask(true);
        cache.SetClearDepth(command.values[5].f);
    }
    if (mask & GL_STENCIL_BUFFER_BIT) {
        cache.SetStencilWriteMask(GL_FRONT, 0xFFFFFFFFu);
        cache.SetStencilWriteMask(GL_BACK, 0xFFFFFFFFu);
        cache.SetClearStencil(command.values[6].i);
    }
    context.GetGL().Clear(mask);
}

void CXraOglCommandBuffer::bindIndexedBuffer(GLenum target, int32_t slot, GLuint name,
                                             int32_t offset, int32_t size, int32_t bufferSize)
{
    // A size of zero or less means the rest of the buffer: 256 bytes from offset 64 give 192. The
    // resolved length is what gets cached, so a binding given by explicit size and one given as
    // the rest compare equal.
    const int32_t length = size > 0 ? size : bufferSize - offset;
    // Storage slot 3 lives in entry 19 and uniform slot 3 in entry 3. The callers have checked
    // that the slot is in 0 to 15; no check is made here.
    SBufferSlot& cached = m_slots[slot + (target == GL_SHADER_STORAGE_BUFFER ? kTrackedSlots : 0)];
    if (cached.valid && cached.name == name && cached.offset == offset && cached.size == length)
        return;
    cached = {name, offset, length, true};
    oglContext()->GetGL().BindBufferRange(target, GLuint(slot), name, offset, length);
}

// Feeds a uniform buffer to the program in one of two ways. A program with a real block at this
// binding gets a GL buffer range; otherwise the host copy's bytes are sent as separate uniforms. A
// buffer without a host copy has no data for either and is skipped.
void CXraOglCommandBuffer::bindUniformBuffer(SXraOglProgram& program,
                                             const SXraShaderResourceBinding& entry)
{
    CXraOglContext& context = *oglContext();
    auto* buffer = static_cast<CXraOglBuffer*>(entry.resource);
    if (!buffer || !buffer->GetHostCopy())
        return;
    if (program.HasRealBlock(uint32_t(entry.binding))) {
        // Has to run at each bind, even if the slot is cached, because it brings the GL buffer up
        // to the host copy. A 0 means no buffer could be made, and the slot keeps its earlier
        // binding.
        const GLuint name = buffer->PrepareUniformBuffer();
        if (name && entry.binding >= 0 && entry.binding < kTrackedSlots &&
            context.HasCapabilityA(kCapsUniformBuffers))
            bindIndexedBuffer(GL_UNIFORM_BUFFER, entry.binding, name, entry.offset, entry.size,
                              buffer->GetSize());
        return;
    }
    const int32_t offset = std::max(0, entry.offset);
    XraSendEmulatedUniforms(context.GetGL(), program, uint32_t(entry.binding),
                            buffer->GetHostCopy() + offset, buffer->GetSize() - offset,
                            context.GetMajorVersion() >= 3);
}

// Binds one sampled texture to `unit` and returns whether the unit was used up. A binding that the
// program has no sampler for, or that has no texture, returns false, so executeBindings gives the
// same unit to the next texture.
bool CXraOglCommandBuffer::bindTexture(SXraOglProgram& program,
                                       const SXraShaderResourceBinding& entry, int32_t unit)
{
    CXraOglContext& context = *oglContext();
    const SXraOglFunctions& gl = context.GetGL();
    CXraOglStateCache& cache = context.GetStateCache();
    const auto sampler =
        std::find_if(program.samplerUniforms.begin(), program.samplerUniforms.end(),
                     [&entry](const std::pair<GLint, uint32_t>& s) {
                         return s.second == uint32_t(entry.binding);
                     });
    auto* texture = static_cast<CXraOglTexture*>(entry.resource);
    if (sampler == program.samplerUniforms.end() || !texture)
        return false;
    // A sampler uniform keeps its value in the program object between draws and commits, so the
    // value last sent is remembered with the program and sent again only when the unit changes.
    SXraOglUniformValue& sent = program.uniformValues[sampler->first];
    if (sent.components != 1 || sent.words[0] != uint32_t(unit)) {
        gl.Uniform1i(sampler->first, unit);
        sent.components = 1;
        sent.words[0] = uint32_t(unit);
    }
    const bool twoD = texture->GetTarget() == GL_TEXTURE_2D;
    if (twoD && unit >= kTrackedUnits)
        return true;
    cache.SetActiveTexture(unit);
    // m_units remembers the 2D binding alone. GL keeps a separate binding per target in each unit,
    // so a cube map is bound without consulting the table and leaves the remembered 2D name
    // correct. The target test comes first, which also keeps units past the table from being
    // looked up.
    if (!twoD || !m_units[unit].valid || m_units[unit].name != texture->GetGLName()) {
        gl.BindTexture(texture->GetTarget(), texture->GetGLName());
        if (twoD)
            m_units[unit] = {texture->GetGLName(), true};
    }
    auto* ogl = static_cast<CXraOglSampler*>(entry.sampler);
    if (!ogl)
        return true;
    // Without sampler objects the filters and wrap modes belong to the texture itself. They are
    // set on the texture bound to the active unit, which is why the unit is made active above even
    // when the bind is skipped.
    if (context.HasCapabilityB(kCapsSamplerObjects))
        cache.BindSampler(unit, ogl->GetGLName());
    else
        texture->SetSamplingParameters(ogl->GetMinFilter(), ogl->GetMagFilter(), ogl->GetWrapS(),
                                       ogl->GetWrapT());
    return true;
}

void CXraOglCommandBuffer::executeBindings(const SXraOglCommand& command)
{
    CXraOglContext& context = *oglContext();
    const SXraOglFunctions& gl = context.GetGL();
    auto* graphics = object<CXraOglGraphicsPipelineState>(command, 0);
    auto* compute = object<CXraOglComputePipelineState>(command, 1);
    const auto* bindings = object<CXraShaderResourceBindings>(command, 2);
    SXraOglProgram* program = graphics  ? graphics->GetProgram()
                              : compute ? compute->GetProgram()
                                        : nullptr;
    if (!program)
        return;
    const bool computeBindings = compute && context.HasCapabilityA(kXraOglCapsCompute);
    // Units are handed out in binding order, counting only textures the program samples. If the
    // second of three is unused, the others get units 0 and 1.
    int32_t unit = 0;
    for (const SXraShaderResourceBinding& entry : bindings->GetBindings()) {
        switch (entry.kind) {
        case XraBindingUniformBuffer:
            bindUniformBuffer(*program, entry);
            break;
        case XraBindingSampledTexture:
            if (bindTexture(*program, entry, unit))
                ++unit;
            break;
        case XraBindingImageRead:
        case XraBindingImageWrite:
        case XraBindingImageReadWrite: {
            auto* texture = static_cast<CXraOglTexture*>(entry.resource);
            // For an image binding, the entry's offset field carries the mip level. A cube map is
            // bound layered, so the shader reaches all its faces; GL then ignores the layer
            // argument.
            if (computeBindings && texture)
                gl.BindImageTexture(GLuint(entry.binding), texture->GetGLName(), entry.offset,
                                    texture->IsCubeMap() ? GL_TRUE : GL_FALSE, 0,
                                    imageAccess(entry.kind), texture->GetGLFormat().internalFormat);
            break;
        }
        // Kinds not listed above are taken as storage buffers; they are bound from GL copy 0, and
        // only for a compute pipeline on a context with compute.
        default: {
            auto* buffer = static_cast<CXraOglBuffer*>(entry.resource);
            if (computeBindings && buffer && entry.binding >= 0 && entry.binding < kTrackedSlots)
                bindIndexedBuffer(GL_SHADER_STORAGE_BUFFER, entry.binding, buffer->GetGLName(0),
                                  entry.offset, entry.size, buffer->GetSize());
            break;
        }
        }
    }
    if (compute && unit > 0)
        context.detachAll(0);
}

// Points the vertex attributes of the pipeline's layout at the recorded buffers. An attribute that
// cannot be served is skipped and ends up disabled by the last loop, so a draw does not read
// through a pointer left there by an earlier pipeline.
void CXraOglCommandBuffer::executeVertexBuffers(const SXraOglCommand& command)
{
    CXraOglContext& context = *oglContext();
    const SXraOglFunctions& gl = context.GetGL();
    CXraOglStateCache& cache = context.GetStateCache();
    const SXraVertexLayout& layout =
        object<CXraOglGraphicsPipelineState>(command, 0)->GetDesc().vertexLayout;
    if (layout.bufferLayouts.empty())
        return;
    const uint32_t count = command.values[8].u;
    if (count == 0) {
        ekWarning("Vertex buffer count you provided is less than what graphics pipeline want!");
        return;
    }
    // The given entry of a buffer layout, or -1; looked up among the few
    // given buffers rather than tabled, so that a draw allocates nothing.
    const auto entryOf = [&](size_t b) {
        int32_t entry = -1;
        for (uint32_t e = 0; e < count; ++e)
            if (command.values[2 * e + 1].i == int32_t(b))
                entry = int32_t(e);
        return entry;
    };
    for (size_t b = 0; b < layout.bufferLayouts.size(); ++b)
        if (entryOf(b) < 0)
            ekWarning("Couldn't find vbo for binding %d!", int(b));
    bool enabled[kMaxAttributeLocation] = {};
    GLuint divisors[kMaxAttributeLocation] = {};
    for (const SXraVertexAttribute& attribute : layout.attributes) {
        if (attribute.location >= kMaxAttributeLocation || attribute.location < 0) {
            ekWarning("Vertex attribute array location exceed limits!");
            continue;
        }
        const int32_t entry = attribute.bufferIndex >= 0 &&
                                      size_t(attribute.bufferIndex) < layout.bufferLayouts.size()
                                  ? entryOf(size_t(attribute.bufferIndex))
                                  : -1;
        if (entry < 0) {
            ekWarning("Couldn't find vertex attribute's vertex buffer!");
            continue;
        }
        const SXraVertexBufferLayout& bufferLayout =
            layout.bufferLayouts[size_t(attribute.bufferIndex)];
        auto* buffer = object<CXraOglBuffer>(command, 1 + entry);
        const SAttributeFormat format = attributeFormat(attribute.format);
        if (format.integer && !context.HasCapabilityB(kCapsIntegerAttributes)) {
            ekWarning("Integer vertex attributes is not supported in this device!");
            continue;
        }
        // May create the GL buffers and refresh the current copy, so it comes before the copy's
        // name is read for the bind.
        if (!buffer->UploadBeforeUse())
            continue;
        enabled[attribute.location] = true;
        if (bufferLayout.stepFunction == XraStepPerInstance)
            divisors[attribute.location] = GLuint(bufferLayout.stepRate);
        // The attribute pointer call captures the buffer bound to GL_ARRAY_BUFFER at that moment,
        // so each attribute binds its own first.
        cache.BindBuffer(GL_ARRAY_BUFFER, buffer->GetGLName(int(buffer->GetCurrentCopy())));
        // With a buffer bound, GL takes the pointer as a byte offset: a binding offset of 256 and
        // an attribute offset of 12 give 268.
        const auto* pointer =
            reinterpret_cast<const void*>(intptr_t(command.values[2 * entry].i + attribute.offset));
        if (format.integer)
            gl.VertexAttribIPointer(GLuint(attribute.location), format.components, format.type,
                                    bufferLayout.stride, pointer);
        else
            gl.VertexAttribPointer(GLuint(attribute.location), format.components, format.type,
                                   format.normalized, bufferLayout.stride, pointer);
    }
    const bool instancing = context.HasCapabilityA(kCapsInstancing);
    // Goes over all eight locations, not just the layout's, to switch off arrays enabled for an
    // earlier pipeline. Divisors are written for per-vertex attributes too, as 0, because a
    // location keeps the divisor of an instanced layout.
    for (int32_t location = 0; location < kMaxAttributeLocation; ++location) {
        cache.SetVertexAttribArrayEnabled(location, enabled[location]);
        if (enabled[location] && instancing)
            cache.SetVertexAttribDivisor(location, divisors[location]);
    }
}

void CXraOglCommandBuffer::executeIndexBuffer(const SXraOglCommand& command)
{
    CXraOglContext& context = *oglContext();
    auto* buffer = object<CXraOglBuffer>(command, 0);
    // On failure the index state is cleared as well, and type 0 makes executeDrawIndexed warn and
    // draw nothing until another index buffer is set.
    if (!buffer->UploadBeforeUse()) {
        context.GetStateCache().BindBuffer(GL_ELEMENT_ARRAY_BUFFER, 0);
        m_index = SIndexState();
        return;
    }
    context.GetStateCache().BindBuffer(GL_ELEMENT_ARRAY_BUFFER,
                                       buffer->GetGLName(int(buffer->GetCurrentCopy())));
    m_index.type = command.values[1].u;
    m_index.size = m_index.type == GL_UNSIGNED_INT ? 4 : 2;
    m_index.offset = command.values[0].i;
}

void CXraOglCommandBuffer::executeDraw(const SXraOglCommand& command)
{
    CXraOglContext& context = *oglContext();
    const auto* pipeline = object<CXraOglGraphicsPipelineState>(command, 0);
    if (!pipeline) {
        ekWarning("No graphics pipeline active for draw!");
        return;
    }
    const int32_t instances = command.values[2].i;
    // A count of 1 uses the plain call. Other counts, 0 included, go to the instanced call, which
    // draws nothing for 0; without instancing the vertices are drawn once.
    if (instances != 1 && context.HasCapabilityA(kCapsInstancing))
        context.GetGL().DrawArraysInstanced(pipeline->GetPrimitiveMode(), command.values[1].i,
                                            command.values[0].i, instances);
    else
        context.GetGL().DrawArrays(pipeline->GetPrimitiveMode(), command.values[1].i,
                                   command.values[0].i);
}

void CXraOglCommandBuffer::executeDrawIndexed(const SXraOglCommand& command)
{
    CXraOglContext& context = *oglContext();
    const SXraOglFunctions& gl = context.GetGL();
    const auto* pipeline = object<CXraOglGraphicsPipelineState>(command, 0);
    if (!m_index.type) {
        ekWarning("No attached index buffer!");
        return;
    }
    if (!pipeline) {
        ekWarning("No graphics pipeline active for drawIndexed!");
        return;
    }
    const GLenum mode = pipeline->GetPrimitiveMode();
    const GLsizei count = command.values[0].i;
    // Byte offset into the index buffer: first index 6 with 16-bit indices and a buffer offset of
    // 100 gives 6 * 2 + 100 = 112. The product is formed at pointer width, so on 64-bit platforms
    // a large first index does not overflow.
    const void* offset = reinterpret_cast<const void*>(
        intptr_t(command.values[1].i) * m_index.size + m_index.offset);
    const int32_t instances = command.values[2].i;
    const GLint baseVertex = command.values[4].i;
    const bool withBase = baseVertex != 0 && context.HasCapabilityA(kCapsBaseVertex);
    if (instances != 1 && context.HasCapabilityA(kCapsInstancing)) {
        if (withBase)
            reinterpret_cast<DrawElementsInstancedBaseVertex>(
                context.m_drawElementsInstancedBaseVertex)(mode, count, m_index.type, offset,
                                                           instances, baseVertex);
        else
            gl.DrawElementsInstanced(mode, count, m_index.type, offset, instances);
    }
    else if (withBase) {
        reinterpret_cast<DrawElementsBaseVertex>(context.m_drawElementsBaseVertex)(
            mode, count, m_index.type, offset, baseVertex);
    }
    else {
        gl.DrawElements(mode, count, m_index.type, offset);
    }
}

void CXraOglCommandBuffer::executeResolve(const SXraOglCommand& command)
{
    CXraOglContext& context = *oglContext();
    // The resolve is a blit from the read to the draw framebuffer, so a context without the two
    // separate framebuffers does nothing here.
    if (!context.HasCapabilityA(kCapsReadDrawFramebuffers))
        return;
    const SXraOglFunctions& gl = context.GetGL();
    CXraOglStateCache& cache = context.GetStateCache();
    auto* source = object<CXraOglTexture>(command, 0);
    auto* sourceBuffer = object<CXraOglRenderBuffer>(command, 1);
    auto* resolve = object<CXraOglTexture>(command, 2);
    const auto& v = command.values;
    if (source)
        gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, v[0].u,
                                source->GetGLName(), v[1].i);
    else if (sourceBuffer)
        gl.FramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER,
                                   sourceBuffer->GetGLName());
    cache.AttachTexture(GL_COLOR_ATTACHMENT0, resolve->GetImageTarget(uint32_t(v[8].i)),
                        resolve->GetGLName(), v[9].i, 1);
    context.detachAll(1);
    const bool ext = sourceBuffer && sourceBuffer->UsesMultisampleExt();
    const auto blit = EkGlEntryAt<BlitFramebuffer>(ext ? context.m_blitFramebufferExt
                                                       : context.m_blitFramebuffer);
    // glBlitFramebuffer takes corners, not sizes: x 10 and width 100 give 10 and 110. Both
    // rectangles have the same size, so nothing is scaled.
    if (blit)
        blit(v[2].i, v[3].i, v[2].i + v[4].i, v[3].i + v[5].i, v[6].i, v[7].i, v[6].i + v[4].i,
             v[7].i + v[5].i, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    if (source)
        gl.FramebufferTexture2D(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, v[0].u, 0, 0);
    else
        gl.FramebufferRenderbuffer(GL_READ_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, 0);
}

// Tells GL which attachments need not be kept after the pass. This is a hint that can save memory
// traffic, so a context without the entry point skips it and merely keeps the contents.
void CXraOglCommandBuffer::executeEndPass(const SXraOglCommand& command)
{
    CXraOglContext& context = *oglContext();
    const auto invalidate = EkGlEntryAt<InvalidateFramebuffer>(context.m_invalidateFramebuffer);
    const auto* target = object<CXraGraphicsRenderTarget>(command, 1);
    if (!invalidate || !target)
        return;
    std::vector<GLenum> discarded;
    // A colour attachment with a resolve texture is kept even when its store action is zero,
    // because its Resolve record replays after this one and still reads it.
    if (!target->colorStoreAction)
        for (size_t i = 0; i < target->colorAttachments.size(); ++i)
            if (!target->colorAttachments[i].GetResolveTexture())
                discarded.push_back(GL_COLOR_ATTACHMENT0 + GLenum(i));
    if (const auto* depthStencil = static_cast<CXraOglRenderBuffer*>(target->depthStencil.Get())) {
        // Packed depth and stencil share one storage, so they are dropped only together: if just
        // one has to be stored, neither is invalidated. Separate buffers are judged one by one.
        if (depthStencil->IsPacked()) {
            if (!target->depthStoreAction && !target->stencilStoreAction) {
                discarded.push_back(GL_DEPTH_ATTACHMENT);
                discarded.push_back(GL_STENCIL_ATTACHMENT);
            }
        }
        else {
            if (depthStencil->HasDepth() && !target->depthStoreAction)
                discarded.push_back(GL_DEPTH_ATTACHMENT);
            if (depthStencil->HasStencil() && !target->stencilStoreAction)
                discarded.push_back(GL_STENCIL_ATTACHMENT);
        }
    }
    if (!discarded.empty())
        invalidate(GL_FRAMEBUFFER, GLsizei(discarded.size()), discarded.data());
}

void CXraOglCommandBuffer::executeDispatch(const SXraOglCommand& command)
{
    CXraOglContext& context = *oglContext();
    if (!context.HasCapabilityA(kXraOglCapsCompute))
        return;
    context.GetGL().DispatchCompute(command.values[0].u, command.values[1].u, command.values[2].u);
    const auto* bindings = object<CXraShaderResourceBindings>(command, 0);
    if (!bindings)
        return;
    // The writes are noted in the context, not here, so they outlive the commit until a barrier
    // covers the resource, and tracking() sees them in later recordings. The kinds tested must
    // stay the same as in writes() on the recording side, or recording would leave out resources
    // that need a barrier.
    for (const SXraShaderResourceBinding& entry : bindings->GetBindings())
        if (entry.kind == XraBindingImageWrite || entry.kind == XraBindingImageReadWrite ||
            entry.kind == XraBindingStorageWrite || entry.kind == XraBindingStorageReadWrite)
            context.EnterIncoherentWrites(entry.resource);
}

// Copies with glCopyImageSubData where available, and otherwise reads through a framebuffer: into
// a single-sample destination with glCopyTexSubImage2D, into a multisampled one with a blit.
void CXraOglCommandBuffer::executeCopy(const SXraOglCommand& command)
{
    CXraOglContext& context = *oglContext();
    const SXraOglFunctions& gl = context.GetGL();
    CXraOglStateCache& cache = context.GetStateCache();
    auto* source = object<CXraOglTexture>(command, 0);
    auto* destination = object<CXraOglTexture>(command, 1);
    const auto& v = command.values;
    // The per-face targets serve the framebuffer path; the image copy names the whole texture
    // instead and passes a cube face, say 2, as the layer.
    const GLenum sourceTarget = source->GetImageTarget(uint32_t(v[0].i));
    const GLenum destinationTarget = destination->GetImageTarget(uint32_t(v[6].i));
    if (context.HasCapabilityB(kCapsCopyImage)) {
        // glCopyImageSubData rejects incomplete textures, so textures without mipmaps first get
        // filters that need none.
        for (CXraOglTexture* texture : {source, destination})
            if (!texture->HasMipmaps())
                ensureNearestFilter(*texture, true);
        context.FlushGLErrors();
        // Cube maps address their faces as layers.
        reinterpret_cast<CopyImageSubData>(context.m_copyImageSubData)(
            source->GetGLName(), source->GetTarget(), v[1].i, v[2].i, v[3].i,
            source->IsCubeMap() ? v[0].i : 0, destination->GetGLName(), destination->GetTarget(),
            v[7].i, v[8].i, v[9].i, destination->IsCubeMap() ? v[6].i : 0, v[4].i, v[5].i, 1);
        return;
    }
    const bool readFramebuffer = context.HasCapabilityA(kCapsReadDrawFramebuffers);
    const GLenum readTarget = readFramebuffer ? GL_READ_FRAMEBUFFER : GL_FRAMEBUFFER;
    gl.FramebufferTexture2D(readTarget, GL_COLOR_ATTACHMENT0, sourceTarget, source->GetGLName(),
                            v[1].i);
    // Without a separate read framebuffer the source has just replaced colour attachment 0 without
    // the cache knowing. The cached entry must go, or the next pass could skip attaching its own
    // target.
    if (!readFramebuffer)
        cache.InvalidateColorAttachment0();
    if (destination->GetSampleCount() < 2) {
        // glCopyTexSubImage2D writes to the texture bound on the active unit. The bind bypasses
        // the table, so unit 0's entry in m_units is dropped.
        cache.SetActiveTexture(0);
        gl.BindTexture(destination->GetTarget(), destination->GetGLName());
        m_units[0].valid = false;
        gl.CopyTexSubImage2D(destinationTarget, v[7].i, v[8].i, v[9].i, v[2].i, v[3].i, v[4].i,
                             v[5].i);
    }
    else if (const auto blit = EkGlEntryAt<BlitFramebuffer>(context.m_blitFramebuffer)) {
        cache.AttachTexture(GL_COLOR_ATTACHMENT0, destinationTarget, destination->GetGLName(),
                            v[7].i, 1);
        context.detachAll(1);
        blit(v[2].i, v[3].i, v[2].i + v[4].i, v[3].i + v[5].i, v[8].i, v[9].i, v[8].i + v[4].i,
             v[9].i + v[5].i, GL_COLOR_BUFFER_BIT, GL_NEAREST);
    }
    // The source is taken off again so that it is not still attached when a later pass samples it
    // or draws to it.
    gl.FramebufferTexture2D(readTarget, GL_COLOR_ATTACHMENT0, sourceTarget, 0, 0);
}

void CXraOglCommandBuffer::executeBarrier(int32_t group)
{
    CXraOglContext& context = *oglContext();
    if (!context.HasCapabilityA(kXraOglCapsCompute) || group < 0 ||
        size_t(group) >= m_groups.size())
        return;
    const SBarrierGroup& barrier = m_groups[size_t(group)];
    // A foreign texture adds the texture bits unconditionally, since this context may know nothing
    // of writes to it.
    GLbitfield bits = barrier.foreign ? kXraOglTextureBarrierBits : 0;
    // Gathers the bits for one glMemoryBarrier. A group with a buffer that a dispatch wrote and a
    // texture that none wrote yields the buffer bits alone. Covered resources are forgotten, so
    // the next pass that uses them issues no second barrier until a dispatch writes them again.
    for (const CXraResource* resource : barrier.resources) {
        if (!context.HasIncoherentWrites(resource))
            continue;
        bits |= resource->GetResourceType() == XraResourceBuffer ? kXraOglBufferBarrierBits
                                                                 : kXraOglTextureBarrierBits;
        context.ForgetIncoherentWrites(resource);
    }
    if (bits)
        context.GetGL().MemoryBarrier(bits);
}
