#pragma once

#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/display.h>
#include <libavutil/rational.h>
}

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// Media made by the ffmpeg tool in the running test's own folder.
inline std::string EkMakeMedia(const std::string& name, const std::string& arguments)
{
    const std::string path = EkTestFolder() + "/" + name;
    const std::string command =
        "ffmpeg -nostdin -hide_banner -loglevel error -y " + arguments + " '" + path + "' 2>&1";
    int status = 0;
    const std::string output = EkReadCommandOutput(command, &status);
    EXPECT_EQ(status, 0) << command << "\n" << output;
    return path;
}

// Several test patterns of one size, rate and length from one ffmpeg run,
// each with its own output options; the paths in the same order.
struct SEkVideoOutput {
    std::string name;
    std::string options;
};
inline std::vector<std::string> EkMakeVideos(const std::string& size, double seconds, int rate,
                                             const std::vector<SEkVideoOutput>& outputs)
{
    std::string arguments = "-f lavfi -i testsrc2=size=" + size + ":rate=" + std::to_string(rate) +
                            ":duration=" + std::to_string(seconds);
    std::vector<std::string> paths;
    for (size_t i = 0; i < outputs.size(); ++i) {
        paths.push_back(EkTestFolder() + "/" + outputs[i].name);
        // The last output is named by EkMakeMedia.
        if (i + 1 < outputs.size())
            arguments += " " + outputs[i].options + " '" + paths.back() + "'";
    }
    EkMakeMedia(outputs.back().name, arguments + " " + outputs.back().options);
    return paths;
}

// ffprobe's "num/den" text; 0/1 when it is not one.
inline AVRational EkRationalOf(const QString& text)
{
    const QStringList parts = text.split('/');
    if (parts.size() != 2 || parts[1].toInt() == 0)
        return {0, 1};
    return {parts[0].toInt(), parts[1].toInt()};
}

// ffprobe's JSON answer for a file.
inline QJsonObject EkProbeJson(const std::string& path, const std::string& options)
{
    const std::string output =
        EkReadCommandOutput("ffprobe -v error -of json " + options + " '" + path + "'");
    return QJsonDocument::fromJson(QByteArray::fromStdString(output)).object();
}

// ffmpeg's MD5 of each video frame in pixelFormat, in decoding output order,
// with its presentation time in stream ticks.
struct SEkReferenceFrames {
    std::vector<long long> pts;
    std::vector<std::string> md5;
    int timeBaseNum = 0;
    int timeBaseDen = 1;
};

inline SEkReferenceFrames EkReferenceFrames(const std::string& path, const std::string& pixelFormat)
{
    SEkReferenceFrames reference;
    const std::string lines = EkReadCommandOutput(
        "ffmpeg -nostdin -v error -copyts -i '" + path +
        "' -map 0:v:0 -fps_mode passthrough -enc_time_base -1 -sws_flags neighbor -pix_fmt " +
        pixelFormat + " -f framemd5 -");
    size_t start = 0;
    while (start < lines.size()) {
        const size_t end = lines.find('\n', start);
        const std::string line = lines.substr(start, end - start);
        start = end == std::string::npos ? lines.size() : end + 1;
        if (line.rfind("#tb 0:", 0) == 0) {
            std::sscanf(line.c_str(), "#tb 0: %d/%d", &reference.timeBaseNum,
                        &reference.timeBaseDen);
            continue;
        }
        long long dts = 0, pts = 0;
        char hash[33] = {};
        if (line.empty() || line[0] == '#' ||
            std::sscanf(line.c_str(), "0, %lld, %lld, %*d, %*d, %32s", &dts, &pts, hash) != 3)
            continue;
        reference.pts.push_back(pts);
        reference.md5.push_back(hash);
    }
    return reference;
}

// Writes a display matrix turning the picture clockwise by degrees into the
// first track header of an MP4 file (ffmpeg 5.1 writes none of its own).
inline void EkSetMp4Rotation(const std::string& path, int degrees)
{
    std::ifstream in(path, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    in.close();
    const size_t type = bytes.find("tkhd");
    ASSERT_NE(type, std::string::npos) << path;
    const bool wide = bytes[type + 4] == 1;
    const size_t matrix = type + 4 + (wide ? 52 : 40);
    int32_t values[9];
    // The matrix turns counter-clockwise as FFmpeg reads it from the file.
    av_display_rotation_set(values, degrees);
    for (int i = 0; i < 9; ++i)
        for (int b = 0; b < 4; ++b)
            bytes[matrix + size_t(i) * 4 + size_t(b)] = char(uint32_t(values[i]) >> (24 - 8 * b));
    std::ofstream(path, std::ios::binary) << bytes;
}
