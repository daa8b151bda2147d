// Reads arbitrary bytes as a line stroking document and builds its stroke
// meshes: reading must end, every mesh stays within 16-bit indices and every
// index names a vertex of its mesh.
#include "engine/core/text/EkByteArray.h"
#include "engine/io/json/EkJsonDocument.h"
#include "engine/text/lines/EkLineInfo.h"
#include "engine/text/lines/EkLineMeshCache.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const CEkJsonDocument document =
        CEkJsonDocument::fromJson(CEkByteArray(reinterpret_cast<const char*>(data), int(size)));
    if (document.isNull())
        return 0;
    CEkLineInfo* info = CEkLineInfo::create(document);
    if (!info)
        return 0;
    {
        CEkLineMeshCache cache(EkLineCapRound, EkLineJoinRound);
        for (const SEkLineMesh& mesh : cache.meshesFor(info)->meshes()) {
            if (mesh.vertices.size() > size_t(EkMaxLineMeshVertices) || mesh.indices.size() % 3)
                abort();
            for (uint16_t index : mesh.indices) {
                if (index >= mesh.vertices.size())
                    abort();
            }
        }
    }
    delete info;
    return 0;
}
