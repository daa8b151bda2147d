// Immediate operations of the context: committing staged buffer writes,
// texture uploads and downloads, clears and fences. Rows move straight
// between host memory and GL whenever the host stride can be told to GL, and
// through the scratch buffer only when it cannot.
#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/api/XraMip.h"
#include "engine/render/opengl/XraOglBuffer.h"
#include "engine/render/opengl/XraOglContext.h"
#include "engine/render/opengl/XraOglPixelLayout.h"
#include "engine/render/opengl/XraOglRenderBuffer.h"
#include "engine/render/opengl/XraOglTexture.h"

#include <algorithm>
#include <cstring>

namespace {

// Upper bound for one band of a repacked upload. Rows of 3004 packed bytes give 262144 / 3004 = 87
// rows per band. A row larger than the bound still goes through, as a band of one row.
constexpr int64_t kRepackBandBytes = 256 * 1024;

// The scissor covers a region unless it is the whole level.
void scissorTo(CXraOglStateCache& state, const SXraOglFunctions& gl, const SXraSize& level,
               int32_t x, int32_t y, int32_t width, int32_t height)
{
    // glClear honours the scissor test, so a partial clear depends on it and a whole one must
    // switch it off. The old rectangle may then stay in GL, because it has no effect while the
    // test is disabled.
    const bool whole = x == 0 && y == 0 && width == level.width && height == level.height;
    state.SetCapability(EXraOglCapability::ScissorTest, !whole);
    if (!whole)
        gl.Scissor(x, y, width, height);
}

} // namespace

// Works in two passes: first every pending block is written, then each double-buffered buffer that
// was written switches its copy. A buffer with several pending uploads therefore switches once,
// after its last write, and not between two parts of the same update.
void CXraOglContext::CommitBufferUploadsImpl()
{
    CXraUploadQueue& queue = GetUploadQueue();
    for (const SXraPendingUpload& upload : queue.GetPendingUploads()) {
        auto* buffer = static_cast<CXraOglBuffer*>(upload.buffer);
        // An unusable buffer is passed over: its bytes are not written and it does not switch.
        if (!buffer->IsUsable())
            continue;
        buffer->Write(upload.offset, upload.block.GetData(), upload.length);
        // A linear search keeps the list free of duplicates; a second entry for the same buffer
        // would switch its copy twice.
        const bool remembered = std::find(m_switchingBuffers.begin(), m_switchingBuffers.end(),
                                          buffer) != m_switchingBuffers.end();
        if (buffer->IsDoubleBuffered() && !remembered)
            m_switchingBuffers.push_back(buffer);
    }
    for (CXraOglBuffer* buffer : m_switchingBuffers)
        buffer->SwitchCopy();
    m_switchingBuffers.clear();
    // This must come last, since Write reads from the blocks that are handed back here.
    queue.RecycleCommittedBlocks();
}

// Prepares the state that glTexSubImage2D depends on, then leaves the choice between a direct and
// a repacked upload to transferPixels. The region is given in texels of `level`, and y is passed
// to GL unchanged.
bool CXraOglContext::UploadTextureImpl(CXraTexture* texture, const void* data, uint32_t rowPitch,
                                       uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                                       uint32_t face, uint32_t level)
{
    auto* oglTexture = static_cast<CXraOglTexture*>(texture);
    // Uploaded rows go in from the top, so the texture is marked top-down whatever it held before.
    // Later downloads and clears read this mark to decide whether to flip y.
    oglTexture->SetOrientation(XraOrientationTopDown);
    // Shader writes still pending on this texture have to be ordered before the upload; otherwise
    // they could land after it or be lost.
    if (hasA(30))
        ResolveIncoherentWrites(texture, kXraOglTextureBarrierBits);
    // While a pixel unpack buffer is bound, GL takes the data pointer as an offset into that
    // buffer instead of a host address.
    if (hasB(7))
        m_stateCache.BindBuffer(GL_PIXEL_UNPACK_BUFFER, 0);
    // glBindTexture acts on the active unit, so the unit is chosen first. The texture stays bound
    // to unit 0 afterwards.
    m_stateCache.SetActiveTexture(0);
    m_gl.BindTexture(oglTexture->GetTarget(), oglTexture->GetGLName());
    // The stride is signed: rows may run upwards in memory.
    return transferPixels(oglTexture, true, const_cast<void*>(data), int32_t(rowPitch), int32_t(x),
                          int32_t(y), int32_t(width), int32_t(height),
                          oglTexture->GetImageTarget(face), GLint(level));
}

