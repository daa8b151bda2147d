#pragma once

#include "engine/storyboard3d/geometry/Ek3DBasicGeometry.h"

class CEkByteArray;

// One mesh of a geometry file, filled once from the file's bytes.
class CEk3DGeometryCustom : public CEk3DBasicGeometry {
public:
    uint32_t geometryType() const override { return Ek3DGeometryFile; }

    // The geometry-loader layer recomputes its texture coordinates from the
    // vertices, so the loader asks the cache to keep a host copy.
    bool keepsHostCopy() const { return m_keepHostCopy; }
    void setKeepHostCopy(bool keep) { m_keepHostCopy = keep; }

    // Copies the blocks into storage allocated for the counts and stores the
    // box; false when populated before or the storage cannot be set up. The
    // blocks must hold what the counts and attributes say; they are released
    // in every case.
    bool populate(CEkByteArray& positions, CEkByteArray& texCoords, CEkByteArray& normals,
                  CEkByteArray& indices, const SEk3DBoundingBox& box, uint32_t topology,
                  uint32_t vertexCount, bool indexed, uint32_t indexType, uint32_t indexCount,
                  uint32_t attributes);

private:
    bool m_keepHostCopy = false;
};
