/*
 * Builds GL programs for pipelines and shares them among pipelines whose stage sources give the
 * same key. A build picks a source for each stage and looks the key up; for a new record it loads
 * a stored binary, or else compiles and links the program and offers it for storing, and then
 * binds reflection into the record. Records are counted: each successful build adds a use, a
 * release takes one away, and the last release deletes the GL program. Compiled shader objects
 * live in a cache of their own, apart from the programs.
 */
#include "engine/render/opengl/XraOglProgramCache.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/api/XraGraphicsPipelineDesc.h"
#include "engine/render/api/XraProgramBinaryCache.h"
#include "engine/render/opengl/XraOglContext.h"
#include "engine/render/opengl/XraOglEmulatedUniforms.h"

#include <algorithm>
#include <string>

namespace {

constexpr size_t kShaderObjectLimit = 128;
// Program binaries capability (B5), ES (A4) and external samplers in GLSL
// ES 3 (B15).
constexpr int kCapsProgramBinaries = 5;
constexpr int kCapsEs = 4;
constexpr int kCapsExternalEssl3 = 15;

std::string textOf(const CEkByteArray& bytes)
{
    return std::string(bytes.data(), bytes.size());
}

GLenum shaderTypeOf(int32_t stageKind)
{
    if (stageKind == XraStageFragment)
        return GL_FRAGMENT_SHADER;
    return stageKind == XraStageCompute ? GL_COMPUTE_SHADER : GL_VERTEX_SHADER;
}

// Swaps 2D samplers for external ones and enables the extension that
// declares them.
CEkByteArray substituteExternalSamplers(CEkByteArray text, int32_t version, bool essl3External)
{
    // The replacement is longer than the original, 18 characters against 9, so an unchanged size
    // proves that no 2D sampler was found and no extension is needed.
    const int32_t before = text.size();
    text.replace(CEkByteArray("sampler2D"), CEkByteArray("samplerExternalOES"));
    if (text.size() == before)
        return text;
    const char* line = version >= 300 && essl3External
                           ? "#extension GL_OES_EGL_image_external_essl3 : enable\n"
                           : "#extension GL_OES_EGL_image_external : require\n";
    // The directive goes in after the first line, because GLSL wants #version ahead of everything
    // else.
    const int32_t firstBreak = text.indexOf('\n');
    if (firstBreak >= 0)
        text.insert(firstBreak + 1, line, int(std::char_traits<char>::length(line)));
    return text;
}

template <typename GetValue, typename GetLog>
std::string infoLog(GLuint object, GetValue getValue, GetLog getLog)
{
    // GL counts the closing NUL in the length, so 1 stands for an empty log just as 0 does.
    GLint length = 0;
    getValue(object, GL_INFO_LOG_LENGTH, &length);
    if (length < 2)
        return std::string();
    std::string log(size_t(length), '\0');
    getLog(object, length, nullptr, &log[0]);
    log.resize(std::char_traits<char>::length(log.c_str()));
    return log;
}

// The source with the variables' names and locations appended as a comment.
CEkByteArray keyText(const CEkByteArray& source, const std::vector<SXraShaderVariable>* variables)
{
    // Sorting by name makes the key independent of the order in which reflection lists the
    // variables. Pointers are sorted to leave the reflection data itself alone.
    std::vector<const SXraShaderVariable*> sorted;
    if (variables)
        for (const SXraShaderVariable& variable : *variables)
            sorted.push_back(&variable);
    std::sort(sorted.begin(), sorted.end(),
              [](const SXraShaderVariable* a, const SXraShaderVariable* b) {
                  return textOf(a->name) < textOf(b->name);
              });
    // The locations belong in the key because the build binds them before linking: the same source
    // with other locations is another program. Inputs "position" at 0 and "uv" at 1 add the line "
    // // position0uv1".
    CEkByteArray text = source;
    text.append("\n // ");
    for (const SXraShaderVariable* variable : sorted) {
        text.append(variable->name);
        text.append(std::to_string(variable->location).c_str());
    }
    text.append("\n");
    return text;
}

} // namespace

