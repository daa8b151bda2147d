#pragma once

// What the application's tests share: a fresh home for every test, the
// engine's effects registered as the editor's start-up does, the engine
// manager of the test, and media made with the ffmpeg tool.

#include "app/shell/KSEngineManager.h"
#include "engine/effects/EkBuiltinEffects.h"
#include "tests/support/EkGuiApplication.h"
#include "tests/support/EkSharedTestMedia.h"
#include "tests/support/EkTestFolders.h"

#include <gtest/gtest.h>

#include <QColor>
#include <QImage>

#include <cstdlib>
#include <string>

inline void KSRegisterEngineEffectsOnce()
{
    EkRegisterBuiltinEffectsOnce();
}

inline bool KSRunFfmpeg(const std::string& arguments)
{
    return std::system(("ffmpeg -nostdin -v error -y " + arguments + " >/dev/null 2>&1").c_str()) ==
           0;
}

// A 120 x 80 JPEG stored landscape, grey with a red mark in its top-left
// corner, whose EXIF orientation 6 turns it a quarter clockwise, as phone
// cameras store their portraits: upright it is 80 x 120, the mark top right.
inline bool KSMakeTurnedPhoto(const std::string& path)
{
    return KSRunFfmpeg("-f lavfi -i color=c=gray:s=120x80 -frames:v 1 "
                       "-vf drawbox=x=0:y=0:w=40:h=30:color=red:t=fill -q:v 2 '" +
                       path + "'") &&
           std::system(
               ("exiftool -q -overwrite_original -Orientation=6 -n '" + path + "' >/dev/null 2>&1")
                   .c_str()) == 0;
}

// Whether the picture's pixel is the turned photograph's red mark.
inline bool KSIsRedMark(const QImage& image, int x, int y)
{
    const QColor colour = image.pixelColor(x, y);
    return colour.red() > 180 && colour.green() < 90 && colour.blue() < 90;
}

class KSEngineManagerFixture : public testing::Test {
protected:
    void SetUp() override
    {
        folder = EkFreshTestFolder();
        for (const char* variable : {"HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME"})
            setenv(variable, (folder + "/" + variable).c_str(), 1);
        EkEnsureGuiApplication();
        KSRegisterEngineEffectsOnce();
        manager = CKSEngineManager::getInstance();
        ASSERT_NE(manager->streamingContext(), nullptr);
    }
    void TearDown() override { delete CKSEngineManager::getInstance(); }

    // A clip of the seconds of testsrc2 at the size and 25 fps with a sine
    // tone, in the test's folder.
    QString makeClip(const std::string& name, int seconds = 10, const char* size = "1280x720",
                     const std::string& extra = {})
    {
        const std::string path = folder + "/" + name;
        const std::string d = std::to_string(seconds);
        EXPECT_TRUE(EkCopySharedFfmpegMedia(
            path, "-f lavfi -i testsrc2=s=" + std::string(size) + ":r=25:d=" + d +
                      " -f lavfi -i sine=d=" + d + " " + extra +
                      " -c:v libx264 -preset ultrafast -pix_fmt yuv420p -c:a aac"));
        return QString::fromStdString(path);
    }

    std::string folder;
    CKSEngineManager* manager = nullptr;
};
