#pragma once

#include "engine/core/geometry/EkColor.h"
#include "engine/core/kernel/EkLightUnknown.h"
#include "engine/core/text/EkString.h"
#include "engine/project/params/EkFxParamVal.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

class CEkFxArbitraryData;
struct SEkParamNumber;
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

    // Returns every value to that of fresh settings of the same descriptor,
    // keeping the storage, so that settings refilled each frame allocate
    // nothing once they have held every value.
    virtual void Reset() = 0;

protected:
    ~IEkEffectSettings() = default;
};

// The settings object of every built-in effect, made by its descriptor. The
// kind of a stored value is always the kind of its id's definition: the typed
// setters convert into it and the typed getters out of it. Filled and read by
// one thread at a time; only the count is atomic.
class CEkEffectSettings : public CEkLightUnknown, public IEkEffectSettings {
public:
    EK_DECLARE_IUNKNOWN

    // Holds a reference to the descriptor for its whole life. The number of
    // the descriptor's definitions sizes the value table at its first value.
    explicit CEkEffectSettings(IEkEffectDescriptor* descriptor, size_t definitionCount = 0);

    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override;

    EkResult GetDescriptor(IEkEffectDescriptor** descriptor) override;
    EkResult SetTimes(int64_t time, int64_t start, int64_t end) override;
    EkResult GetTimes(int64_t* time, int64_t* start, int64_t* end) override;
    void SetAspectRatio(int32_t index) override { m_render.aspectRatio = index; }
    int32_t GetAspectRatio() override { return m_render.aspectRatio; }
    void SetExpressionVarContext(CEkFxArbitraryData* variables) override;
    CEkFxArbitraryData* GetExpressionVarContext() override { return m_expressionVariables; }
    void SetFilterIntensity(float intensity) override { m_render.filterIntensity = intensity; }
    float GetFilterIntensity() override { return m_render.filterIntensity; }
    void SetIntensityBlendFlag(bool blend) override { m_render.intensityBlend = blend; }
    bool GetIntensityBlendFlag() override { return m_render.intensityBlend; }
    void SetSdrToHdrGain(float gain) override { m_render.sdrToHdrGain = gain; }
    float GetSdrToHdrGain() override { return m_render.sdrToHdrGain; }
    void SetRegional(bool enabled) override { m_render.regional = enabled; }
    bool GetRegional() override { return m_render.regional; }
    void SetRegionData(CEkFxArbitraryData* regions) override;
    void GetRegionData(CEkFxArbitraryData** regions) override;
    void SetRegionalFeatherWidth(float width) override { m_render.featherWidth = width; }
    float GetRegionalFeatherWidth() override { return m_render.featherWidth; }
    void SetRegionCoordinateSystemType(int32_t type) override { m_render.coordinateSystem = type; }
    int32_t GetRegionCoordinateSystemType() override { return m_render.coordinateSystem; }
    void SetIgnoreRegionBackground(bool ignore) override { m_render.ignoreBackground = ignore; }
    bool GetIgnoreRegionBackground() override { return m_render.ignoreBackground; }
    void SetInverseRegion(bool inverse) override { m_render.inverseRegion = inverse; }
    bool GetInverseRegion() override { return m_render.inverseRegion; }
    void SetRegionStoryboardDescription(const CEkString& description) override;
    CEkString GetRegionStoryboardDescription() override { return m_regionDescription; }
    void SetRegionStoryboardResourceDir(const CEkString& folder) override;
    CEkString GetRegionStoryboardResourceDir() override { return m_regionResourceDir; }

