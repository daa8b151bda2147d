/*
 * Turns one conversion task into a running pass: StartConvertFile checks the paths, probes the
 * source, settles range and formats in m_pass, then posts start events to the readers and the
 * writer. The helpers read switches from the option map, clamp the range and settle HDR. Every
 * failure return comes before the first posted event, so a refused pass has started no reader and
 * no writer. Options edited along the way travel inside those events, which is why the edits come
 * first.
 */
#include "engine/export/conversion/EkFileConvertEngineWorker.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/export/conversion/EkFileConvertEngineReaderWorker.h"
#include "engine/export/conversion/EkFileConvertMediaProcessing.h"
#include "engine/export/conversion/EkFileConvertOutputFormat.h"
#include "engine/io/files/EkFile.h"
#include "engine/media/probing/EkMediaProbing.h"

#include <algorithm>

namespace {

bool option(const EkVariantMap& options, const char* key)
{
    return EkVariantMapValue(options, key).toBool();
}

uint32_t writerFlagsOf(const EkVariantMap& options)
{
    uint32_t flags = 0;
    if (option(options, "convert_no_video"))
        flags |= EkWriterNoVideo;
    if (option(options, "convert_no_audio"))
        flags |= EkWriterNoAudio;
    if (option(options, "convert_disable_hardware_encoder"))
        flags |= EkWriterNoHardwareEncoder;
    if (option(options, "convert_disable_android_media_muxer"))
        flags |= EkWriterNoPlatformMuxer;
    return flags;
}

// The range within the source: a start outside it becomes 0, an end outside
// it the duration.
void clampRange(int64_t duration, int64_t* from, int64_t* to)
{
    // For a duration of 10000000 and a requested range of 12000000 to 0, the start becomes 0 and
    // the end 10000000. A start equal to the duration passes here and is caught by the empty-range
    // check in StartConvertFile.
    if (*from < 0 || *from > duration) {
        ekWarning("File convert: position is invalid, chage to 0");
        *from = 0;
    }
    if (*to < 1 || *to > duration) {
        ekWarning("File convert: position is invalid, chage to duration");
        *to = duration;
    }
}

// Keeps an HDR source HDR when asked: HEVC with the source's transfer.
int32_t applyHdrOptions(const SEkVideoStreamInfo& video, EkVariantMap& options)
{
    if (video.hdrTransfer == EkHdrTransferSdr || !option(options, "convert_enable_hdr_convert"))
        return 0;
    options.emplace("video-encoder-name", CEkVariant(CEkString("hevc")));
    options.emplace("video-color-transfer",
                    CEkVariant(CEkString(video.hdrTransfer == EkHdrTransferPq ? "st2084" : "hlg")));
    return 1;
}

// Accepts the same three transfer names as hdrKindOf in the writer, so a name added in one place
// has to be added in the other.
bool wantsHdrFrames(const EkVariantMap& options)
{
    const CEkString transfer = EkVariantMapValue(options, "video-color-transfer").toString();
    return transfer == CEkString("st2084") || transfer == CEkString("hlg") ||
           transfer == CEkString("hlg dolby vision");
}

} // namespace

