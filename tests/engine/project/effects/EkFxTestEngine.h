/*
 * Test doubles for the engine's effect interfaces and for the application's effect descriptor. The
 * engine descriptor hands out contexts that report their birth and death to an atomic counter
 * inside it, so the descriptor has to outlive the contexts it made. The recording settings turn
 * setter calls into lines of text in a single vector, which lets a test compare content and order
 * together. The application descriptor writes into that same vector when it is given recording
 * settings, so its package step shows up at its true place among the setter calls.
 */
#pragma once

#include "engine/effects/framework/EkEffectContext.h"
#include "engine/effects/framework/EkEffectDescriptor.h"
#include "engine/effects/framework/EkEffectSettings.h"
#include "engine/project/effects/EkAppFxDesc.h"

#include <atomic>
#include <functional>
#include <sstream>
#include <string>

#include <vector>

// An engine effect context that counts its resource releases and its life.
class EkFxCountingContext : public CEkLightUnknown, public IEkEffectContext {
public:
    EK_DECLARE_IUNKNOWN

    explicit EkFxCountingContext(std::atomic<int>* alive) : m_alive(alive) { ++*m_alive; }

    // Success comes with a null descriptor here, so a caller has to check the pointer as well as
    // the result.
    EkResult GetDescriptor(IEkEffectDescriptor** descriptor) override
    {
        if (!descriptor)
            return EkErrNullPointer;
        *descriptor = nullptr;
        return EkOk;
    }
    bool IsShared() override { return false; }
    void ResetState() override {}
    void ReleaseResources() override { ++resourceReleases; }
    void ClearCachedResources() override {}

    // Counts the calls on this one context. It is a plain int, unlike the shared counter, so it
    // must not be read while another thread may be releasing.
    int resourceReleases = 0;

private:
    // Private, so outside code can neither delete a context nor put one on the stack. The living
    // count drops when the object is destroyed, not when its resources are released.
    ~EkFxCountingContext() override { --*m_alive; }

    // Borrowed from the creator. The destructor still writes through it, so the counter must live
    // longer than the context.
    std::atomic<int>* m_alive;
};

// An engine effect descriptor with one parameter of each of the nine kinds:
// 100 int [0, 5] default 2, 200 float [0, 1] default 0.5, 300 bool, 400 menu
// of 3 items default 1, 500 string, 600 colour, 700 2D and 800 3D position,
// 900 arbitrary data.
class EkFxTestEngineDescriptor : public CEkLightUnknown, public IEkEffectDescriptor {
public:
    EK_DECLARE_IUNKNOWN

    EkFxTestEngineDescriptor()
        : m_definitions{
              SEkFxParamDef::forInt(100, 2, 0, 5),
              SEkFxParamDef::forFloat(200, 0.5, 0.0, 1.0),
              SEkFxParamDef::forBool(300, true),
              SEkFxParamDef::forMenu(400, 1, 3),
              SEkFxParamDef::forString(500, 2, CEkString("a.xml")),
              SEkFxParamDef::forColor(600, {1.0f, 0.5f, 0.25f, 1.0f}),
              SEkFxParamDef::forPosition2D(700, {0.5f, 0.5f}),
              SEkFxParamDef::forPosition3D(800, {1.0f, 2.0f, 3.0f}),
              SEkFxParamDef::forArbitraryData(900, nullptr),
          }
    {
    }

