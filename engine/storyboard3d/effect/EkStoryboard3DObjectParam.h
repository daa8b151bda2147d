#pragma once

#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/project/params/EkFxArbitraryData.h"

#include <cstdint>

// The object parameter `id` when it holds a T, else null. The pointer is
// the settings' own: a caller that keeps it takes a reference of its own.
template <class T>
T* EkStoryboard3DObjectParam(IEkEffectSettings* settings, int32_t id)
{
    CEkFxArbitraryData* data = nullptr;
    settings->GetArbDataVal(id, &data);
    T* typed = dynamic_cast<T*>(data);
    // The settings still hold the object; drop the reference they handed out.
    if (data)
        data->release();
    return typed;
}
