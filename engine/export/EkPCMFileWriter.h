#pragma once

#include "engine/export/EkAVFileWriter.h"
#include "engine/io/files/EkFile.h"

#include <memory>

// Appends the samples of each audio buffer (interleaved signed 16-bit, one or
// two channels) to a headerless file: the conversion's PCM cache and its raw
// PCM output. The file is written under a temporary name and takes its final
// name at FlushWriter; released unflushed, it leaves nothing behind.
class CEkPCMFileWriter : public CEkLightUnknown, public IEkAVFileWriter {
public:
    CEkPCMFileWriter(const CEkString& path, const EkVariantMap& configuration);
    ~CEkPCMFileWriter();
    EK_DECLARE_IUNKNOWN
    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;

    bool IsPipelined() override { return false; }
    bool AcceptsGpuInput() override { return false; }
    void GetSupportedPixelFormats(std::vector<int32_t>&) override {}
    void GetSupportedSampleFormats(std::vector<int32_t>& formats) override;
    void GetSupportedChannelCounts(std::vector<int32_t>& counts) override;
    EkResult AddVideoStream(const SEkVideoResolution&, const SEkRational&, int32_t,
                            int32_t) override;
    bool HasVideoStream() override { return false; }
    EkResult AddAudioStream(const SEkAudioResolution&) override { return EkOk; }
    int32_t GetAudioStreamCount() override { return 1; }
    int32_t GetAudioFrameSize(int32_t) override { return 1024; }
    EkResult Start() override;
    EkResult WriteVideoFrame(IEkVideoFrame*, int64_t) override;
    EkResult WriteAudioSamples(IEkAudioSamples* const* samples, const int64_t* times) override;
    void EndVideoStream() override {}
    void EndAudioStream() override {}
    EkResult FlushWriter() override;

private:
    void closeFile();

    EkVariantMap m_configuration;
    CEkString m_path;
    std::unique_ptr<CEkStagedOutputFile> m_output;
    CEkFile m_file;
};

// False only for a null out pointer; the file is opened by Start. The flags
// are not used.
bool CreatePCMFileWriter(const CEkString& path, const EkVariantMap& configuration, uint32_t flags,
                         IEkAVFileWriter** writer);
