/*
 * Turns the companion's text into a segment that lies inside the sequence: read, split, fit, then
 * check. The caller's pattern is assigned only after the last check, so it keeps what it held when
 * the result is false. A missing companion or a text without three parts ends quietly, with no log
 * entry.
 */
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
    // Empty parts are dropped before the count, so "100;;200;2" still has three parts, while
    // "100;;2" has two and is refused.
    const CEkStringList parts = text.split(CEkChar(';'), SkipEmptyParts);
    if (parts.size() != 3)
        return false;

    // Fitted in double precision: in single precision start + 1 is start
    // itself beyond 2^24 ms.
    double start = std::max(double(parts[0].toFloat()), 0.0);
    double end = std::max(start + 1.0, double(parts[1].toFloat()));
    // Moved only after the end has been derived from it: in a sequence of 1000 ms, "1500;1600;2"
    // becomes 0 to 1000, the whole sequence.
    if (start >= durationMs)
        start = 0;
    if (end > durationMs)
        end = durationMs;
    const SEkCafRepeatPattern fitted{float(start), float(end),
                                     float(std::max(parts[2].toInt(), 0))};
    // NaN parts, a sequence without duration or ends that single precision
    // cannot tell apart leave nothing to repeat.
    if (!(fitted.end > fitted.start)) {
        CEkMessageLogger().warning()
            << "Empty CAF repeat pattern \"" << text << "\" in " << companionPath;
        return false;
    }
    *pattern = fitted;
    return true;
}
