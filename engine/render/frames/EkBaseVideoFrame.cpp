/*
 * Holds a frame's metadata and guards its mutable part with one read-write lock, which readers
 * share and a writer takes alone. Single fields go through the store and load helpers, while
 * attributes and attached objects live in maps. The frame owns one reference per attached object,
 * and a lookup hands the caller another.
 */
#include "engine/render/frames/EkBaseVideoFrame.h"

// Gives back the reference that each remaining entry has held since SetArbitraryData.
CEkBaseVideoFrame::~CEkBaseVideoFrame()
{
    for (const auto& entry : m_attachedData)
        entry.second->Release();
}

EkResult CEkBaseVideoFrame::NonDelegatingQueryInterface(const SEkGuid& iid, void** object)
{
    if (object && iid == EkIID_IEkVideoFrame)
        return EkGetInterface(static_cast<IEkVideoFrame*>(this), object);
    return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
}

EkResult CEkBaseVideoFrame::GetImagePosition(SEkImagePosition* position)
{
    return EkCopyOut(m_imagePosition, position);
}

EkResult CEkBaseVideoFrame::GetPixelAspectRatio(SEkRational* ratio)
{
    return EkCopyOut(m_pixelAspectRatio, ratio);
}

EkResult CEkBaseVideoFrame::GetProxyScale(SEkRational* scale)
{
    return EkCopyOut(m_proxyScale, scale);
}

EkResult CEkBaseVideoFrame::SetDisplayRotation(int32_t quarterTurns)
{
    store(&m_displayRotation, quarterTurns);
    return EkOk;
}

int32_t CEkBaseVideoFrame::GetDisplayRotation()
{
    return load(m_displayRotation);
}

EkResult CEkBaseVideoFrame::SetTimestamp(int64_t timestamp)
{
    store(&m_timestamp, timestamp);
    return EkOk;
}

int64_t CEkBaseVideoFrame::GetTimestamp()
{
    return load(m_timestamp);
}

EkResult CEkBaseVideoFrame::SetAuxValue(int64_t value)
{
    store(&m_auxValue, value);
    return EkOk;
}

int64_t CEkBaseVideoFrame::GetAuxValue()
{
    return load(m_auxValue);
}

void CEkBaseVideoFrame::SetAttribute(const char* name, const CEkVariant& value)
{
    if (!name)
        return;
    std::unique_lock<std::shared_mutex> locker(m_lock);
    m_attributes[name] = value;
}

CEkVariant CEkBaseVideoFrame::GetAttribute(const char* name)
{
    if (!name)
        return CEkVariant();
    std::shared_lock<std::shared_mutex> locker(m_lock);
    const auto found = m_attributes.find(name);
    // The value is copied before the lock is let go, since a writer may replace the entry right
    // afterwards.
    return found == m_attributes.end() ? CEkVariant() : found->second;
}

EkResult CEkBaseVideoFrame::SetArbitraryData(const SEkGuid& id, IUnknown* object)
{
    std::unique_lock<std::shared_mutex> locker(m_lock);
    const auto found = m_attachedData.find(id);
    // A null object detaches; doing so for an id without an entry succeeds too.
    if (!object) {
        if (found != m_attachedData.end()) {
            found->second->Release();
            m_attachedData.erase(found);
            m_hasAttachedData.store(!m_attachedData.empty(), std::memory_order_release);
        }
        return EkOk;
    }
    // Referencing the new object before releasing the old one keeps it alive when the same object
    // is attached again under its id.
    object->AddRef();
    if (found == m_attachedData.end()) {
        m_attachedData.emplace(id, object);
        m_hasAttachedData.store(true, std::memory_order_release);
    }
    else {
        found->second->Release();
        found->second = object;
    }
    return EkOk;
}

EkResult CEkBaseVideoFrame::GetArbitraryData(const SEkGuid& id, IUnknown** object)
{
    if (!object)
        return EkErrNullPointer;
    *object = nullptr;
    // A set flag only says that something is attached, perhaps under another id, so the map still
    // decides.
    if (!m_hasAttachedData.load(std::memory_order_acquire))
        return EkErrNotFound;
    std::shared_lock<std::shared_mutex> locker(m_lock);
    const auto found = m_attachedData.find(id);
    if (found == m_attachedData.end()) {
        *object = nullptr;
        return EkErrNotFound;
    }
    *object = found->second;
    // The caller's reference is taken under the lock; otherwise a concurrent replacement could
    // release the last one first.
    found->second->AddRef();
    return EkOk;
}