    // Answers for the descriptor interface and leaves other ids to the base class. The cast
    // matters because the class has two bases: the address of the interface part can differ from
    // the address of the whole object.
    EkResult NonDelegatingQueryInterface(const SEkGuid& iid, void** object) override
    {
        if (iid == EkIID_IEkEffectDescriptor)
            return EkGetInterface(static_cast<IEkEffectDescriptor*>(this), object);
        return CEkLightUnknown::NonDelegatingQueryInterface(iid, object);
    }
    bool IsVideoEffect() override { return true; }
    EkResult GetInfo(SEkEffectInfo* info) override
    {
        if (!info)
            return EkErrNullPointer;
        info->name = CEkByteArray("test effect");
        info->flags = 0x7;
        return EkOk;
    }
    // Both ways of creating settings fail without writing the out pointer, so a caller must not
    // read it after the error.
    EkResult CreateSettings(IEkEffectSettings**) override { return EkErrNotImplemented; }
    EkResult CreateSettingsFromValues(IEkEffectSettings*, IEkEffectSettings**) override
    {
        return EkErrNotImplemented;
    }
    // Contexts count themselves in aliveContexts.
    EkResult CreateContext(bool, IEkEffectContext** context) override
    {
        if (!context)
            return EkErrNullPointer;
        // Counted after the null check, so a refused call leaves both counters as they were.
        ++createdContexts;
        *context = new EkFxCountingContext(&aliveContexts);
        return EkOk;
    }
    // Searches in the order of the constructor's list: id 400 finds the fourth entry, while an id
    // such as 450 finds none and gives null. The result points into the descriptor and is valid as
    // long as the descriptor lives.
    const SEkFxParamDef* GetParamDef(int32_t id) override
    {
        for (const SEkFxParamDef& definition : m_definitions) {
            if (definition.id == id)
                return &definition;
        }
        return nullptr;
    }
    // Whatever the vector held is dropped first, so it can be reused between calls. It must not be
    // null. The entries keep the constructor's order and point into the descriptor, which still
    // owns them.
    void GetParamDefs(std::vector<const SEkFxParamDef*>* definitions) override
    {
        definitions->clear();
        for (const SEkFxParamDef& definition : m_definitions)
            definitions->push_back(&definition);
    }
    int32_t GetArrayParamKind(int32_t) override { return -1; }
    bool HasDependentEffects() override { return false; }
    void GetDependentEffectNames(std::vector<CEkByteArray>*) override {}
    // A null out pointer is tolerated. Otherwise null is written, so that the caller does not go
    // on with a stale value.
    void GetDependentEffectDescriptor(const CEkByteArray&, IEkEffectDescriptor** out) override
    {
        if (out)
            *out = nullptr;
    }
    // Leaves the out pointer untouched, so a caller that tests it afterwards must have set it to
    // null itself.
    void CreateArbitraryData(int32_t, CEkFxArbitraryData**) override {}

    // This counter only grows, while aliveContexts follows construction and destruction: after two
    // contexts are made and one is destroyed they read 2 and 1. Comparing them tells a reused
    // context from one that was replaced.
    std::atomic<int> createdContexts{0};
    std::atomic<int> aliveContexts{0};

protected:
    ~EkFxTestEngineDescriptor() override = default;

private:
    // Filled in the constructor and left alone afterwards, because the lookups hand out addresses
    // of its elements. Adding an entry later could move the storage and leave those pointers
    // dangling.
    std::vector<SEkFxParamDef> m_definitions;
};

// Engine settings that record every call as a line of text, in order.
class EkFxRecordingSettings : public CEkLightUnknown, public IEkEffectSettings {
public:
    EK_DECLARE_IUNKNOWN

    EkFxRecordingSettings(int64_t time, int64_t start, int32_t aspectRatio)
        : m_time(time), m_start(start), m_aspectRatio(aspectRatio)
    {
    }

    // Oldest call first. The getters, SetTimes and SetAspectRatio add no line, so a comparison of
    // the whole vector is not disturbed by them.
    std::vector<std::string> calls;

