/*
 * Loads a LUT file into a local and moves it into the reader once its levels pass the check, so a
 * failure leaves the member empty.
 */
#include "engine/effects/color/EkLutFileReader.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"

#include <cmath>

namespace {

bool levelsRiseStrictly(const std::vector<float>& levels)
{
    // Equal neighbours fail too: 0, 0.5, 0.5 is refused.
    for (size_t i = 0; i < levels.size(); ++i)
        if (!std::isfinite(levels[i]) || (i > 0 && !(levels[i] > levels[i - 1])))
            return false;
    return true;
}

} // namespace

CEkLutFileReader::CEkLutFileReader(const CEkString& path) : m_path(path)
{
    SEkLutFileData loaded;
    if (!EkLoadLutFile(path, &loaded))
        return;
    if (!levelsRiseStrictly(loaded.levels)) {
        ekCritical("Invalid lut level values!");
        return;
    }
    m_lut = std::move(loaded);
}
