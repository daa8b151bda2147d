/*
 * Checks that values written one after another land at the offsets std140 prescribes, first
 * against numbers worked out by hand and then against a real OpenGL driver. The writer moves a
 * cursor that it aligns before each value, and it stores either into a block of its own that grows
 * or into memory the caller has mapped. The tests read the results back by byte offset, so they
 * depend on the layout and not on the order of the calls.
 */
#include "engine/render/api/XraUniformBlockWriter.h"

#include "engine/core/geometry/EkMatrix4x4.h"
#include "engine/core/geometry/EkTransform.h"
#include "tests/engine/render/opengl/XraOglTestContext.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

float floatAt(const void* data, uint32_t offset)
{
    float value = 0;
    // Copying the bytes avoids reading a float through a pointer of another type or with the wrong
    // alignment.
    std::memcpy(&value, static_cast<const unsigned char*>(data) + offset, sizeof(value));
    return value;
}

TEST(XraUniformBlockWriterTest, ValuesFollowTheStd140Offsets)
{
    CXraUniformBlockWriter writer;
    writer.WriteFloat(1);
    // A vec3 aligns to 16 but occupies only 12 bytes, so it covers 16 to 28. The next float fits
    // into the gap at 28 and brings the cursor to 32.
    writer.WriteVec3(2, 3, 4);
    writer.WriteFloat(5);
    EXPECT_EQ(writer.GetCursor(), 32u);
    EXPECT_EQ(floatAt(writer.GetData(), 0), 1);
    EXPECT_EQ(floatAt(writer.GetData(), 16), 2);
    EXPECT_EQ(floatAt(writer.GetData(), 24), 4);
    EXPECT_EQ(floatAt(writer.GetData(), 28), 5);

    CXraUniformBlockWriter pair;
    pair.WriteFloat(1);
    // A vec2 aligns to 8: bytes 4 to 8 are skipped and the block ends at 16.
    pair.WriteVec2(6, 7);
    EXPECT_EQ(floatAt(pair.GetData(), 8), 6);
    EXPECT_EQ(pair.GetSize(), 16u);

    CXraUniformBlockWriter array;
    array.WriteInt(9);
    const float values[3] = {10, 11, 12};
    // Array elements take 16 bytes each, whatever their type. The three floats start at 16, 32 and
    // 48, and the padding after the last one counts too, hence a cursor of 64.
    array.WriteFloatArray(values, 3);
    EXPECT_EQ(floatAt(array.GetData(), 16), 10);
    EXPECT_EQ(floatAt(array.GetData(), 48), 12);
    EXPECT_EQ(array.GetCursor(), 64u);

    CXraUniformBlockWriter transform;
    transform.WriteTransform(CEkTransform::fromTranslate(3, 4));
    // Each column of the 3x3 matrix takes 16 bytes, so the third one starts at 32.
    EXPECT_EQ(floatAt(transform.GetData(), 32), 3) << "dx heads the third column";
    EXPECT_EQ(floatAt(transform.GetData(), 36), 4);
    EXPECT_EQ(floatAt(transform.GetData(), 40), 1);
}

TEST(XraUniformBlockWriterTest, MappedMemoryIsWrittenInPlaceFromTheBaseOffset)
{
    std::vector<float> mapped(32, -1.f);
    {
        // The 256 is where the cursor starts and is not added to the pointer: cursor 256
        // corresponds to mapped[0]. The vec3 begins at 272, which is mapped[4], and ends at 284.
        CXraUniformBlockWriter writer(mapped.data(), 256);
        writer.WriteFloat(1);
        writer.WriteVec3(2, 3, 4);
        EXPECT_FALSE(writer.IsOwned());
        EXPECT_EQ(writer.GetData(), mapped.data());
        EXPECT_EQ(writer.GetCursor(), 256u + 28u);
        EXPECT_EQ(writer.GetCapacity(), 0u);
    }
    EXPECT_EQ(mapped[0], 1);
    EXPECT_EQ(mapped[1], -1) << "padding keeps what it held";
    EXPECT_EQ(mapped[4], 2);
    EXPECT_EQ(mapped[7], -1);
}

