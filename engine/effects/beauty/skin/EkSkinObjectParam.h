#pragma once

#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/project/params/EkFxArbitraryData.h"

#include <cstdint>

// One reference to an object parameter for the length of a render; `get`
// is null when the parameter is empty or holds another class.
template <class T>
class CEkSkinObjectParam {
public:
    CEkSkinObjectParam(IEkEffectSettings* settings, int32_t id)
    {
        settings->GetArbDataVal(id, &m_data);
    }
    ~CEkSkinObjectParam()
    {
        if (m_data)
            m_data->release();
    }
    CEkSkinObjectParam(const CEkSkinObjectParam&) = delete;
    CEkSkinObjectParam& operator=(const CEkSkinObjectParam&) = delete;

    T* get() const { return dynamic_cast<T*>(m_data); }

private:
    CEkFxArbitraryData* m_data = nullptr;
};
