#pragma once

#include <cstdint>

class CEkStoryboard3DModel;
struct SEk3DVertexBufferDescriptor;
struct SEkStoryboard3DSceneMesh;

// Writes the mapped streams of an imported mesh's GPU form: 24-byte
// position-and-normal records, 8-byte texture coordinates, 12-byte tangents
// and the 48-byte bone records (null streams are not written). The
// update-only fill rewrites just positions, normals and tangents.
using EkStoryboard3DMeshFill = void (*)(const CEkStoryboard3DModel& model,
                                        const SEkStoryboard3DSceneMesh& mesh,
                                        const SEk3DVertexBufferDescriptor& gpuMesh, bool updateOnly,
                                        void* vertices, void* texCoords, void* tangents,
                                        void* bones);

// The fill of the mesh buffers: the model's own, with morph targets and
// host skinning.
void EkFillStoryboard3DModelMeshStreams(const CEkStoryboard3DModel& model,
                                        const SEkStoryboard3DSceneMesh& mesh,
                                        const SEk3DVertexBufferDescriptor& gpuMesh, bool updateOnly,
                                        void* vertices, void* texCoords, void* tangents,
                                        void* bones);
EkStoryboard3DMeshFill EkStoryboard3DMeshFillFunction();
// For tests: replaces the fill; null restores the default.
void EkSetStoryboard3DMeshFillForTesting(EkStoryboard3DMeshFill fill);

// 32-bit indices (true) or 16-bit: 32-bit when the device has them and the
// index count exceeds 0xFFFE; without them 16-bit, which must then address
// every vertex.
bool EkStoryboard3DUsesUint32Indices(uint32_t indexCount, bool supportsUint32Indices);
bool EkStoryboard3DFitsUint16Indices(uint32_t vertexCount);

// Drops the buffers and frees the host blocks of a mesh's GPU form.
void EkReleaseStoryboard3DMeshBuffers(SEk3DVertexBufferDescriptor& buffers);
