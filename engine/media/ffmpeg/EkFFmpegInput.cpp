#include "engine/media/ffmpeg/EkFFmpegInput.h"

extern "C" {
#include <libavformat/avformat.h>
}

#include <QString>
#include <QUrl>

int CEkFFmpegInput::interrupted(void* opaque)
{
    return std::chrono::steady_clock::now() > static_cast<CEkFFmpegInput*>(opaque)->m_deadline;
}

int CEkFFmpegInput::open(const CEkString& path, std::string* setupError,
                         CEkWebReaderManager* webManager)
{
    close();
    const bool web = webManager && EkIsHttpPath(path);
    m_io = EkCreateCustomFFMpegIO(path, web, webManager);
    m_context = avformat_alloc_context();
    if (!m_context) {
        if (setupError)
            *setupError = "avformat_alloc_context failed!";
        return AVERROR(ENOMEM);
    }
    AVDictionary* options = nullptr;
    std::string name;
    // A web resource whose region reader cannot be had is not opened a
    // second time by name: the server has already failed once.
    if (path.startsWith(CEkString(":/")) || web) {
        if (!m_io || !m_io->attachToFormatContext(m_context)) {
            if (setupError)
                *setupError = "InitAVFormatContext failed!";
            close();
            return AVERROR_INVALIDDATA;
        }
    }
    else if (EkIsHttpPath(path)) {
        const QString text = QString::fromUtf8(path.toUtf8().constData());
        name = QUrl(text).toEncoded().toStdString();
        m_deadline = std::chrono::steady_clock::now() + kNetworkTimeout;
        m_context->interrupt_callback = {&CEkFFmpegInput::interrupted, this};
        const auto timeout = std::chrono::microseconds(kNetworkTimeout).count();
        av_dict_set_int(&options, "rw_timeout", timeout, 0);
    }
    else {
        name = path.toLocal8Bit().constData();
    }
    const int opened = avformat_open_input(&m_context, name.c_str(), nullptr, &options);
    av_dict_free(&options);
    if (opened < 0) {
        // avformat_open_input frees the context on failure.
        m_context = nullptr;
        m_io.reset();
        return opened;
    }
    // Later reads of a network input have no overall deadline, only the
    // per-read time-out.
    m_deadline = std::chrono::steady_clock::time_point::max();
    return 0;
}

void CEkFFmpegInput::close()
{
    if (m_context) {
        if (m_context->iformat)
            avformat_close_input(&m_context);
        else
            avformat_free_context(m_context);
        m_context = nullptr;
    }
    m_io.reset();
}
