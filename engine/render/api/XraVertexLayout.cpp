/*
 * Filters a vertex layout in place against the shader it will feed. Each attribute must index an
 * existing buffer layout, and its location is then looked up among the shader's inputs, where the
 * type worked out from its format has to equal the declared one.
 */
#include "engine/render/api/XraVertexLayout.h"

#include "engine/render/api/XraShaderDesc.h"

#include <algorithm>

namespace {

// The shader input type an attribute format feeds; 0 for unknown formats.
int32_t inputTypeFor(int32_t format)
{
    if (format < 0 || format >= 20)
        return 0;
    // Format 9 gives 9 % 4 + 1 = 2 components in group 9 / 4 = 2, hence XraTypeUInt + 1; this
    // relies on the type constants for one to four components being consecutive.
    const int32_t components = format % 4 + 1;
    switch (format / 4) {
    case 0: // float
    case 1: // normalised unsigned byte
        return XraTypeFloat + components - 1;
    case 2: // unsigned 16-bit
    case 3: // unsigned 32-bit
        return XraTypeUInt + components - 1;
    default: // signed 32-bit
        return XraTypeInt + components - 1;
    }
}

bool matchesAnInput(const SXraVertexAttribute& attribute, const CXraShaderDesc* desc)
{
    // Without a description nothing matches, so the filter empties the list.
    if (!desc)
        return false;
    const auto input =
        std::find_if(desc->inputs.begin(), desc->inputs.end(),
                     [&](const SXraShaderVariable& v) { return v.location == attribute.location; });
    return input != desc->inputs.end() && input->type == inputTypeFor(attribute.format);
}

} // namespace

void XraFilterVertexAttributes(std::vector<SXraVertexAttribute>& attributes,
                               int32_t bufferLayoutCount, const CXraShaderDesc* vertexShaderDesc)
{
    const auto unusable = [&](const SXraVertexAttribute& attribute) {
        return attribute.bufferIndex < 0 || attribute.bufferIndex >= bufferLayoutCount ||
               !matchesAnInput(attribute, vertexShaderDesc);
    };
    attributes.erase(std::remove_if(attributes.begin(), attributes.end(), unusable),
                     attributes.end());
}
