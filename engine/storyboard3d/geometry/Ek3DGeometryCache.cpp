/*
 * Hands out GPU meshes from two stores: an array of built-in unit meshes, and geometry files kept
 * in a recency list with a map from path to list position. The getters fill a slot on first demand
 * and copy its descriptor, and a matrix gives the unit mesh its size. A file load reuses the
 * listed entry, or reads, uploads and lists the file and then evicts unused ones. List and map
 * must change together, since the map holds iterators into the list. Each successful load needs
 * one release, or its entry never becomes unused.
 */
#include "engine/storyboard3d/geometry/Ek3DGeometryCache.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/storyboard3d/geometry/Ek3DGeometryCube.h"
#include "engine/storyboard3d/geometry/Ek3DGeometryCustom.h"
#include "engine/storyboard3d/geometry/Ek3DGeometryPlane.h"
#include "engine/storyboard3d/geometry/Ek3DGeometryShpere.h"
#include "engine/storyboard3d/geometry/EkReadGeometryFile.h"

#include <cmath>
#include <memory>

namespace {

constexpr uint32_t kFlatAttributes = Ek3DAttributePositions | Ek3DAttributeTexCoords;
constexpr uint32_t kLitAttributes = kFlatAttributes | Ek3DAttributeNormals;
constexpr float kDegenerateTolerance = 0.01f;

bool near(float a, float b)
{
    return std::fabs(a - b) <= kDegenerateTolerance;
}

} // namespace

CEk3DGeometryCache::~CEk3DGeometryCache()
{
    // Nothing outlives the cache, so files with a use count above zero are released too.
    releaseResources(true);
}

bool CEk3DGeometryCache::ensureSlot(Slot slot)
{
    if (m_builtins[slot].isPopulated())
        return true;
    std::unique_ptr<CEk3DBasicGeometry> mesh;
    bool generated = false;
    switch (slot) {
    case SimplePlane:
    case Plane:
    case SurfaceGrid: {
        auto plane = std::make_unique<CEk3DGeometryPlane>();
        // The simple plane and the surface grid share the flat attributes and differ in
        // tessellation; only the full plane carries normals.
        generated = plane->generate(1.0f, 1.0f, slot == SimplePlane,
                                    slot == Plane ? kLitAttributes : kFlatAttributes);
        mesh = std::move(plane);
        break;
    }
    case SimpleCube:
    case Cube: {
        auto cube = std::make_unique<CEk3DGeometryCube>();
        generated = cube->generate(1.0f, 1.0f, 1.0f, slot == SimpleCube,
                                   slot == Cube ? kLitAttributes : kFlatAttributes);
        mesh = std::move(cube);
        break;
    }
    case Sphere: {
        auto sphere = std::make_unique<CEk3DGeometryShpere>();
        generated = sphere->generate(1.0f, kLitAttributes);
        mesh = std::move(sphere);
        break;
    }
    }
    // A failed generation uploads nothing, so the slot stays unpopulated and the next request
    // tries again. The CPU mesh is destroyed on return.
    return generated && populateVertexBuffers(m_builtins[slot], *mesh);
}

bool CEk3DGeometryCache::copySlot(Slot slot, SEk3DVertexBufferDescriptor& descriptor)
{
    if (!ensureSlot(slot))
        return false;
    descriptor = m_builtins[slot];
    return true;
}

bool CEk3DGeometryCache::getPlane(float width, float height, bool simple,
                                  SEk3DVertexBufferDescriptor& descriptor, CEkMatrix4x4& matrix)
{
    // Reset first, so that a failure leaves the identity and not the caller's old matrix.
    matrix.setToIdentity();
    if (!copySlot(simple ? SimplePlane : Plane, descriptor))
        return false;
    matrix.scale(width, height);
    return true;
}

bool CEk3DGeometryCache::getCube(float width, float height, float depth, bool simple,
                                 SEk3DVertexBufferDescriptor& descriptor, CEkMatrix4x4& matrix)
{
    matrix.setToIdentity();
    if (!copySlot(simple ? SimpleCube : Cube, descriptor))
        return false;
    // The unit cube reaches from -0.5 to 0.5 on each axis, so a width of 200 puts its sides at x =
    // -100 and 100.
    matrix.scale(width, height, depth);
    return true;
}

bool CEk3DGeometryCache::getSphere(float radius, SEk3DVertexBufferDescriptor& descriptor,
                                   CEkMatrix4x4& matrix)
{
    matrix.setToIdentity();
    if (!copySlot(Sphere, descriptor))
        return false;
    // The unit sphere has radius 1, not diameter 1, so the radius is the scale factor itself.
    matrix.scale(radius);
    return true;
}

bool CEk3DGeometryCache::getSurfaceGrid(SEk3DVertexBufferDescriptor& descriptor)
{
    return copySlot(SurfaceGrid, descriptor);
}

bool CEk3DGeometryCache::isDegeneratedPlane(const CEkVector3D& upperLeft,
                                            const CEkVector3D& lowerLeft,
                                            const CEkVector3D& upperRight,
                                            const CEkVector3D& lowerRight)
{
    // Every z is compared with the upper left one, so two other corners may differ by up to twice
    // the tolerance. The last two tests reject mirrored corners, which would give a negative
    // scale; y points up here.
    return near(lowerLeft.z(), upperLeft.z()) && near(upperRight.z(), upperLeft.z()) &&
           near(lowerRight.z(), upperLeft.z()) && near(upperLeft.x(), lowerLeft.x()) &&
           near(upperRight.x(), lowerRight.x()) && near(upperLeft.y(), upperRight.y()) &&
           near(lowerLeft.y(), lowerRight.y()) && upperLeft.x() <= upperRight.x() &&
           upperLeft.y() >= lowerLeft.y();
}

