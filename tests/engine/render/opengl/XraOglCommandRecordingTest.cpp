// What recording leaves in the command list, and what commit does with it.
#include "engine/render/opengl/XraOglCommandBuffer.h"

#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraRenderTarget.h"
#include "engine/render/api/XraShaderResourceBindings.h"
#include "engine/render/api/XraUniformBlockWriter.h"
#include "engine/render/opengl/XraOglEmulatedUniforms.h"
#include "tests/engine/render/opengl/XraOglTestContext.h"
#include "tests/engine/render/opengl/XraOglTestShaders.h"
#include "tests/support/EkLogCapture.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

template <typename T>
CXraRef<T> adopt(T* object)
{
    return CXraRef<T>::Adopt(object);
}

// Reduces the recorded commands to their op codes, so that a whole list can be compared at once.
// Call it before EndCommandEncoding(), which empties the list.
std::vector<EXraOglOp> opsOf(const CXraOglCommandBuffer& commands)
{
    std::vector<EXraOglOp> ops;
    for (const SXraOglCommand& command : commands.GetCommands())
        ops.push_back(command.op);
    return ops;
}

// A core-profile context with a 100 x 100 target and the quad pipeline.
class XraOglCommandRecordingTest : public testing::Test {
protected:
    // A fatal assertion here keeps the test body from running, so the tests may use the target and
    // the pipeline unchecked.
    void SetUp() override
    {
        ASSERT_TRUE(m_context);
        m_texture =
            adopt(m_context->CreateTexture(XraFormatRGBA8, {100, 100}, 1, XraTextureRenderTarget));
        m_target = adopt(CXraGraphicsRenderTarget::Create(
            SXraColorAttachment::FromTexture(m_texture.Get()), nullptr, 0));
        m_pipeline = XraTestQuadPipeline(m_context.get());
        ASSERT_TRUE(m_pipeline->IsValid());
    }
    // Starts an encoding that the test must close with EndCommandEncoding(), which also commits.
    // The returned object stays readable after that, and tests look at its emptied list.
    CXraOglCommandBuffer& begin()
    {
        return *static_cast<CXraOglCommandBuffer*>(m_context->BeginCommandEncoding(0));
    }

    // Declared first and so destroyed last: the references below are released while the context
    // still exists.
    XraOglTestContext m_context{EkOpenGLCoreProfile};
    CXraRef<CXraTexture> m_texture;
    CXraRef<CXraGraphicsRenderTarget> m_target;
    CXraRef<CXraOglGraphicsPipelineState> m_pipeline;
};

TEST_F(XraOglCommandRecordingTest, AQuadPassRecordsItsGoldenOpList)
{
    m_target->colorLoadAction = XraLoadClear;
    auto vertices = adopt(m_context->CreateBuffer(XraBufferVertex, XraBufferUpdateStatic, 64));
    CXraOglCommandBuffer& commands = begin();
    commands.BeginGraphicsPass(m_target.Get(), 0);
    commands.SetGraphicsPipelineState(m_pipeline.Get());
    // Setting the pipeline that is already set records nothing, so the golden list holds one
    // SetGraphicsPipeline.
    commands.SetGraphicsPipelineState(m_pipeline.Get());
    const SXraVertexBufferBinding binding{vertices.Get(), 0};
    commands.SetVertexBuffers(&binding, 1, nullptr, 0, false);
    commands.SetViewport({5, 10, 30, 20, 0, 1});
    commands.SetScissor({5, 10, 30, 20});
    // A viewport of negative height is dropped while recording, which is why the golden list has a
    // single SetViewport.
    commands.SetViewport({0, 0, 10, -1, 0, 1});
    commands.Draw(4, 0, 1, 0);
    commands.EndGraphicsPass();
    const std::vector<EXraOglOp> golden = {EXraOglOp::Barrier,
                                           EXraOglOp::BeginPass,
                                           EXraOglOp::Clear,
                                           EXraOglOp::SetGraphicsPipeline,
                                           EXraOglOp::SetVertexBuffers,
                                           EXraOglOp::SetViewport,
                                           EXraOglOp::SetScissor,
                                           EXraOglOp::Draw,
                                           EXraOglOp::EndPass};
    EXPECT_EQ(opsOf(commands), golden);
    // The indices below follow the golden list: 2 is the clear, 5 the viewport and 6 the scissor.
    const SXraOglCommand& viewport = commands.GetCommands()[5];
    // GL counts y from the bottom, so the recorded value is the target's height less the lower
    // edge: 100 - (10 + 20) = 70. The scissor is flipped the same way.
    EXPECT_EQ(viewport.values[1].f, 70.0f) << "y 10, height 20 on a 100-high target";
    EXPECT_EQ(commands.GetCommands()[6].values[1].i, 70);
    EXPECT_EQ(commands.GetCommands()[2].values[0].u, GLbitfield(GL_COLOR_BUFFER_BIT));
    m_context->EndCommandEncoding();
    EXPECT_TRUE(commands.GetCommands().empty());
}

