#include "tools/caftool/format/EkCafRepeatPattern.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/text/EkStringList.h"
#include "engine/io/files/EkFile.h"
#include "engine/io/json/EkJsonDocument.h"
#include "engine/io/json/EkJsonObject.h"
#include "engine/io/json/EkJsonValue.h"

#include <algorithm>

bool EkLoadCafRepeatPattern(const CEkString& cafPath, float durationMs,
                            SEkCafRepeatPattern* pattern)
{
    const CEkString companionPath = cafPath + ".json";
    if (!CEkFile::exists(companionPath))
        return false;
    CEkFile companion(companionPath);
    if (!companion.open(CEkIODevice::ReadOnly)) {
        CEkMessageLogger().warning() << "Failed to open CAF companion file " << companionPath;
        return false;
    }
    const CEkString text = CEkJsonDocument::fromJson(companion.readAll())
                               .object()
                               .value(CEkLatin1String("repeatPattern"))
                               .toString();
    if (text.isEmpty())
        return false;
    const CEkStringList parts = text.split(CEkChar(';'), SkipEmptyParts);
    if (parts.size() != 3)
        return false;

    float start = std::max(parts[0].toFloat(), 0.0f);
    float end = std::max(start + 1.0f, parts[1].toFloat());
    if (start >= durationMs)
        start = 0;
    if (end > durationMs)
        end = durationMs;
    *pattern = SEkCafRepeatPattern{start, end, float(std::max(parts[2].toInt(), 0))};
    return true;
}
