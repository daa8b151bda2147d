/*
 * Keeps a record of the GL state last set, in m_known, so that repeated settings need not reach
 * the driver. A setter offers its value and the force flag to the matching entry's Update() and
 * makes the GL call only when that returns true. Targets and names outside the tables are not
 * recorded and go straight to GL. The record holds only while state changes pass through here, so
 * the Invalidate and Forget methods drop entries that GL or other code may have made stale.
 */
#include "engine/render/opengl/XraOglStateCache.h"

#include "engine/core/log/EkMessageLogger.h"

#include <algorithm>

namespace {

// Indexed by the value of EXraOglCapability, so the order here must match that enum.
constexpr GLenum kCapabilityNames[] = {GL_BLEND,        GL_DEPTH_TEST,   GL_POLYGON_OFFSET_FILL,
                                       GL_STENCIL_TEST, GL_SCISSOR_TEST, GL_CULL_FACE};
// The position in this table is also the index into m_known.buffers.
constexpr GLenum kBufferTargets[] = {GL_ARRAY_BUFFER,        GL_ELEMENT_ARRAY_BUFFER,
                                     GL_UNIFORM_BUFFER,      GL_SHADER_STORAGE_BUFFER,
                                     GL_PIXEL_UNPACK_BUFFER, GL_PIXEL_PACK_BUFFER};
// The position here is the index into m_known.pixelStore.
constexpr GLenum kPixelStoreNames[] = {GL_UNPACK_ALIGNMENT, GL_UNPACK_ROW_LENGTH, GL_PACK_ALIGNMENT,
                                       GL_PACK_ROW_LENGTH};

// Returns the position of `name` in the table, or -1 when it is not there, which callers take as
// untracked.
template <size_t N>
int indexOf(const GLenum (&names)[N], GLenum name)
{
    const auto found = std::find(names, names + N, name);
    return found == names + N ? -1 : int(found - names);
}

// Colour attachments 0 to 3, depth, stencil; -1 for the rest.
int attachmentIndex(GLenum attachment)
{
    if (attachment >= GL_COLOR_ATTACHMENT0 && attachment <= GL_COLOR_ATTACHMENT3)
        return int(attachment - GL_COLOR_ATTACHMENT0);
    if (attachment == GL_DEPTH_ATTACHMENT)
        return 4;
    if (attachment == GL_STENCIL_ATTACHMENT)
        return 5;
    return -1;
}

// Front and back stencil state is recorded apart: GL_BACK uses entry 1, other values entry 0.
int faceIndex(GLenum face)
{
    return face == GL_BACK ? 1 : 0;
}

} // namespace

bool CXraOglStateCache::SAttachment::operator==(const SAttachment& other) const
{
    // Name 0 means nothing is attached, so two such entries are equal whatever their other fields
    // say. A detached texture thus equals a detached render buffer, and the second detach can be
    // skipped.
    if (name == 0 || other.name == 0)
        return name == other.name;
    return renderBuffer == other.renderBuffer && target == other.target && name == other.name &&
           level == other.level && samples == other.samples;
}

void CXraOglStateCache::SetViewport(GLint x, GLint y, GLsizei width, GLsizei height, bool force)
{
    if (m_known.viewport.Update({x, y, width, height}, force))
        m_gl.Viewport(x, y, width, height);
}

void CXraOglStateCache::SetClearColor(float red, float green, float blue, float alpha, bool force)
{
    if (m_known.clearColor.Update({red, green, blue, alpha}, force))
        m_gl.ClearColor(red, green, blue, alpha);
}

void CXraOglStateCache::SetClearDepth(float depth, bool force)
{
    if (m_known.clearDepth.Update(depth, force))
        m_gl.ClearDepthf(depth);
}

void CXraOglStateCache::SetClearStencil(GLint stencil, bool force)
{
    if (m_known.clearStencil.Update(stencil, force))
        m_gl.ClearStencil(stencil);
}

void CXraOglStateCache::SetColorMask(bool red, bool green, bool blue, bool alpha, bool force)
{
    if (m_known.colorMask.Update({red, green, blue, alpha}, force))
        m_gl.ColorMask(red, green, blue, alpha);
}