bool CEk3DGeometryCache::getDegeneratedBilinearPlane(const CEkVector3D& upperLeft,
                                                     const CEkVector3D& lowerLeft,
                                                     const CEkVector3D& upperRight,
                                                     const CEkVector3D& lowerRight, bool simple,
                                                     SEk3DVertexBufferDescriptor& descriptor,
                                                     CEkMatrix4x4& matrix)
{
    if (!isDegeneratedPlane(upperLeft, lowerLeft, upperRight, lowerRight)) {
        ekCritical() << "The bilinear surface is not a degenerated plane!";
        return false;
    }
    if (!getPlane(1.0f, 1.0f, simple, descriptor, matrix))
        return false;
    matrix.setToIdentity();
    // The scale has to act on the unit mesh before the offset does, so the translation is set
    // first. Corners spanning x 10 to 30 and y 0 to 40 give an offset of (20, 20) and a scale of
    // (20, 40), which takes x = -0.5 to -10 and then to 10.
    matrix.translate((upperLeft.x() + upperRight.x()) / 2, (lowerLeft.y() + upperLeft.y()) / 2);
    matrix.scale(upperRight.x() - upperLeft.x(), upperLeft.y() - lowerLeft.y());
    return true;
}

void CEk3DGeometryCache::loadGeometryFile(const CEkString& path,
                                          std::vector<SEk3DGeometryInstance>& instances,
                                          SEk3DBoundingBox& box)
{
    // Both outputs are cleared up front, so every early return below reports an empty result.
    box = SEk3DBoundingBox();
    instances.clear();
    if (path.isEmpty())
        return;
    const auto found = m_files.find(path);
    if (found != m_files.end()) {
        // Moving the node with splice keeps its iterator valid, so the map entry needs no update.
        m_recency.splice(m_recency.begin(), m_recency, found->second);
        SFileEntry& entry = *found->second;
        ++entry.useCount;
        instances = entry.instances;
        box = entry.box;
        return;
    }
    std::vector<std::unique_ptr<CEk3DGeometryCustom>> meshes;
    if (!EkReadGeometryFile(path, meshes))
        return;
    SEk3DBoundingBox united;
    for (const auto& mesh : meshes) {
        SEk3DGeometryInstance instance;
        // A mesh that fails to upload is left out, and the others are still used. The file is
        // cached if at least one succeeds.
        if (!populateVertexBuffers(instance.descriptor, *mesh))
            continue;
        instance.modelMatrix = mesh->modelMatrix();
        const SEk3DBoundingBox meshBox =
            EkTransformBoundingBox(mesh->boundingBox(), mesh->modelMatrix());
        // The first uploaded mesh replaces the default box, which would otherwise add the origin
        // to the union. The test relies on the instance being appended only afterwards.
        if (instances.empty())
            united = meshBox;
        else
            united.unite(meshBox);
        instances.push_back(std::move(instance));
    }
    meshes.clear();
    if (instances.empty())
        return;
    // The entry starts with a use count of 1 for this caller, which also protects it from the
    // eviction below.
    m_recency.push_front(SFileEntry{path, instances, united, 1});
    m_files.emplace(path, m_recency.begin());
    box = united;
    evictUnusedFiles();
}

void CEk3DGeometryCache::releaseGeometryFile(const CEkString& path)
{
    const auto found = m_files.find(path);
    if (found == m_files.end()) {
        ekCritical() << "Invalid geometry file path!";
        return;
    }
    // Only the count drops. The meshes stay resident and the entry keeps its place in the list, so
    // a later load of the path needs no reading; eviction happens when another file is added.
    --found->second->useCount;
}

int32_t CEk3DGeometryCache::useCount(const CEkString& path) const
{
    const auto found = m_files.find(path);
    // Zero stands for both an unknown path and a resident file that nobody uses.
    return found == m_files.end() ? 0 : found->second->useCount;
}

void CEk3DGeometryCache::removeEntry(Recency::iterator entry)
{
    for (SEk3DGeometryInstance& instance : entry->instances)
        releaseVertexBuffers(instance.descriptor);
    // The map is erased first because the path used as the key lives in the list node.
    m_files.erase(entry->path);
    m_recency.erase(entry);
}

void CEk3DGeometryCache::evictUnusedFiles()
{
    // From the least recently used toward the front; files in use stay even
    // when that keeps the cache above its size.
    auto entry = m_recency.end();
    // The limit is compared with all entries, in use or not: with 18 files in use and 3 unused, 21
    // exceeds 20 and one unused file goes.
    while (m_files.size() > kMaxUnusedFiles && entry != m_recency.begin()) {
        --entry;
        // The post-increment moves past the node before it is erased, so the iterator stays valid
        // and the next decrement reaches the entry before it.
        if (entry->useCount <= 0)
            removeEntry(entry++);
    }
}

void CEk3DGeometryCache::preloadBuiltinGeometries()
{
    // Results are ignored, since a slot that fails here is tried again when a getter needs it.
    for (int slot = 0; slot < kSlotCount; ++slot)
        ensureSlot(Slot(slot));
}

void CEk3DGeometryCache::releaseResources(bool force)
{
    // The built-in meshes have no use count and are released whether or not force is set.
    for (SEk3DVertexBufferDescriptor& builtin : m_builtins)
        releaseVertexBuffers(builtin);
    for (auto entry = m_recency.begin(); entry != m_recency.end();) {
        if (entry->useCount > 0) {
            if (!force) {
                ++entry;
                continue;
            }
            ekCritical() << "Geometry usage counter abnormal!";
        }
        removeEntry(entry++);
    }
}
