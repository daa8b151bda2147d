/*
 * Dumps the first detected face of a frame state as text. Both point lists are gathered in one
 * byte array in memory, which is then written through a save file in a single call and committed.
 */
#include "engine/effects/beauty/arscene/EkARSceneFaceData.h"

#include "engine/core/log/EkDebug.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/effects/beauty/arscene/EkARSceneFrameState.h"
#include "engine/io/devices/EkSaveFile.h"

namespace {

void appendNumbers(CEkByteArray& text, const char* heading, const std::vector<float>& numbers)
{
    text.append(heading);
    // Six significant digits, so 1234.5678 is written as 1234.57.
    for (float number : numbers)
        text.append(CEkString("%1\n").arg(double(number), 0, 'g', 6).toLocal8Bit());
}

} // namespace

bool EkARSceneWriteFaceData(const CEkString& path, const SEkARSceneFrameState& state)
{
    if (state.detection.faces.empty())
        return false;
    const SEkDetectedFace& face = state.detection.faces.front();
    CEkByteArray text;
    appendNumbers(text, "2D Landmarks:\n", face.landmarks);
    appendNumbers(text, "3D Vertices:\n", face.landmarks3D);

    CEkSaveFile file(path);
    if (!file.open(CEkIODevice::WriteOnly | CEkIODevice::Truncate | CEkIODevice::Text)) {
        ekCritical() << "Failed to open file: " << path << " due to: " << file.errorString();
        return false;
    }
    // A short write counts as a failure. The test stops there, so commit is not reached and the
    // target keeps its old content.
    if (file.write(text.constData(), int64_t(text.size())) != int64_t(text.size()) || !file.commit()) {
        ekCritical() << "Failed to write file: " << path << " due to: " << file.errorString();
        return false;
    }
    return true;
}
