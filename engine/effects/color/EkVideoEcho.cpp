#include "engine/effects/color/EkVideoEcho.h"

#include "engine/effects/color/EkFxValueArray.h"

void CEkVideoEchoDesc::defineParameters()
{
    defineIntParam(ParamEchoFrameCount, 15, 2, 22);
    defineIntParam(ParamEchoFrameInterval, 1, 1, 5);
    defineObjectParam(ParamOpacityArray, nullptr);
    defineObjectParam(ParamColorArray, nullptr);
}

void CEkVideoEchoDesc::CreateArbitraryData(int32_t id, CEkFxArbitraryData** data)
{
    if (!data)
        return;
    switch (id) {
    case ParamOpacityArray:
        *data = new CEkFloatArray();
        break;
    case ParamColorArray:
        *data = new CEkColorArray();
        break;
    default:
        *data = nullptr;
    }
}
