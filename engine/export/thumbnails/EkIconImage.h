#pragma once

#include "engine/core/kernel/EkRefCountedObjBase.h"

#include <QImage>

#include <cstdint>

// A thumbnail handed to icon getters: the picture itself, its time in
// microseconds and a reference count that starts at 1. Never changed once
// handed out; copies made from the cache share the picture data.
class CEkIconImage : public QImage, public CEkRefCountedObjBase {
public:
    CEkIconImage(const QImage& image, int64_t timestamp) : QImage(image), m_timestamp(timestamp) {}

    int64_t timestamp() const { return m_timestamp; }

private:
    ~CEkIconImage() override = default;

    int64_t m_timestamp;
};