    void SetParamValue(int32_t id, const SEkFxParamVal& value) override;
    void GetParamValue(int32_t id, SEkFxParamVal* value) override;
    void SetArbDataVal(int32_t id, CEkFxArbitraryData* data) override;
    void GetArbDataVal(int32_t id, CEkFxArbitraryData** data) override;
    void SetIntVal(int32_t id, int32_t value) override;
    int32_t GetIntVal(int32_t id) override;
    void SetFloatVal(int32_t id, double value) override;
    double GetFloatVal(int32_t id) override;
    void SetBooleanVal(int32_t id, bool value) override;
    bool GetBooleanVal(int32_t id) override;
    void SetMenuVal(int32_t id, uint32_t index) override;
    uint32_t GetMenuVal(int32_t id) override;
    void SetStringVal(int32_t id, const CEkString& value) override;
    CEkString GetStringVal(int32_t id) override;
    void SetColorVal(int32_t id, const SEkColor& value) override;
    void GetColorVal(int32_t id, SEkColor* value) override;
    void SetPosition2DVal(int32_t id, float x, float y) override;
    void GetPosition2DVal(int32_t id, float* x, float* y) override;
    void SetPosition3DVal(int32_t id, float x, float y, float z) override;
    void GetPosition3DVal(int32_t id, float* x, float* y, float* z) override;
    void SetIntArray(int32_t id, const int32_t* values, int count) override;
    int GetIntArraySize(int32_t id) override;
    int32_t GetIntArrayElement(int32_t id, int index) override;
    void SetFloatArray(int32_t id, const float* values, int count) override;
    int GetFloatArraySize(int32_t id) override;
    float GetFloatArrayElement(int32_t id, int index) override;
    bool GetFloatArrayRange(int32_t id, int first, int count, float* destination) override;
    void Reset() override;

    // Copies every scalar value of source as it stands, ids unchecked.
    void copyScalarValuesFrom(const CEkEffectSettings& source);

protected:
    ~CEkEffectSettings() override;

private:

    const SEkFxParamDef* definitionOf(int32_t id) const;
    // The id's definition when it has the kind, else null.
    const SEkFxParamDef* definitionOfKind(int32_t id, int32_t kind) const;
    // The stored value of a defined id, inserted with the definition's kind
    // when absent.
    SEkFxParamVal& slotFor(const SEkFxParamDef& definition);
    // The value area to read for a defined id: the stored one or the default.
    const unsigned char* valueArea(const SEkFxParamDef& definition) const;
    // A number converted into the definition's kind and stored by its range
    // rules; nothing where no conversion applies.
    void storeNumber(int32_t id, const SEkParamNumber& value);
    // The stored value or default converted into kind; zero without a rule.
    SEkParamNumber loadNumber(int32_t id, int32_t kind);
    void storePosition(const SEkFxParamDef& definition, float x, float y, float z);

    // The render-context values besides the counted ones and the texts, as
    // fresh settings hold them.
    struct SRenderValues {
        int64_t time = INT64_MIN;
        int64_t start = INT64_MIN;
        int64_t end = INT64_MIN;
        int32_t aspectRatio = 0;
        float filterIntensity = 1.0f;
        bool intensityBlend = false;
        float sdrToHdrGain = 1.0f;
        bool regional = false;
        float featherWidth = 0.0f;
        bool ignoreBackground = false;
        bool inverseRegion = false;
        int32_t coordinateSystem = 0;
    };
    // A parameter value or array by id; Reset() unsets it but keeps its
    // entry and storage for the next fill.
    struct SStoredValue {
        SEkFxParamVal value;
        bool set = false;
    };
    template <typename T>
    struct SStoredArray {
        std::vector<T> values;
        bool set = false;
    };
    // The set value of an id, else null.
    const SEkFxParamVal* storedValue(int32_t id) const;

    IEkEffectDescriptor* m_descriptor;
    SRenderValues m_render;
    // The region texts, apart from the plain values: most settings never
    // set them, and Reset() leaves a null one as it is.
    CEkString m_regionDescription;
    CEkString m_regionResourceDir;
    // Counted.
    CEkFxArbitraryData* m_expressionVariables = nullptr;
    CEkFxArbitraryData* m_regionData = nullptr;
    size_t m_definitionCount;
    std::unordered_map<int32_t, SStoredValue> m_values;
    std::unordered_map<int32_t, SStoredArray<int32_t>> m_intArrays;
    std::unordered_map<int32_t, SStoredArray<float>> m_floatArrays;
};
