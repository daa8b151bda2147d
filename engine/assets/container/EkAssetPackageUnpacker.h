#pragma once

#include <cstdint>

class CEkString;

// Writes the ZIP archive that the packed container at packagePath carries to
// outputPath (its folder is made when missing), streaming it through one
// 128 KiB buffer and unscrambling scrambled segments. The container's asset
// type must be the requested one (0 for a request outside 1-19). An
// EkAssetPackageResult; on a copy failure the output is deleted.
int32_t EkUnpackAssetPackageFile(const CEkString& packagePath, int32_t requestedType,
                                 const CEkString& outputPath);