// Attaches the texture level to a framebuffer, waits for the GPU, reads the pixels and detaches
// again. The result is that of transferPixels, but the detach and the flush happen after a failed
// read too.
bool CXraOglContext::DownloadTextureImpl(CXraTexture* texture, void* data, uint32_t rowPitch,
                                         uint32_t x, uint32_t y, uint32_t width, uint32_t height,
                                         uint32_t face, uint32_t level)
{
    auto* oglTexture = static_cast<CXraOglTexture*>(texture);
    if (hasA(30)) {
        // Another context may have rendered into it.
        if (texture->GetContext() != this)
            m_gl.MemoryBarrier(GL_FRAMEBUFFER_BARRIER_BIT);
        else
            ResolveIncoherentWrites(texture, kXraOglTextureBarrierBits);
    }
    GLenum framebuffer = GL_READ_FRAMEBUFFER;
    // Without a separate read framebuffer, the attachment goes to the one that is also drawn to.
    // Its other attachments are removed first, so that they cannot make the framebuffer
    // incomplete.
    if (!hasA(0)) {
        framebuffer = GL_FRAMEBUFFER;
        detachAll(0);
    }
    const GLenum imageTarget = oglTexture->GetImageTarget(face);
    m_gl.FramebufferTexture2D(framebuffer, GL_COLOR_ATTACHMENT0, imageTarget,
                              oglTexture->GetGLName(), GLint(level));
    // The attachment was changed by a direct GL call that the state cache did not see. If the
    // cache kept its old record, a later attach of the same texture could be skipped as unchanged.
    if (!hasA(0))
        m_stateCache.InvalidateColorAttachment0();
    // For a bottom-up texture the region's start is counted from the other end of the level. With
    // a level height of 256, y = 10 and height = 20, the read starts at row 256 - 10 - 20 = 226.
    // Only the start moves; the rows still arrive in GL's order.
    int32_t row = int32_t(y);
    if (oglTexture->GetOrientation() == XraOrientationBottomUp)
        row = XraMipLevelSize(texture->GetSize(), int32_t(level)).height - row - int32_t(height);
    // With a pack buffer bound, glReadPixels would write into that buffer and take `data` as an
    // offset.
    if (hasB(7))
        m_stateCache.BindBuffer(GL_PIXEL_PACK_BUFFER, 0);
    if (!hasA(4) || m_majorVersion >= 3)
        m_stateCache.SetReadBuffer(GL_COLOR_ATTACHMENT0);
    // The read would wait for the rendering itself, holding the driver lock
    // and with it every other thread's GL calls.
    waitForSubmittedWork();
    const bool read = transferPixels(oglTexture, false, data, int32_t(rowPitch), int32_t(x), row,
                                     int32_t(width), int32_t(height), imageTarget, GLint(level));
    // Attaching name 0 detaches the texture, so the framebuffer does not keep a reference to it
    // once it is deleted.
    m_gl.FramebufferTexture2D(framebuffer, GL_COLOR_ATTACHMENT0, imageTarget, 0, 0);
    // The read has waited for the GPU, so this flush costs nothing. A context
    // that samples other contexts' textures keeps the driver's views of them
    // after they are deleted, with their storage, until its next flush: a
    // thread that only converts and downloads (the export's writer) would
    // otherwise keep every texture it ever read.
    m_gl.Flush();
    return read;
}