// The same index selects the recorded flag and the GL name, so both arrays have to keep the same
// order.
void CXraOglStateCache::SetCapability(EXraOglCapability capability, bool enabled, bool force)
{
    const int index = int(capability);
    if (!m_known.capabilities[index].Update(enabled, force))
        return;
    if (enabled)
        m_gl.Enable(kCapabilityNames[index]);
    else
        m_gl.Disable(kCapabilityNames[index]);
}

void CXraOglStateCache::SetBlendEquations(GLenum color, GLenum alpha, bool force)
{
    if (m_known.blendEquations.Update({color, alpha}, force))
        m_gl.BlendEquationSeparate(color, alpha);
}

void CXraOglStateCache::SetBlendFuncs(GLenum sourceColor, GLenum destinationColor,
                                      GLenum sourceAlpha, GLenum destinationAlpha, bool force)
{
    if (m_known.blendFuncs.Update({sourceColor, destinationColor, sourceAlpha, destinationAlpha},
                                  force))
        m_gl.BlendFuncSeparate(sourceColor, destinationColor, sourceAlpha, destinationAlpha);
}

void CXraOglStateCache::SetBlendColor(float red, float green, float blue, float alpha, bool force)
{
    if (m_known.blendColor.Update({red, green, blue, alpha}, force))
        m_gl.BlendColor(red, green, blue, alpha);
}

void CXraOglStateCache::SetDepthRange(float nearValue, float farValue, bool force)
{
    if (m_known.depthRange.Update({nearValue, farValue}, force))
        m_gl.DepthRangef(nearValue, farValue);
}

void CXraOglStateCache::SetDepthFunc(GLenum func, bool force)
{
    if (m_known.depthFunc.Update(func, force))
        m_gl.DepthFunc(func);
}

void CXraOglStateCache::SetDepthMask(bool write, bool force)
{
    if (m_known.depthMask.Update(write, force))
        m_gl.DepthMask(write);
}

void CXraOglStateCache::SetPolygonOffset(float factor, float units, bool force)
{
    if (m_known.polygonOffset.Update({factor, units}, force))
        m_gl.PolygonOffset(factor, units);
}

void CXraOglStateCache::SetStencilWriteMask(GLenum face, GLuint mask, bool force)
{
    if (m_known.stencilWriteMask[faceIndex(face)].Update(mask, force))
        m_gl.StencilMaskSeparate(face, mask);
}

void CXraOglStateCache::SetStencilFunc(GLenum face, GLenum func, GLint reference, GLuint mask,
                                       bool force)
{
    // The reference is converted so that the three values share one type in the record: -1 is
    // recorded as 4294967295, while GL still receives the signed value.
    if (m_known.stencilFunc[faceIndex(face)].Update({func, GLuint(reference), mask}, force))
        m_gl.StencilFuncSeparate(face, func, reference, mask);
}

void CXraOglStateCache::SetStencilOp(GLenum face, GLenum fail, GLenum depthFail, GLenum pass,
                                     bool force)
{
    if (m_known.stencilOp[faceIndex(face)].Update({fail, depthFail, pass}, force))
        m_gl.StencilOpSeparate(face, fail, depthFail, pass);
}

void CXraOglStateCache::SetCullFace(GLenum face, bool force)
{
    if (m_known.cullFace.Update(face, force))
        m_gl.CullFace(face);
}

void CXraOglStateCache::SetFrontFace(GLenum mode, bool force)
{
    if (m_known.frontFace.Update(mode, force))
        m_gl.FrontFace(mode);
}

void CXraOglStateCache::BindVertexArray(GLuint name, bool force)
{
    // Without vertex array objects this returns before Update(), so nothing is recorded for a call
    // that is not made.
    if (!m_caps.vertexArrays || !m_known.vertexArray.Update(name, force))
        return;
    m_gl.BindVertexArray(name);
    // The element buffer binding belongs to the vertex array object.
    m_known.buffers[indexOf(kBufferTargets, GL_ELEMENT_ARRAY_BUFFER)].valid = false;
}