CEkByteArray XraOglVertexKeyText(const CEkByteArray& source, const CXraShaderDesc* reflection)
{
    return keyText(source, reflection ? &reflection->inputs : nullptr);
}

CEkByteArray XraOglFragmentKeyText(const CEkByteArray& source, const CXraShaderDesc* reflection)
{
    return keyText(source, reflection ? &reflection->outputs : nullptr);
}

const std::vector<int32_t>& CXraOglProgramCache::GetGlslVersions()
{
    // Worked out once and kept; the newest version comes first, since SelectSource takes the first
    // one that has a source.
    if (!m_versions.empty())
        return m_versions;
    const int32_t major = m_context.GetMajorVersion();
    const int32_t minor = m_context.GetMinorVersion();
    if (m_context.HasCapabilityA(kCapsEs)) {
        // ES 3.1 gives level 1 and so 310, 300 and 100; ES 2.0 gives -1 and leaves just 100.
        const int32_t level = major > 3 || (major == 3 && minor >= 2) ? 2 : major == 3 ? minor : -1;
        if (level >= 2)
            m_versions.push_back(320);
        if (level >= 1)
            m_versions.push_back(310);
        if (level >= 0)
            m_versions.push_back(300);
        m_versions.push_back(100);
        return m_versions;
    }
    if (major >= 4) {
        const int32_t top = major > 4 || minor >= 6 ? 460 : 400 + 10 * minor;
        for (int32_t version = top; version >= 400; version -= 10)
            m_versions.push_back(version);
    }
    // The versions before 4 are numbered irregularly, hence the pairs. A 3.2 context has level 32
    // and gets 150, 140 and 130; a 4.x context gets all four after its own versions.
    const int32_t level = major >= 4 ? 33 : major * 10 + minor;
    for (const auto& step : {std::pair<int32_t, int32_t>{33, 330}, {32, 150}, {31, 140}, {30, 130}})
        if (level >= step.first)
            m_versions.push_back(step.second);
    if (!m_context.HasCapabilityA(kXraOglCapsCoreProfile))
        m_versions.push_back(120);
    return m_versions;
}

SXraOglStageSource CXraOglProgramCache::SelectSource(const SXraShaderStage& stage)
{
    SXraOglStageSource chosen;
    if (!stage.shader)
        return chosen;
    const bool es = m_context.HasCapabilityA(kCapsEs);
    const bool external = es && (stage.options & XraStageSubstituteExternalSamplers);
    const bool essl3External = m_context.HasCapabilityB(kCapsExternalEssl3);
    for (const int32_t version : GetGlslVersions()) {
        // GLSL ES 3 shaders need an extension of their own for external samplers; without it
        // version 100 is the one left to use.
        if (external && !essl3External && version > 100)
            continue;
        const SXraShaderVariant variant =
            stage.shader->FindVariant({XraShaderSourceGlsl, version, es ? XraShaderKeyGlslEs : 0});
        if (variant.source.isEmpty())
            continue;
        chosen.text = external ? substituteExternalSamplers(variant.source, version, essl3External)
                               : variant.source;
        chosen.version = version;
        chosen.realBlocks = (variant.flags & XraShaderVariantUniformBlocks) != 0;
        return chosen;
    }
    ekCritical("Failed to find a glsl shader source!");
    return chosen;
}

