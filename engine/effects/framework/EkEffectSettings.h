#pragma once

#include "engine/core/EkColor.h"
#include "engine/core/EkLightUnknown.h"
#include "engine/core/EkString.h"
#include "engine/project/effects/EkFxParamVal.h"

#include <cstdint>

class CEkFxArbitraryData;
struct IEkEffectDescriptor;

// {6FE0FB09-E4C6-44DE-ACA0-DF5841C14DA7}
constexpr SEkGuid EkIID_IEkEffectSettings = {
    0x6FE0FB09, 0xE4C6, 0x44DE, {0xAC, 0xA0, 0xDF, 0x58, 0x41, 0xC1, 0x4D, 0xA7}};

// Everything one render of one effect needs besides its inputs: the render
// time, the render-context values and the values of the effect's parameters
// by id. Values not set answer the definitions' defaults.
struct IEkEffectSettings : IUnknown {
    virtual EkResult GetDescriptor(IEkEffectDescriptor** descriptor) = 0;
    // Effect time, in point and out point in microseconds.
    virtual EkResult SetTimes(int64_t time, int64_t start, int64_t end) = 0;
    virtual EkResult GetTimes(int64_t* time, int64_t* start, int64_t* end) = 0;
    // 0 16:9, 1 1:1, 2 9:16, 3 4:3, 4 3:4, 5 2:1, 6 1:2, 7 2.39:1, 8 2.55:1, 9 21:9, 10 9:21.
    virtual void SetAspectRatio(int32_t index) = 0;
    virtual int32_t GetAspectRatio() = 0;
    virtual void SetExpressionVarContext(CEkFxArbitraryData* variables) = 0;
    // Without a reference added.
    virtual CEkFxArbitraryData* GetExpressionVarContext() = 0;
    virtual void SetFilterIntensity(float intensity) = 0;
    virtual float GetFilterIntensity() = 0;
    virtual void SetIntensityBlendFlag(bool blend) = 0;
    virtual bool GetIntensityBlendFlag() = 0;
    virtual void SetSdrToHdrGain(float gain) = 0;
    virtual float GetSdrToHdrGain() = 0;
    virtual void SetRegional(bool enabled) = 0;
    virtual bool GetRegional() = 0;
    virtual void SetRegionData(CEkFxArbitraryData* regions) = 0;
    // With a reference added; nothing for a null out.
    virtual void GetRegionData(CEkFxArbitraryData** regions) = 0;
    virtual void SetRegionalFeatherWidth(float width) = 0;
    virtual float GetRegionalFeatherWidth() = 0;
    virtual void SetRegionCoordinateSystemType(int32_t type) = 0;
    virtual int32_t GetRegionCoordinateSystemType() = 0;
    virtual void SetIgnoreRegionBackground(bool ignore) = 0;
    virtual bool GetIgnoreRegionBackground() = 0;
    virtual void SetInverseRegion(bool inverse) = 0;
    virtual bool GetInverseRegion() = 0;
    virtual void SetRegionStoryboardDescription(const CEkString& description) = 0;
    virtual CEkString GetRegionStoryboardDescription() = 0;
    virtual void SetRegionStoryboardResourceDir(const CEkString& folder) = 0;
    virtual CEkString GetRegionStoryboardResourceDir() = 0;

    // Read as the kind of the id's definition.
    virtual void SetParamValue(int32_t id, const SEkFxParamVal& value) = 0;
    // The kind tag is -1 for an unknown id.
    virtual void GetParamValue(int32_t id, SEkFxParamVal* value) = 0;
    virtual void SetArbDataVal(int32_t id, CEkFxArbitraryData* data) = 0;
    virtual void GetArbDataVal(int32_t id, CEkFxArbitraryData** data) = 0;
    virtual void SetIntVal(int32_t id, int32_t value) = 0;
    virtual int32_t GetIntVal(int32_t id) = 0;
    virtual void SetFloatVal(int32_t id, double value) = 0;
    virtual double GetFloatVal(int32_t id) = 0;
    virtual void SetBooleanVal(int32_t id, bool value) = 0;
    virtual bool GetBooleanVal(int32_t id) = 0;
    virtual void SetMenuVal(int32_t id, uint32_t index) = 0;
    virtual uint32_t GetMenuVal(int32_t id) = 0;
    virtual void SetStringVal(int32_t id, const CEkString& value) = 0;
    virtual CEkString GetStringVal(int32_t id) = 0;
    virtual void SetColorVal(int32_t id, const SEkColor& value) = 0;
    virtual void GetColorVal(int32_t id, SEkColor* value) = 0;
    virtual void SetPosition2DVal(int32_t id, float x, float y) = 0;
    virtual void GetPosition2DVal(int32_t id, float* x, float* y) = 0;
    virtual void SetPosition3DVal(int32_t id, float x, float y, float z) = 0;
    virtual void GetPosition3DVal(int32_t id, float* x, float* y, float* z) = 0;
    virtual void SetIntArray(int32_t id, const int32_t* values, int count) = 0;
    virtual int GetIntArraySize(int32_t id) = 0;
    virtual int32_t GetIntArrayElement(int32_t id, int index) = 0;
    virtual void SetFloatArray(int32_t id, const float* values, int count) = 0;
    virtual int GetFloatArraySize(int32_t id) = 0;
    virtual float GetFloatArrayElement(int32_t id, int index) = 0;
    virtual bool GetFloatArrayRange(int32_t id, int first, int count, float* destination) = 0;

protected:
    ~IEkEffectSettings() = default;
};
