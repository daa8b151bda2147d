/*
 * Backs a layer whose meshes come from a geometry file: it loads them through the geometry cache,
 * hands them out and fits their texture coordinates for crop mapping. A successful load makes the
 * info valid and stores the cache, which the destructor needs to give the file back. Fitting works
 * on the info's own mesh list, so it has to run before that list is copied out for drawing.
 */
#include "engine/storyboard3d/effect/EkStoryboard3DLayerInfo.h"
#include "engine/storyboard3d/geometry/Ek3DBasicGeometry.h"
#include "engine/storyboard3d/geometry/Ek3DGeometryCache.h"
#include "engine/storyboard3d/scene/EkStoryboard3DLayer.h"

#include <cmath>
#include <cstring>

CEkStoryboard3DGeometryLoaderLayerInfo::~CEkStoryboard3DGeometryLoaderLayerInfo()
{
    // The manager is set only by a load that yielded meshes, so a failed load releases nothing
    // here.
    if (geometryManager)
        geometryManager->releaseGeometryFile(filePath);
}

int32_t CEkStoryboard3DGeometryLoaderLayerInfo::geometryType() const
{
    return CEkStoryboard3DLayer::GeometryFile;
}

void CEkStoryboard3DGeometryLoaderLayerInfo::appendSubObjects(
    std::vector<SEk3DGeometryInstance>& list) const
{
    // Assignment replaces whatever the caller's list held.
    list = subObjects;
}

uint32_t CEkStoryboard3DGeometryLoaderLayerInfo::topology() const
{
    // The first mesh speaks for the whole file; 0 means nothing is loaded.
    return subObjects.empty() ? 0 : subObjects.front().descriptor.topology;
}

uint32_t CEkStoryboard3DGeometryLoaderLayerInfo::vertexAttributes() const
{
    return subObjects.empty() ? 0 : subObjects.front().descriptor.attributes;
}

bool CEkStoryboard3DGeometryLoaderLayerInfo::load(CEk3DGeometryCache* manager,
                                                  const CEkString& folder, const CEkString& file)
{
    resourceFolder = folder;
    filePath = folder + file;
    manager->loadGeometryFile(filePath, subObjects, bounds);
    if (subObjects.empty())
        return false;
    geometryManager = manager;
    valid = true;
    return true;
}

void CEkStoryboard3DGeometryLoaderLayerInfo::fitTextureCoordinates(CXraContext*,
                                                                   int32_t textureWidth,
                                                                   int32_t textureHeight)
{
    if (sceneLayer->textureMappingMode != CEkStoryboard3DLayer::CropMapping || textureWidth <= 0 ||
        textureHeight <= 0)
        return;
    // An aspect ratio of zero or less counts as unset and means square.
    const float expected =
        sceneLayer->expectedTextureAR > 0.0f ? sceneLayer->expectedTextureAR : 1.0f;
    const float actual = float(textureWidth) / float(textureHeight);
    if (std::fabs(expected - actual) < 0.005f)
        return;
    // Always from the file's own coordinates in the host copy, so that fitting
    // again for another texture does not compound.
    for (SEk3DGeometryInstance& subObject : subObjects) {
        SEk3DVertexBufferDescriptor& mesh = subObject.descriptor;
        if (!(mesh.attributes & Ek3DAttributeTexCoords) || !mesh.hostCopy)
            continue;
        std::vector<float> fitted(size_t(mesh.vertexCount) * 2);
        const char* vertex = static_cast<const char*>(mesh.hostCopy) + mesh.texCoordOffset;
        for (uint32_t v = 0; v < mesh.vertexCount; ++v, vertex += mesh.hostCopyStride) {
            float uv[2];
            // Copying the bytes avoids relying on the alignment of coordinates inside an
            // interleaved vertex.
            std::memcpy(uv, vertex, sizeof uv);
            // The axis that is too long is shrunk around its middle. With 1 expected and 2 actual,
            // u from 0 to 1 becomes 0.25 to 0.75, the middle half of the wide picture; with the
            // two swapped, v is cut the same way.
            if (expected < actual)
                uv[0] = expected / actual * (uv[0] - 0.5f) + 0.5f;
            else
                uv[1] = (uv[1] - 0.5f) * (actual / expected) + 0.5f;
            fitted[size_t(v) * 2] = uv[0];
            fitted[size_t(v) * 2 + 1] = uv[1];
        }
        CEk3DGeometryCache::replaceTexCoords(mesh, fitted.data(), mesh.vertexCount);
    }
}