TEST_F(XraOglCommandRecordingTest, PassesThatKeepTheirContentsRecordNoClear)
{
    // The default load action acts like an explicit keep. The action is set before
    // BeginGraphicsPass(), which is where a clear would be recorded.
    for (const int32_t load : {XraLoadDefault, XraLoadKeep}) {
        m_target->colorLoadAction = load;
        CXraOglCommandBuffer& commands = begin();
        commands.BeginGraphicsPass(m_target.Get(), 0);
        commands.EndGraphicsPass();
        EXPECT_EQ(opsOf(commands), (std::vector<EXraOglOp>{EXraOglOp::Barrier, EXraOglOp::BeginPass,
                                                           EXraOglOp::EndPass}))
            << load;
        m_context->EndCommandEncoding();
    }
}

TEST_F(XraOglCommandRecordingTest, SixVertexBuffersLogOnceAndRecordFour)
{
    std::vector<CXraRef<CXraBuffer>> buffers;
    std::vector<SXraVertexBufferBinding> bindings;
    for (int i = 0; i < 6; ++i) {
        buffers.push_back(
            adopt(m_context->CreateBuffer(XraBufferVertex, XraBufferUpdateStatic, 64)));
        // The offsets run 0, 4, 8, 12, 16, 20, so each recorded offset tells which binding it came
        // from.
        bindings.push_back({buffers.back().Get(), 4 * i});
    }
    CXraOglCommandBuffer& commands = begin();
    commands.BeginGraphicsPass(m_target.Get(), 0);
    EkLogCapture log;
    // No pipeline is set in this pass yet, so this call must complain about the order of calls.
    commands.SetVertexBuffers(bindings.data(), 6, nullptr, 0, false);
    EXPECT_TRUE(log.contains("You must call SetGraphicsPipelineState() before calling "
                             "SetVertexBuffers()!"));
    // Drops the first complaint, so that the count below belongs to the second call alone.
    log.clear();
    commands.SetGraphicsPipelineState(m_pipeline.Get());
    commands.SetVertexBuffers(bindings.data(), 6, nullptr, 0, false);
    // Two buffers are over the limit, yet they give one message and not one each.
    EXPECT_EQ(log.messages().size(), 1u) << log.text();
    EXPECT_TRUE(log.contains("Too much vertex buffers!"));
    // Read before EndGraphicsPass() appends its own op, which would then be the last command.
    const SXraOglCommand& recorded = commands.GetCommands().back();
    ASSERT_EQ(recorded.op, EXraOglOp::SetVertexBuffers);
    // The values hold an offset and a binding index for each buffer, then the count. The fourth
    // buffer, i = 3, has its pair at 2 * 3 = 6 and 7, and the count follows at 8. Objects are
    // shifted by one, so buffers[3] sits in slot 4.
    EXPECT_EQ(recorded.values[8].u, 4u);
    EXPECT_EQ(recorded.objects[4], buffers[3].Get());
    EXPECT_EQ(recorded.values[6].i, 12) << "offset of the fourth";
    EXPECT_EQ(recorded.values[7].i, 3) << "its binding index";
    commands.EndGraphicsPass();
    m_context->EndCommandEncoding();
}

TEST_F(XraOglCommandRecordingTest, ACommitWithAnotherContextCurrentDrawsNothing)
{
    CXraOglCommandBuffer& commands = begin();
    commands.BeginGraphicsPass(m_target.Get(), 0);
    commands.SetGraphicsPipelineState(m_pipeline.Get());
    commands.Draw(4, 0, 1, 0);
    commands.EndGraphicsPass();
    CEkOpenGLContext other(true);
    // Making the second context current displaces the fixture's one on this thread, after
    // recording and before the commit.
    ASSERT_TRUE(other.create(false, EkOpenGLCoreProfile) && other.makeCurrent());
    EkLogCapture log;
    m_context->EndCommandEncoding();
    EXPECT_TRUE(log.contains("OpengGL context is not ready when commiting commands!"));
    // The commands are discarded and not kept, so a later commit can't replay them.
    EXPECT_TRUE(commands.GetCommands().empty());
    other.destroy();
    // The fixture's context is made current again before its pipeline, target and texture are
    // released.
    ASSERT_TRUE(m_context.glContext().makeCurrent());
}

