#pragma once

#include "engine/render/api/XraGraphicsPipelineDesc.h"

class CEkString;

// A stage with its shader read from a shader collection file (resource paths
// under ":/" included). A file that cannot be opened or is empty gives the
// stage without a shader and options 0, which pipelines refuse; the stage
// record holds the only reference to the shader.
SXraShaderStage XraLoadShaderStage(const CEkString& path, int32_t stage, int32_t options);