// Moves a rectangle between host memory and GL, in one call if the layout allows it and otherwise
// through the scratch buffer. An upload writes to the texture bound to `imageTarget`; a download
// reads from the current read framebuffer and ignores `imageTarget` and `level`. The caller must
// therefore have bound or attached the texture first. `data` is the address of row 0, even when
// the stride is negative.
bool CXraOglContext::transferPixels(CXraTexture* texture, bool upload, void* data, int32_t stride,
                                    int32_t x, int32_t y, int32_t width, int32_t height,
                                    GLenum imageTarget, GLint level)
{
    const SXraOglTextureFormat& format = static_cast<CXraOglTexture*>(texture)->GetGLFormat();
    const int32_t bytesPerPixel = texture->GetBytesPerPixel();
    // Widened before the multiplication so that wide rows do not overflow 32 bits.
    const int64_t rowBytes = int64_t(width) * bytesPerPixel;
    const SXraOglPixelLayout layout = XraOglPixelLayout(rowBytes, stride, bytesPerPixel, hasB(8));
    const GLenum alignmentName = upload ? GL_UNPACK_ALIGNMENT : GL_PACK_ALIGNMENT;
    const GLenum rowLengthName = upload ? GL_UNPACK_ROW_LENGTH : GL_PACK_ROW_LENGTH;
    // Rows [first, first + rows) of the region between GL and `pixels`.
    auto move = [&](void* pixels, int32_t first, int32_t rows, const char* failure) {
        // The wrapper returns the GL error of this one call, which decides the result of the whole
        // transfer.
        const GLenum error = CheckedGLCall([&] {
            if (upload)
                m_gl.TexSubImage2D(imageTarget, level, x, y + first, width, rows,
                                   format.pixelFormat, format.pixelType, pixels);
            else
                m_gl.ReadPixels(x, y + first, width, rows, format.pixelFormat, format.pixelType,
                                pixels);
        });
        if (error != GL_NO_ERROR)
            ekCritical(failure, error);
        return error == GL_NO_ERROR;
    };
    if (layout.direct) {
        // Pixel store settings persist in GL, so each path sets the ones it needs instead of
        // relying on what an earlier transfer left behind.
        m_stateCache.SetPixelStore(alignmentName, layout.alignment);
        if (hasB(8))
            m_stateCache.SetPixelStore(rowLengthName, layout.rowLength);
        return move(data, 0, height,
                    upload ? "glTexSubImage2D() failed! errno=0x%x"
                           : "glReadPixels() failed! errno=0x%x");
    }

    // An upload with a negative stride is repacked without a warning, because GL has no negative
    // row length and the caller could not have avoided the copy by aligning better. Downloads warn
    // in either case.
    if (!upload)
        ekWarning("Texture image download buffer's stride is not properly aligned which cause "
                  "performance penalty!");
    else if (stride >= 0)
        ekWarning("Texture image upload buffer's stride is not properly aligned which cause "
                  "performance penalty!");
    // A row length of 0 makes GL use the width of the transfer. A value left by an earlier direct
    // transfer would make it step wrongly through the packed rows.
    if (hasB(8))
        m_stateCache.SetPixelStore(rowLengthName, 0);
    m_stateCache.SetPixelStore(alignmentName, 4);
    // Rounds up to the alignment of 4 set above: 3003 bytes become 3006 / 4 * 4 = 3004, which is
    // the step GL itself takes between rows of the scratch buffer.
    const int64_t packedStride = (rowBytes + 3) / 4 * 4;
    // Uploads repack in bands that are still in the cache when GL reads them.
    const int32_t bandRows =
        upload ? int32_t(std::clamp<int64_t>(kRepackBandBytes / packedStride, 1, height)) : height;
    // The size check covers the whole image, even though an upload needs only one band of scratch.
    // If it or the allocation fails, no pixels have moved yet.
    if (XraOglPackedImageBytes(rowBytes, height) < 0 ||
        !EnsureScratchBuffer(int32_t(bandRows * packedStride)))
        return false;
    auto* scratch = static_cast<unsigned char*>(GetScratchBuffer());
    auto* host = static_cast<unsigned char*>(data);
    // Row 3 with a stride of -4096 lies 12288 bytes before `data`. The 64-bit product keeps large
    // images from overflowing.
    auto hostRow = [&](int32_t row) { return host + int64_t(row) * stride; };
    if (!upload) {
        // A download reads the complete region before it copies anything, so a failed read leaves
        // the host memory untouched.
        if (!move(scratch, 0, height, "glReadPixels() with temporary buffer failed! errno=0x%x"))
            return false;
        // Copies only the pixels of each row; the padding between host rows keeps its contents.
        for (int32_t i = 0; i < height; ++i)
            std::memcpy(hostRow(i), scratch + i * packedStride, size_t(rowBytes));
        return true;
    }
    // With 200 rows and bands of 87, the calls carry 87, 87 and 26 rows. If one fails, the bands
    // before it are already in the texture.
    for (int32_t first = 0; first < height; first += bandRows) {
        const int32_t rows = std::min(bandRows, height - first);
        for (int32_t i = 0; i < rows; ++i)
            std::memcpy(scratch + i * packedStride, hostRow(first + i), size_t(rowBytes));
        if (!move(scratch, first, rows,
                  "glTexSubImage2D() with temporary buffer failed! errno=0x%x"))
            return false;
    }
    return true;
}

