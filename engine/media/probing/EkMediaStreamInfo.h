#pragma once

#include "engine/core/geometry/EkRational.h"

#include <cstdint>

// Codec kinds of a video stream.
enum EkVideoCodecKind : int32_t {
    EkVideoCodecOther = 0,
    EkVideoCodecH264 = 1,
    EkVideoCodecHevc = 2,
    EkVideoCodecMpeg4 = 3,
    EkVideoCodecVp8 = 4,
    EkVideoCodecVp9 = 5,
    EkVideoCodecWmv = 6,
    EkVideoCodecMpeg1 = 7,
    EkVideoCodecMpeg2 = 8,
    EkVideoCodecMjpeg = 9,
};

// HDR transfer of a video stream.
enum EkHdrTransfer : int32_t {
    EkHdrTransferSdr = 0,
    EkHdrTransferPq = 1,
    EkHdrTransferHlg = 2,
};

// A video stream as probing sees it. Times in microseconds.
struct SEkVideoStreamInfo {
    int64_t duration = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t codecKind = 0;
    SEkRational pixelAspectRatio{};
    SEkRational frameRate{};
    // Quarter turns, 0 to 3.
    int32_t displayRotation = 0;
    int32_t bitDepth = 0;
    int32_t hdrTransfer = 0;
};

struct SEkAudioStreamInfo {
    int64_t duration = 0;
    int32_t sampleRate = 0;
    int32_t channelCount = 0;
    bool hasDecoder = false;
};

constexpr int EkMaxProbedAudioStreams = 8;

// Media kinds by file extension.
enum EkAVFileType : int32_t {
    EkAVFileTypeVideo = 0,
    EkAVFileTypeAudio = 1,
    EkAVFileTypeImage = 2,
};

// What probing found in a file; readers take it to skip probing again.
struct SEkAVFileInfo {
    int32_t mediaType = 0;
    int32_t videoStreamCount = 0;
    SEkVideoStreamInfo videoStreamInfo;
    int32_t audioStreamCount = 0;
    SEkAudioStreamInfo audioStreamInfo[EkMaxProbedAudioStreams] = {};
    int32_t audioStreamsFound = 0;
    int64_t duration = 0;
    int64_t bitRate = 0;
};
