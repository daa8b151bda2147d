#pragma once

// What ffprobe says of a written file.

#include "tests/support/EkTestProcess.h"

#include <cstdlib>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

// Stream and format fields as ffprobe's flat output names them:
// "streams.stream.0.codec_name", "format.duration", side data under
// "streams.stream.0.side_data_list.side_data.0.rotation".
inline std::map<std::string, std::string> EkProbeFields(const std::string& path)
{
    std::map<std::string, std::string> fields;
    std::istringstream lines(
        EkReadCommandOutput("ffprobe -v error -show_streams -show_format -of flat '" + path + "'"));
    for (std::string line; std::getline(lines, line);) {
        const size_t equals = line.find('=');
        if (equals == std::string::npos)
            continue;
        std::string value = line.substr(equals + 1);
        if (value.size() >= 2 && value.front() == '"')
            value = value.substr(1, value.size() - 2);
        fields[line.substr(0, equals)] = value;
    }
    return fields;
}

struct SEkProbePacket {
    double pts = 0;
    double dts = 0;
    bool key = false;
};

// Packets of one stream ("v:0", "a:0") in file order, times in seconds.
inline std::vector<SEkProbePacket> EkProbePackets(const std::string& path,
                                                  const std::string& stream)
{
    std::vector<SEkProbePacket> packets;
    std::istringstream lines(EkReadCommandOutput(
        "ffprobe -v error -select_streams " + stream +
        " -show_entries packet=pts_time,dts_time,flags -of csv=p=0 '" + path + "'"));
    for (std::string line; std::getline(lines, line);) {
        if (line.empty())
            continue;
        std::istringstream fields(line);
        std::string pts, dts, flags;
        std::getline(fields, pts, ',');
        std::getline(fields, dts, ',');
        std::getline(fields, flags, ',');
        packets.push_back(
            {std::atof(pts.c_str()), std::atof(dts.c_str()), flags.find('K') != std::string::npos});
    }
    return packets;
}

// The whole file, for markers the probe does not report (x264's settings
// text, box order).
inline std::string EkFileBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}
