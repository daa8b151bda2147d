#pragma once

#include "engine/core/text/EkByteArray.h"
#include "engine/render/opengl/XraOglProgram.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CXraOglContext;
class CXraShaderDesc;
struct SXraGraphicsPipelineDesc;
struct SXraShaderStage;

// The GLSL text chosen for one stage.
struct SXraOglStageSource {
    // Empty when the shader has no variant the context accepts.
    CEkByteArray text;
    int32_t version = 0;
    // The variant keeps its uniform blocks as real blocks.
    bool realBlocks = false;
};

// The programs and shader objects of one OpenGL render context. A program is
// keyed by the digest of its stage sources and shared by every pipeline
// built from them; compiled shader objects are shared by source text, at
// most 128 per stage. With program binaries the linked program also goes to
// the process's binary cache, so that the next run loads it.
class CXraOglProgramCache {
public:
    explicit CXraOglProgramCache(CXraOglContext& context) : m_context(context) {}
    CXraOglProgramCache(const CXraOglProgramCache&) = delete;
    CXraOglProgramCache& operator=(const CXraOglProgramCache&) = delete;

    // The GLSL versions the context takes, most preferred first.
    const std::vector<int32_t>& GetGlslVersions();
    SXraOglStageSource SelectSource(const SXraShaderStage& stage);

    // A program record with one more use, or null when the build failed
    // (logged). The graphics build drops the vertex attributes the shaders
    // cannot take from the description.
    SXraOglProgram* BuildGraphics(SXraGraphicsPipelineDesc& desc);
    SXraOglProgram* BuildCompute(const SXraShaderStage& stage);
    // Drops one use; the last deletes the GL program.
    void Release(SXraOglProgram* program);

    // Deletes the cached shader objects (the context is current).
    void DeleteShaderObjects();
    // Deletes every program and shader object at the context's teardown.
    void DeleteAll();

    int32_t GetShaderObjectCount(int32_t stageKind) const
    {
        return int32_t(m_shaderObjects[stageKind].size());
    }
    int32_t GetProgramCount() const { return int32_t(m_programs.size()); }

private:
    // A new or shared record for `texts`; null when no key or no GL program.
    SXraOglProgram* findOrCreate(const std::vector<CEkByteArray>& texts, bool& created);
    bool compileAndAttach(GLuint program, int32_t stageKind, const SXraOglStageSource& source);
    bool link(GLuint program);
    bool loadBinary(SXraOglProgram& record);
    void saveBinary(const SXraOglProgram& record);
    void bindReflection(SXraOglProgram& record, const CXraShaderDesc* desc, bool realBlocks);
    SXraOglProgram* fail(SXraOglProgram* record);

    CXraOglContext& m_context;
    std::unordered_map<std::string, std::unique_ptr<SXraOglProgram>> m_programs;
    // Vertex, fragment and compute.
    std::unordered_map<std::string, GLuint> m_shaderObjects[3];
    std::vector<int32_t> m_versions;
};

// The vertex text with its input names and locations appended as a comment,
// so that the same source bound to other locations keys another program.
CEkByteArray XraOglVertexKeyText(const CEkByteArray& source, const CXraShaderDesc* reflection);
// The same of a fragment text and its outputs.
CEkByteArray XraOglFragmentKeyText(const CEkByteArray& source, const CXraShaderDesc* reflection);
