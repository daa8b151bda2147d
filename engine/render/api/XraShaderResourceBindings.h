#pragma once

#include "engine/render/api/XraRef.h"
#include "engine/render/api/XraResource.h"

#include <unordered_map>
#include <vector>

class CXraBuffer;
class CXraSampler;
class CXraTexture;

enum EXraShaderStageMask : uint32_t { XraStageVertexBit = 1, XraStageFragmentBit = 2 };

enum EXraBindingKind : int32_t {
    XraBindingUniformBuffer = 0,
    XraBindingSampledTexture = 1,
    XraBindingImageRead = 2,
    XraBindingImageWrite = 3,
    XraBindingImageReadWrite = 4,
    XraBindingStorageRead = 5,
    XraBindingStorageWrite = 6,
    XraBindingStorageReadWrite = 7,
};

// One resource bound to a shader binding point. The pointers are borrowed:
// the bindings object made from the entries holds the references.
struct SXraShaderResourceBinding {
    int32_t binding = 0;
    uint32_t stages = 0;
    int32_t kind = XraBindingUniformBuffer;
    CXraResource* resource = nullptr;
    // Sampled textures only.
    CXraSampler* sampler = nullptr;
    // Buffers only; a size of 0 is the whole buffer.
    int32_t offset = 0;
    int32_t size = 0;

    static SXraShaderResourceBinding MakeUniformBuffer(int32_t binding, uint32_t stages,
                                                       CXraBuffer* buffer);
    static SXraShaderResourceBinding MakeUniformBufferRange(int32_t binding, uint32_t stages,
                                                            CXraBuffer* buffer, int32_t offset,
                                                            int32_t size);
    static SXraShaderResourceBinding MakeTexture(int32_t binding, uint32_t stages,
                                                 CXraTexture* texture, CXraSampler* sampler);
};

// Distinct resources, one reference each.
using CXraResourceRefSet = std::unordered_map<CXraResource*, CXraRef<CXraResource>>;

// A list of bindings made once and set on a pass as a whole. A list that
// fails validation leaves the object without entries.
class CXraShaderResourceBindings : public CXraResource {
public:
    int32_t GetResourceType() const final { return XraResourceShaderResourceBindings; }

    const std::vector<SXraShaderResourceBinding>& GetBindings() const { return m_bindings; }
    // False when the list given at creation was refused.
    bool HasValidBindings() const { return m_valid; }

protected:
    CXraShaderResourceBindings(CXraContext* context, const SXraShaderResourceBinding* first,
                               const SXraShaderResourceBinding* last);

private:
    std::vector<SXraShaderResourceBinding> m_bindings;
    CXraResourceRefSet m_resources;
    bool m_valid = false;
};

// Checks a list against the rules every back end applies; logs and answers
// false at the first entry that breaks one.
bool XraValidateShaderResourceBindings(CXraContext* context,
                                       const std::vector<SXraShaderResourceBinding>& bindings);
// Takes one reference to each distinct resource the entries name.
void XraCollectBindingResources(const std::vector<SXraShaderResourceBinding>& bindings,
                                CXraResourceRefSet& resources);
