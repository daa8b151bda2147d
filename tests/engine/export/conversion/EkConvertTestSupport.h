#pragma once

#include "engine/effects/EkBuiltinEffects.h"
#include "engine/export/conversion/EkMediaFileConvertor.h"
#include "tests/engine/export/conversion/EkRecordingConvertObjects.h"
#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// The built-in effects that convert sample formats and channels, registered
// once per test program as the first file converter does.
inline void EkPrepareConversionTests()
{
    EkRegisterBuiltinEffectsOnce();
}

inline std::string EkFfmpegCommand(const std::string& arguments)
{
    return "ffmpeg -nostdin -hide_banner -loglevel error -y " + arguments;
}

// A media file made by ffmpeg in the running test's folder.
inline std::string EkMakeMedia(const std::string& name, const std::string& arguments)
{
    EkPrepareConversionTests();
    const std::string path = EkTestFolder() + "/" + name;
    int status = 0;
    const std::string output =
        EkReadCommandOutput(EkFfmpegCommand(arguments) + " '" + path + "' 2>&1", &status);
    EXPECT_EQ(status, 0) << arguments << "\n" << output;
    return path;
}

// The per-frame MD5 list of ffmpeg's framemd5 output.
inline std::vector<std::string> EkFfmpegFrameMd5s(const std::string& arguments)
{
    const std::string output = EkReadCommandOutput(EkFfmpegCommand(arguments) + " -f framemd5 -");
    std::vector<std::string> md5s;
    size_t start = 0;
    while (start < output.size()) {
        size_t end = output.find('\n', start);
        if (end == std::string::npos)
            end = output.size();
        const std::string line = output.substr(start, end - start);
        if (!line.empty() && line[0] != '#')
            md5s.push_back(line.substr(line.rfind(',') + 1));
        start = end + 1;
    }
    for (std::string& md5 : md5s)
        md5.erase(0, md5.find_first_not_of(' '));
    return md5s;
}
