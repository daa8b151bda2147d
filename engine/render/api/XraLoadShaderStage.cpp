/*
 * Reads a whole shader collection file and wraps the deserialized shader in a stage record.
 */
#include "engine/render/api/XraLoadShaderStage.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkFile.h"

SXraShaderStage XraLoadShaderStage(const CEkString& path, int32_t stage, int32_t options)
{
    SXraShaderStage result;
    // Set before the file is opened: after a failed load the slot counts as set but has no shader,
    // which XraValidateGraphicsPipelineDesc refuses.
    result.stage = stage;
    CEkFile file(path);
    if (!file.open(CEkIODevice::ReadOnly)) {
        ekCritical("Failed to open shader collection file: %s", path.toUtf8().constData());
        return result;
    }
    const CEkByteArray bytes = file.readAll();
    file.close();
    if (bytes.isEmpty()) {
        ekCritical("Empty shader collection file: %s", path.toUtf8().constData());
        return result;
    }
    result.shader = CXraRef<CXraShader>::Adopt(CXraShader::Deserialize(bytes, path));
    result.options = options;
    return result;
}
