// ".cge" geometry files come with asset packages and storyboard resources:
// reading any bytes as one must give meshes or a refusal, never a crash, an
// allocation beyond what the file holds, or a mesh whose indices reach past
// its vertices.
#include "engine/core/text/EkString.h"
#include "engine/storyboard3d/geometry/Ek3DGeometryCustom.h"
#include "engine/storyboard3d/geometry/EkReadGeometryFile.h"

#include "fuzz/support/EkFuzzCheck.h"
#include "fuzz/support/EkFuzzScratch.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace {

template <typename Index>
bool indicesBelow(const CEk3DGeometryCustom& mesh)
{
    const auto* indices = static_cast<const Index*>(mesh.indices());
    for (uint32_t i = 0; i < mesh.indexCount(); ++i)
        if (indices[i] >= mesh.vertexCount())
            return false;
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = EkFuzzWriteFile("input.cge", data, size);
    std::vector<std::unique_ptr<CEk3DGeometryCustom>> meshes;
    if (!EkReadGeometryFile(CEkString(path.c_str()), meshes)) {
        EkFuzzCheck(meshes.empty());
        return 0;
    }
    for (const auto& mesh : meshes) {
        EkFuzzCheck(!mesh->isEmpty() && mesh->topology() <= Ek3DLineList);
        // Every block came from the file, so no mesh is larger than it.
        EkFuzzCheck(uint64_t(mesh->vertexCount()) * 12 <= size);
        EkFuzzCheck(!mesh->isIndexed() ||
                    (mesh->indexType() == IndexUInt32 ? indicesBelow<uint32_t>(*mesh)
                                                      : indicesBelow<uint16_t>(*mesh)));
    }
    return 0;
}
