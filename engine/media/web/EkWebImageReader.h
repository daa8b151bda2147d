#pragma once

#include "engine/media/frames/EkCountedRef.h"
#include "engine/media/readers/EkImageFileReader.h"
#include "engine/media/web/EkWebReaders.h"

#include <cstdint>

class CEkCommonImageReader;
class CEkWebReaderManager;

// A still image published as a one-slice web playlist. Its slice is
// downloaded once into the footage cache, held until the reader goes, and
// decoded from there by the local image reader (fitted size, "subimage"
// regions, the kept last frame). One thread at a time.
class CEkWebImageReader : public CEkLightUnknown, public IEkImageFileReader {
public:
    EK_DECLARE_IUNKNOWN

    // maxDecodeSide: the factory's limit; flags: EkImageReaderFlags.
    CEkWebImageReader(int32_t maxDecodeSide, int32_t flags);

    // Reads the playlist header; false, with its critical message, for a
    // playlist that is not a web image.
    bool open(CEkWebReaderManager* manager, const CEkString& path);

    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;
    // Waits for the slice on first use (interruptible): EkErrNotReady when
    // the engine's waits end first, EkErrUnexpected when it does not decode.
    EkResult ReadImage(const int32_t requestedSize[2], int32_t rotation,
                       IEkVideoFrame** frame) override;
    // The playlist's path.
    void GetFilePath(CEkString* path) override;

private:
    ~CEkWebImageReader() override;

    EkResult holdSlice();

    const int32_t m_maxDecodeSide;
    const int32_t m_flags;
    CEkString m_path;
    CEkCountedRef<CEkSliceFilesWebReader> m_sliceReader;
    int32_t m_sliceIndex = -1;
    CEkString m_slicePath;
    // Decodes the held slice file; made once the slice is held.
    CEkCommonImageReader* m_localReader = nullptr;
};

// Makes web image readers over one web reader manager.
class CEkWebImageReaderFactory : public CEkLightUnknown, public IEkImageFileReaderFactory {
public:
    EK_DECLARE_IUNKNOWN

    CEkWebImageReaderFactory(CEkWebReaderManager* manager, int32_t maxDecodeSide)
        : m_manager(manager), m_maxDecodeSide(maxDecodeSide)
    {
    }

    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;
    // EkErrNullPointer without an out pointer, EkErrInvalidArg for an empty
    // path, EkErrUnexpected when the reader does not open.
    EkResult CreateReader(const CEkString& path, int32_t flags,
                          IEkImageFileReader** reader) override;

private:
    ~CEkWebImageReaderFactory() override = default;

    CEkWebReaderManager* m_manager;
    const int32_t m_maxDecodeSide;
};

// EkErrNullPointer for a null out pointer, and (with a null factory) without
// a manager. maxDecodeSide: the largest image side decoded whole.
EkResult EkCreateWebImageReaderFactory(CEkWebReaderManager* manager, int32_t maxDecodeSide,
                                       IEkImageFileReaderFactory** factory);
