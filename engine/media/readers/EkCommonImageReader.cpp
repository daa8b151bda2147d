/*
 * Opens still images and turns them into video frames on request. The factory hands out a reader
 * only after open() has stored the picture's size and orientation; pixels are decoded later, in
 * ReadImage(). That call first tries the one cached frame, then decodes at a fitted size or cuts a
 * centred region, mirrors, converts and applies the extra rotation. The cached frame is shared
 * with callers by reference count, not copied.
 */
#include "engine/media/readers/EkCommonImageReader.h"

#include "engine/core/log/EkMessageLogger.h"
#include "engine/core/kernel/EkObject.h"
#include "engine/core/thread/EkThread.h"
#include "engine/io/image/EkImageDecoding.h"
#include "engine/media/frames/EkFrameSizeHelpers.h"
#include "engine/media/probing/EkMediaProbing.h"
#include "engine/media/readers/EkVideoFileReader.h"
#include "engine/render/frames/EkQImageVideoFrame.h"

#include <algorithm>
#include <chrono>

namespace {

// Whole images are never decoded beyond this side, whatever the device says.
constexpr int32_t kMaxWholeDecodeSide = 8192;

} // namespace

EkResult CEkCommonImageReaderFactory::NonDelegatingQueryInterface(const SEkGuid& iid, void** object)
{
    if (object && iid == EkIID_IEkImageFileReaderFactory)
        return EkGetInterface(static_cast<IEkImageFileReaderFactory*>(this), object);
    return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
}

EkResult CEkCommonImageReaderFactory::CreateReader(const CEkString& path, int32_t flags,
                                                   IEkImageFileReader** reader)
{
    if (!reader)
        return EkErrNullPointer;
    *reader = nullptr;
    if (path.isEmpty())
        return EkErrInvalidArg;
    auto* created = new CEkCommonImageReader(m_maxDecodeSide, flags);
    if (!created->open(path)) {
        // Released rather than deleted, because the object is reference counted and its destructor
        // is private.
        created->Release();
        return EkErrUnexpected;
    }
    *reader = created;
    return EkOk;
}

EkResult CreateCommonImageReaderFactory(int32_t maxDecodeSide, IEkImageFileReaderFactory** factory)
{
    if (!factory)
        return EkErrNullPointer;
    *factory = new CEkCommonImageReaderFactory(maxDecodeSide);
    return EkOk;
}

CEkCommonImageReader::CEkCommonImageReader(int32_t maxDecodeSide, int32_t flags)
    : m_maxDecodeSide(maxDecodeSide), m_flags(flags)
{
}

bool CEkCommonImageReader::open(const CEkString& path)
{
    // The extension alone decides here, so an image under an unknown extension is refused before
    // its header is read.
    if (EkGetAVFileTypeFromPath(path) != EkAVFileTypeImage) {
        ekCritical("File %s is not an image file!", path.toUtf8().constData());
        return false;
    }
    SEkImageFileInfo info;
    if (!EkQueryImageFileInfo(path, &info)) {
        ekCritical("Failed to detect information from image file %s", path.toUtf8().constData());
        return false;
    }
    m_width = info.width;
    m_height = info.height;
    m_displayRotation = info.rotation;
    m_mirrored = info.mirrored;
    m_path = path;
    // Set last, so a reader whose open() failed answers ReadImage() with EkErrNotOpen.
    m_open = true;
    return true;
}

EkResult CEkCommonImageReader::NonDelegatingQueryInterface(const SEkGuid& iid, void** object)
{
    if (object && iid == EkIID_IEkImageFileReader)
        return EkGetInterface(static_cast<IEkImageFileReader*>(this), object);
    return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
}

void CEkCommonImageReader::GetFilePath(CEkString* path)
{
    if (path)
        *path = m_path;
}

// Compares the sizes as requested, not as decoded: two requests that would fit to the same size
// still miss each other.
bool CEkCommonImageReader::cacheHit(const int32_t requestedSize[2], int32_t rotation) const
{
    if (!m_cachedFrame || rotation != m_cachedRotation)
        return false;
    if (requestedSize[0] >= 0 && requestedSize[1] >= 0)
        return requestedSize[0] == m_cachedRequest[0] && requestedSize[1] == m_cachedRequest[1];
    // A negative side means no size limit, whatever the other side says. A frame cached for (-1,
    // -1) therefore also serves a request for (-1, 500).
    return m_cachedRequest[0] < 0 || m_cachedRequest[1] < 0;
}