TEST_F(XraOglCommandRecordingTest, IndexedDrawWithoutIndexBufferWarnsAndDrawsNothing)
{
    CXraOglCommandBuffer& commands = begin();
    commands.BeginGraphicsPass(m_target.Get(), 0);
    commands.SetGraphicsPipelineState(m_pipeline.Get());
    commands.DrawIndexed(6, 0, 0, 1, 0);
    commands.EndGraphicsPass();
    // Capture starts after recording has ended, so the warning must come from the commit:
    // recording accepts the draw, and the missing index buffer is noticed when the commands run.
    EkLogCapture log;
    m_context->EndCommandEncoding();
    EXPECT_TRUE(log.contains("No attached index buffer!"));
}

// The block of the quad shader as plain uniforms: single values are sent
// only when they change, arrays and matrices every time.
TEST_F(XraOglCommandRecordingTest, EmulatedScalarsAreSentOnce)
{
    // GLSL 1.30 has no uniform blocks, so the members of the block become plain uniforms with
    // names such as "quad.scale".
    auto pipeline = XraTestQuadPipeline(m_context.get(), {XraShaderSourceGlsl, 130, 0});
    ASSERT_TRUE(pipeline->IsValid());
    SXraOglProgram& program = *pipeline->GetProgram();
    CXraUniformBlockWriter writer;
    // The writes must follow the order of the block's members, as the data carries no names.
    writer.WriteFloat(0.75f);
    writer.WriteVec2(0.25f, 0.5f);
    const float tints[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    // Nine tightly packed floats make three vec3 elements, so tints[1] is 4, 5, 6.
    writer.WriteVec3Array(tints, 3);
    const float matrix[9] = {1, 2, 3, 4, 5, 6, 7, 8, 9};
    writer.WriteMat3(matrix);
    writer.WriteMat4(CEkMatrix4x4());
    const auto* block = static_cast<const unsigned char*>(writer.GetData());
    // Raw entry points read and write the uniforms in GL itself, past the engine's caches.
    const auto useProgram = m_context.gl<PFNGLUSEPROGRAMPROC>("glUseProgram");
    const auto location = m_context.gl<PFNGLGETUNIFORMLOCATIONPROC>("glGetUniformLocation");
    const auto get = m_context.gl<void (*)(GLuint, GLint, GLfloat*)>("glGetUniformfv");
    const auto setFloat = m_context.gl<PFNGLUNIFORM1FPROC>("glUniform1f");
    const auto setVec3 = m_context.gl<PFNGLUNIFORM3FVPROC>("glUniform3fv");
    // glUniform calls act on the program in use, so it must be bound before anything is sent.
    useProgram(program.program);
    const SXraOglFunctions& gl = m_context->GetGL();
    XraSendEmulatedUniforms(gl, program, 0, block, int32_t(writer.GetSize()), true);
    // Nine floats hold the largest value read below, the 3 x 3 matrix.
    GLfloat values[9] = {};
    get(program.program, location(program.program, "quad.scale"), values);
    EXPECT_EQ(values[0], 0.75f);
    get(program.program, location(program.program, "quad.tints[1]"), values);
    EXPECT_EQ(std::vector<float>(values, values + 3), (std::vector<float>{4, 5, 6}));
    get(program.program, location(program.program, "quad.colorMatrix"), values);
    EXPECT_EQ(std::vector<float>(values, values + 9), std::vector<float>(matrix, matrix + 9));

    // Overwritten behind the cache's back: only the array is sent again.
    setFloat(location(program.program, "quad.scale"), 9.0f);
    const GLfloat other[3] = {0, 0, 0};
    setVec3(location(program.program, "quad.tints[1]"), 1, other);
    // The same block is sent again. The scale equals its cached 0.75 and is skipped, so GL keeps
    // the 9 written above, while tints[1] goes back from 0 to 4.
    XraSendEmulatedUniforms(gl, program, 0, block, int32_t(writer.GetSize()), true);
    get(program.program, location(program.program, "quad.scale"), values);
    EXPECT_EQ(values[0], 9.0f);
    get(program.program, location(program.program, "quad.tints[1]"), values);
    EXPECT_EQ(values[0], 4.0f);
    useProgram(0);
    // The raw glUseProgram calls bypassed the state cache, which must forget the program it
    // believes is bound.
    m_context->GetStateCache().InvalidateProgram();
}

} // namespace
