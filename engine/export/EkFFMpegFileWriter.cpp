/*
 * Writes a media file with libavformat and libavcodec. OpenOutput picks the container from the
 * final name, Start creates the temporary file and writes the header, and FlushWriter drains the
 * encoders, writes the trailer and moves the file into place. m_format and m_started record how
 * far this has come, and calls out of order are refused by checking them. Failures after the
 * output is created end in Close, which abandons the temporary file and leaves the writer
 * unopened.
 */
#include "engine/export/EkFFMpegFileWriter.h"

#include "engine/core/text/EkByteArray.h"
#include "engine/core/log/EkMessageLogger.h"
#include "engine/export/EkFFMpegWriterSettings.h"
#include "engine/media/ffmpeg/EkFFmpegErrors.h"
#include "engine/media/ffmpeg/EkFFmpegFormats.h"
#include "engine/render/frames/EkHostImageBuffer.h"
#include "engine/render/image/EkPixelFormat.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/mem.h>
}

#include <algorithm>
#include <string>

namespace {

std::string utf8(const CEkString& text)
{
    const CEkByteArray bytes = text.toUtf8();
    return std::string(bytes.constData(), size_t(bytes.size()));
}

} // namespace

CEkFFMpegFileWriter::CEkFFMpegFileWriter(IEkAVFileWriterFactory* factory,
                                         const EkVariantMap& configuration, uint32_t flags)
    : m_factory(factory), m_configuration(configuration), m_flags(flags)
{
}

CEkFFMpegFileWriter::~CEkFFMpegFileWriter()
{
    Close();
    // Close does not release this buffer, so it is given back here.
    if (m_gifBuffer)
        m_gifBuffer->release();
}

EkResult CEkFFMpegFileWriter::NonDelegatingQueryInterface(const SEkGuid& iid, void** object)
{
    if (iid == EkIID_IEkAVFileWriter)
        return EkGetInterface(static_cast<IEkAVFileWriter*>(this), object);
    if (iid == EkIID_IEkAVFileWriterFinish)
        return EkGetInterface(static_cast<IEkAVFileWriterFinish*>(this), object);
    return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
}

bool CEkFFMpegFileWriter::OpenOutput(const CEkString& path)
{
    // The container follows the final name; the bytes go to a temporary file
    // opened at Start.
    const std::string name = utf8(path);
    // On failure m_format stays null, which is what selects the fallback: a name whose extension
    // no muxer claims is written as MP4.
    int result = avformat_alloc_output_context2(&m_format, nullptr, nullptr, name.c_str());
    if (!m_format)
        result = avformat_alloc_output_context2(&m_format, nullptr, "mp4", name.c_str());
    if (!m_format) {
        ekCritical("avformat_alloc_output_context2() failed for %s, error string=%s", name.c_str(),
                   EkAVErrorText(result).c_str());
        return false;
    }
    m_path = path;
    m_pathText = name;
    return true;
}

void CEkFFMpegFileWriter::GetSupportedPixelFormats(std::vector<int32_t>& formats)
{
    // The codec comes from the configuration, not from an open encoder, so the formats can be
    // asked for before a stream is added. Without a matching encoder the list stays as it was.
    const AVCodec* codec = EkFindVideoEncoder(EkVideoCodecIdForName(m_configuration));
    if (!codec)
        return;
    // For GIF only RGBA is offered, whatever formats the encoder itself lists.
    if (codec->id == AV_CODEC_ID_GIF) {
        formats.push_back(EK_PIXFMT_RGBA);
        return;
    }
    for (const AVPixelFormat* format = codec->pix_fmts; format && *format != AV_PIX_FMT_NONE;
         ++format) {
        const int32_t engineFormat = EkFromAVPixelFormat(*format);
        if (engineFormat != EK_PIXFMT_NONE)
            formats.push_back(engineFormat);
    }
}

void CEkFFMpegFileWriter::GetSupportedSampleFormats(std::vector<int32_t>& formats)
{
    const AVCodec* codec = EkFindAudioEncoder(EkAudioCodecIdForName(m_configuration));
    if (!codec)
        return;
    for (const AVSampleFormat* format = codec->sample_fmts; format && *format != AV_SAMPLE_FMT_NONE;
         ++format) {
        // The engine uses FFmpeg's numbers for sample formats from U8 to DBLP. Formats numbered
        // above that range, such as the 64-bit integer ones, are left out.
        if (*format >= AV_SAMPLE_FMT_U8 && *format <= AV_SAMPLE_FMT_DBLP)
            formats.push_back(int32_t(*format));
    }
}

void CEkFFMpegFileWriter::GetSupportedChannelCounts(std::vector<int32_t>& counts)
{
    const AVCodec* codec = EkFindAudioEncoder(EkAudioCodecIdForName(m_configuration));
    if (!codec)
        return;
    // Different layouts can have the same number of channels, so each count is added once, in the
    // encoder's order. That order matters to callers that fall back to the first entry. The array
    // ends with a layout of zero channels. Encoders that list no layouts get fixed counts below.
    if (codec->ch_layouts) {
        std::vector<int32_t> seen;
        for (const AVChannelLayout* layout = codec->ch_layouts; layout->nb_channels; ++layout) {
            if (std::find(seen.begin(), seen.end(), layout->nb_channels) == seen.end())
                seen.push_back(layout->nb_channels);
        }
        counts.insert(counts.end(), seen.begin(), seen.end());
    }
    else if (codec->id == AV_CODEC_ID_AAC) {
        counts.insert(counts.end(), {1, 2});
    }
    else if (codec->id == AV_CODEC_ID_AMR_WB) {
        counts.push_back(1);
    }
    else {
        counts.push_back(2);
    }
}

