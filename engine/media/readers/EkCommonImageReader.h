#pragma once

#include "engine/media/readers/EkImageFileReader.h"
#include "engine/media/frames/EkVideoFrameRef.h"

#include <cstdint>

class QImage;

// Makes the readers of still images on disk or in the engine's resources.
// maxDecodeSide: the largest image side that may be decoded whole (the
// render device's texture limit).
class CEkCommonImageReaderFactory : public CEkLightUnknown, public IEkImageFileReaderFactory {
public:
    EK_DECLARE_IUNKNOWN

    explicit CEkCommonImageReaderFactory(int32_t maxDecodeSide) : m_maxDecodeSide(maxDecodeSide) {}

    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;
    // EkErrNullPointer without an out pointer, EkErrInvalidArg for an empty
    // path, EkErrUnexpected when the file is no readable image.
    EkResult CreateReader(const CEkString& path, int32_t flags,
                          IEkImageFileReader** reader) override;

private:
    ~CEkCommonImageReaderFactory() override = default;

    const int32_t m_maxDecodeSide;
};

// One still image decoded through the toolkit's reader at a size fitted to
// the request, kept and given again while the same size and rotation are
// asked for. Images too large to decode whole within the device limit are
// cut to a centred region of the requested aspect ratio ("subimage"). One
// thread at a time.
class CEkCommonImageReader : public CEkLightUnknown, public IEkImageFileReader {
public:
    EK_DECLARE_IUNKNOWN

    // maxDecodeSide: the factory's limit, kept by value so that a reader may
    // outlive its factory.
    CEkCommonImageReader(int32_t maxDecodeSide, int32_t flags);

    // Reads the header; false, with its critical message, for a path that
    // is not an image or whose header does not read.
    bool open(const CEkString& path);

    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;
    EkResult ReadImage(const int32_t requestedSize[2], int32_t rotation,
                       IEkVideoFrame** frame) override;
    void GetFilePath(CEkString* path) override;

private:
    ~CEkCommonImageReader() override = default;

    bool cacheHit(const int32_t requestedSize[2], int32_t rotation) const;
    // The decoded image at the fitted size, or a centred full-resolution
    // region when even that is too large to decode whole.
    QImage decode(const int32_t requestedSize[2], bool* subImage) const;

    const int32_t m_maxDecodeSide;
    const int32_t m_flags;
    bool m_open = false;
    CEkString m_path;
    int32_t m_width = -1;
    int32_t m_height = -1;
    int32_t m_displayRotation = 0;
    // Mirrored left to right before the display rotation turns it, as the
    // file's orientation asks.
    bool m_mirrored = false;
    CEkVideoFrameRef m_cachedFrame;
    int32_t m_cachedRotation = 0;
    int32_t m_cachedRequest[2] = {-1, -1};
};

// EkErrNullPointer without an out pointer.
EkResult CreateCommonImageReaderFactory(int32_t maxDecodeSide, IEkImageFileReaderFactory** factory);
