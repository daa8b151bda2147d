#pragma once

#include "engine/media/probing/EkMediaStreamInfo.h"
#include "tests/engine/media/EkMediaTestSupport.h"
#include "tests/engine/media/web/EkWebTestSupport.h"
#include "tests/support/EkBuildPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

// An HLS asset that ffmpeg cut into MPEG-TS segments, in the test's folder
// (which the loopback server serves): the playlist's lines and the segment
// files in order.
struct SEkHlsAsset {
    std::string playlist;
    std::vector<std::string> lines;
    std::vector<std::string> segments; // local paths

    // The playlist's segment lines, in order.
    std::vector<size_t> segmentLines() const
    {
        std::vector<size_t> at;
        for (size_t i = 0; i < lines.size(); ++i)
            if (!lines[i].empty() && lines[i][0] != '#')
                at.push_back(i);
        return at;
    }
};

// `name`.m3u8 and `name`N.ts from the given ffmpeg input and codec options,
// cut every two seconds.
inline SEkHlsAsset EkMakeHlsAsset(const std::string& name, const std::string& arguments)
{
    SEkHlsAsset asset;
    asset.playlist =
        EkMakeMedia(name + ".m3u8", arguments + " -f hls -hls_time 2 -hls_list_size 0");
    const std::string folder = asset.playlist.substr(0, asset.playlist.rfind('/'));
    std::ifstream in(asset.playlist);
    for (std::string line; std::getline(in, line);) {
        asset.lines.push_back(line);
        if (!line.empty() && line[0] != '#')
            asset.segments.push_back(folder + "/" + line);
    }
    return asset;
}

// A copy of the asset's playlist as a web asset served from `host`, with
// some segments swapped for other files of the served folder.
inline std::string EkWriteWebPlaylist(const SEkHlsAsset& asset, const std::string& path,
                                      const std::string& host, const std::string& tags,
                                      const std::vector<std::pair<size_t, std::string>>& swaps = {})
{
    std::vector<std::string> lines = asset.lines;
    const std::vector<size_t> at = asset.segmentLines();
    for (const auto& swap : swaps)
        lines[at[swap.first]] = swap.second;
    std::ofstream out(path, std::ios::binary);
    for (const std::string& line : lines)
        out << line << "\n";
    out.close();
    int status = 0;
    const std::string output =
        EkReadCommandOutput(EkTestPython() + " " + EkBuildPath("EK_WEB_PLAYLIST_TAGGER") + " '" +
                                path + "' --host '" + host + "' " + tags,
                            &status);
    EXPECT_EQ(status, 0) << output;
    return path;
}

// What probing a web video playlist records: one video stream of the
// playlist's size and rate.
inline SEkAVFileInfo EkWebVideoInfo(int32_t width, int32_t height, SEkRational frameRate,
                                    int64_t duration)
{
    SEkAVFileInfo info = SEkAVFileInfo();
    info.mediaType = EkAVFileTypeVideo;
    info.videoStreamCount = 1;
    info.videoStreamInfo.width = width;
    info.videoStreamInfo.height = height;
    info.videoStreamInfo.frameRate = frameRate;
    info.videoStreamInfo.pixelAspectRatio = {1, 1};
    info.videoStreamInfo.duration = duration;
    info.duration = duration;
    return info;
}