int32_t CEkFFMpegFileWriter::GetAudioFrameSize(int32_t streamIndex)
{
    if (streamIndex < 0 || size_t(streamIndex) >= m_audioEncoders.size()) {
        ekCritical("Index out of bound!");
        return 1024;
    }
    // Encoders that accept any number of samples, such as PCM, report 0; 1024 then serves as the
    // frame size. This is known only once the audio stream has been added.
    const int size = m_audioEncoders[size_t(streamIndex)]->frame_size;
    return size ? size : 1024;
}

EkResult CEkFFMpegFileWriter::Start()
{
    if (!m_format)
        return EkErrNotOpen;
    if (m_started)
        return EkErrUnexpected;
    // Refers to m_pathText, which Close clears, so the messages below are logged before Close is
    // called.
    const std::string& path = m_pathText;
    m_output = std::make_unique<CEkStagedOutputFile>(m_path);
    if (!m_output->create()) {
        Close();
        return EkErrUnexpected;
    }
    // Muxers that reopen their file (fast start) must find the temporary one.
    const std::string staging = utf8(m_output->stagingPath());
    // libavformat frees the url with its own allocator, so the replacement has to come from
    // av_strdup.
    av_free(m_format->url);
    m_format->url = av_strdup(staging.c_str());
    const int opened =
        avio_open2(&m_format->pb, staging.c_str(), AVIO_FLAG_WRITE, nullptr, nullptr);
    if (opened < 0) {
        ekCritical("avio_open() failed for %s, error string=%s", path.c_str(),
                   EkAVErrorText(opened).c_str());
        Close();
        return EkErrUnexpected;
    }
    AVDictionary* options = nullptr;
    // Fast start makes the MP4 and MOV muxers move the index to the front of the file while the
    // trailer is written, which means reading the output again through the url set above.
    if (EkVariantMapValue(m_configuration, CEkString(EkWriterOptionFastStart)).toBool())
        av_dict_set(&options, "movflags", "faststart", 0);
    const CEkByteArray creationTime = EkWriterCreationTime(m_configuration).toLatin1();
    if (av_dict_set(&m_format->metadata, "creation_time", creationTime.constData(), 0) < 0)
        ekWarning("av_dict_set() set creation_time failed  set time = : %s",
                  creationTime.constData());
    const int written = avformat_write_header(m_format, &options);
    // avformat_write_header leaves the options it did not use in the dictionary, so it is freed
    // whether or not the call succeeded.
    av_dict_free(&options);
    if (written < 0) {
        ekCritical("avformat_write_header() failed for %s, error string=%s", path.c_str(),
                   EkAVErrorText(written).c_str());
        Close();
        return EkErrUnexpected;
    }
    // Set only after the header is written, because av_write_trailer may not be called without it.
    m_started = true;
    return EkOk;
}

void CEkFFMpegFileWriter::EndVideoStream()
{
    // A null frame tells the encoder that no more input follows. The packets it still holds are
    // not collected here but when FlushWriter drains the encoders.
    if (m_videoEncoder)
        avcodec_send_frame(m_videoEncoder, nullptr);
}

void CEkFFMpegFileWriter::EndAudioStream()
{
    for (AVCodecContext* encoder : m_audioEncoders)
        avcodec_send_frame(encoder, nullptr);
}

EkResult CEkFFMpegFileWriter::FlushWriter()
{
    if (!m_format)
        return EkErrNotOpen;
    if (!m_started)
        return EkErrUnexpected;
    // Draining is skipped only when both options are set; either one alone still drains.
    const bool skipDraining =
        EkVariantMapValue(m_configuration, CEkString(EkWriterOptionIntraOnly)).toBool() &&
        EkVariantMapValue(m_configuration, CEkString(EkWriterOptionIntraOnlyNoFlush)).toBool();
    if (!skipDraining && EkFailed(DrainEncoders())) {
        Close();
        return EkErrUnexpected;
    }
    const std::string& path = m_pathText;
    // Has to follow the draining, as no packet can be written once the trailer is out.
    int result = av_write_trailer(m_format);
    if (result < 0) {
        ekCritical("av_write_trailer() failed for %s, error string=%s", path.c_str(),
                   EkAVErrorText(result).c_str());
        Close();
        return EkErrUnexpected;
    }
    // Bytes still buffered reach the disk only here; a full disk shows now.
    result = avio_closep(&m_format->pb);
    if (result < 0) {
        ekCritical("avio_closep() failed for %s, error string=%s", path.c_str(),
                   EkAVErrorText(result).c_str());
        Close();
        return EkErrUnexpected;
    }
    // The file is moved only after it has been closed without error. The outcome is kept in a
    // local because Close destroys m_output.
    const bool moved = m_output->finish(m_finishMode);
    Close();
    return moved ? EkOk : EkErrUnexpected;
}

// Can be called in any state and more than once, as each pointer is cleared when its object is
// freed. The encoders and the I/O context go before the format context, which owns the streams;
// the stream members are therefore only forgotten. Afterwards Start and FlushWriter answer
// EkErrNotOpen until OpenOutput succeeds again.
void CEkFFMpegFileWriter::Close()
{
    if (m_format) {
        avcodec_free_context(&m_videoEncoder);
        for (AVCodecContext*& encoder : m_audioEncoders)
            avcodec_free_context(&encoder);
        if (m_format->pb)
            avio_closep(&m_format->pb);
        avformat_free_context(m_format);
        m_format = nullptr;
    }
    m_audioEncoders.clear();
    m_audioStreams.clear();
    m_videoStream = nullptr;
    // An output not finished by now is abandoned: only its temporary file goes.
    m_output.reset();
    m_path = CEkString();
    m_pathText.clear();
    m_started = false;
}