// Gives the record for the texts with one use counted for the caller. When `created` is set, the
// program is still empty and the caller must fill it; otherwise the record is shared and already
// filled.
SXraOglProgram* CXraOglProgramCache::findOrCreate(const std::vector<CEkByteArray>& texts,
                                                  bool& created)
{
    created = false;
    for (const CEkByteArray& text : texts)
        if (text.isEmpty())
            return nullptr;
    const std::string key = textOf(XraComputeProgramKey(texts));
    const auto found = m_programs.find(key);
    if (found != m_programs.end()) {
        ++found->second->useCount;
        return found->second.get();
    }
    auto record = std::make_unique<SXraOglProgram>();
    record->key = key;
    SXraOglProgram* program = record.get();
    // The record enters the map before the GL program exists, so that fail can find it by key and
    // take it out again. The map owns it by pointer, which keeps the raw pointer good when the map
    // grows.
    m_programs.emplace(key, std::move(record));
    created = true;
    program->program = m_context.GetGL().CreateProgram();
    return program->program ? program : fail(program);
}

SXraOglProgram* CXraOglProgramCache::fail(SXraOglProgram* record)
{
    // A new record has a use count of 1, so this release deletes it and its GL program. A failed
    // build leaves no record behind, and the next attempt starts with a new one.
    Release(record);
    return nullptr;
}

SXraOglProgram* CXraOglProgramCache::BuildGraphics(SXraGraphicsPipelineDesc& desc)
{
    if (!XraValidateGraphicsPipelineDesc(desc))
        return nullptr;
    const SXraShaderStage& vertex = desc.stages[XraStageVertex];
    const SXraShaderStage& fragment = desc.stages[XraStageFragment];
    if (!vertex.shader || !vertex.shader->HasVariants()) {
        ekCritical("Invalid vertex shader passed to graphics pipeline!");
        return nullptr;
    }
    if (!fragment.shader || !fragment.shader->HasVariants()) {
        ekCritical("Invalid fragment shader passed to graphics pipeline!");
        return nullptr;
    }
    const CXraShaderDesc* vertexDesc = vertex.shader->GetReflection();
    const CXraShaderDesc* fragmentDesc = fragment.shader->GetReflection();
    // Hands over the description's own attribute list, so what is filtered here also changes the
    // copy the pipeline keeps.
    XraFilterVertexAttributes(desc.vertexLayout.attributes,
                              int32_t(desc.vertexLayout.bufferLayouts.size()), vertexDesc);
    const SXraOglStageSource vertexSource = SelectSource(vertex);
    const SXraOglStageSource fragmentSource = SelectSource(fragment);
    bool created = false;
    SXraOglProgram* record =
        vertexSource.text.isEmpty()
            ? nullptr
            : findOrCreate({XraOglVertexKeyText(vertexSource.text, vertexDesc),
                            XraOglFragmentKeyText(fragmentSource.text, fragmentDesc)},
                           created);
    // A shared record already has its reflection; binding it again would enter its samplers twice.
    if (!record || !created)
        return record;
    const SXraOglFunctions& gl = m_context.GetGL();
    // A loaded binary is already linked with its attribute and output locations, so this whole
    // block is for the case without one.
    if (!loadBinary(*record)) {
        if (!compileAndAttach(record->program, XraStageVertex, vertexSource) ||
            !compileAndAttach(record->program, XraStageFragment, fragmentSource))
            return fail(record);
        // GL applies these locations at the next link, so they have to be set before it.
        if (vertexDesc)
            for (const SXraShaderVariable& input : vertexDesc->inputs)
                gl.BindAttribLocation(record->program, GLuint(input.location),
                                      input.name.nulTerminated().constData());
        // Desktop GLSL before 3.30 cannot place fragment outputs itself: a
        // program drawing into several attachments needs them bound here.
        if (fragmentDesc && gl.BindFragDataLocation && m_context.GetMajorVersion() >= 3 &&
            !m_context.HasCapabilityA(kXraOglCapsOpenGLES))
            for (const SXraShaderVariable& output : fragmentDesc->outputs)
                gl.BindFragDataLocation(record->program, GLuint(output.location),
                                        output.name.nulTerminated().constData());
        if (vertexDesc && fragmentDesc)
            for (const SXraShaderVariable& output : vertexDesc->outputs) {
                // Older GLSL matches varyings by name, so an output "vUv" and an input "uv"
                // sharing location 1 would not meet. This merely warns; whether the program links
                // is left to GL.
                for (const SXraShaderVariable& input : fragmentDesc->inputs) {
                    if (input.location != output.location ||
                        textOf(input.name) == textOf(output.name))
                        continue;
                    ekWarning("Vertex shader output '%s' does not match fragment input '%s'. This "
                              "should be avoided because it causes problems with older GLSL "
                              "versions.",
                              textOf(output.name).c_str(), textOf(input.name).c_str());
                    break;
                }
            }
        if (!link(record->program))
            return fail(record);
        saveBinary(*record);
    }
    bindReflection(*record, vertexDesc, vertexSource.realBlocks);
    bindReflection(*record, fragmentDesc, fragmentSource.realBlocks);
    return record;
}

