/*
 * Shows a web image by fetching slice 0 of its playlist and leaving the decoding to a
 * CEkCommonImageReader on the downloaded file. open() checks the playlist header and gets the
 * slice reader but requests no slice; the first ReadImage() does that through holdSlice() and then
 * creates the local reader. Both the held slice and the local reader are kept for later calls and
 * given up in the destructor.
 */
#include "engine/media/web/EkWebImageReader.h"
#include "engine/media/readers/EkCommonImageReader.h"
#include "engine/media/probing/EkMediaStreamInfo.h"
#include "engine/media/web/EkWebAVFileInfo.h"
#include "engine/media/web/EkWebReaderManager.h"

#include "engine/core/log/EkMessageLogger.h"

#include <memory>

CEkWebImageReader::CEkWebImageReader(int32_t maxDecodeSide, int32_t flags)
    : m_maxDecodeSide(maxDecodeSide), m_flags(flags)
{
}

CEkWebImageReader::~CEkWebImageReader()
{
    // The local reader works on the slice's file, so it goes before the hold on that slice. An
    // index of 0 or more implies a slice reader, because holdSlice() sets it only after using one.
    if (m_localReader)
        m_localReader->Release();
    if (m_sliceIndex >= 0)
        m_sliceReader->releaseSlice(m_sliceIndex);
}

bool CEkWebImageReader::open(CEkWebReaderManager* manager, const CEkString& path)
{
    if (path.isEmpty())
        return false;
    const CEkByteArray pathText = path.toUtf8();
    // The header is enough to tell the media type; the segment table is not used here.
    const std::unique_ptr<CEkWebAVFileInfo> header(CEkWebAVFileInfo::parse(path, true));
    if (!header || header->mediaType != EkAVFileTypeImage) {
        ekCritical("%s is not a valid web image file!", pathText.constData());
        return false;
    }
    m_sliceReader = manager->getSliceFilesReader(path);
    if (!m_sliceReader) {
        ekCritical("Failed to get web reader for: %s", pathText.constData());
        return false;
    }
    m_path = path;
    return true;
}

EkResult CEkWebImageReader::NonDelegatingQueryInterface(const SEkGuid& iid, void** object)
{
    if (object && iid == EkIID_IEkImageFileReader)
        return EkGetInterface(static_cast<IEkImageFileReader*>(this), object);
    return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
}

void CEkWebImageReader::GetFilePath(CEkString* path)
{
    if (path)
        *path = m_path;
}

// Takes one hold on slice 0, downloading it if needed. m_sliceIndex becomes 0 on success only, so
// repeated calls add no second hold and the destructor releases exactly what was taken.
EkResult CEkWebImageReader::holdSlice()
{
    if (!m_sliceReader)
        return EkErrNotOpen;
    if (m_sliceIndex == 0)
        return EkOk;
    CEkWebReaderManager* manager = m_sliceReader->manager();
    bool waiting = false;
    EkResult result = EkOk;
    // A finished wait does not prove that the slice is there, so acquiring is tried again after
    // each one.
    while (!m_sliceReader->acquireSlice(0, nullptr, nullptr, &m_slicePath)) {
        int32_t counter = 0;
        if (!m_sliceReader->requestSlice(0, false, &counter)) {
            result = EkErrUnexpected;
            break;
        }
        // Announced once however many rounds the loop takes, and not at all when the slice is
        // there at the first try. The failures below break instead of returning, so that the
        // matching endWaiting() is reached.
        if (!waiting) {
            manager->beginWaiting(CEkWebReaderManager::VideoWaiting);
            waiting = true;
        }
        if (!manager->waitForCompletion(counter, true)) {
            // With the wait given up, the request is withdrawn; no hold was taken, so a later call
            // starts afresh.
            m_sliceReader->cancelSliceRequest(0);
            result = EkErrNotReady;
            break;
        }
    }
    if (waiting)
        manager->endWaiting(CEkWebReaderManager::VideoWaiting);
    if (result == EkOk)
        m_sliceIndex = 0;
    return result;
}

EkResult CEkWebImageReader::ReadImage(const int32_t requestedSize[2], int32_t rotation,
                                      IEkVideoFrame** frame)
{
    if (!frame)
        return EkErrNullPointer;
    *frame = nullptr;
    if (!m_sliceReader)
        return EkErrNotOpen;
    // Set up by the first call that succeeds. If the file does not open, the slice stays held, and
    // the next call retries the opening without another download.
    if (!m_localReader) {
        const EkResult held = holdSlice();
        if (held != EkOk)
            return held;
        auto* local = new CEkCommonImageReader(m_maxDecodeSide, m_flags);
        if (!local->open(m_slicePath)) {
            local->Release();
            return EkErrUnexpected;
        }
        m_localReader = local;
    }
    return m_localReader->ReadImage(requestedSize, rotation, frame);
}

EkResult CEkWebImageReaderFactory::NonDelegatingQueryInterface(const SEkGuid& iid, void** object)
{
    if (object && iid == EkIID_IEkImageFileReaderFactory)
        return EkGetInterface(static_cast<IEkImageFileReaderFactory*>(this), object);
    return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
}

EkResult CEkWebImageReaderFactory::CreateReader(const CEkString& path, int32_t flags,
                                                IEkImageFileReader** reader)
{
    if (!reader)
        return EkErrNullPointer;
    *reader = nullptr;
    // An empty path is told apart from a reader that fails to open, which gives EkErrUnexpected.
    if (path.isEmpty())
        return EkErrInvalidArg;
    // The flags belong to this one reader, while the side limit is the factory's and the same for
    // all its readers.
    auto* created = new CEkWebImageReader(m_maxDecodeSide, flags);
    if (!created->open(m_manager, path)) {
        created->Release();
        return EkErrUnexpected;
    }
    *reader = created;
    return EkOk;
}

// Without a manager the out pointer is set to null and EkErrNullPointer returned, so the caller
// finds no stale factory there.
EkResult EkCreateWebImageReaderFactory(CEkWebReaderManager* manager, int32_t maxDecodeSide,
                                       IEkImageFileReaderFactory** factory)
{
    if (!factory)
        return EkErrNullPointer;
    *factory = manager ? new CEkWebImageReaderFactory(manager, maxDecodeSide) : nullptr;
    return manager ? EkOk : EkErrNullPointer;
}