int32_t CEkFileConvertEngineWorker::StartConvertFile(SEkFileConvertTask& task, EkVariantMap options)
{
    m_pendingEndCode = 0;
    if (task.source.isEmpty() || task.destination.isEmpty()) {
        ekCritical("StartConvertFile current task file is invalid, src:%s dst%s",
                   task.source.toUtf8().constData(), task.destination.toUtf8().constData());
        return EkConvertFailed;
    }
    uint32_t writerFlags = writerFlagsOf(options);
    m_pass = SEkFileConvertPass();
    m_pass.cacheFolder = m_cacheFolder;
    m_pass.maxFramesInMemory =
        std::max(0, EkVariantMapValue(options, "convert_max_cache_size_in_memory").toInt());

    SEkAVFileInfo info;
    CEkString probeError;
    const bool probed = EkGetAVFileInfo(task.source, &info, false, 0, &probeError);
    if (!probed && !CEkFile::exists(task.source)) {
        // As when the file vanishes after probing: the reader cannot start.
        ekCritical("File convert: source file does not exist: %s",
                   task.source.toUtf8().constData());
        return EkConvertReaderStartFailed;
    }
    if (info.mediaType == EkAVFileTypeImage) {
        ekCritical("File convert can not support image!");
        return EkConvertFailed;
    }
    // A stream is left out when either the caller or the source rules it out. A video-only source
    // with convert_no_video set collects both bits and is turned down below.
    if (info.videoStreamCount == 0)
        writerFlags |= EkWriterNoVideo;
    if (info.audioStreamCount == 0)
        writerFlags |= EkWriterNoAudio;
    if ((writerFlags & EkWriterNoVideo) && (writerFlags & EkWriterNoAudio)) {
        ekCritical("File convert: source file no valid stream!");
        return EkConvertFailed;
    }
    const bool withVideo = !(writerFlags & EkWriterNoVideo);
    const bool withAudio = !(writerFlags & EkWriterNoAudio);

    m_pass.sourcePath = task.source;
    m_pass.from = task.from;
    m_pass.to = task.to;
    m_pass.readerFlags = task.reverse ? EkConvertReaderReverse : 0;
    // The end is held to the whole file first, then to the video stream, so audio running past the
    // video is cut. With a file of 10 s, video of 4 s and a start at 5 s, the end becomes 4 s and
    // the range check fails.
    clampRange(info.duration, &m_pass.from, &m_pass.to);
    if (withVideo)
        m_pass.to = std::min(m_pass.to, info.videoStreamInfo.duration);
    // An empty or inverted range would write an empty file.
    if (m_pass.from >= m_pass.to) {
        ekCritical("File convert: from positon and to position is invalid");
        return EkConvertFailed;
    }

    if (withVideo) {
        const SEkVideoStreamInfo& video = info.videoStreamInfo;
        const SEkConvertVideoSize size =
            EkConvertOutputVideoSize(video.width, video.height, options);
        m_pass.video.imageWidth = uint32_t(size.width);
        m_pass.video.imageHeight = uint32_t(size.height);
        const int32_t den = video.pixelAspectRatio.den;
        m_pass.video.imagePAR = SEkRational{den, den};
        m_pass.video.proxyScale = SEkRational{1, 1};
        // Has to run before wantsHdrFrames, which reads the video-color-transfer entry this call
        // may add. The options were passed by value, so the caller's map stays as it was.
        m_pass.video.hdrMode = applyHdrOptions(video, options);
        if (option(options, "convert_disable_hardware_video_decoder"))
            m_pass.readerFlags |= EkConvertReaderNoHardwareDecoding;
        if (wantsHdrFrames(options))
            m_pass.readerFlags |= EkConvertReaderHdrFrames;
    }

    CEkString audioPath = task.source;
    EkVariantMap audioOptions;
    int64_t audioFrom = m_pass.from;
    int64_t audioTo = m_pass.to;
    if (withAudio) {
        const SEkAudioStreamInfo& audio = info.audioStreamInfo[0];
        const SEkConvertAudioFormat format =
            EkConvertOutputAudioFormat(audio.sampleRate, audio.channelCount, options);
        m_pass.audio.sampleRate = format.sampleRate;
        m_pass.audio.channelCount = format.channelCount;
        m_pass.audio.sampleFormat = -1;
        // Audio then comes from the PCM cache, whose timeline starts at 0: a pass over 2 s to 5 s
        // reads 0 s to 3 s of it.
        if (option(options, "convert_reverse_cache_audio_stream")) {
            m_pass.reverseCacheAudio = true;
            audioPath = m_taskPcmCachePath;
            audioOptions["convert_reverse_cache_audio_stream"] = CEkVariant(true);
            audioOptions["convert_custom_audio_samplerate"] =
                CEkVariant(unsigned(format.sampleRate));
            audioOptions["convert_custom_audio_channel"] =
                CEkVariant(unsigned(format.channelCount));
            m_pcmCachePath = m_taskPcmCachePath;
            audioFrom = 0;
            audioTo = m_pass.to - m_pass.from;
        }
    }
    // Added before the events are built because they carry the options; the writer's
    // addVideoStream reads this entry.
    if (withVideo && info.videoStreamInfo.displayRotation != 0)
        options.emplace("video-stream-rotation", CEkVariant(info.videoStreamInfo.displayRotation));

    m_processing->StartPass();
    if (withVideo) {
        // A reverse pass begins with the last second: for 0 to 5000000 the first stretch is
        // 4000000 to 5000000. A shorter range starts at its own beginning. m_pass.from keeps the
        // true start.
        const int64_t start =
            task.reverse ? std::max(m_pass.from, m_pass.to - 1000000) : m_pass.from;
        CEkObject::postEvent(m_videoReader,
                             new CEkFileConvertReaderStartEvent(task.source, start, m_pass.to,
                                                                options, m_pass.readerFlags));
    }
    if (withAudio)
        CEkObject::postEvent(m_audioReader, new CEkFileConvertReaderStartEvent(
                                                audioPath, audioFrom, audioTo, audioOptions, 0));

    SEkConvertWriterStart start;
    start.outputPath = task.destination;
    if (task.cachePassStage == 1) {
        start.outputPath = m_taskPcmCachePath;
        CEkFile::remove(m_taskPcmCachePath);
    }
    // The writer works in output time, from 0 to the length of the range, and measures progress
    // against that length.
    start.start = 0;
    start.duration = m_pass.to - m_pass.from;
    start.video = m_pass.video;
    start.frameRate = task.frameRate;
    start.audio = m_pass.audio;
    start.options = options;
    start.flags = writerFlags;
    // A writer given with the task writes its output, never the audio cache.
    if (task.fileWriter && task.cachePassStage != 1) {
        // The pointer's reset takes over a reference without adding one, so the start record gets
        // its own here and the task keeps its reference.
        task.fileWriter->AddRef();
        start.fileWriter.reset(task.fileWriter.get());
    }
    // The start is only posted, so returning 0 does not mean the output is open. A failure there
    // arrives later through ReportConvertEnd.
    PostToWriter(new CEkFileConvertWriterStartEvent(std::move(start)));
    return 0;
}
