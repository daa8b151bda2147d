#include "engine/render/api/XraSampler.h"

#include <array>

namespace {

std::array<int32_t, 7> valuesOf(const SXraSamplerDesc& d)
{
    return {d.minFilter, d.magFilter, d.mipmapMode, d.addressU, d.addressV, d.addressW, d.reserved};
}

} // namespace

bool SXraSamplerDesc::operator==(const SXraSamplerDesc& other) const
{
    return valuesOf(*this) == valuesOf(other);
}

size_t SXraSamplerDescHash::operator()(const SXraSamplerDesc& desc) const
{
    // FNV-1a over the seven values: cheap, and every value moves the hash.
    uint64_t hash = 14695981039346656037ull;
    for (int32_t value : valuesOf(desc)) {
        hash ^= uint32_t(value);
        hash *= 1099511628211ull;
    }
    return size_t(hash);
}
