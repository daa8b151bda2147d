/*
 * Creates FFmpeg file writers and hands them out as IEkAVFileWriter, giving a writer out only once
 * its container has been opened.
 */
#include "engine/export/EkFFMpegFileWriterFactory.h"

#include "engine/export/EkFFMpegFileWriter.h"

EkResult CEkFFMpegFileWriterFactory::NonDelegatingQueryInterface(const SEkGuid& iid, void** object)
{
    if (iid == EkIID_IEkAVFileWriterFactory)
        return EkGetInterface(static_cast<IEkAVFileWriterFactory*>(this), object);
    return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
}

EkResult CEkFFMpegFileWriterFactory::CreateFileWriter(const CEkString& path,
                                                      const EkVariantMap& configuration,
                                                      uint32_t flags, IEkAVFileWriter** writer)
{
    if (!writer)
        return EkErrNullPointer;
    auto* created = new CEkFFMpegFileWriter(this, configuration, flags);
    // On failure *writer stays untouched. The new object is given up through Release because its
    // destructor is private; on success the caller takes over that same reference, with no extra
    // AddRef.
    if (!created->OpenOutput(path)) {
        created->Release();
        return EkErrUnexpected;
    }
    *writer = created;
    return EkOk;
}

EkResult CreateFFmpegFileWriterFactory(IEkAVFileWriterFactory** factory)
{
    if (!factory)
        return EkErrNullPointer;
    *factory = new CEkFFMpegFileWriterFactory();
    return EkOk;
}