void CXraOglContext::waitForSubmittedWork()
{
    // A bare fence rather than a sync object, so that a stream of downloads
    // takes no heap block. Without fences the work has finished on return.
    if (GLsync sync = placeFence()) {
        // The unlocked entry lets other threads call GL during the wait. GL_TIMEOUT_IGNORED is the
        // largest timeout value, so in practice the wait ends only when the fence signals.
        m_gl.ClientWaitSync.unlocked()(sync, GL_SYNC_FLUSH_COMMANDS_BIT, GL_TIMEOUT_IGNORED);
        m_gl.DeleteSync(sync);
    }
}

// Clears the tracked colour attachments from `firstColor` upwards, together with depth and
// stencil. Passing 0 empties the framebuffer; passing 1 keeps the colour attachment the caller has
// just set.
void CXraOglContext::detachAll(int32_t firstColor)
{
    for (int32_t i = firstColor; i < GetTrackedColorAttachments(); ++i)
        m_stateCache.AttachTexture(GLenum(GL_COLOR_ATTACHMENT0 + i), GL_TEXTURE_2D, 0, 0, 1);
    m_stateCache.AttachTexture(GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, 0, 0, 1);
    m_stateCache.AttachTexture(GL_STENCIL_ATTACHMENT, GL_TEXTURE_2D, 0, 0, 1);
}

// Clears through the framebuffer: the level becomes the only attachment, and the scissor limits
// glClear to the region. The changes go through the state cache and stay in place afterwards, so
// later rendering must set its own attachments, masks and scissor.
bool CXraOglContext::ClearTextureImpl(CXraTexture* texture, const SEkColor& color, uint32_t x,
                                      uint32_t y, uint32_t width, uint32_t height, uint32_t face,
                                      uint32_t level)
{
    auto* oglTexture = static_cast<CXraOglTexture*>(texture);
    const SXraSize levelSize = XraMipLevelSize(texture->GetSize(), int32_t(level));
    int32_t row = int32_t(y);
    // The scissor counts rows as GL stores them, so the region is mirrored within the level for a
    // bottom-up texture, as in a download.
    if (oglTexture->GetOrientation() == XraOrientationBottomUp)
        row = levelSize.height - row - int32_t(height);
    if (hasA(30))
        ResolveIncoherentWrites(texture, kXraOglTextureBarrierBits);
    m_stateCache.AttachTexture(GL_COLOR_ATTACHMENT0, oglTexture->GetImageTarget(face),
                               oglTexture->GetGLName(), GLint(level), 1);
    // Attachments left from earlier rendering may differ in size or sample count and must not take
    // part in this clear.
    detachAll(1);
    const GLenum firstAttachment = GL_COLOR_ATTACHMENT0;
    m_stateCache.SetDrawBuffers(1, &firstAttachment);
    scissorTo(m_stateCache, m_gl, levelSize, int32_t(x), row, int32_t(width), int32_t(height));
    m_stateCache.SetClearColor(color.red, color.green, color.blue, color.alpha);
    // glClear obeys the colour mask; a channel masked by an earlier draw would keep its old value.
    m_stateCache.SetColorMask(true, true, true, true);
    m_gl.Clear(GL_COLOR_BUFFER_BIT);
    return true;
}

