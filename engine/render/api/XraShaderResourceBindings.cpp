/*
 * Builds binding entries, checks a list of them and holds references to the resources they name.
 * The constructor copies the caller's range, validates the copy and only then keeps it, so an
 * object has either the whole list or none of it. Validation and collection are free functions
 * that work on any list, not just on one owned by a bindings object.
 */
#include "engine/render/api/XraShaderResourceBindings.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/render/api/XraBuffer.h"
#include "engine/render/api/XraSampler.h"
#include "engine/render/api/XraTexture.h"

SXraShaderResourceBinding
SXraShaderResourceBinding::MakeUniformBuffer(int32_t binding, uint32_t stages, CXraBuffer* buffer)
{
    return MakeUniformBufferRange(binding, stages, buffer, 0, 0);
}

SXraShaderResourceBinding
SXraShaderResourceBinding::MakeUniformBufferRange(int32_t binding, uint32_t stages,
                                                  CXraBuffer* buffer, int32_t offset, int32_t size)
{
    return {binding, stages, XraBindingUniformBuffer, buffer, nullptr, offset, size};
}

SXraShaderResourceBinding SXraShaderResourceBinding::MakeTexture(int32_t binding, uint32_t stages,
                                                                 CXraTexture* texture,
                                                                 CXraSampler* sampler)
{
    return {binding, stages, XraBindingSampledTexture, texture, sampler, 0, 0};
}

CXraShaderResourceBindings::CXraShaderResourceBindings(CXraContext* context,
                                                       const SXraShaderResourceBinding* first,
                                                       const SXraShaderResourceBinding* last)
    : CXraResource(context)
{
    std::vector<SXraShaderResourceBinding> bindings(first, last);
    // Returning here leaves m_valid false and takes no references. An empty list passes and counts
    // as valid.
    if (!XraValidateShaderResourceBindings(context, bindings))
        return;
    m_bindings = std::move(bindings);
    // Reads m_bindings, not the local list, which the move has just emptied.
    XraCollectBindingResources(m_bindings, m_resources);
    m_valid = true;
}

bool XraValidateShaderResourceBindings(CXraContext* context,
                                       const std::vector<SXraShaderResourceBinding>& bindings)
{
    for (const SXraShaderResourceBinding& entry : bindings) {
        if (entry.binding < 0) {
            ekWarning("Invalid binding number %d!", entry.binding);
            return false;
        }
        // Relies on XraBindingStorageReadWrite being the last kind: 7 passes, 8 is refused.
        if (entry.kind < 0 || entry.kind > XraBindingStorageReadWrite) {
            ekWarning("Unknown binding usage %d!", entry.kind);
            return false;
        }
        if (!entry.resource)
            return false;
        // Only kinds 3 and 4 are tied to the context; a sampled texture of another context passes
        // this check.
        const bool writesImage =
            entry.kind == XraBindingImageWrite || entry.kind == XraBindingImageReadWrite;
        if (writesImage && entry.resource->GetContext() != context) {
            ekCritical("You can't bind an image comes from other thread to write!");
            return false;
        }
    }
    return true;
}

void XraCollectBindingResources(const std::vector<SXraShaderResourceBinding>& bindings,
                                CXraResourceRefSet& resources)
{
    // A resource named by several entries keeps its first reference, as try_emplace does nothing
    // for a key already present.
    for (const SXraShaderResourceBinding& entry : bindings) {
        if (entry.resource && entry.kind >= 0 && entry.kind <= XraBindingStorageReadWrite)
            resources.try_emplace(entry.resource, entry.resource);
    }
}
