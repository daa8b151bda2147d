#pragma once

#include "engine/render/api/XraGraphicsPipelineDesc.h"
#include "engine/render/opengl/XraOglGL.h"

class CXraOglContext;
class CXraOglStateCache;
struct SXraOglProgram;

// A graphics pipeline of the OpenGL back end: a copy of its description, the
// shared program built from its shaders and its primitive mode. The shaders
// are let go once the program is built.
class CXraOglGraphicsPipelineState : public CXraGraphicsPipelineState {
public:
    CXraOglGraphicsPipelineState(CXraOglContext* context, const SXraGraphicsPipelineDesc& desc);
    ~CXraOglGraphicsPipelineState() override;

    bool IsValid() const override;
    const SXraGraphicsPipelineDesc& GetDesc() const { return m_desc; }
    SXraOglProgram* GetProgram() const { return m_program; }
    GLenum GetPrimitiveMode() const { return m_primitiveMode; }

    // Sets the pipeline's fixed-function state and program through the cache.
    void Apply(CXraOglStateCache& cache) const;

private:
    SXraGraphicsPipelineDesc m_desc;
    SXraOglProgram* m_program = nullptr;
    GLenum m_primitiveMode = GL_TRIANGLE_STRIP;
};

class CXraOglComputePipelineState : public CXraComputePipelineState {
public:
    CXraOglComputePipelineState(CXraOglContext* context, const SXraComputePipelineDesc& desc);
    ~CXraOglComputePipelineState() override;

    bool IsValid() const override;
    SXraOglProgram* GetProgram() const { return m_program; }

private:
    SXraShaderStage m_stage;
    SXraOglProgram* m_program = nullptr;
};

// The GL values of the description's enumerations; unknown values map as
// the enumerations document.
GLenum XraOglBlendFactor(int32_t factor);
GLenum XraOglBlendOperation(int32_t operation);
GLenum XraOglCompareFunction(int32_t operation);
GLenum XraOglStencilOperation(int32_t operation);
GLenum XraOglPrimitiveMode(int32_t topology);