// Clears either a colour or a depth-stencil buffer. For the latter, `color` is only a carrier: red
// is the depth, and the bits of green are the stencil value.
bool CXraOglContext::ClearRenderBufferImpl(CXraRenderBuffer* renderBuffer, const SEkColor& color,
                                           uint32_t x, uint32_t y, uint32_t width, uint32_t height)
{
    auto* buffer = static_cast<CXraOglRenderBuffer*>(renderBuffer);
    const SXraSize size = renderBuffer->GetSize();
    // Collects only the planes that exist. If a depth-stencil buffer has neither name, the mask
    // stays 0 and glClear changes nothing.
    GLbitfield mask = 0;
    if (renderBuffer->GetKind() == XraRenderBufferDepthStencil) {
        // Depth as a float, then stencil as an integer.
        const float depth = color.red;
        GLint stencil = 0;
        // Copies the bits without converting the number: a green whose 32 bits are 0x00000005
        // gives stencil 5, whereas a green of 5.0f would not.
        std::memcpy(&stencil, &color.green, sizeof(stencil));
        m_stateCache.SetDrawBuffers(0, nullptr);
        // A packed buffer holds both planes under one GL name; otherwise the stencil has its own
        // name, and 0 means there is none. Attaching 0 below also removes whatever was attached at
        // that point before.
        const GLuint stencilName =
            buffer->IsPacked() ? buffer->GetGLName() : buffer->GetStencilGLName();
        m_stateCache.AttachRenderBuffer(GL_DEPTH_ATTACHMENT, buffer->GetGLName());
        m_stateCache.AttachRenderBuffer(GL_STENCIL_ATTACHMENT, stencilName);
        if (buffer->GetGLName()) {
            m_stateCache.SetClearDepth(depth);
            // Depth and stencil clears obey their write masks, so these are opened first. The
            // stencil mask is set for both faces.
            m_stateCache.SetDepthMask(true);
            mask |= GL_DEPTH_BUFFER_BIT;
        }
        if (stencilName) {
            m_stateCache.SetClearStencil(stencil);
            m_stateCache.SetStencilWriteMask(GL_FRONT, ~0u);
            m_stateCache.SetStencilWriteMask(GL_BACK, ~0u);
            mask |= GL_STENCIL_BUFFER_BIT;
        }
        for (int32_t i = 0; i < GetTrackedColorAttachments(); ++i)
            m_stateCache.AttachTexture(GLenum(GL_COLOR_ATTACHMENT0 + i), GL_TEXTURE_2D, 0, 0, 1);
    }
    else {
        m_stateCache.AttachRenderBuffer(GL_COLOR_ATTACHMENT0, buffer->GetGLName());
        detachAll(1);
        const GLenum firstAttachment = GL_COLOR_ATTACHMENT0;
        m_stateCache.SetDrawBuffers(1, &firstAttachment);
        m_stateCache.SetClearColor(color.red, color.green, color.blue, color.alpha);
        m_stateCache.SetColorMask(true, true, true, true);
        mask = GL_COLOR_BUFFER_BIT;
    }
    // Render buffers hold their rows bottom-up.
    const int32_t row = size.height - int32_t(y) - int32_t(height);
    scissorTo(m_stateCache, m_gl, size, int32_t(x), row, int32_t(width), int32_t(height));
    m_gl.Clear(mask);
    return true;
}
