#pragma once

#include "engine/project/EkAssetPackages.h"
#include "engine/project/EkProjThemeDescription.h"
#include "tests/support/EkSharedTestMedia.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

// An installed theme over a folder the test writes: title and trailer clips
// made with ffmpeg, music files of ffmpeg's sine source and a caption style
// file. The entries are the test's to set; the package hands them out as it
// read them, or fails to when made unreadable.
class EkTestThemePackage : public IEkThemeAssetPackage {
public:
    EkTestThemePackage(std::filesystem::path folder, int32_t status)
        : m_folder(std::move(folder)), m_status(status)
    {
        std::filesystem::create_directories(m_folder);
        description.directory = CEkString(m_folder.string().c_str());
    }

    int32_t status() const override { return m_status; }
    CEkString directory() const override { return description.directory; }
    CEkString captionStyleDescription() const override
    {
        std::ifstream file(m_folder / "style.xml");
        return CEkString(std::string(std::istreambuf_iterator<char>(file), {}).c_str());
    }
    bool loadTheme(uint32_t, SEkThemeDescription* theme) const override
    {
        if (!readable)
            return false;
        *theme = description;
        return true;
    }

    // A silent picture of the length, made once per package.
    CEkString clip(const std::string& name, int seconds) const
    {
        return made(name + ".mp4", "-f lavfi -i testsrc2=size=32x32:rate=5:duration=" +
                                       std::to_string(seconds) + " -c:v libx264 -preset ultrafast");
    }
    CEkString music(const std::string& name, int seconds) const
    {
        return made(name + ".wav", "-f lavfi -i sine=frequency=440:sample_rate=8000:duration=" +
                                       std::to_string(seconds));
    }
    void writeCaptionStyle(const std::string& text) const
    {
        std::ofstream(m_folder / "style.xml") << text;
    }

    SEkThemeDescription description;
    bool readable = true;

private:
    // A copy of shared media in the package's folder, which the test may change.
    CEkString made(const std::string& name, const std::string& arguments) const
    {
        const std::string path = (m_folder / name).string();
        if (!std::filesystem::exists(path)) {
            EXPECT_TRUE(EkCopySharedFfmpegMedia(path, arguments)) << path;
        }
        return CEkString(path.c_str());
    }

    std::filesystem::path m_folder;
    int32_t m_status;
};

// An effect of a theme entry: kind 0 every position, 1 the listed ones,
// 2 every period-th from the offset.
inline SEkThemeEntry EkThemeEntry(const char* fx, int32_t kind = SEkThemeEntry::EveryPosition,
                                  std::vector<int32_t> positions = {}, int32_t startOffset = 0,
                                  int32_t period = 1)
{
    SEkThemeEntry entry;
    entry.kind = kind;
    entry.positions = std::move(positions);
    entry.startOffset = startOffset;
    entry.period = period;
    entry.fx.name = CEkString(fx);
    return entry;
}
