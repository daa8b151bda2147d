#include "engine/io/image/EkImage.h"

#include "engine/io/image/EkImageDecoding.h"

#include <new>

void EkImageCreateNull(QImage* storage)
{
    new (storage) QImage();
}

void EkImageCopy(QImage* storage, const QImage& other)
{
    new (storage) QImage(other);
}

void EkImageAssign(QImage* image, const QImage& other)
{
    *image = other;
}

void EkImageDestroy(QImage* image)
{
    image->~QImage();
}

int EkImageWidth(const QImage& image)
{
    return image.width();
}

int EkImageHeight(const QImage& image)
{
    return image.height();
}

bool EkImageIsNull(const QImage& image)
{
    return image.isNull();
}

QImage EkImageLoad(const CEkString& path)
{
    return EkReadImageFile(path, true, 0, 0, Qt::KeepAspectRatioByExpanding);
}

QImage EkImageLoadScaled(const CEkString& path, uint32_t width, uint32_t height)
{
    return EkReadImageFile(path, true, width, height, Qt::KeepAspectRatioByExpanding);
}
