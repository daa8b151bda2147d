#pragma once

#include "engine/core/kernel/EkRefCountedObjBase.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/project/params/EkFxArbitraryData.h"

#include <memory>

// One counted reference on an engine data object, dropped with the holder.
struct SEkMakeupDataReleaser {
    void operator()(CEkRefCountedObjBase* object) const { object->release(); }
};
template <class T>
using EkMakeupDataRef = std::unique_ptr<T, SEkMakeupDataReleaser>;

// Another reference on object (which may be null).
template <class T>
EkMakeupDataRef<T> EkMakeupShareData(T* object)
{
    if (object)
        object->addRef();
    return EkMakeupDataRef<T>(object);
}

// The object value of a settings parameter (the getter's reference), or null.
inline EkMakeupDataRef<CEkFxArbitraryData> EkMakeupArbitraryData(IEkEffectSettings* settings,
                                                                 int32_t id)
{
    CEkFxArbitraryData* data = nullptr;
    settings->GetArbDataVal(id, &data);
    return EkMakeupDataRef<CEkFxArbitraryData>(data);
}
