#pragma once

#include <QString>

// The file's absolute folder, "/" and its name up to the first dot: where a
// downloaded archive was unpacked. A name without a dot gives the absolute path.
QString pathWithoutSuffix(const QString& path);

// Whether the file exists and its suffix is exactly "webp" (an animated cover).
bool isWebpFile(const QString& path);