SXraOglProgram* CXraOglProgramCache::BuildCompute(const SXraShaderStage& stage)
{
    if (!stage.shader || !stage.shader->HasVariants() ||
        stage.shader->GetStageCode() != XraShaderCodeCompute) {
        ekCritical("Invalid compute shader passed to graphics pipeline!");
        return nullptr;
    }
    const SXraOglStageSource source = SelectSource(stage);
    bool created = false;
    // No attribute or output locations are bound for compute, so the bare source is the key text;
    // an empty one makes findOrCreate return null.
    SXraOglProgram* record = findOrCreate({source.text}, created);
    if (!record || !created)
        return record;
    if (!loadBinary(*record)) {
        if (!compileAndAttach(record->program, XraStageCompute, source) || !link(record->program))
            return fail(record);
        saveBinary(*record);
    }
    bindReflection(*record, stage.shader->GetReflection(), source.realBlocks);
    return record;
}

bool CXraOglProgramCache::compileAndAttach(GLuint program, int32_t stageKind,
                                           const SXraOglStageSource& source)
{
    if (stageKind == XraStageCompute && !m_context.HasCapabilityA(kXraOglCapsCompute)) {
        ekCritical("Compute shader is not supported in this device!");
        return false;
    }
    const SXraOglFunctions& gl = m_context.GetGL();
    std::unordered_map<std::string, GLuint>& cache = m_shaderObjects[stageKind];
    const std::string text = textOf(source.text);
    // Looked up by the complete source, so programs sharing a stage can share its compiled object.
    const auto found = cache.find(text);
    if (found != cache.end()) {
        gl.AttachShader(program, found->second);
        return true;
    }
    const GLuint shader = gl.CreateShader(shaderTypeOf(stageKind));
    const GLchar* sources[] = {text.c_str()};
    const GLint lengths[] = {GLint(text.size())};
    gl.ShaderSource(shader, 1, sources, lengths);
    gl.CompileShader(shader);
    GLint compiled = GL_FALSE;
    gl.GetShaderiv(shader, GL_COMPILE_STATUS, &compiled);
    if (!compiled) {
        ekWarning("Failed to compile shader: %s\nSource was:\n%s",
                  infoLog(shader, gl.GetShaderiv, gl.GetShaderInfoLog).c_str(), text.c_str());
        gl.DeleteShader(shader);
        return false;
    }
    // With 128 entries held, the next source empties the cache and becomes its first entry. GL
    // just flags a shader that is still attached and keeps it for its program. The new shader is
    // entered afterwards so that it is not deleted too.
    if (cache.size() >= kShaderObjectLimit) {
        for (const auto& entry : cache)
            gl.DeleteShader(entry.second);
        cache.clear();
    }
    cache.emplace(text, shader);
    gl.AttachShader(program, shader);
    return true;
}

bool CXraOglProgramCache::link(GLuint program)
{
    const SXraOglFunctions& gl = m_context.GetGL();
    gl.LinkProgram(program);
    GLint linked = GL_FALSE;
    gl.GetProgramiv(program, GL_LINK_STATUS, &linked);
    if (linked)
        return true;
    ekWarning("Failed to link shader program due to: %s",
              infoLog(program, gl.GetProgramiv, gl.GetProgramInfoLog).c_str());
    return false;
}

