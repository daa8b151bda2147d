// Reads arbitrary bytes as a shader collection file. A shader always comes
// back; one with variants has its reflection, and the variants flatten.
#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/api/XraFlattenUniformBlocks.h"
#include "engine/render/api/XraShader.h"
#include "fuzz/support/EkFuzzCheck.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size > (1 << 16))
        return 0;
    EkSetLogFilterLevel(0);
    CXraShader* shader =
        CXraShader::Deserialize(CEkByteArray(reinterpret_cast<const char*>(data), int(size)));
    EkFuzzCheck(shader != nullptr);
    if (shader->HasVariants()) {
        EkFuzzCheck(shader->GetReflection() != nullptr);
        for (int32_t version : {100, 120, 150, 300}) {
            const SXraShaderVariant variant = shader->FindVariant(
                {XraShaderSourceGlsl, version, version == 100 || version == 300});
            XraFlattenUniformBlocks(variant.source, shader->GetReflection());
        }
    }
    shader->release();
    return 0;
}
