#pragma once

#include "engine/core/kernel/EkLightUnknown.h"
#include "engine/export/EkAVFileWriter.h"

// Makes FFmpeg media file writers. Its callback is kept for pipelined
// writers; the FFmpeg writer never calls it.
class CEkFFMpegFileWriterFactory : public CEkLightUnknown, public IEkAVFileWriterFactory {
public:
    EK_DECLARE_IUNKNOWN

    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;
    // EkErrUnexpected when the container cannot be had for the path.
    EkResult CreateFileWriter(const CEkString& path, const EkVariantMap& configuration,
                              uint32_t flags, IEkAVFileWriter** writer) override;
    void SetCallback(IEkAVFileWriterCallback* callback) override { m_callback = callback; }

private:
    ~CEkFFMpegFileWriterFactory() override = default;

    IEkAVFileWriterCallback* m_callback = nullptr;
};

// A new factory of FFmpeg media file writers: EkErrNullPointer for a null
// `factory`, else EkOk.
EkResult CreateFFmpegFileWriterFactory(IEkAVFileWriterFactory** factory);
