/*
 * Writes one audio stream as raw PCM through a staged file. Start creates and opens the temporary
 * file, WriteAudioSamples appends to it, and FlushWriter closes it and renames it to the
 * destination. m_output owns the temporary file and m_file is the open handle on it, so m_file is
 * closed before m_output is let go. Video calls are refused.
 */
#include "engine/export/EkPCMFileWriter.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/media/audio/EkAudioSamples.h"

namespace {

constexpr int32_t kWriterSignedInt16Packed = 1;

} // namespace

CEkPCMFileWriter::CEkPCMFileWriter(const CEkString& path, const EkVariantMap& configuration)
    : m_configuration(configuration), m_path(path)
{
}

CEkPCMFileWriter::~CEkPCMFileWriter()
{
    closeFile();
}

EkResult CEkPCMFileWriter::NonDelegatingQueryInterface(const SEkGuid& iid, void** object)
{
    if (object && iid == EkIID_IEkAVFileWriter)
        return EkGetInterface(static_cast<IEkAVFileWriter*>(this), object);
    return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
}

void CEkPCMFileWriter::GetSupportedSampleFormats(std::vector<int32_t>& formats)
{
    formats.push_back(kWriterSignedInt16Packed);
}

void CEkPCMFileWriter::GetSupportedChannelCounts(std::vector<int32_t>& counts)
{
    counts.push_back(1);
    counts.push_back(2);
}

EkResult CEkPCMFileWriter::AddVideoStream(const SEkVideoResolution&, const SEkRational&, int32_t,
                                          int32_t)
{
    return EkErrUnexpected;
}

EkResult CEkPCMFileWriter::WriteVideoFrame(IEkVideoFrame*, int64_t)
{
    return EkErrUnexpected;
}

void CEkPCMFileWriter::closeFile()
{
    // The handle goes first: resetting m_output removes a temporary file that was not finished.
    if (m_file.isOpen())
        m_file.close();
    m_output.reset();
}

EkResult CEkPCMFileWriter::Start()
{
    // A second Start drops what was written since an earlier one and not flushed.
    closeFile();
    m_output = std::make_unique<CEkStagedOutputFile>(m_path);
    if (m_output->create()) {
        m_file.setFileName(m_output->stagingPath());
        if (m_file.open(CEkIODevice::WriteOnly))
            return EkOk;
    }
    ekCritical("open file error :%s", m_path.toUtf8().constData());
    closeFile();
    return EkErrFileOpen;
}

EkResult CEkPCMFileWriter::WriteAudioSamples(IEkAudioSamples* const* samples, const int64_t*)
{
    if (!samples)
        return EkErrUnexpected;
    if (!m_file.isOpen()) {
        ekCritical(" file is not open!!");
        return EkErrUnexpected;
    }
    IEkAudioSamples* buffer = samples[0];
    if (!buffer)
        return EkErrNullPointer;
    // The byte count below takes 2 bytes per sample and only planes[0] is written, so other
    // formats are turned away here.
    if (buffer->GetSampleFormat() != kWriterSignedInt16Packed)
        return EkErrInvalidArg;
    SEkAudioSampleBuffers planes{};
    const EkResult result = buffer->GetSampleBuffers(&planes);
    if (EkFailed(result))
        return result;
    // The samples, not the plane's allocation, which may be padded.
    const int64_t bytes = int64_t(buffer->GetActualSampleCount()) * buffer->GetChannelCount() * 2;
    // 1024 stereo frames make 4096 bytes; writing fewer than asked counts as a failure.
    if (m_file.write(reinterpret_cast<const char*>(planes.planes[0]), bytes) != bytes) {
        ekCritical("Failed to write pcm file %s", m_path.toUtf8().constData());
        return EkErrUnexpected;
    }
    return EkOk;
}

EkResult CEkPCMFileWriter::FlushWriter()
{
    // Also the answer when Start was never called or the file has already been flushed.
    if (!m_file.isOpen())
        return EkOk;
    const bool flushed = m_file.flush();
    m_file.close();
    // A failed flush skips finish(), so the reset below removes the temporary file and a file
    // already at the destination stays.
    const bool written = flushed && m_output->finish();
    m_output.reset();
    return written ? EkOk : EkErrUnexpected;
}

bool CreatePCMFileWriter(const CEkString& path, const EkVariantMap& configuration, uint32_t,
                         IEkAVFileWriter** writer)
{
    if (!writer)
        return false;
    *writer = new CEkPCMFileWriter(path, configuration);
    return true;
}
