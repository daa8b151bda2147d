/*
 * Turns an image path and a corner placement into a small storyboard XML text and hands it to a
 * new "Storyboard" effect instance. The source's size is read first, because the displayed size
 * and then the offsets from the scene's centre depend on it. The path is split so that the XML
 * names only the file, while its folder travels as a separate effect parameter. The caller's
 * pointer is filled last, once the instance is fully set up.
 */
#include "engine/project/EkImageSequenceStoryboard.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/project/EkProjectContext.h"
#include "engine/project/effects/EkAppFxInstance.h"

#include <algorithm>
#include <cstdio>
#include <string>

namespace {

struct SEkSize {
    int width = 0;
    int height = 0;
};

bool sourceSize(IEkProjectContext* context, const CEkString& path, SEkSize* size)
{
    // Copied into a string at once, since the UTF-8 temporary is gone after this statement.
    const std::string file = path.toUtf8().constData();
    const size_t dot = file.rfind('.');
    // The extension test is case-sensitive: "a.caf" takes the sequence reader, while "a.CAF" goes
    // through the general file information and must be an image there.
    if (dot != std::string::npos && file.compare(dot + 1, std::string::npos, "caf") == 0) {
        if (!context->getCafSequenceSize(path, &size->width, &size->height)) {
            ekCritical("Failed to get CAF reader for %s", file.c_str());
            return false;
        }
        return true;
    }
    SEkAVFileInfo info;
    if (!context->getAVFileInfo(path, &info) || info.mediaType != EkAVFileTypeImage)
        return false;
    size->width = info.videoStreamInfo.width;
    size->height = info.videoStreamInfo.height;
    return true;
}

SEkSize displayedSize(const SEkSize& source, int requestedWidth, int requestedHeight)
{
    // Needs a source height other than zero, which the caller checks before calling.
    const float ratio = float(source.width) / float(source.height);
    if (requestedWidth > 0 && requestedHeight > 0)
        return {requestedWidth, requestedHeight};
    // A single requested side derives the other, rounded to nearest: a 400x200 source asked for
    // width 101 gives 101 / 2 + 0.5 = 51, so 101x51. With both sides given the source's aspect is
    // ignored.
    if (requestedWidth > 0)
        return {requestedWidth, int(float(requestedWidth) / ratio + 0.5f)};
    if (requestedHeight > 0)
        return {int(ratio * float(requestedHeight) + 0.5f), requestedHeight};
    return source;
}

// The source name and the folder it is found in. Packaged assets
// ("assets:/...") split at their last "/" as plain paths do, the folder
// keeping its prefix ("assets:").
void splitSource(const std::string& path, std::string* name, std::string* directory)
{
    // "assets:/a/b.png" gives "b.png" in "assets:/a"; a bare "b.png" gets the folder ".", and
    // "/b.png" keeps "/" rather than an empty folder.
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        *name = path;
        *directory = ".";
        return;
    }
    *name = path.substr(slash + 1);
    *directory = slash == 0 ? "/" : path.substr(0, slash);
}

// Makes text fit for a double-quoted XML attribute. Each input character is handled once, so the
// ampersands this adds are not escaped again.
std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        switch (c) {
        case '&':
            out += "&amp;";
            break;
        case '<':
            out += "&lt;";
            break;
        case '>':
            out += "&gt;";
            break;
        case '"':
            out += "&quot;";
            break;
        default:
            out += c;
        }
    }
    return out;
}

std::string number(float value)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", double(value));
    return text;
}

} // namespace

void buildImageSequenceStoryboard(IEkProjectContext* context, int sceneWidth, int sceneHeight,
                                  const CEkString& path, int requestedWidth, int requestedHeight,
                                  float opacity, int corner, int horizontalMargin,
                                  int verticalMargin, CEkAppFxInstance** instance)
{
    if (!instance)
        return;
    *instance = nullptr;
    SEkSize source;
    // Sizes below 1 stop here, ahead of the aspect ratio division.
    if (!context || !sourceSize(context, path, &source) || source.width < 1 || source.height < 1)
        return;
    opacity = std::clamp(opacity, 0.0f, 1.0f);
    horizontalMargin = std::max(horizontalMargin, 0);
    verticalMargin = std::max(verticalMargin, 0);
    const SEkSize shown = displayedSize(source, requestedWidth, requestedHeight);

    // The scene's y axis points up: corner 0 is top right.
    float x = float((sceneWidth - shown.width) / 2 - horizontalMargin);
    // Offsets run from the scene's centre to the image's centre. A 1280 wide scene, a 200 wide
    // image and a margin of 20 give x = 540 - 20 = 520, and left corners use -520. Because the
    // margin is subtracted before the sign changes, it pulls inwards at every corner. A corner
    // outside 0..3 is placed as corner 0.
    float y = float((sceneHeight - shown.height) / 2 - verticalMargin);
    if (corner == 1 || corner == 2)
        x = -x;
    if (corner == 2 || corner == 3)
        y = -y;

    std::string name, directory;
    splitSource(path.toUtf8().constData(), &name, &directory);
    // Only the file name needs escaping here; the remaining values are numbers formatted by this
    // code.
    const std::string description =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<storyboard sceneWidth=\"" +
        std::to_string(sceneWidth) + "\" sceneHeight=\"" + std::to_string(sceneHeight) +
        "\">  <track source=\"" + escaped(name) + "\" width=\"" + std::to_string(shown.width) +
        "\" height=\"" + std::to_string(shown.height) +
        "\" clipStart=\"0\" clipDuration=\"1000\" repeat=\"true\">  <effect "
        "name=\"transform\">  <param name=\"transX\" value=\"" +
        number(x) + "\"/>  <param name=\"transY\" value=\"" + number(y) +
        "\"/>  </effect>  </track>  </storyboard>";

    CEkAppFxInstance* storyboard = context->createVideoAppFxInstance(CEkString("Storyboard"));
    if (!storyboard)
        return;
    storyboard->setFloatVal("Track Opacity", opacity);
    storyboard->setStringVal("Description String", CEkString::fromUtf8(description.c_str()));
    // The folder is a plain parameter and not part of the XML, so it is passed unescaped.
    storyboard->setStringVal("Resource Dir", CEkString::fromUtf8(directory.c_str()));
    *instance = storyboard;
}
