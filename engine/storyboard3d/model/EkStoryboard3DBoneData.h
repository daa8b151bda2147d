#pragma once

#include "engine/storyboard3d/model/EkStoryboard3DModelRecords.h"

// Fills the mesh's per-vertex bone records from the weights of its bones, in
// bone order: an influence takes the first free slot (weight exactly 0), the
// ninth and later are dropped, and the kept weights are scaled to sum 1. No
// records when the mesh has no bones or they cannot be allocated.
void EkBuildVertexBones(SEkStoryboard3DSceneMesh* mesh);