TEST(XraUniformBlockWriterTest, OwnedBlocksGrowIn256ByteSteps)
{
    CXraUniformBlockWriter writer;
    EXPECT_EQ(writer.GetData(), nullptr);
    writer.WriteFloat(1);
    EXPECT_EQ(writer.GetCapacity(), 256u);
    // The vectors start at 16, after the padded float, and end at 16 + 17 * 16 = 288. The vec3
    // then ends at 300, which no longer fits into 256 bytes and takes a second step to 512.
    for (int i = 0; i < 17; ++i)
        writer.WriteVec4(float(i), 0, 0, 0);
    writer.WriteVec3(1, 2, 3);
    EXPECT_EQ(writer.GetSize(), 300u);
    EXPECT_EQ(writer.GetCapacity(), 512u);
    EXPECT_EQ(floatAt(writer.GetData(), 16 + 16 * 16), 16) << "contents kept";
}

// The offsets, array and matrix strides llvmpipe gives a std140 block are
// those the writer produces for the same members.
TEST(XraUniformBlockWriterTest, LayoutMatchesTheDriver)
{
    XraOglTestContext context(EkOpenGLCoreProfile);
    ASSERT_TRUE(context);
    const char* source = "#version 330 core\n"
                         "layout(std140) uniform Block { float a; vec2 b; vec3 c[2]; mat3 d; "
                         "mat4 e; };\n"
                         "out vec4 color;\n"
                         "void main() { color = vec4(a, b.x, c[1].y, d[2].z + e[3].w); }\n";
    const auto createShader = context.gl<PFNGLCREATESHADERPROC>("glCreateShader");
    const GLuint shader = createShader(GL_FRAGMENT_SHADER);
    context.gl<PFNGLSHADERSOURCEPROC>("glShaderSource")(shader, 1, &source, nullptr);
    context.gl<PFNGLCOMPILESHADERPROC>("glCompileShader")(shader);
    const GLuint program = context.gl<PFNGLCREATEPROGRAMPROC>("glCreateProgram")();
    context.gl<PFNGLATTACHSHADERPROC>("glAttachShader")(program, shader);
    context.gl<PFNGLLINKPROGRAMPROC>("glLinkProgram")(program);
    GLint linked = 0;
    // The compile result needs no query of its own, since a program with a shader that failed to
    // compile does not link.
    context.gl<PFNGLGETPROGRAMIVPROC>("glGetProgramiv")(program, GL_LINK_STATUS, &linked);
    ASSERT_TRUE(linked);
    // OpenGL lists an array of basic type under the name of its first element, hence "c[0]".
    const char* names[] = {"a", "b", "c[0]", "d", "e"};
    GLuint indices[5] = {};
    context.gl<PFNGLGETUNIFORMINDICESPROC>("glGetUniformIndices")(program, 5, names, indices);
    const auto query = context.gl<PFNGLGETACTIVEUNIFORMSIVPROC>("glGetActiveUniformsiv");
    GLint offsets[5] = {};
    GLint arrayStrides[5] = {};
    GLint matrixStrides[5] = {};
    query(program, 5, indices, GL_UNIFORM_OFFSET, offsets);
    query(program, 5, indices, GL_UNIFORM_ARRAY_STRIDE, arrayStrides);
    query(program, 5, indices, GL_UNIFORM_MATRIX_STRIDE, matrixStrides);

    CXraUniformBlockWriter writer;
    std::vector<uint32_t> starts;
    writer.WriteFloat(1);
    // The cursor stands behind the value just written, so subtracting the space it took gives its
    // start. The array counts 2 * 16 and the mat3 3 * 16 bytes, padding included. The starts come
    // out as 0, 8, 16, 48 and 96.
    starts.push_back(writer.GetCursor() - 4);
    writer.WriteVec2(1, 2);
    starts.push_back(writer.GetCursor() - 8);
    const float vectors[6] = {};
    writer.WriteVec3Array(vectors, 2);
    starts.push_back(writer.GetCursor() - 32);
    const float mat3[9] = {};
    writer.WriteMat3(mat3);
    starts.push_back(writer.GetCursor() - 48);
    writer.WriteMat4(CEkMatrix4x4());
    starts.push_back(writer.GetCursor() - 64);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(uint32_t(offsets[i]), starts[size_t(i)]) << names[i];
    EXPECT_EQ(arrayStrides[2], 16);
    EXPECT_EQ(matrixStrides[3], 16);
    EXPECT_EQ(matrixStrides[4], 16);
    context.gl<PFNGLDELETEPROGRAMPROC>("glDeleteProgram")(program);
    context.gl<PFNGLDELETESHADERPROC>("glDeleteShader")(shader);
}

} // namespace