    EkResult GetDescriptor(IEkEffectDescriptor** descriptor) override
    {
        *descriptor = nullptr;
        return EkOk;
    }
    // The third time is dropped, and GetTimes reports 0 for the end whatever was set here.
    EkResult SetTimes(int64_t time, int64_t start, int64_t) override
    {
        m_time = time;
        m_start = start;
        return EkOk;
    }
    // Each pointer may be null when the caller does not want that time.
    EkResult GetTimes(int64_t* time, int64_t* start, int64_t* end) override
    {
        if (time)
            *time = m_time;
        if (start)
            *start = m_start;
        if (end)
            *end = 0;
        return EkOk;
    }
    void SetAspectRatio(int32_t index) override { m_aspectRatio = index; }
    int32_t GetAspectRatio() override { return m_aspectRatio; }
    // Object arguments are logged as "object" or "null", since an address would differ from run to
    // run and could not be compared.
    void SetExpressionVarContext(CEkFxArbitraryData* variables) override
    {
        record("SetExpressionVarContext", variables ? "object" : "null");
    }
    CEkFxArbitraryData* GetExpressionVarContext() override { return nullptr; }
    void SetFilterIntensity(float v) override { record("SetFilterIntensity", v); }
    float GetFilterIntensity() override { return 0; }
    void SetIntensityBlendFlag(bool v) override { record("SetIntensityBlendFlag", v); }
    bool GetIntensityBlendFlag() override { return false; }
    void SetSdrToHdrGain(float v) override { record("SetSdrToHdrGain", v); }
    float GetSdrToHdrGain() override { return 0; }
    void SetRegional(bool v) override { record("SetRegional", v); }
    bool GetRegional() override { return false; }
    void SetRegionData(CEkFxArbitraryData* v) override
    {
        record("SetRegionData", v ? "object" : "null");
    }
    void GetRegionData(CEkFxArbitraryData**) override {}
    void SetRegionalFeatherWidth(float v) override { record("SetRegionalFeatherWidth", v); }
    float GetRegionalFeatherWidth() override { return 0; }
    void SetRegionCoordinateSystemType(int32_t v) override
    {
        record("SetRegionCoordinateSystemType", v);
    }
    int32_t GetRegionCoordinateSystemType() override { return 0; }
    void SetIgnoreRegionBackground(bool v) override { record("SetIgnoreRegionBackground", v); }
    bool GetIgnoreRegionBackground() override { return false; }
    void SetInverseRegion(bool v) override { record("SetInverseRegion", v); }
    bool GetInverseRegion() override { return false; }
    void SetRegionStoryboardDescription(const CEkString& v) override
    {
        // The UTF-8 bytes belong to a temporary that lives until the end of this statement, so the
        // text has to be copied inside the call, as record does.
        record("SetRegionStoryboardDescription", v.toUtf8().constData());
    }
    CEkString GetRegionStoryboardDescription() override { return {}; }
    void SetRegionStoryboardResourceDir(const CEkString& v) override
    {
        record("SetRegionStoryboardResourceDir", v.toUtf8().constData());
    }
    CEkString GetRegionStoryboardResourceDir() override { return {}; }
    // The type decides which part of the value is read. A float value of 0.5 for id 200 gives
    // "SetParamValue 200 type", then the number of the type, then 0.5.
    void SetParamValue(int32_t id, const SEkFxParamVal& value) override
    {
        std::ostringstream text;
        text << "SetParamValue " << id << " type " << value.type << " ";
        switch (value.type) {
        case EkFxParamInt:
        case EkFxParamMenu:
            text << value.intValue();
            break;
        case EkFxParamFloat:
            text << value.floatValue();
            break;
        case EkFxParamBool:
            text << value.boolValue();
            break;
        case EkFxParamString:
            text << value.string.toUtf8().constData();
            break;
        // Kinds without a case, such as colours and positions, log dots. The line proves that the
        // value was passed on, but not what it was.
        default:
            text << "...";
        }
        calls.push_back(text.str());
    }
    void GetParamValue(int32_t, SEkFxParamVal* value) override { value->type = -1; }
    // The typed setters log the id without the value: SetIntVal(100, 2) gives "SetIntVal 100".
    // SetStringVal is the exception and logs both.
    void SetArbDataVal(int32_t id, CEkFxArbitraryData*) override { record("SetArbDataVal", id); }
    void GetArbDataVal(int32_t, CEkFxArbitraryData**) override {}
    void SetIntVal(int32_t id, int32_t) override { record("SetIntVal", id); }
    int32_t GetIntVal(int32_t) override { return 0; }
    void SetFloatVal(int32_t id, double) override { record("SetFloatVal", id); }
    double GetFloatVal(int32_t) override { return 0; }
    void SetBooleanVal(int32_t id, bool) override { record("SetBooleanVal", id); }
    bool GetBooleanVal(int32_t) override { return false; }
    void SetMenuVal(int32_t id, uint32_t) override { record("SetMenuVal", id); }
    uint32_t GetMenuVal(int32_t) override { return 0; }
    void SetStringVal(int32_t id, const CEkString& v) override
    {
        calls.push_back("SetStringVal " + std::to_string(id) + " " + v.toUtf8().constData());
    }
    CEkString GetStringVal(int32_t) override { return {}; }
    void SetColorVal(int32_t id, const SEkColor&) override { record("SetColorVal", id); }
    void GetColorVal(int32_t, SEkColor*) override {}
    void SetPosition2DVal(int32_t id, float, float) override { record("SetPosition2DVal", id); }
    void GetPosition2DVal(int32_t, float*, float*) override {}
    void SetPosition3DVal(int32_t id, float, float, float) override
    {
        record("SetPosition3DVal", id);
    }
    void GetPosition3DVal(int32_t, float*, float*, float*) override {}
    void SetIntArray(int32_t id, const int32_t*, int) override { record("SetIntArray", id); }
    int GetIntArraySize(int32_t) override { return 0; }
    int32_t GetIntArrayElement(int32_t, int) override { return 0; }
    void SetFloatArray(int32_t id, const float*, int) override { record("SetFloatArray", id); }
    int GetFloatArraySize(int32_t) override { return 0; }
    float GetFloatArrayElement(int32_t, int) override { return 0; }
    bool GetFloatArrayRange(int32_t, int, int, float*) override { return false; }
    void Reset() override { calls.push_back("Reset"); }

private:
    ~EkFxRecordingSettings() override = default;

