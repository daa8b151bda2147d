#pragma once

#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestProcess.h"

#include <gtest/gtest.h>

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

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

// A test pattern of the given size, rate and length, with extra output options.
inline std::string EkMakeVideo(const std::string& name, const std::string& size, double seconds,
                               const std::string& options, int rate = 25)
{
    return EkMakeMedia(name, "-f lavfi -i testsrc2=size=" + size + ":rate=" + std::to_string(rate) +
                                 ":duration=" + std::to_string(seconds) + " " + options);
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
