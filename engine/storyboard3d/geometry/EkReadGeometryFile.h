#pragma once

#include <memory>
#include <vector>

class CEk3DGeometryCustom;
class CEkString;

// Reads every usable frame of a ".cge" file as one mesh, in file order. A
// frame that cannot be read or used is skipped; false only when the file
// itself cannot be opened or its header or frame table is bad ("Failed to
// create GEO reader for " and the path), or for an empty path. A file whose
// frames are all skipped gives true and no meshes.
bool EkReadGeometryFile(const CEkString& path,
                        std::vector<std::unique_ptr<CEk3DGeometryCustom>>& meshes);