    // Formats through a stream, so expected lines must follow its defaults: true becomes
    // "SetRegional 1", and 0.25f becomes "SetSdrToHdrGain 0.25".
    template <typename T>
    void record(const char* call, const T& value)
    {
        std::ostringstream text;
        text << call << " " << value;
        calls.push_back(text.str());
    }

    int64_t m_time;
    int64_t m_start;
    int32_t m_aspectRatio;
};

// An application descriptor whose parameters a test defines.
class EkFxTestDesc : public CEkAppFxDesc {
public:
    explicit EkFxTestDesc(std::function<void(EkFxTestDesc*)> define = {}, bool video = true)
        : m_define(std::move(define)), m_video(video)
    {
    }

    CEkByteArray getName() const override { return CEkByteArray("Test Fx"); }
    bool isVideoFx() const override { return m_video; }
    // The cast gives null for any other settings class and for a null pointer, and then nothing is
    // logged. The instance is not used.
    void applyAssetPackageParams(CEkAppFxInstance*, IEkEffectSettings* settings) override
    {
        if (auto* recording = dynamic_cast<EkFxRecordingSettings*>(settings))
            recording->calls.push_back("applyAssetPackageParams");
    }

protected:
    // Calling an empty std::function throws, so it is tested first. A descriptor built without one
    // simply defines no parameters.
    void defineParams() override
    {
        if (m_define)
            m_define(this);
    }

private:
    // Runs when defineParams is called, not in the constructor, so whatever it captures by
    // reference must still exist at that time.
    std::function<void(EkFxTestDesc*)> m_define;
    bool m_video;
};
