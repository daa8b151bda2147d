#pragma once

#include "engine/render/image/EkImagePlanes.h"
#include "engine/render/image/EkPixelFormat.h"

#include "tests/support/EkTestFolders.h"
#include "tests/support/EkTestProcess.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

// A host image in a buffer of its own, rows padded to the alignment and the
// padding filled with a marker.
struct STestImage {
    STestImage(int32_t format, uint32_t width, uint32_t height, uint32_t alignment,
               uint8_t padding = 0xAA)
        : format(format), width(width), height(height),
          bytes(EkcImageBufferSize(format, width, height, alignment), padding)
    {
        EkcGetImagePlanesLayout(&layout, bytes.data(), format, width, height, alignment);
    }

    // Every meaningful byte gets a value from its plane, row and column.
    void fillPattern(uint8_t seed)
    {
        forEachByte([&](int plane, uint32_t row, uint32_t column, uint8_t* byte) {
            *byte = uint8_t(seed + plane * 71 + row * 13 + column * 7);
        });
    }

    template <typename Visit>
    void forEachByte(Visit visit) const
    {
        for (int plane = 0; plane < EkcPlaneCountOfPixelFormat(format); ++plane) {
            uint32_t rows = 0;
            const int32_t lineBytes =
                EkcGetLineInfoForImagePlane(format, width, height, plane, &rows);
            for (uint32_t row = 0; row < rows; ++row)
                for (int32_t column = 0; column < lineBytes; ++column)
                    visit(plane, row, uint32_t(column),
                          layout.planes[plane] + ptrdiff_t(row) * layout.lineSizes[plane] + column);
        }
    }

    // The meaningful bytes, row by row.
    std::vector<uint8_t> content() const
    {
        std::vector<uint8_t> values;
        forEachByte([&](int, uint32_t, uint32_t, uint8_t* byte) { values.push_back(*byte); });
        return values;
    }

    int32_t format;
    uint32_t width, height;
    std::vector<uint8_t> bytes;
    SEkImagePlanes layout;
};

// One frame of an ffmpeg source filter ("testsrc2", "testsrc") as raw bytes
// of an ffmpeg pixel format; each plane's rows packed tightly, which is the
// layout of a host image with alignment 1. A second ffmpeg pass over that
// frame runs with the output options secondPass ("-pix_fmt nv12",
// "-vf hflip") when they are given.
inline std::vector<uint8_t> EkFfmpegFrame(const std::string& filter, uint32_t width,
                                          uint32_t height, const std::string& pixelFormat,
                                          const std::string& secondPass = {})
{
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    std::string command = "ffmpeg -v error -f lavfi -i " + filter + "=size=" + size +
                          ":rate=1 -frames:v 1 -pix_fmt " + pixelFormat + " -f rawvideo -";
    if (!secondPass.empty())
        command += " | ffmpeg -v error -f rawvideo -pix_fmt " + pixelFormat + " -s " + size +
                   " -i - " + secondPass + " -f rawvideo -";
    const std::string bytes = EkReadCommandOutput(command);
    return std::vector<uint8_t>(bytes.begin(), bytes.end());
}

// The frame EkFfmpegFrame makes, through each of the second passes in turn,
// from two ffmpeg runs in all: the passes are outputs of one run. An empty
// pass gives the frame itself.
inline std::vector<std::vector<uint8_t>>
EkFfmpegFrames(const std::string& filter, uint32_t width, uint32_t height,
               const std::string& pixelFormat, const std::vector<std::string>& secondPasses)
{
    const std::string folder = EkTestFolder();
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    std::string command = "ffmpeg -v error -f lavfi -i " + filter + "=size=" + size +
                          ":rate=1 -frames:v 1 -pix_fmt " + pixelFormat + " -f rawvideo -y '" +
                          folder + "/source.raw' && ffmpeg -v error -f rawvideo -pix_fmt " +
                          pixelFormat + " -s " + size + " -i '" + folder + "/source.raw' -y";
    for (size_t i = 0; i < secondPasses.size(); ++i)
        command += " " + secondPasses[i] + " -f rawvideo '" + folder + "/pass" + std::to_string(i) +
                   ".raw'";
    int status = 0;
    EkReadCommandOutput(command, &status);
    std::vector<std::vector<uint8_t>> frames;
    for (size_t i = 0; status == 0 && i < secondPasses.size(); ++i) {
        std::ifstream file(folder + "/pass" + std::to_string(i) + ".raw", std::ios::binary);
        frames.emplace_back(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
    }
    frames.resize(secondPasses.size());
    return frames;
}

// A host image packed tightly and filled with raw ffmpeg bytes.
inline STestImage EkRawImage(int32_t format, uint32_t width, uint32_t height,
                             std::vector<uint8_t> bytes)
{
    STestImage image(format, width, height, 1);
    image.bytes = std::move(bytes);
    image.bytes.resize(EkcImageBufferSize(format, width, height, 1));
    EkcGetImagePlanesLayout(&image.layout, image.bytes.data(), format, width, height, 1);
    return image;
}

inline STestImage EkFfmpegImage(const std::string& filter, int32_t format, uint32_t width,
                                uint32_t height, const std::string& pixelFormat)
{
    return EkRawImage(format, width, height, EkFfmpegFrame(filter, width, height, pixelFormat));
}
