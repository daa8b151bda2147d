#pragma once

#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/display.h>
}

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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

// ffprobe's JSON answer for a file.
inline QJsonObject EkProbeJson(const std::string& path, const std::string& options)
{
    const std::string output =
        EkReadCommandOutput("ffprobe -v error -of json " + options + " '" + path + "'");
    return QJsonDocument::fromJson(QByteArray::fromStdString(output)).object();
}

// Presentation times (stream ticks) and key flags of a file's video frames,
// in decoding output order, beside ffmpeg's MD5 of each frame in pixelFormat.
struct SEkReferenceFrames {
    std::vector<long long> pts;
    std::vector<std::string> md5;
    double timeBase = 0;
};

inline SEkReferenceFrames EkReferenceFrames(const std::string& path, const std::string& pixelFormat)
{
    SEkReferenceFrames reference;
    const QJsonObject probe = EkProbeJson(
        path, "-select_streams v:0 -show_entries frame=best_effort_timestamp:stream=time_base");
    const QStringList base =
        probe["streams"].toArray()[0].toObject()["time_base"].toString().split('/');
    reference.timeBase = base.size() == 2 ? base[0].toDouble() / base[1].toDouble() : 0;
    for (const QJsonValue& frame : probe["frames"].toArray())
        reference.pts.push_back(frame.toObject()["best_effort_timestamp"].toVariant().toLongLong());
    const std::string hashes =
        EkReadCommandOutput("ffmpeg -nostdin -v error -i '" + path +
                            "' -map 0:v:0 -fps_mode passthrough -sws_flags point -pix_fmt " +
                            pixelFormat + " -f framemd5 -");
    size_t start = 0;
    while (start < hashes.size()) {
        const size_t end = hashes.find('\n', start);
        const std::string line = hashes.substr(start, end - start);
        start = end == std::string::npos ? hashes.size() : end + 1;
        if (line.empty() || line[0] == '#')
            continue;
        reference.md5.push_back(line.substr(line.rfind(',') + 1));
        while (!reference.md5.back().empty() && reference.md5.back().front() == ' ')
            reference.md5.back().erase(0, 1);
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
