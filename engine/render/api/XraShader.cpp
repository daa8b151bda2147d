#include "engine/render/api/XraShader.h"

void CXraShader::SetVariant(const SXraShaderKey& key, const SXraShaderVariant& variant)
{
    m_variants[key] = variant;
}
