#pragma once

#include "engine/core/text/EkString.h"

#include <QImage>

#include <cstdint>

// Thin forms of the toolkit's image class for engine code that keeps images
// in storage of its own: construction into, assignment to and destruction of
// a QImage at a given address.
void EkImageCreateNull(QImage* storage);
void EkImageCopy(QImage* storage, const QImage& other);
void EkImageAssign(QImage* image, const QImage& other);
void EkImageDestroy(QImage* image);

int EkImageWidth(const QImage& image);
int EkImageHeight(const QImage& image);
bool EkImageIsNull(const QImage& image);

// Reads an image file (":/" resources included) upright at its own size.
QImage EkImageLoad(const CEkString& path);
// The same, scaled to cover width x height with its own aspect ratio.
QImage EkImageLoadScaled(const CEkString& path, uint32_t width, uint32_t height);
