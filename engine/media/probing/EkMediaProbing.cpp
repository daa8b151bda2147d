/*
 * Routes a path to the playlist, image or FFmpeg probe and fills one media record. The cheap
 * refusals come first, then the playlist test, then the extension decides between the other two.
 * The FFmpeg route opens the container, runs packet analysis only if the header leaves something
 * open, and then extracts the record.
 */
#include "engine/media/probing/EkMediaProbing.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/io/files/EkFileSystemEngine.h"
#include "engine/media/ffmpeg/EkFFmpegErrors.h"
#include "engine/media/ffmpeg/EkFFmpegInput.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <cstring>

namespace {

void setError(CEkString* error, const CEkString& text)
{
    if (error)
        *error = text;
}

// Whether the container's header is enough, or FFmpeg must analyse packets.
bool needsAnalysis(AVFormatContext* context, int32_t flags, CEkString* error)
{
    // This check asks for both video and audio, so a header that fails on either one leads to
    // analysis.
    bool need = context->nb_streams == 0 ||
                !EkCheckAVStreams(context, EkAVFileTypeVideo, true, true, error);
    if (flags & EkProbeForceAnalysis)
        return true;
    if (need)
        return true;
    const int index = av_find_best_stream(context, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    // Without a video stream no pixel format can be missing, so the header is enough.
    if (index < 0 || !context->streams[index]->codecpar)
        return false;
    const AVCodecParameters* parameters = context->streams[index]->codecpar;
    // An unnamed codec costs an analysis only if the caller asked for it by flag.
    if (parameters->codec_id == AV_CODEC_ID_NONE)
        return (flags & EkProbeAnalyseUnknownVideoCodec) != 0;
    // The bit depth comes from the pixel format, which many containers leave
    // to the decoder: without it a ten-bit stream would pass for 8-bit.
    return parameters->format == AV_PIX_FMT_NONE;
}

bool probeWithFFmpeg(const CEkString& path, int32_t kind, SEkAVFileInfo* info, int32_t flags,
                     CEkString* error)
{
    CEkFFmpegInput input;
    std::string setupError;
    const int opened = input.open(path, &setupError);
    // Setup trouble is reported apart from FFmpeg's return code and is tested first, so its own
    // text reaches the caller.
    if (!setupError.empty()) {
        setError(error, CEkString(setupError.c_str()));
        return false;
    }
    if (opened < 0) {
        const CEkString text = CEkString("avformat_open_input() for ") + path + " failed due to " +
                               EkAVErrorText(opened).c_str();
        ekCritical("%s", text.toUtf8().constData());
        setError(error, text);
        return false;
    }
    AVFormatContext* context = input.context();
    const bool analyse = needsAnalysis(context, flags, error);
    if (analyse) {
        const int analysed = avformat_find_stream_info(context, nullptr);
        if (analysed < 0) {
            ekCritical("avformat_find_stream_info() for %s failed due to %s",
                       path.toUtf8().constData(), EkAVErrorText(analysed).c_str());
            return false;
        }
        // Only the stream type the file's kind needs is checked: an audio file must have usable
        // audio, while a video file passes this step even if its audio is incomplete.
        if (!EkCheckAVStreams(context, kind, kind != EkAVFileTypeAudio, kind == EkAVFileTypeAudio,
                              error)) {
            ekCritical("%s is not a valid media file!", path.toUtf8().constData());
            return false;
        }
    }
    // The analyse result is handed on as skipDecodeTest, so a container that was analysed here is
    // not given the decode test as well.
    if (EkGetAVFileInfoFFMpeg(context, analyse, path, kind, true, true, info, error) != EkOk)
        return false;
    // The header check was given the same error slot, and its failure merely leads to analysis, so
    // any text it left must not outlive a successful probe.
    setError(error, CEkString(""));
    return true;
}

} // namespace

bool EkGetAVFileInfo(const CEkString& path, SEkAVFileInfo* info, bool, int32_t flags,
                     CEkString* error)
{
    if (!info) {
        setError(error, "avFileInfo is null!");
        return false;
    }
    if (path.isEmpty()) {
        *info = SEkAVFileInfo();
        setError(error, "Input file path is empty!");
        return false;
    }
    // Media are regular files: anything else a local path names is refused
    // before it is opened.
    if (EkIsSpecialFilePath(path)) {
        *info = SEkAVFileInfo();
        setError(error, path + " is not a regular file!");
        return false;
    }
    // This must precede the extension lookup: "m3u8" is not in that table, so a playlist would
    // count as video and go to FFmpeg.
    if (EkIsPlaylistPath(path))
        return EkGetPlaylistAVFileInfo(path, info);
    const int32_t kind = EkGetAVFileTypeFromPath(path);
    if (kind == EkAVFileTypeImage)
        return EkDetectImageInfoWithQImageReader(path, info, error);
    return probeWithFFmpeg(path, kind, info, flags, error);
}
