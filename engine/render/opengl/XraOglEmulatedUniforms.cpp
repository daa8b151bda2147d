/*
 * Stands in for uniform blocks by sending their members as ordinary uniforms.
 * XraReflectEmulatedUniforms walks a block's description once and records location, type and byte
 * offset for each member the linked program uses. XraSendEmulatedUniforms later reads the std140
 * bytes with those records and issues the glUniform calls. The two share the SXraOglProgram, which
 * also holds the values last sent. The program must be linked before the first step and current
 * for the second, because glUniform writes to the program in use.
 */
#include "engine/render/opengl/XraOglEmulatedUniforms.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/api/XraShaderDesc.h"

#include <cstring>
#include <string>

namespace {

// In std140, array elements and matrix columns start at multiples of 16 bytes, so even a float
// array occupies 16 bytes per element.
constexpr int32_t kStd140Stride = 16;
// The reflection's struct code, and the packer's, which marks a struct by
// its members.
constexpr int32_t kStructType = 64;

bool isStruct(const SXraShaderBlockMember& member)
{
    return member.type == kStructType || !member.structMembers.empty();
}

// Records one member that is not a struct. `baseOffset` is where the enclosing struct or array
// element starts in the block, and 0 at the top level.
void enterPlainMember(const SXraOglFunctions& gl, SXraOglProgram& program, uint32_t binding,
                      const SXraShaderBlockMember& member, const std::string& name,
                      int32_t baseOffset)
{
    const GLint location = gl.GetUniformLocation(program.program, name.c_str());
    // A negative location means the linker found no active uniform of that name, which is normal
    // for unused members. A location already recorded keeps its first entry, so reflecting a block
    // twice adds nothing.
    if (location < 0 || program.HasEmulatedUniform(location))
        return;
    // Checked after the location, so that an unused array causes no warning.
    if (member.arrayDims.size() > 1) {
        ekWarning("Array '%s' has more than one dimension. This is not supported.", name.c_str());
        return;
    }
    SXraOglEmulatedUniform uniform;
    uniform.type = member.type;
    uniform.location = location;
    uniform.binding = binding;
    uniform.offset = baseOffset + member.offset;
    uniform.size = member.size;
    // 0 marks a plain value. An array of length 1 stays distinct from it and is sent as an array.
    uniform.arrayLength = member.arrayDims.empty() ? 0 : member.arrayDims[0];
    program.emulatedUniforms.push_back(uniform);
}

// The members of one struct level; `nested` is true inside an expanded
// struct, where a further struct is not followed.
void reflectMembers(const SXraOglFunctions& gl, SXraOglProgram& program, uint32_t binding,
                    const std::vector<SXraShaderBlockMember>& members, const std::string& prefix,
                    int32_t baseOffset, bool nested)
{
    for (const SXraShaderBlockMember& member : members) {
        // Built from pointer and length, so the reflected name needs no terminating zero.
        const std::string name = prefix + std::string(member.name.data(), member.name.size());
        if (!isStruct(member)) {
            enterPlainMember(gl, program, binding, member, name, baseOffset);
        }
        else if (nested) {
            ekWarning("Right now nested structs are not supported. '%s' was ignored.",
                      name.c_str());
        }
        else if (member.arrayDims.empty()) {
            reflectMembers(gl, program, binding, member.structMembers, name + ".",
                           baseOffset + member.offset, true);
        }
        else if (member.arrayDims.size() == 1) {
            const int32_t count = member.arrayDims[0];
            // The element size is derived from the total: 96 bytes for 3 elements give 32, so
            // element 2 starts 64 bytes into the member and its fields are looked up as
            // "name[2].field". The test on `count` avoids a division by zero, and an empty array
            // records nothing.
            const int32_t elementSize = count > 0 ? member.size / count : 0;
            for (int32_t i = 0; i < count; ++i)
                reflectMembers(gl, program, binding, member.structMembers,
                               name + "[" + std::to_string(i) + "].",
                               baseOffset + member.offset + i * elementSize, true);
        }
        else {
            ekWarning("Array of struct '%s' has more than one dimension which is not supported!",
                      name.c_str());
        }
    }
}

// Chooses the family of glUniform calls and the way two values are compared.
enum class EScalar { Float, Int, UInt };

// How a uniform type is laid out in std140 and sent: `columns` above 0 for
// matrices of `columns` x `components`.
struct SShape {
    EScalar scalar = EScalar::Float;
    int32_t components = 0;
    int32_t columns = 0;
};

// Translates a reflected type code into its shape, for example 16 into 16 - 13 = 3 signed integers
// and 20 into 20 - 17 = 3 unsigned ones. Codes 14 to 17 and 22 to 25 are both sent as signed
// integers. A code without a case returns false and leaves `shape` unchanged.
bool shapeOf(int32_t type, SShape& shape)
{
    switch (type) {
    case 1:
    case 2:
    case 3:
    case 4:
        shape = {EScalar::Float, type, 0};
        return true;
    case 5:
        shape = {EScalar::Float, 2, 2};
        return true;
    case 8:
        shape = {EScalar::Float, 3, 3};
        return true;
    case 11:
        shape = {EScalar::Float, 4, 4};
        return true;
    case 14:
    case 15:
    case 16:
    case 17:
        shape = {EScalar::Int, type - 13, 0};
        return true;
    case 22:
    case 23:
    case 24:
    case 25:
        shape = {EScalar::Int, type - 21, 0};
        return true;
    case 18:
    case 19:
    case 20:
    case 21:
        shape = {EScalar::UInt, type - 17, 0};
        return true;
    default:
        return false;
    }
}

// True when the single value equals the one last sent to its location.
bool sameAsSent(const SXraOglUniformValue& sent, const SXraOglUniformValue& next, EScalar scalar)
{
    if (sent.components != next.components)
        return false;
    for (int32_t i = 0; i < next.components; ++i) {
        // Floats are compared by value, not by bits: a NaN differs even from itself and is sent
        // each time, while 0.0 and -0.0 count as equal.
        if (scalar == EScalar::Float) {
            float a, b;
            std::memcpy(&a, &sent.words[i], 4);
            std::memcpy(&b, &next.words[i], 4);
            if (!(a == b))
                return false;
        }
        else if (sent.words[i] != next.words[i]) {
            return false;
        }
    }
    return true;
}

// Sends tightly packed values. `count` is the number of array elements, not of columns: three 4x4
// matrices are sent with a count of 3 and 48 words.
void sendVectors(const SXraOglFunctions& gl, GLint location, const SShape& shape, GLsizei count,
                 const uint32_t* words)
{
    const auto* f = reinterpret_cast<const GLfloat*>(words);
    const auto* i = reinterpret_cast<const GLint*>(words);
    // The tables start with the one-component call, so a shape needs 1 to 4 components to index
    // them.
    const int32_t c = shape.components - 1;
    const CEkGlEntry<PFNGLUNIFORM1FVPROC> floats[] = {gl.Uniform1fv, gl.Uniform2fv, gl.Uniform3fv,
                                                      gl.Uniform4fv};
    const CEkGlEntry<PFNGLUNIFORM1IVPROC> ints[] = {gl.Uniform1iv, gl.Uniform2iv, gl.Uniform3iv,
                                                    gl.Uniform4iv};
    const CEkGlEntry<PFNGLUNIFORM1UIVPROC> uints[] = {gl.Uniform1uiv, gl.Uniform2uiv,
                                                      gl.Uniform3uiv, gl.Uniform4uiv};
    // Matrices are tested first because their scalar is Float as well. GL_FALSE means the words
    // already stand column by column.
    if (shape.columns == 2)
        gl.UniformMatrix2fv(location, count, GL_FALSE, f);
    else if (shape.columns == 3)
        gl.UniformMatrix3fv(location, count, GL_FALSE, f);
    else if (shape.columns == 4)
        gl.UniformMatrix4fv(location, count, GL_FALSE, f);
    else if (shape.scalar == EScalar::Float)
        floats[c](location, count, f);
    else if (shape.scalar == EScalar::Int)
        ints[c](location, count, i);
    else
        uints[c](location, count, words);
}

// One scalar or vector; scalars through the single-value calls.
void sendSingle(const SXraOglFunctions& gl, GLint location, const SShape& shape,
                const uint32_t* words)
{
    if (shape.components > 1)
        return sendVectors(gl, location, shape, 1, words);
    if (shape.scalar == EScalar::Float)
        gl.Uniform1f(location, reinterpret_cast<const GLfloat*>(words)[0]);
    else if (shape.scalar == EScalar::Int)
        gl.Uniform1i(location, GLint(words[0]));
    else
        gl.Uniform1ui(location, words[0]);
}

// The tight copy of arrays and matrices; it only grows.
std::vector<uint32_t>& scratch()
{
    // Each thread has its own buffer, so sends on different threads do not overwrite each other.
    // The next array sent on the same thread reuses the contents.
    thread_local std::vector<uint32_t> words(1024);
    return words;
}

} // namespace

