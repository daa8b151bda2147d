#pragma once

#include "engine/render/frames/EkVideoFrame.h"

#include <atomic>
#include <cstring>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <string>

// Writes a value to an out pointer of a frame operation.
template <typename T>
EkResult EkCopyOut(const T& value, T* out)
{
    if (!out)
        return EkErrNullPointer;
    *out = value;
    return EkOk;
}

// What every allocator asks of a new frame: a positive size, and aspect
// ratio and proxy scale with positive parts.
inline bool EkIsValidFrameGeometry(const SEkImagePosition& size,
                                   const SEkRational& pixelAspectRatio,
                                   const SEkRational& proxyScale)
{
    return size.width > 0 && size.height > 0 && pixelAspectRatio.num > 0 &&
           pixelAspectRatio.den > 0 && proxyScale.num > 0 && proxyScale.den > 0;
}

struct SEkGuidLess {
    bool operator()(const SEkGuid& a, const SEkGuid& b) const
    {
        return std::memcmp(&a, &b, sizeof(SEkGuid)) < 0;
    }
};

// Every frame operation but the two that depend on where the pixels live. A
// frame class sets the geometry fields in its constructor; they are read
// without the lock afterwards. Rotation, timestamp, auxiliary value,
// attributes and attached objects are guarded by the frame's read-write lock.
class CEkBaseVideoFrame : public CEkLightUnknown, public IEkVideoFrame {
public:
    EK_DECLARE_IUNKNOWN

    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;

    int32_t GetPixelFormat() override { return m_pixelFormat; }
    int32_t GetMemoryLocation() override { return m_memoryLocation; }
    EkResult GetImagePosition(SEkImagePosition* position) override;
    EkResult GetPixelAspectRatio(SEkRational* ratio) override;
    EkResult GetProxyScale(SEkRational* scale) override;
    EkResult SetDisplayRotation(int32_t quarterTurns) override;
    int32_t GetDisplayRotation() override;
    EkResult SetTimestamp(int64_t timestamp) override;
    int64_t GetTimestamp() override;
    EkResult SetAuxValue(int64_t value) override;
    int64_t GetAuxValue() override;
    void SetAttribute(const char* name, const CEkVariant& value) override;
    CEkVariant GetAttribute(const char* name) override;
    EkResult SetArbitraryData(const SEkGuid& id, IUnknown* object) override;
    EkResult GetArbitraryData(const SEkGuid& id, IUnknown** object) override;

protected:
    CEkBaseVideoFrame() = default;
    ~CEkBaseVideoFrame() override;

    int32_t m_pixelFormat = -1;
    int32_t m_memoryLocation = EkMemoryLocationNone;
    SEkImagePosition m_imagePosition;
    SEkRational m_pixelAspectRatio = {1, 1};
    SEkRational m_proxyScale = {1, 1};
    // Set by the frame class's constructor, under the lock afterwards.
    int32_t m_displayRotation = 0;

private:
    // One field written or read under the lock.
    template <typename T>
    void store(T* field, T value)
    {
        std::unique_lock<std::shared_mutex> locker(m_lock);
        *field = value;
    }
    template <typename T>
    T load(const T& field)
    {
        std::shared_lock<std::shared_mutex> locker(m_lock);
        return field;
    }

    int64_t m_timestamp = EkNoTime;
    int64_t m_auxValue = 0;
    // Names compare byte by byte, a prefix first; looked up without making
    // a string, so that reading an attribute takes no heap block.
    std::map<std::string, CEkVariant, std::less<>> m_attributes;
    std::map<SEkGuid, IUnknown*, SEkGuidLess> m_attachedData;
    // Whether anything is attached, written under the lock: most frames
    // carry nothing, and asking them takes no lock.
    std::atomic<bool> m_hasAttachedData{false};
    // POSIX's read-write lock, which ThreadSanitizer sees through.
    std::shared_mutex m_lock;
};
