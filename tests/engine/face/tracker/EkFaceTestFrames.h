#pragma once

#include "engine/face/tracker/EkFaceImageBuffer.h"
#include "tests/support/EkTestProcess.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <unistd.h>
#include <string>
#include <vector>

// A raw frame written by the ffmpeg command-line tool (rows packed), laid out
// as a host image of one of the face code's formats.
struct SEkTestFrame {
    std::vector<uint8_t> bytes;
    EkcImageView view;
};

// ffmpeg's name of a face-code pixel format id.
inline const char* EkFfmpegPixelFormat(int32_t format)
{
    switch (format) {
    case 0: return "yuv420p";
    case 4: return "nv12";
    case 5: return "nv21";
    case 9: return "argb";
    case 10: return "rgba";
    case 11: return "bgra";
    default: return "gray";
    }
}

// Lays ffmpeg's raw output out as an image of the format and size; empty
// when the byte count does not match.
inline SEkTestFrame EkRawFrame(const std::string& output, int32_t format, int32_t width,
                               int32_t height)
{
    SEkTestFrame frame;
    frame.bytes.assign(output.begin(), output.end());
    const size_t needed = EkcImageBufferSize(format, uint32_t(width), uint32_t(height), 1);
    if (frame.bytes.size() != needed)
        return SEkTestFrame();
    EkcGetImagePlanesLayout(&frame.view.planes, frame.bytes.data(), format, uint32_t(width),
                            uint32_t(height), 1);
    frame.view.format = format;
    frame.view.width = width;
    frame.view.height = height;
    return frame;
}

// One frame of a lavfi source graph, filtered by `filters` (may be empty),
// in the format at the size the filters give.
inline SEkTestFrame EkFfmpegFrame(const std::string& source, const std::string& filters,
                                  int32_t format, int32_t width, int32_t height)
{
    const std::string graph = source + ",format=" + EkFfmpegPixelFormat(format) +
                              (filters.empty() ? "" : "," + filters);
    return EkRawFrame(EkReadCommandOutput("ffmpeg -v error -nostdin -f lavfi -i " +
                                          EkShellQuoted(graph) + " -frames:v 1 -f rawvideo -pix_fmt " +
                                          EkFfmpegPixelFormat(format) + " -"),
                      format, width, height);
}

// A frame's own bytes through ffmpeg's filters (read from standard input),
// out in the same format at the size the filters give.
inline SEkTestFrame EkFfmpegFiltered(const SEkTestFrame& frame, const std::string& filters,
                                     int32_t width, int32_t height)
{
    char path[] = "/tmp/ek_face_frame_XXXXXX";
    const int descriptor = mkstemp(path);
    if (descriptor < 0)
        return SEkTestFrame();
    const bool written = write(descriptor, frame.bytes.data(), frame.bytes.size()) ==
                         ssize_t(frame.bytes.size());
    close(descriptor);
    const char* format = EkFfmpegPixelFormat(frame.view.format);
    const std::string output =
        written ? EkReadCommandOutput(
                      "ffmpeg -v error -nostdin -f rawvideo -pix_fmt " + std::string(format) +
                      " -s " + std::to_string(frame.view.width) + "x" +
                      std::to_string(frame.view.height) + " -i " + path + " -vf " +
                      EkShellQuoted(filters) + " -frames:v 1 -f rawvideo -pix_fmt " + format + " -")
                : std::string();
    unlink(path);
    return EkRawFrame(output, frame.view.format, width, height);
}

// The largest difference between plane 0 of two images over a rectangle of
// width x height samples of bytesPerPixel bytes, each at its own offset.
inline int EkLargestPlaneDifference(const EkcImageView& a, int32_t ax, int32_t ay,
                                    const EkcImageView& b, int32_t bx, int32_t by, int32_t width,
                                    int32_t height, int32_t bytesPerPixel)
{
    int largest = 0;
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* rowA = a.planes.planes[0] + intptr_t(ay + y) * a.planes.lineSizes[0] +
                              intptr_t(ax) * bytesPerPixel;
        const uint8_t* rowB = b.planes.planes[0] + intptr_t(by + y) * b.planes.lineSizes[0] +
                              intptr_t(bx) * bytesPerPixel;
        for (int32_t i = 0; i < width * bytesPerPixel; ++i)
            largest = std::max(largest, std::abs(int(rowA[i]) - int(rowB[i])));
    }
    return largest;
}

// Whether every byte of plane 0 outside a rectangle equals value.
inline bool EkPlaneOutsideEquals(const EkcImageView& image, int32_t bytesPerPixel, int32_t left,
                                 int32_t top, int32_t width, int32_t height, uint8_t value)
{
    for (int32_t y = 0; y < image.height; ++y)
        for (int32_t x = 0; x < image.width; ++x) {
            const bool inside = x >= left && x < left + width && y >= top && y < top + height;
            const uint8_t* pixel = image.planes.planes[0] + intptr_t(y) * image.planes.lineSizes[0] +
                                   intptr_t(x) * bytesPerPixel;
            for (int32_t k = 0; k < bytesPerPixel && !inside; ++k)
                if (pixel[k] != value)
                    return false;
        }
    return true;
}
