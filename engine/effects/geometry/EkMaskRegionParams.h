#pragma once

#include <cstdint>

class CEkFxArbitraryData;
class CEkMaskGeneratorRegionInfo;
struct IEkEffectSettings;

// The arbitrary data of the effects whose region parameter holds a
// CEkMaskGeneratorRegionInfo: a new empty one when id is that parameter,
// nothing otherwise.
void EkCreateMaskRegionInfoFor(int32_t id, int32_t regionParam, CEkFxArbitraryData** data);

// The settings' region object of `regionParam`, held for one call.
class CEkMaskRegionInfoHold {
public:
    CEkMaskRegionInfoHold(IEkEffectSettings* settings, int32_t regionParam);
    ~CEkMaskRegionInfoHold();
    CEkMaskRegionInfoHold(const CEkMaskRegionInfoHold&) = delete;
    CEkMaskRegionInfoHold& operator=(const CEkMaskRegionInfoHold&) = delete;

    bool held() const { return m_data != nullptr; }
    CEkFxArbitraryData* data() const { return m_data; }
    // Null when the object is of another class.
    const CEkMaskGeneratorRegionInfo* regions() const;

private:
    CEkFxArbitraryData* m_data = nullptr;
};