// Tells whether the context has the buffer target at this table index. Array and element buffers
// need no capability.
bool CXraOglStateCache::bufferTargetAvailable(int index) const
{
    switch (kBufferTargets[index]) {
    case GL_UNIFORM_BUFFER:
        return m_caps.uniformBuffers;
    case GL_SHADER_STORAGE_BUFFER:
        return m_caps.storageBuffers;
    case GL_PIXEL_UNPACK_BUFFER:
    case GL_PIXEL_PACK_BUFFER:
        return m_caps.pixelBuffers;
    default:
        return true;
    }
}

void CXraOglStateCache::BindBuffer(GLenum target, GLuint name, bool force)
{
    const int index = indexOf(kBufferTargets, target);
    // An untracked target has no entry to compare with, so it is bound on each call.
    if (index < 0) {
        m_gl.BindBuffer(target, name);
        return;
    }
    // An unavailable target is skipped without a message, unless the caller forces the bind.
    if (!force && !bufferTargetAvailable(index))
        return;
    if (m_known.buffers[index].Update(name, force))
        m_gl.BindBuffer(target, name);
}

void CXraOglStateCache::SetActiveTexture(int32_t unit, bool force)
{
    // The unit counts from 0 and must be below the context's limit; unit 3 becomes GL_TEXTURE3 in
    // the call below.
    if (unit < 0 || unit >= m_caps.textureUnits) {
        ekCritical("Exceed maximum tracked texture units count!");
        return;
    }
    if (m_known.activeTexture.Update(unit, force))
        m_gl.ActiveTexture(GLenum(GL_TEXTURE0 + unit));
}

void CXraOglStateCache::BindSampler(int32_t unit, GLuint sampler, bool force)
{
    // This test comes before the range check, so a context without sampler objects ignores the
    // call silently, even for a unit out of range.
    if (!m_caps.samplers)
        return;
    if (unit < 0 || unit >= m_caps.textureUnits) {
        ekCritical("Binding sampler exceed maximum tracked texture units count!");
        return;
    }
    if (m_known.samplers[unit].Update(sampler, force))
        m_gl.BindSampler(GLuint(unit), sampler);
}

void CXraOglStateCache::SetVertexAttribArrayEnabled(int32_t location, bool enabled, bool force)
{
    // The location indexes the record, so it is checked before the entry is touched.
    if (location < 0 || location >= m_caps.vertexAttributes) {
        ekCritical("Exceed maximum tracked vertex attributes count!");
        return;
    }
    if (!m_known.vertexAttribEnabled[location].Update(enabled, force))
        return;
    if (enabled)
        m_gl.EnableVertexAttribArray(GLuint(location));
    else
        m_gl.DisableVertexAttribArray(GLuint(location));
}

void CXraOglStateCache::SetVertexAttribDivisor(int32_t location, GLuint divisor, bool force)
{
    if (location < 0 || location >= m_caps.vertexAttributes) {
        ekCritical("Exceed maximum tracked vertex attributes count!");
        return;
    }
    // The capability is tested first: without instancing the divisor is neither recorded nor sent.
    if (m_caps.instancing && m_known.vertexAttribDivisor[location].Update(divisor, force))
        m_gl.VertexAttribDivisor(GLuint(location), divisor);
}

void CXraOglStateCache::SetPixelStore(GLenum name, GLint value, bool force)
{
    const int index = indexOf(kPixelStoreNames, name);
    // An untracked name has index -1 and goes to GL each time; the order of the test also keeps -1
    // from being used as an index.
    if (index < 0 || m_known.pixelStore[index].Update(value, force))
        m_gl.PixelStorei(name, value);
}

void CXraOglStateCache::UseProgram(GLuint program, bool force)
{
    if (m_known.program.Update(program, force))
        m_gl.UseProgram(program);
}