bool CXraOglProgramCache::loadBinary(SXraOglProgram& record)
{
    // The record's program must exist already, since the binary goes into it. False sends the
    // caller on to compiling.
    return m_context.HasCapabilityB(kCapsProgramBinaries) &&
           CXraProgramBinaryCache::Instance().Load(
               m_context, CEkByteArray(record.key.data(), int(record.key.size())), record.program);
}

void CXraOglProgramCache::saveBinary(const SXraOglProgram& record)
{
    if (m_context.HasCapabilityB(kCapsProgramBinaries))
        CXraProgramBinaryCache::Instance().Save(
            m_context, CEkByteArray(record.key.data(), int(record.key.size())), record.program);
}

void CXraOglProgramCache::bindReflection(SXraOglProgram& record, const CXraShaderDesc* desc,
                                         bool realBlocks)
{
    if (!desc)
        return;
    const SXraOglFunctions& gl = m_context.GetGL();
    for (const SXraShaderBlock& block : desc->uniformBlocks) {
        // Without real blocks, or when GL reports no active block of that name, the members are
        // handled as plain uniforms instead.
        const GLuint index = realBlocks && gl.GetUniformBlockIndex
                                 ? gl.GetUniformBlockIndex(
                                       record.program, block.blockName.nulTerminated().constData())
                                 : GL_INVALID_INDEX;
        if (index == GL_INVALID_INDEX) {
            XraReflectEmulatedUniforms(gl, record, block);
            continue;
        }
        // Both stages can name the same block, which has one index in the program: if the vertex
        // stage entered (2, 1), the fragment stage finds index 2 and skips it.
        const bool bound = std::any_of(
            record.blockBindings.begin(), record.blockBindings.end(),
            [index](const std::pair<GLuint, uint32_t>& entry) { return entry.first == index; });
        if (bound)
            continue;
        gl.UniformBlockBinding(record.program, index, GLuint(block.binding));
        record.blockBindings.emplace_back(index, uint32_t(block.binding));
    }
    for (const SXraShaderVariable& sampler : desc->combinedImageSamplers) {
        const GLint location =
            gl.GetUniformLocation(record.program, sampler.name.nulTerminated().constData());
        // GL gives -1 for a sampler that is not active in the linked program; it gets no entry.
        if (location >= 0)
            record.samplerUniforms.emplace_back(location, uint32_t(sampler.binding));
    }
}

void CXraOglProgramCache::Release(SXraOglProgram* program)
{
    if (!program)
        return;
    const auto found = m_programs.find(program->key);
    // The pointer is compared as well as the key, and the count goes down only when both match.
    // With two uses the first release leaves 1 and returns.
    if (found == m_programs.end() || found->second.get() != program || --program->useCount > 0)
        return;
    if (program->program)
        m_context.GetGL().DeleteProgram(program->program);
    // GL may hand the deleted name to the next program, so the state cache must not go on taking
    // that name for the current one.
    m_context.GetStateCache().InvalidateProgram();
    m_programs.erase(found);
}

void CXraOglProgramCache::DeleteShaderObjects()
{
    for (auto& cache : m_shaderObjects) {
        for (const auto& entry : cache)
            m_context.GetGL().DeleteShader(entry.second);
        cache.clear();
    }
}

void CXraOglProgramCache::DeleteAll()
{
    DeleteShaderObjects();
    // Use counts are not asked: pointers still held by pipelines are dead after this, which is why
    // those test their context before touching the program.
    for (const auto& entry : m_programs)
        if (entry.second->program)
            m_context.GetGL().DeleteProgram(entry.second->program);
    m_programs.clear();
    m_context.GetStateCache().InvalidateProgram();
}
