#pragma once

#include "engine/core/kernel/EkResult.h"

#include <atomic>
#include <cstdint>
#include <cstring>

// A 128-bit interface id, compared as 16 bytes.
struct SEkGuid {
    uint32_t data1;
    uint16_t data2;
    uint16_t data3;
    uint8_t data4[8];
};

inline bool operator==(const SEkGuid& a, const SEkGuid& b)
{
    return std::memcmp(&a, &b, sizeof(SEkGuid)) == 0;
}
inline bool operator!=(const SEkGuid& a, const SEkGuid& b)
{
    return !(a == b);
}

// {00000000-0000-0000-C000-000000000046}
constexpr SEkGuid EkIID_IUnknown = {
    0x00000000, 0x0000, 0x0000, {0xC0, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x46}};

// The root of every engine interface. Every IEk interface starts with these
// three operations.
struct IUnknown {
    virtual EkResult QueryInterface(const SEkGuid& iid, void** object) = 0;
    virtual uint32_t AddRef() = 0;
    virtual uint32_t Release() = 0;

protected:
    ~IUnknown() = default;
};

struct IEkNonDelegatingUnknown {
    virtual EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) = 0;
    virtual uint32_t NonDelegatingAddRef() = 0;
    virtual uint32_t NonDelegatingRelease() = 0;
    virtual ~IEkNonDelegatingUnknown() = default;
};

// Base of every COM-style engine object. A concrete class derives from it
// first, then from its interfaces, and puts EK_DECLARE_IUNKNOWN in its body so
// that all of its interfaces share this one count and answer queries alike.
class CEkLightUnknown : public IEkNonDelegatingUnknown {
public:
    CEkLightUnknown() = default;
    CEkLightUnknown(const CEkLightUnknown&) = delete;
    CEkLightUnknown& operator=(const CEkLightUnknown&) = delete;

    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;
    uint32_t NonDelegatingAddRef() override;
    uint32_t NonDelegatingRelease() override;

    // The references held now, read without taking one: a holder learns
    // whether it is the only one at the price of a load. Meaningful for a
    // class whose interfaces count here (EK_DECLARE_IUNKNOWN).
    uint32_t referenceCount() const
    {
        return static_cast<uint32_t>(m_refCount.load(std::memory_order_acquire));
    }

private:
    std::atomic<int32_t> m_refCount{1};
};

// Hands out `pointer` as the interface the caller asked for, with one more
// reference. The pattern of every derived NonDelegatingQueryInterface.
template <typename Interface>
EkResult EkGetInterface(Interface* pointer, void** object)
{
    if (!object)
        return EkErrNullPointer;
    *object = pointer;
    pointer->AddRef();
    return EkOk;
}

#define EK_DECLARE_IUNKNOWN                                                                        \
    EkResult QueryInterface(const SEkGuid& iid, void** object) override                            \
    {                                                                                              \
        return NonDelegatingQueryInterface(iid, object);                                           \
    }                                                                                              \
    uint32_t AddRef() override                                                                     \
    {                                                                                              \
        return NonDelegatingAddRef();                                                              \
    }                                                                                              \
    uint32_t Release() override                                                                    \
    {                                                                                              \
        return NonDelegatingRelease();                                                             \
    }
