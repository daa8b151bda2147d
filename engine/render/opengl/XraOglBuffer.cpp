/*
 * Implements vertex, index, uniform and storage buffers over GL buffer objects, with three ways of
 * getting data to the driver. Uniform buffers collect writes in a host copy and send the changed
 * range from PrepareUniformBuffer. Small dynamic buffers keep a host copy and two GL buffers, and
 * UploadBeforeUse refreshes the current one when it is stale. The others write straight to a
 * single GL buffer. Binds go through the context's state cache, which has to be told when buffers
 * are deleted.
 */
#include "engine/render/opengl/XraOglBuffer.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/opengl/XraOglContext.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t kDefaultSize = 64;
// Dynamic buffers up to this size keep a host copy and two GL buffers.
constexpr int32_t kDoubleBufferedLimit = 8192;

GLenum usageHint(int32_t usage, int32_t updateKind)
{
    const bool dynamic = updateKind == XraBufferUpdateDynamic;
    if (usage & XraBufferStorage)
        return dynamic ? GL_DYNAMIC_READ : GL_STATIC_READ;
    return dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW;
}

} // namespace

CXraOglBuffer::CXraOglBuffer(CXraOglContext* context, int32_t usage, int32_t updateKind,
                             int32_t size)
    : CXraBuffer(context, usage, updateKind, size < 1 ? kDefaultSize : size)
{
    if ((usage & XraBufferStorage) && !context->HasCapabilityA(30)) {
        ekCritical("Shader storage buffer is not supported!");
        return;
    }
    if (usage & XraBufferUniform) {
        // Usage is a set of bits, so this rejects uniform combined with anything else.
        if (usage != XraBufferUniform) {
            ekCritical("You can't create a multiple usage uniform buffer in OpenGL backend!");
            return;
        }
        // Goes to GL when it is bound.
        m_target = GL_UNIFORM_BUFFER;
        m_hostCopy = static_cast<unsigned char*>(std::calloc(size_t(GetSize()), 1));
        return;
    }
    // Index wins over storage and storage over vertex: a buffer used for both indices and vertices
    // gets GL_ELEMENT_ARRAY_BUFFER.
    m_target = (usage & XraBufferIndex)     ? GL_ELEMENT_ARRAY_BUFFER
               : (usage & XraBufferStorage) ? GL_SHADER_STORAGE_BUFFER
                                            : GL_ARRAY_BUFFER;
    // The limit is inclusive: a dynamic vertex buffer of 8192 bytes is doubled, one of 8193 gets a
    // single GL buffer and no host copy.
    if (updateKind == XraBufferUpdateDynamic && GetSize() <= kDoubleBufferedLimit &&
        !(usage & XraBufferStorage)) {
        m_hostCopy = static_cast<unsigned char*>(std::calloc(size_t(GetSize()), 1));
        if (!m_hostCopy)
            return;
        m_doubleBuffered = true;
        m_current = 1;
        if ((usage & XraBufferVertex) && context->HasCapabilityA(24)) {
            // No GL buffers are made for now; UploadBeforeUse creates both when it first needs
            // them, and createGLBuffers then clears this flag.
            m_clientOnly = true;
            return;
        }
    }
    createGLBuffers(m_doubleBuffered ? 2 : 1);
}

CXraOglContext* CXraOglBuffer::oglContext() const
{
    return static_cast<CXraOglContext*>(GetContext());
}

bool CXraOglBuffer::createGLBuffers(int count)
{
    CXraOglContext* context = oglContext();
    const SXraOglFunctions& gl = context->GetGL();
    gl.GenBuffers(count, m_names);
    const GLenum hint = usageHint(GetUsage(), GetUpdateKind());
    for (int i = 0; i < count; ++i) {
        const GLenum error = context->CheckedGLCall([&] {
            context->GetStateCache().BindBuffer(m_target, m_names[i]);
            gl.BufferData(m_target, GetSize(), nullptr, hint);
        });
        if (error != GL_NO_ERROR) {
            ekCritical("glBufferData() failed for buffer object with target=0x%x and size=%d! "
                       "errno=0x%x",
                       m_target, GetSize(), error);
            context->GetStateCache().BindBuffer(m_target, 0);
            // Drops every name generated above, including a first buffer that was allocated
            // successfully, so the object never keeps half a pair.
            deleteGLBuffers();
            return false;
        }
    }
    m_clientOnly = false;
    return true;
}

void CXraOglBuffer::deleteGLBuffers()
{
    // Names are generated together and zeroed together, so a second name implies a first.
    const int count = m_names[1] ? 2 : m_names[0] ? 1 : 0;
    if (!count)
        return;
    CXraOglContext* context = oglContext();
    context->GetGL().DeleteBuffers(count, m_names);
    // GL unbinds a deleted buffer and may hand its name out again, so a cached binding could
    // wrongly suppress a later bind.
    context->GetStateCache().InvalidateBufferBindings();
    m_names[0] = m_names[1] = 0;
}

