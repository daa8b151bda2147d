#pragma once

#include <QImage>

#include <atomic>
#include <cstdint>

// A thumbnail handed to icon getters: the picture itself, its time in
// microseconds and a reference count that starts at 1. Never changed once
// handed out; copies made from the cache share the picture data.
class CEkIconImage : public QImage {
public:
    CEkIconImage(const QImage& image, int64_t timestamp) : QImage(image), m_timestamp(timestamp) {}
    CEkIconImage(const CEkIconImage&) = delete;
    CEkIconImage& operator=(const CEkIconImage&) = delete;

    void addRef() { m_refCount.fetch_add(1); }
    void release()
    {
        if (m_refCount.fetch_sub(1) == 1)
            delete this;
    }

    int64_t timestamp() const { return m_timestamp; }

private:
    ~CEkIconImage() = default;

    int64_t m_timestamp;
    std::atomic<int32_t> m_refCount{1};
};