void XraReflectEmulatedUniforms(const SXraOglFunctions& gl, SXraOglProgram& program,
                                const SXraShaderBlock& block)
{
    const std::string prefix =
        std::string(block.instanceName.data(), block.instanceName.size()) + ".";
    reflectMembers(gl, program, uint32_t(block.binding), block.members, prefix, 0, false);
}

// Visits every recorded uniform of this binding. A member that cannot be sent is skipped and keeps
// its previous value in GL; the remaining ones are still sent.
void XraSendEmulatedUniforms(const SXraOglFunctions& gl, SXraOglProgram& program, uint32_t binding,
                             const unsigned char* block, int32_t blockSize, bool unsignedUniforms)
{
    for (const SXraOglEmulatedUniform& uniform : program.emulatedUniforms) {
        if (uniform.binding != binding)
            continue;
        SShape shape;
        if (!shapeOf(uniform.type, shape)) {
            ekWarning("Uniform with buffer binding=%d, buffer offset=%d has unsupported type %d",
                      int(binding), uniform.offset, uniform.type);
            continue;
        }
        // The glUniform calls for unsigned values may be absent in this context, so such members
        // are left out without a warning.
        if (shape.scalar == EScalar::UInt && !unsignedUniforms)
            continue;
        // A single matrix takes the array path too, because its columns are spaced like array
        // elements and need the same repacking.
        const bool array = uniform.arrayLength > 0 || shape.columns > 0;
        const int32_t count = uniform.arrayLength > 0 ? uniform.arrayLength : 1;
        // Every element or column starts on a 16-byte stride, except tight
        // four-component values, which the same stride covers.
        const int32_t vectors = count * (shape.columns > 0 ? shape.columns : 1);
        // The last vector counts without padding. Four 3-component vectors need 3 * 16 + 12 = 60
        // bytes, and a 3x3 matrix needs 2 * 16 + 12 = 44.
        const int64_t extent = int64_t(vectors - 1) * kStd140Stride + shape.components * 4;
        // Keeps the copies below inside the block when the bound range is shorter than the
        // shader's declaration.
        if (uniform.offset < 0 || uniform.offset + extent > blockSize)
            continue;
        const unsigned char* source = block + uniform.offset;
        if (!array) {
            SXraOglUniformValue next;
            next.components = shape.components;
            std::memcpy(next.words, source, size_t(shape.components) * 4);
            // Uniform values belong to the program object, so the record is kept per program and
            // location and holds across switches between programs.
            SXraOglUniformValue& sent = program.uniformValues[uniform.location];
            if (sameAsSent(sent, next, shape.scalar))
                continue;
            sendSingle(gl, uniform.location, shape, next.words);
            sent = next;
            continue;
        }
        std::vector<uint32_t>& words = scratch();
        if (words.size() < size_t(vectors) * size_t(shape.components))
            words.resize(size_t(vectors) * size_t(shape.components));
        // Removes the padding: the columns of a 3x3 matrix at bytes 0, 16 and 32 go to words 0, 3
        // and 6.
        for (int32_t v = 0; v < vectors; ++v)
            std::memcpy(&words[size_t(v) * size_t(shape.components)],
                        source + int64_t(v) * kStd140Stride, size_t(shape.components) * 4);
        sendVectors(gl, uniform.location, shape, count, words.data());
    }
}