CXraOglBuffer::~CXraOglBuffer()
{
    CXraOglContext* context = oglContext();
    // GL names can be deleted only on the owner thread. On another one the error is logged and
    // just the host copy is freed, as it is when there is no context.
    if (context && !context->IsOwnerThread()) {
        ekCritical("You are trying to release an OpenGL buffer object from a wrong thread!");
    }
    else if (context) {
        context->ForgetIncoherentWrites(this);
        deleteGLBuffers();
    }
    std::free(m_hostCopy);
}

bool CXraOglBuffer::IsValid() const
{
    // These kinds may have no GL name yet, so the host copy decides.
    if (m_target == GL_UNIFORM_BUFFER || m_clientOnly)
        return m_hostCopy != nullptr;
    return m_names[0] != 0;
}

// The range must lie inside the buffer, since it is copied as given. With a host copy no GL call
// is made.
void CXraOglBuffer::Write(int32_t offset, const void* data, int32_t length)
{
    if (m_hostCopy) {
        std::memcpy(m_hostCopy + offset, data, size_t(length));
        if (m_target == GL_UNIFORM_BUFFER) {
            const int32_t end = offset + length;
            if (m_dirtySize > 0) {
                // One range covers all pending writes. With bytes 16 to 32 dirty, a write of 16
                // bytes at 64 gives offset 16 and size 64; the gap is sent too, unchanged from the
                // host copy. The end is computed first because it needs the old offset.
                const int32_t dirtyEnd = std::max(m_dirtyOffset + m_dirtySize, end);
                m_dirtyOffset = std::min(m_dirtyOffset, offset);
                m_dirtySize = dirtyEnd - m_dirtyOffset;
            }
            else {
                m_dirtyOffset = offset;
                m_dirtySize = length;
            }
        }
        else {
            // Both GL buffers are now stale, and each is refreshed when its turn comes.
            m_upToDate[0] = m_upToDate[1] = false;
        }
        return;
    }
    CXraOglContext* context = oglContext();
    context->ResolveIncoherentWrites(this, kXraOglBufferBarrierBits);
    context->GetStateCache().BindBuffer(m_target, m_names[0]);
    context->GetGL().BufferSubData(m_target, offset, length, data);
}

void CXraOglBuffer::SwitchCopy()
{
    // Flips between 0 and 1, so the next upload goes to the other GL buffer.
    m_current ^= 1u;
}

GLuint CXraOglBuffer::PrepareUniformBuffer()
{
    CXraOglContext* context = oglContext();
    if (!IsUsable() || !m_hostCopy)
        return 0;
    const SXraOglFunctions& gl = context->GetGL();
    // The GL buffer is made on first use. On failure the name returns to 0, so a later call tries
    // again.
    if (!m_names[0]) {
        gl.GenBuffers(1, &m_names[0]);
        if (!m_names[0])
            return 0;
        context->GetStateCache().BindBuffer(GL_UNIFORM_BUFFER, m_names[0]);
        const GLenum error = context->CheckedGLCall([&] {
            gl.BufferData(GL_UNIFORM_BUFFER, GetSize(), nullptr,
                          GetUpdateKind() == XraBufferUpdateDynamic ? GL_DYNAMIC_DRAW
                                                                    : GL_STATIC_DRAW);
        });
        if (error != GL_NO_ERROR) {
            ekCritical("glBufferData() failed for uniform buffer object with size=%d! errno=0x%x",
                       GetSize(), error);
            context->GetStateCache().BindBuffer(GL_UNIFORM_BUFFER, 0);
            gl.DeleteBuffers(1, &m_names[0]);
            m_names[0] = 0;
            return 0;
        }
        // The new GL buffer holds nothing yet.
        m_dirtyOffset = 0;
        m_dirtySize = GetSize();
    }
    if (m_dirtySize > 0) {
        context->GetStateCache().BindBuffer(GL_UNIFORM_BUFFER, m_names[0]);
        gl.BufferSubData(GL_UNIFORM_BUFFER, m_dirtyOffset, m_dirtySize, m_hostCopy + m_dirtyOffset);
        // Size 0 alone means nothing is pending; the offset left behind is ignored by Write.
        m_dirtySize = 0;
    }
    return m_names[0];
}

bool CXraOglBuffer::UploadBeforeUse()
{
    if (!IsUsable())
        return false;
    // Single buffers got their data in Write, and a fresh copy needs no second upload.
    if (!m_doubleBuffered || m_upToDate[m_current])
        return true;
    if (!m_names[0] && !createGLBuffers(2))
        return false;
    CXraOglContext* context = oglContext();
    context->ResolveIncoherentWrites(this, kXraOglBufferBarrierBits);
    context->GetStateCache().BindBuffer(m_target, m_names[m_current]);
    // The whole host copy is sent because no dirty range is kept for doubled buffers, and this GL
    // buffer may have missed several writes while the other was in use.
    context->GetGL().BufferSubData(m_target, 0, GetSize(), m_hostCopy);
    m_upToDate[m_current] = true;
    return true;
}
