#pragma once

#include "engine/core/EkLightUnknown.h"

// {B24E151A-EAB7-4DC5-A71A-9C772CA07518}
constexpr SEkGuid EkIID_IEkVideoEffectResourceManager = {
    0xB24E151A, 0xEAB7, 0x4DC5, {0xA7, 0x1A, 0x9C, 0x77, 0x2C, 0xA0, 0x75, 0x18}};

// What one render thread shares with its video effects (frame allocators,
// helper effects, the parallel runner, common GPU programs). So far the
// effects only hold it by count; its operations come with the manager.
struct IEkVideoEffectResourceManager : IUnknown {
protected:
    ~IEkVideoEffectResourceManager() = default;
};
