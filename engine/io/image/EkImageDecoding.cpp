#include "engine/io/image/EkImageDecoding.h"

#include "engine/io/devices/EkByteArrayIODevice.h"
#include "engine/io/files/EkFile.h"
#include "engine/io/devices/EkFileIODevice.h"

#include <QImageReader>
#include <QRect>
#include <QtGlobal>

#include <memory>

namespace {

// An image reader over a path or bytes, with the engine file and the device
// it reads through when it needs them. The reader decides the format from
// the content.
class CImageSource {
public:
    explicit CImageSource(const CEkString& path)
    {
        if (path.isEmpty())
            return;
        if (!path.startsWith(CEkString(":/"))) {
            m_reader = std::make_unique<QImageReader>(path.toQString(), QByteArray());
        }
        else {
            m_file = std::make_unique<CEkFile>(path);
            if (!m_file->open(CEkIODevice::ReadOnly))
                return;
            m_device = std::make_unique<CEkFileIODevice>(m_file.get());
            m_reader = std::make_unique<QImageReader>(m_device.get(), QByteArray());
        }
        m_reader->setDecideFormatFromContent(true);
    }

    explicit CImageSource(const CEkByteArray& data)
    {
        if (data.isEmpty())
            return;
        m_device = std::make_unique<CEkByteArrayIODevice>(data);
        m_reader = std::make_unique<QImageReader>(m_device.get(), QByteArray());
        m_reader->setDecideFormatFromContent(true);
    }

    ~CImageSource()
    {
        m_reader.reset();
        m_device.reset();
        if (m_file)
            m_file->close();
    }

    // Null when there is nothing to read.
    QImageReader* reader() const { return m_reader.get(); }

    // The stored size with the height made positive; empty when unknown.
    QSize size() const
    {
        const QSize size = m_reader->size();
        return QSize(size.width(), qAbs(size.height()));
    }

private:
    std::unique_ptr<CEkFile> m_file;
    std::unique_ptr<QIODevice> m_device;
    std::unique_ptr<QImageReader> m_reader;
};

struct SOrientation {
    int32_t rotation;
    bool mirrored;
};

SOrientation orientationOf(QImageIOHandler::Transformations transformation)
{
    switch (int(transformation)) {
    case QImageIOHandler::TransformationMirror:
        return {0, true};
    case QImageIOHandler::TransformationFlip:
        return {2, true};
    case QImageIOHandler::TransformationRotate180:
        return {2, false};
    case QImageIOHandler::TransformationRotate90:
        return {1, false};
    case QImageIOHandler::TransformationMirrorAndRotate90:
        return {1, true};
    case QImageIOHandler::TransformationFlipAndRotate90:
        return {3, true};
    case QImageIOHandler::TransformationRotate270:
        return {3, false};
    default:
        return {0, false};
    }
}

// The size to decode at for a target: the target itself, or one side of it
// with the other following the source's aspect ratio.
QSize scaledSize(const QSize& source, const QSize& target, Qt::AspectRatioMode mode)
{
    QSize scaled = target;
    if (mode == Qt::IgnoreAspectRatio)
        return scaled;
    const double ratio = double(source.width()) / double(source.height());
    const bool widerThanTarget = ratio >= double(target.width()) / double(target.height());
    const bool keepHeight = widerThanTarget == (mode == Qt::KeepAspectRatioByExpanding);
    if (keepHeight)
        scaled.setWidth(int(target.height() * ratio + 0.5));
    else
        scaled.setHeight(int(target.width() / ratio + 0.5));
    return scaled;
}

QImage readScaled(const CImageSource& source, bool autoTransform, uint32_t targetWidth,
                  uint32_t targetHeight, Qt::AspectRatioMode aspectMode)
{
    QImageReader* reader = source.reader();
    if (!reader)
        return QImage();
    reader->setAutoTransform(autoTransform);
    const QSize size = source.size();
    if (size.width() <= 0 || size.height() <= 0)
        return QImage();
    const QSize target{int(targetWidth), int(targetHeight)};
    if (!target.isEmpty())
        reader->setScaledSize(scaledSize(size, target, aspectMode));
    return reader->read();
}

} // namespace

bool EkQueryImageFileInfo(const CEkString& path, SEkImageFileInfo* info)
{
    if (!info)
        return false;
    const CImageSource source(path);
    QImageReader* reader = source.reader();
    if (!reader)
        return false;
    const QSize size = source.size();
    info->format = reader->format();
    info->width = size.width();
    info->height = size.height();
    const SOrientation orientation = orientationOf(reader->transformation());
    info->rotation = orientation.rotation;
    info->mirrored = orientation.mirrored;
    return info->width > 0 && info->height > 0;
}

QImage EkReadImageFile(const CEkString& path, bool autoTransform, uint32_t targetWidth,
                       uint32_t targetHeight, Qt::AspectRatioMode aspectMode)
{
    return readScaled(CImageSource(path), autoTransform, targetWidth, targetHeight, aspectMode);
}

QImage EkReadImageFromData(const CEkByteArray& data, bool autoTransform, uint32_t targetWidth,
                           uint32_t targetHeight, Qt::AspectRatioMode aspectMode)
{
    return readScaled(CImageSource(data), autoTransform, targetWidth, targetHeight, aspectMode);
}

QImage EkReadImageFileRegion(const CEkString& path, int32_t left, int32_t top, int32_t right,
                             int32_t bottom)
{
    if (right < left || bottom < top)
        return QImage();
    const QRect region(left, top, right - left + 1, bottom - top + 1);
    const CImageSource source(path);
    QImageReader* reader = source.reader();
    if (!reader)
        return QImage();
    reader->setAutoTransform(false);
    const QSize size = source.size();
    if (size.isEmpty())
        return QImage();
    if (!QRect(QPoint(0, 0), size).contains(region))
        qWarning("ROI is out of bound!");
    reader->setClipRect(region);
    return reader->read();
}