void CXraOglStateCache::SetDrawBuffers(int32_t count, const GLenum* buffers, bool force)
{
    if (!m_caps.drawBuffers)
        return;
    if (count > m_caps.drawBufferLimit) {
        ekWarning("Exceed maximum tracked draw buffers count!");
        count = m_caps.drawBufferLimit;
        force = false;
    }
    SDrawBuffers next;
    // A negative count becomes 0, so the copy reads nothing from `buffers` and GL gets an empty
    // list, which turns colour output off.
    next.count = std::max(count, 0);
    std::copy(buffers, buffers + next.count, next.buffers.begin());
    if (m_known.drawBuffers.Update(next, force))
        m_gl.DrawBuffers(next.count, next.buffers.data());
}

void CXraOglStateCache::SetReadBuffer(GLenum mode, bool force)
{
    if (m_known.readBuffer.Update(mode, force))
        m_gl.ReadBuffer(mode);
}

// Returns true when the attach call has to be made. Attachments without an index, such as
// GL_COLOR_ATTACHMENT4, always need it. The entries hold no framebuffer name, so they are
// meaningful only for as long as the same framebuffer stays bound.
bool CXraOglStateCache::attachmentUpdate(GLenum attachment, const SAttachment& next, bool force)
{
    const int index = attachmentIndex(attachment);
    return index < 0 || m_known.attachments[index].Update(next, force);
}

void CXraOglStateCache::AttachTexture(GLenum attachment, GLenum target, GLuint name, GLint level,
                                      GLsizei samples, bool force)
{
    // This check has to precede attachmentUpdate(); otherwise the record would show an attachment
    // that was never made.
    if (samples > 1 && !m_caps.framebufferTexture2DMultisample) {
        ekCritical("EXT_multisampled_render_to_texture is not supported in this device!");
        return;
    }
    if (!attachmentUpdate(attachment, {false, target, name, level, samples}, force))
        return;
    // Sample counts of 0 and 1 both take the plain call, though the record treats them as
    // different, so switching between them attaches again.
    if (samples > 1)
        m_caps.framebufferTexture2DMultisample(GL_FRAMEBUFFER, attachment, target, name, level,
                                               samples);
    else
        m_gl.FramebufferTexture2D(GL_FRAMEBUFFER, attachment, target, name, level);
}

void CXraOglStateCache::AttachRenderBuffer(GLenum attachment, GLuint name, bool force)
{
    // Target, level and samples are fixed at 0, so two render buffer attachments differ by name
    // alone.
    if (attachmentUpdate(attachment, {true, 0, name, 0, 0}, force))
        m_gl.FramebufferRenderbuffer(GL_FRAMEBUFFER, attachment, GL_RENDERBUFFER, name);
}

void CXraOglStateCache::InvalidateAll()
{
    // Replaces the whole record and makes no GL call, so GL's own state stays as it is.
    m_known = SEntries();
}

// Marks the tracked buffer bindings as unknown, for use after buffers were bound without
// BindBuffer().
void CXraOglStateCache::InvalidateBufferBindings()
{
    for (SEntry<GLuint>& binding : m_known.buffers)
        binding.valid = false;
}

// For use when a texture is deleted: GL may give its name to a new texture, and an entry equal in
// all fields would suppress the attach that one needs.
void CXraOglStateCache::ForgetTexture(GLuint name)
{
    for (SEntry<SAttachment>& entry : m_known.attachments)
        if (!entry.value.renderBuffer && entry.value.name == name)
            entry.valid = false;
}

// Takes no name and drops all render buffer attachments; the cost is at most a repeated attach
// call. The render buffer destructor calls it after deleting its names.
void CXraOglStateCache::ForgetRenderBuffers()
{
    for (SEntry<SAttachment>& entry : m_known.attachments)
        if (entry.value.renderBuffer)
            entry.valid = false;
}

// One sampler can be bound to several units, so the loop goes through them all. Deleting a bound
// sampler also resets its units to 0 in GL, which the record would otherwise miss.
void CXraOglStateCache::ForgetSampler(GLuint name)
{
    for (SEntry<GLuint>& entry : m_known.samplers)
        if (entry.value == name)
            entry.valid = false;
}
