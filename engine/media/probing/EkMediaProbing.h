#pragma once

#include "engine/core/kernel/EkLightUnknown.h"
#include "engine/core/text/EkString.h"
#include "engine/media/probing/EkAVFileExtraInfo.h"
#include "engine/media/probing/EkMediaStreamInfo.h"

struct AVFormatContext;
struct AVStream;

// Probe flags of EkGetAVFileInfo.
enum EkProbeFlags : int32_t {
    // Always run FFmpeg's stream analysis.
    EkProbeForceAnalysis = 1,
    // Analyse when the container header names no video codec.
    EkProbeAnalyseUnknownVideoCodec = 2,
};

// Fills info for a local file, an engine resource (":/..."), an HTTP(S)
// address or a web playlist. On failure *error (when given) names the
// reason; the FFmpeg path empties it on success.
bool EkGetAVFileInfo(const CEkString& path, SEkAVFileInfo* info, bool reserved, int32_t flags,
                     CEkString* error);

// The media kind of a path's extension (ASCII case ignored); video for no
// extension or one not in the table.
int32_t EkGetAVFileTypeFromPath(const CEkString& path);
// Whether the path names an m3u8 playlist (".m3u8" or ".m3u", any case),
// which web readers serve.
bool EkIsPlaylistPath(const CEkString& path);
// Whether ".gif" files are video; read once, when the extension table is
// first used, and fixed from then on.
void EkSetGifAsVideo(bool enabled);

// The playlist branch: the asset as the playlist's header describes it; a
// live asset lasts a day.
bool EkGetPlaylistAVFileInfo(const CEkString& path, SEkAVFileInfo* info);
// The playlist header's group of pictures, or -1 when it gives none (or the
// playlist cannot be read).
int32_t EkPlaylistGopSize(const CEkString& path);

// The image branch: the header of an image file through the toolkit's reader.
bool EkDetectImageInfoWithQImageReader(const CEkString& path, SEkAVFileInfo* info,
                                       CEkString* error);

// Fills the record from an opened container; EkErrInvalidSlice when no
// duration can be found.
EkResult EkGetAVFileInfoFFMpeg(AVFormatContext* context, bool skipDecodeTest, const CEkString& path,
                               int32_t mediaKind, bool wantVideo, bool wantAudio,
                               SEkAVFileInfo* info, CEkString* error);
// Whether the best video stream and the first audio stream are complete
// enough to read.
bool EkCheckAVStreams(AVFormatContext* context, int32_t mediaKind, bool checkVideo, bool checkAudio,
                      CEkString* error);
// The description of one video stream; false when it lacks a time base,
// duration, frame rate or size.
bool EkGetVideoStreamInfoFFMpeg(AVFormatContext* context, AVStream* stream,
                                SEkVideoStreamInfo* info);
// The stream's display rotation in clockwise quarter turns, 0 to 3.
int32_t EkGetStreamDisplayRotation(const AVStream* stream);

bool DetectVideoFileKeyframeInterval(const CEkString& path, bool collectKeyframeTimes,
                                     IEkAVFileExtraInfo** info);