QImage CEkCommonImageReader::decode(const int32_t requestedSize[2], bool* subImage) const
{
    const SEkFrameSize fitted =
        EkComputeDownscaleSize(requestedSize[0], requestedSize[1], m_width, m_height);
    // Without a usable fitted size the target is the full picture.
    const bool scaled = fitted.width > 0 && fitted.height > 0;
    const int32_t targetWidth = scaled ? fitted.width : m_width;
    const int32_t targetHeight = scaled ? fitted.height : m_height;
    // The smaller limit wins: a device limit of 16384 still gives 8192, one of 4096 stays 4096.
    const int32_t limit = std::min(m_maxDecodeSide, kMaxWholeDecodeSide);
    if (std::max(targetWidth, targetHeight) <= limit) {
        *subImage = false;
        return EkReadImageFile(m_path, false, uint32_t(targetWidth), uint32_t(targetHeight),
                               Qt::KeepAspectRatioByExpanding);
    }
    // Too large to decode whole: a centred region of the requested aspect
    // ratio at full resolution.
    const float imageAspect = float(m_width) / float(m_height);
    const float requestedAspect = requestedSize[0] > 0 && requestedSize[1] > 0
                                      ? float(requestedSize[0]) / float(requestedSize[1])
                                      : imageAspect;
    *subImage = true;
    // The picture is at least as wide as the request, so the full height is kept and the sides are
    // cut.
    if (imageAspect >= requestedAspect) {
        const int32_t width = std::max(int32_t(float(m_height) * requestedAspect), 1);
        // For a 30000 x 10000 picture and a square request, width and left are both 10000, so
        // columns 10000 to 19999 are read. The last column and row are inclusive, hence the - 1.
        const int32_t left = (m_width - width) / 2;
        return EkReadImageFileRegion(m_path, left, 0, left + width - 1, m_height - 1);
    }
    // The picture is narrower than the request, so the full width is kept. A 10000 x 30000 picture
    // with a square request reads rows 10000 to 19999. The minimum of 1 keeps the region from
    // becoming empty for extreme ratios.
    const int32_t height = std::max(int32_t(float(m_width) / requestedAspect), 1);
    const int32_t top = (m_height - height) / 2;
    return EkReadImageFileRegion(m_path, 0, top, m_width - 1, top + height - 1);
}

// Returns the frame with one reference that the caller must release. The out pointer is cleared
// before any later check, so it is null after each failure that follows.
EkResult CEkCommonImageReader::ReadImage(const int32_t requestedSize[2], int32_t rotation,
                                         IEkVideoFrame** frame)
{
    if (!frame)
        return EkErrNullPointer;
    *frame = nullptr;
    if (!m_open)
        return EkErrNotOpen;
    static const int32_t kUnlimited[2] = {-1, -1};
    // A null size is replaced before the cache test, so it shares the cache entry of an explicit
    // unlimited request.
    if (!requestedSize)
        requestedSize = kUnlimited;
    if (cacheHit(requestedSize, rotation)) {
        *frame = m_cachedFrame.get();
        (*frame)->AddRef();
        // The added reference belongs to the caller; the cache keeps its own.
        return EkOk;
    }

    const auto started = std::chrono::steady_clock::now();
    bool subImage = false;
    QImage image = decode(requestedSize, &subImage);
    if (image.isNull())
        return EkErrUnexpected;
    // A centred region mirrors into the same region of the mirrored picture.
    if (m_mirrored)
        image = image.mirrored(true, false);
    CEkVideoFrameRef decoded;
    // The file's rotation is passed along with the pixels, which were mirrored before this point.
    // Mirroring after a quarter turn would flip the other axis.
    EkImageToVideoFrame(image, m_displayRotation, decoded.receive());
    if (!decoded)
        return EkErrUnexpected;
    // Tells users of the frame that it shows only part of the picture.
    if (subImage)
        decoded->SetAttribute("subimage", CEkVariant(true));
    const double spent =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
            .count();
    ekDebug("Read image %s spent %.3f ms in thread: %s", m_path.toUtf8().constData(), spent,
            CEkThread::currentThread()->objectName().toUtf8().constData());
    // The requested turn adds to the one the frame already has: 3 plus 2 quarter turns makes 5,
    // which normalises to 1.
    if (rotation != 0)
        decoded->SetDisplayRotation(EkNormalizeRotation(decoded->GetDisplayRotation() + rotation));

    // Stored only after the rotation is applied, so a hit can be returned as it is. The key is the
    // size as requested, as cacheHit() expects. A new frame replaces the previous one, whose
    // reference is dropped.
    if (!(m_flags & EkImageReaderNoCache)) {
        m_cachedFrame = decoded;
        m_cachedRotation = rotation;
        m_cachedRequest[0] = requestedSize[0];
        m_cachedRequest[1] = requestedSize[1];
    }
    *frame = decoded.get();
    (*frame)->AddRef();
    // The local reference ends here; the one added above passes to the caller, so the frame
    // survives even when it is not cached.
    return EkOk;
}
