/*
 * Checks how the buffers stage, commit and upload their bytes. UploadData() stages a range and
 * CommitBufferUploads() processes what is staged; a small dynamic vertex buffer also needs
 * UploadBeforeUse() before its bytes are in GL. The tests judge the outcome by reading GL's own
 * storage back, by counting logged GL calls, or by looking at the host copy. The last test
 * replaces the real driver with a scripted one to reach a refusal.
 */
#include "engine/render/opengl/XraOglBuffer.h"

#include "engine/render/api/XraRef.h"
#include "tests/engine/render/opengl/XraOglScriptedContext.h"
#include "tests/engine/render/opengl/XraOglTestContext.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using Bytes = std::vector<unsigned char>;

// A refused buffer still comes back as an object whose IsValid() is false, so callers may
// dereference the result. The cast is unchecked and relies on the context being an OpenGL one.
CXraRef<CXraOglBuffer> makeBuffer(CXraContext* context, int32_t usage, int32_t updateKind,
                                  int32_t size)
{
    return CXraRef<CXraOglBuffer>::Adopt(
        static_cast<CXraOglBuffer*>(context->CreateBuffer(usage, updateKind, size)));
}

// What GL holds in one buffer name.
Bytes readGLBuffer(XraOglTestContext& context, GLuint name, int32_t size)
{
    Bytes bytes(static_cast<size_t>(size));
    // The copy-read target is used so that the vertex and index bindings stay as the code under
    // test left them.
    context.gl<PFNGLBINDBUFFERPROC>("glBindBuffer")(GL_COPY_READ_BUFFER, name);
    context.gl<void (*)(GLenum, GLintptr, GLsizeiptr, void*)>("glGetBufferSubData")(
        GL_COPY_READ_BUFFER, 0, size, bytes.data());
    return bytes;
}

TEST(XraOglBufferTest, SmallDynamicVertexBuffersAlternateBetweenTwoGLBuffers)
{
    XraOglTestContext context(0);
    ASSERT_TRUE(context);
    auto buffer = makeBuffer(context.get(), XraBufferVertex, XraBufferUpdateDynamic, 4096);
    EXPECT_TRUE(buffer->IsValid());
    EXPECT_TRUE(buffer->IsClientOnly()) << "client-side arrays on a compatibility profile";
    EXPECT_EQ(buffer->GetGLName(0), 0u);
    const Bytes first(4096, 1);
    ASSERT_TRUE(buffer->UploadData(0, first.data(), 4096));
    context->CommitBufferUploads();
    EXPECT_EQ(buffer->GetCurrentCopy(), 0u);
    // The commit alone leaves the buffer client-only; this call creates both GL names and fills
    // the current copy.
    ASSERT_TRUE(buffer->UploadBeforeUse());
    EXPECT_FALSE(buffer->IsClientOnly());
    ASSERT_NE(buffer->GetGLName(0), 0u);
    ASSERT_NE(buffer->GetGLName(1), 0u);
    EXPECT_EQ(readGLBuffer(context, buffer->GetGLName(0), 4096), first);

    const Bytes second(16, 2);
    ASSERT_TRUE(buffer->UploadData(32, second.data(), 16));
    // The two uploads cover bytes 32 to 47 and 64 to 79, and one commit takes both.
    ASSERT_TRUE(buffer->UploadData(64, second.data(), 16));
    context->CommitBufferUploads();
    EXPECT_EQ(buffer->GetCurrentCopy(), 1u) << "one switch per commit";
    EXPECT_FALSE(buffer->IsCopyUpToDate(0));
    ASSERT_TRUE(buffer->UploadBeforeUse());
    const Bytes copy1 = readGLBuffer(context, buffer->GetGLName(1), 4096);
    // Copy 1 never received the first upload directly, so a 1 at byte 31, outside both new ranges,
    // shows that it was brought fully up to date.
    EXPECT_EQ(copy1[31], 1);
    EXPECT_EQ(copy1[32], 2);
    EXPECT_EQ(copy1[79], 2);
    EXPECT_EQ(readGLBuffer(context, buffer->GetGLName(0), 4096), first) << "untouched";
}

TEST(XraOglBufferTest, SizesAndStaticBuffers)
{
    XraOglTestContext context(EkOpenGLCoreProfile, &XraOglRecordCalls);
    ASSERT_TRUE(context);
    // A size of zero is raised to 64 rather than refused.
    EXPECT_EQ(makeBuffer(context.get(), XraBufferVertex, 0, 0)->GetSize(), 64);
    // At 8193 bytes the buffer is too large for two copies: it has one GL name from creation and
    // no host copy.
    auto large = makeBuffer(context.get(), XraBufferVertex, XraBufferUpdateDynamic, 8193);
    EXPECT_FALSE(large->IsDoubleBuffered());
    EXPECT_EQ(large->GetHostCopy(), nullptr);
    EXPECT_NE(large->GetGLName(0), 0u);
    EXPECT_EQ(large->GetGLName(1), 0u);

    auto index = makeBuffer(context.get(), XraBufferIndex, XraBufferUpdateStatic, 256);
    const Bytes values(8, 5);
    ASSERT_TRUE(index->UploadData(0, values.data(), 8));
    ASSERT_TRUE(index->UploadData(100, values.data(), 8));
    // Empties the log, so that the counts below cover the commit alone and not the creation.
    XraOglCallLog::Take();
    context->CommitBufferUploads();
    const auto calls = XraOglCallLog::Take();
    EXPECT_EQ(XraOglCallLog::Count(calls, "glBufferSubData 0x8893 0 8"), 1);
    EXPECT_EQ(XraOglCallLog::Count(calls, "glBufferSubData 0x8893 100 8"), 1);
    EXPECT_EQ(XraOglCallLog::Count(calls, "glBindBuffer"), 0) << "bound at creation already";
    EXPECT_EQ(readGLBuffer(context, index->GetGLName(0), 256)[103], 5);

    auto uniform = makeBuffer(context.get(), XraBufferUniform, XraBufferUpdateDynamic, 128);
    ASSERT_TRUE(uniform->UploadData(16, values.data(), 8));
    ASSERT_TRUE(uniform->UploadData(64, values.data(), 8));
    context->CommitBufferUploads();
    // Uniform ranges are merged, unlike those of the index buffer: 16 to 23 and 64 to 71 become
    // one span from 16 to 72, which is 56 bytes. It is still dirty after the commit.
    EXPECT_EQ(uniform->GetDirtyOffset(), 16);
    EXPECT_EQ(uniform->GetDirtySize(), 56);
    EXPECT_EQ(uniform->GetHostCopy()[70], 5);

    EkLogCapture log;
    EXPECT_FALSE(makeBuffer(context.get(), XraBufferUniform | XraBufferVertex, 0, 64)->IsValid());
    EXPECT_TRUE(
        log.contains("You can't create a multiple usage uniform buffer in OpenGL backend!"));
}

TEST(XraOglBufferScriptedTest, StorageBuffersNeedCompute)
{
    SDriverScript script;
    // Compute shaders and storage buffers enter OpenGL ES with 3.1, so 3.0 is the nearest version
    // that must refuse.
    script.es = true;
    script.major = 3;
    script.minor = 0;
    XraOglScriptedContext context(script);
    ASSERT_TRUE(context);
    EkLogCapture log;
    auto buffer = makeBuffer(context.get(), XraBufferStorage, 0, 64);
    EXPECT_FALSE(buffer->IsValid());
    EXPECT_TRUE(log.contains("Shader storage buffer is not supported!"));
}

} // namespace
